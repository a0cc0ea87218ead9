#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

// The system's legacy ANSI code page. Files written by the program on a Japanese Windows
// system are in code page 932, so outside Windows that is the code page used for files without
// a byte-order mark.

// Decodes bytes in the ANSI code page; bytes that do not form a character become U+FFFD.
QString decodeAnsi(QByteArrayView bytes);

// Encodes the text in the ANSI code page, or returns nothing when some character has no exact
// place in it (the caller then keeps the text in an encoding that has).
std::optional<QByteArray> encodeAnsi(QStringView text);

} // namespace platform
