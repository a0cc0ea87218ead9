// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace platform {

// An ordered list of text lines that is never shown: the record lines of a character, and the
// text of the record editor. It is held as one text whose lines are separated by CR LF, so a
// final line break is kept, or not, exactly as it was loaded or typed, and it remembers the
// encoding of the file last loaded into it, which is the one it writes, and in the ANSI code
// page the lines whose bytes it keeps (KeptLines).
//
// A file whose text is plain ASCII, as almost every record file is, is held as its bytes until
// the text is first asked for: the summary of a million lines reads them where they are
// (asciiBytes), and only a flow that needs the text pays for it.
//
// Copies are cheap: the text (or the bytes) and the line index are shared until one side
// changes.
class LineList
{
public:
    void clear();

    // Replaces the whole content by the file's lines. Throws FileFailure and keeps the previous
    // content when the file cannot be read.
    void loadFromFile(const QString &path);
    // The same for a file's bytes already read: the text as decodeText reads them.
    void setFileBytes(const QByteArray &bytes);

    // Writes the text unchanged, in the remembered encoding (UTF-8 when the ANSI code page
    // cannot hold it, which is then remembered). Throws FileFailure; the old file stays.
    void saveToFile(const QString &path);

    // The number of lines; the empty rest behind a final line break is not a line.
    qsizetype count() const
    {
        if (m_count < 0)
            countBytes();
        return m_count;
    }
    QStringView lineView(qsizetype i) const;
    QString line(qsizetype i) const { return lineView(i).toString(); }

    // Calls visit(line, i) for the lines in order until it returns false. Walking the text
    // needs no index of where the lines begin, which a million lines would first have to build.
    template <typename Visit> void forEachLine(Visit visit) const;

    // Adds a line as the new last line, keeping whether the text ends with a line break: after
    // a final break the line and CR LF are added, otherwise CR LF and the line.
    void append(QStringView line);

    const QString &text() const
    {
        makeText();
        return m_text;
    }

    // While a text of plain ASCII is held as the bytes it was read from, those bytes: one per
    // character, the text's own lines separated by CR LF, a lone CR or a lone LF (each one line
    // break, which the text has as CR LF). Nothing once the text has been made, and for any
    // other text.
    std::optional<QByteArrayView> asciiBytes() const
    {
        if (m_ascii.isNull())
            return std::nullopt;
        return QByteArrayView(m_ascii).sliced(m_asciiFrom);
    }
    // Takes a whole text; its line breaks, whatever kind, become CR LF.
    void setText(const QString &text);

    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    const KeptLines &keptLines() const { return m_kept; }
    void setKeptLines(const KeptLines &kept) { m_kept = kept; }

private:
    // Counts the lines; false when a break is not CR LF.
    bool countLines() const;
    void buildIndex() const;
    // Makes the text of the bytes held (asciiBytes), once.
    void makeText() const
    {
        if (!m_ascii.isNull())
            makeTextOfBytes();
    }
    void makeTextOfBytes() const;
    // Counts the lines of the bytes held, once they are asked for.
    void countBytes() const;

    // The text; while m_ascii is not null, that holds it from m_asciiFrom on, and this is empty.
    mutable QString m_text;
    mutable QByteArray m_ascii;
    qsizetype m_asciiFrom = 0;
    // Below 0 while the bytes held have not been counted: a summary walks them to their end
    // without needing the count.
    mutable qsizetype m_count = 0;
    mutable QList<qsizetype> m_starts; // where each line begins, made on first use
    mutable bool m_indexed = true;
    TextEncoding m_encoding = TextEncoding::Ansi;
    KeptLines m_kept;
};

template <typename Visit> void LineList::forEachLine(Visit visit) const
{
    makeText();
    const QChar *p = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_count; ++i) {
        qsizetype end = start;
        while (end < n && p[end] != u'\r')
            ++end;
        if (!visit(QStringView(p + start, end - start), i))
            return;
        start = end + 2;
    }
}

// Line breaks of every kind (CR LF, lone CR, lone LF) turned into CR LF.
QString normalizeLineBreaks(const QString &text);

// The lines of a text; a line break at the very end starts no further line.
QStringList splitLines(const QString &text);

} // namespace platform
