#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#ifdef Q_OS_WIN
#include <QStringDecoder>
#endif

#include <optional>

namespace platform {

// The system's legacy ANSI code page. Files written by the program on a Japanese Windows
// system are in code page 932, so outside Windows that is the code page used for files without
// a byte-order mark.

// Decodes bytes in the ANSI code page; bytes that do not form a character become U+FFFD.
QString decodeAnsi(QByteArrayView bytes);

// Decodes a text in the ANSI code page piece by piece, as it is read, so a large file never
// has to be held as bytes and as text at once.
class AnsiDecoder
{
public:
    // Decodes the next piece, writing at most bytes.size() + 1 characters at out; returns the
    // position behind the last character written. A lead byte at the end of a piece waits for
    // the next one.
    char16_t *decode(QByteArrayView bytes, char16_t *out);
    // Ends the text: a lead byte still waiting becomes U+FFFD.
    char16_t *finish(char16_t *out);

private:
    int m_pendingLead = -1;
#ifdef Q_OS_WIN
    QStringDecoder m_decoder{QStringConverter::System};
#endif
};

// Encodes the text in the ANSI code page, or returns nothing when some character has no exact
// place in it (the caller then keeps the text in an encoding that has).
std::optional<QByteArray> encodeAnsi(QStringView text);

} // namespace platform
