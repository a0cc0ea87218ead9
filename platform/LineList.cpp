// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LineList.h"

#include "platform/LargeBuffer.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

constexpr QStringView kCrLf = u"\r\n";

// The LFs, the CRs and the CR LF pairs in the n > 0 characters from p, bytes or UTF-16. The
// counts are kept per block in 16 bits and without branches, which lets the compiler take many
// characters per step.
struct BreakCounts
{
    qsizetype lf = 0;
    qsizetype cr = 0;
    qsizetype pairs = 0;
};

template <typename Char> BreakCounts countBreaks(const Char *p, qsizetype n)
{
    BreakCounts counts;
    counts.lf = p[0] == Char('\n');
    counts.cr = p[0] == Char('\r');
    constexpr qsizetype kBlock = 0xFFFF;
    for (qsizetype block = 1; block < n; block += kBlock) {
        const qsizetype end = std::min(n, block + kBlock);
        std::uint16_t blockLf = 0;
        std::uint16_t blockCr = 0;
        std::uint16_t blockPairs = 0;
        for (qsizetype i = block; i < end; ++i) {
            blockLf += p[i] == Char('\n');
            blockCr += p[i] == Char('\r');
            blockPairs += (p[i] == Char('\n')) & (p[i - 1] == Char('\r'));
        }
        counts.lf += blockLf;
        counts.cr += blockCr;
        counts.pairs += blockPairs;
    }
    return counts;
}

// The number of lines of a text as bytes, by the rule of the text: CR LF, a lone CR and a lone
// LF each end a line; a final break starts none.
qsizetype countByteLines(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    if (n == 0)
        return 0;
    const BreakCounts counts = countBreaks(p, n);
    const bool finalBreak = p[n - 1] == '\r' || p[n - 1] == '\n';
    return counts.cr + counts.lf - counts.pairs + (finalBreak ? 0 : 1);
}

} // namespace

QString normalizeLineBreaks(const QString &text)
{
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
    m_ascii = QByteArray();
    m_count = 0;
    m_starts.clear();
    m_indexed = true;
    m_kept = {};
}

void LineList::loadFromFile(const QString &path)
{
    setFileBytes(readFileBytes(path));
}

void LineList::setFileBytes(const QByteArray &bytes)
{
    // Plain ASCII behind a UTF-8 mark or without a mark is the same text in every encoding
    // decodeText may choose for it: UTF-8 with the mark, or without one the ANSI code page
    // (UTF-8 without a mark needs a character from U+0800 on). The text is its bytes.
    constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
    const qsizetype from = bytes.startsWith(QByteArrayView(kUtf8Mark, 3)) ? 3 : 0;
    if (bytes.size() > from && (from > 0 || !hasByteOrderMark(bytes)) &&
        isAscii(QByteArrayView(bytes).sliced(from))) {
        m_text.clear();
        m_ascii = bytes;
        m_asciiFrom = from;
        m_count = -1;
        m_starts.clear();
        m_indexed = false;
        m_encoding = from > 0 ? TextEncoding::Utf8 : TextEncoding::Ansi;
        m_kept = {};
        return;
    }
    DecodedText decoded = decodeText(bytes);
    setText(decoded.text);
    m_encoding = decoded.encoding;
    m_kept = std::move(decoded.kept);
}

void LineList::makeTextOfBytes() const
{
    m_text = QString::fromLatin1(QByteArrayView(m_ascii).sliced(m_asciiFrom));
    m_ascii = QByteArray();
    // As setText takes a text: its breaks CR LF, and counted.
    if (!countLines()) {
        m_text = normalizeLineBreaks(m_text);
        countLines();
    }
}

void LineList::countBytes() const
{
    m_count = countByteLines(QByteArrayView(m_ascii).sliced(m_asciiFrom));
}

void LineList::saveToFile(const QString &path)
{
    makeText();
    const TextEncoding asked = m_encoding;
    m_encoding = writeTextFile(path, m_text, m_encoding, m_kept);
    // Kept bytes belong to the encoding they were read in; in any other they are text.
    if (m_encoding != asked)
        m_kept = {};
}

QStringView LineList::lineView(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < count());
    makeText();
    if (!m_indexed)
        buildIndex();
    const qsizetype start = m_starts[i];
    qsizetype end = i + 1 < count() ? m_starts[i + 1] - 2 : m_text.size();
    if (i + 1 == count() && QStringView(m_text).sliced(start).endsWith(kCrLf))
        end -= 2;
    return QStringView(m_text).sliced(start, end - start);
}

void LineList::append(QStringView line)
{
    if (line.contains(u'\r') || line.contains(u'\n')) {
        // Not a single line: take it as text, so its breaks become CR LF and count as lines.
        LineList added;
        added.setText(line.toString());
        for (qsizetype i = 0; i < added.count(); ++i)
            append(added.lineView(i));
        return;
    }
    makeText();
    const bool endsWithBreak = m_text.isEmpty() || m_text.endsWith(kCrLf);
    if (!endsWithBreak)
        m_text += kCrLf;
    if (m_indexed)
        m_starts.append(m_text.size());
    m_text += line;
    if (endsWithBreak)
        m_text += kCrLf;
    ++m_count;
}

void LineList::setText(const QString &text)
{
    m_ascii = QByteArray();
    m_text = text;
    if (!countLines()) {
        m_text = normalizeLineBreaks(m_text);
        countLines();
    }
    m_starts.clear();
    m_indexed = m_count == 0;
}

bool LineList::countLines() const
{
    const qsizetype n = m_text.size();
    m_count = 0;
    if (n == 0)
        return true;
    const auto *p = reinterpret_cast<const char16_t *>(m_text.constData());

    // One pass tells both how many lines there are and whether every break is already CR LF
    // (as many CRs as LFs, each LF behind a CR).
    const auto [lf, cr, pairs] = countBreaks(p, n);
    if (lf != cr || lf != pairs)
        return false;
    // A final break starts no further line.
    m_count = lf + (m_text.endsWith(kCrLf) ? 0 : 1);
    return true;
}

void LineList::buildIndex() const
{
    m_starts.clear();
    m_starts.reserve(m_count + 1);
    prefaultLargeBuffer(m_starts.data(), m_starts.capacity() * qsizetype(sizeof(qsizetype)));
    forEachLine([this](QStringView line, qsizetype) {
        m_starts.append(line.data() - m_text.constData());
        return true;
    });
    m_indexed = true;
}

} // namespace platform
