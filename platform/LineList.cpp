#include "LineList.h"

#include "FileSystem.h"

namespace platform {

namespace {

constexpr QStringView kCrLf = u"\r\n";

bool needsNormalizing(const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\n')
            return true;
        if (p[i] == u'\r') {
            if (i + 1 == n || p[i + 1] != u'\n')
                return true;
            ++i;
        }
    }
    return false;
}

} // namespace

QString normalizeLineBreaks(const QString &text)
{
    if (!needsNormalizing(text))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out += kCrLf;
        } else if (c == u'\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList splitLines(const QString &text)
{
    LineList lines;
    lines.setText(text);
    QStringList out;
    out.reserve(lines.count());
    for (qsizetype i = 0; i < lines.count(); ++i)
        out.append(lines.line(i));
    return out;
}

void LineList::clear()
{
    m_text.clear();
    m_starts.clear();
}

void LineList::loadFromFile(const QString &path)
{
    DecodedText decoded = decodeText(readWholeFile(path));
    setText(decoded.text);
    m_encoding = decoded.encoding;
}

void LineList::saveToFile(const QString &path)
{
    EncodedText encoded = encodeText(m_text, m_encoding);
    writeFileSafely(path, encoded.bytes);
    m_encoding = encoded.encoding;
}

QStringView LineList::lineView(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < count());
    const qsizetype start = m_starts[i];
    qsizetype end = i + 1 < count() ? m_starts[i + 1] - 2 : m_text.size();
    if (i + 1 == count() && QStringView(m_text).sliced(start).endsWith(kCrLf))
        end -= 2;
    return QStringView(m_text).sliced(start, end - start);
}

void LineList::append(QStringView line)
{
    if (m_text.isEmpty() || m_text.endsWith(kCrLf)) {
        m_starts.append(m_text.size());
        m_text += line;
        m_text += kCrLf;
    } else {
        m_text += kCrLf;
        m_starts.append(m_text.size());
        m_text += line;
    }
}

void LineList::setText(const QString &text)
{
    m_text = normalizeLineBreaks(text);
    index();
}

void LineList::index()
{
    m_starts.clear();
    const qsizetype n = m_text.size();
    if (n == 0)
        return;
    const QChar *p = m_text.constData();
    m_starts.append(0);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] == u'\r' && p[i + 1] == u'\n') {
            ++i;
            if (i + 1 < n)
                m_starts.append(i + 1);
        }
    }
}

void EntryList::loadFromFile(const QString &path)
{
    DecodedText decoded = decodeText(readWholeFile(path));
    entries = splitLines(decoded.text);
    encoding = decoded.encoding;
}

void EntryList::saveToFile(const QString &path)
{
    QString text;
    for (const QString &entry : std::as_const(entries)) {
        text += entry;
        text += kCrLf;
    }
    EncodedText encoded = encodeText(text, encoding);
    writeFileSafely(path, encoded.bytes);
    encoding = encoded.encoding;
}

} // namespace platform
