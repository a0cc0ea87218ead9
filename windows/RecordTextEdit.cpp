// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/RecordTextEdit.h"

#include "windows/StandIns.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>

namespace {

constexpr qsizetype kLongestShownLine = 10000;
constexpr qsizetype kPiece = 4096;

// In the character format of a paragraph break that only ends a piece of a long line.
constexpr int kPieceBreakProperty = QTextFormat::UserProperty + 1;

QTextCharFormat pieceBreakFormat()
{
    QTextCharFormat format;
    format.setProperty(kPieceBreakProperty, true);
    return format;
}

// Whether the block goes on with the line of the block before it. A block's character format
// is the one of the paragraph break in front of it.
bool continuesLine(const QTextBlock &block)
{
    return block.isValid() && block.previous().isValid() &&
           block.charFormat().boolProperty(kPieceBreakProperty);
}

void appendCharacter(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// The character at i of a text that ends at end, and how many code units it takes.
char32_t characterAt(QStringView text, qsizetype i, qsizetype end, qsizetype &width)
{
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < end && text[i + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    }
    width = 1;
    return u;
}

// Where a piece that should end at cut ends: never between the two halves of a character.
qsizetype pieceEnd(QStringView text, qsizetype cut)
{
    if (QChar::isHighSurrogate(text[cut - 1].unicode()) &&
        QChar::isLowSurrogate(text[cut].unicode()))
        return cut - 1;
    return cut;
}

// Puts a file's text (line breaks LF) into the document at the cursor: runs of plain text as
// they are, a stand-in for each character the box cannot show, and the lines longer than
// kLongestShownLine in pieces.
class ShownTextWriter
{
public:
    explicit ShownTextWriter(QTextCursor &cursor) : m_cursor(cursor) {}
    ~ShownTextWriter() { flush(); }

    void write(QStringView text)
    {
        const qsizetype n = text.size();
        qsizetype lineStart = 0;
        for (;;) {
            qsizetype lineEnd = text.indexOf(u'\n', lineStart);
            if (lineEnd < 0)
                lineEnd = n;
            writeLine(text, lineStart, lineEnd);
            if (lineEnd == n)
                break;
            m_run += u'\n';
            lineStart = lineEnd + 1;
        }
    }

private:
    void writeLine(QStringView text, qsizetype start, qsizetype end)
    {
        const bool inPieces = end - start > kLongestShownLine;
        qsizetype cut = inPieces ? pieceEnd(text, start + kPiece) : end;
        qsizetype plainFrom = start;
        qsizetype i = start;
        while (i < end) {
            if (i == cut) {
                m_run += text.sliced(plainFrom, i - plainFrom);
                plainFrom = i;
                flush();
                m_cursor.insertBlock(QTextBlockFormat(), pieceBreakFormat());
                cut = end - i > kPiece ? pieceEnd(text, i + kPiece) : end;
            }
            const char16_t u = text[i].unicode();
            if (u >= 0x20 && u < 0x7F) {
                ++i;
                continue;
            }
            qsizetype width = 0;
            const char32_t c = characterAt(text, i, end, width);
            if (!standins::needsStandIn(c)) {
                i += width;
                continue;
            }
            m_run += text.sliced(plainFrom, i - plainFrom);
            flush();
            // A run of one character (a file of NULs, say) goes in at once.
            qsizetype count = 0;
            qsizetype next = 0;
            while (i < cut && characterAt(text, i, end, next) == c) {
                i += next;
                ++count;
            }
            m_cursor.insertText(QString(count, QChar::ObjectReplacementCharacter),
                                standins::format(c));
            plainFrom = i;
        }
        m_run += text.sliced(plainFrom, end - plainFrom);
    }

    void flush()
    {
        if (m_run.isEmpty())
            return;
        // Its line breaks become paragraph breaks without a mark: line breaks.
        m_cursor.insertText(m_run, QTextCharFormat());
        m_run.clear();
    }

    QTextCursor &m_cursor;
    QString m_run;
};

// Every line break (CR LF, lone CR, LF) as LF, in one pass: QString::replace of "\r\n" moves
// the rest of the text for each break it finds, which at a million lines took most of a second.
QString withLineFeeds(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    const QChar *in = text.constData();
    const qsizetype n = text.size();
    QChar *to = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] == u'\r') {
            *to++ = u'\n';
            if (i + 1 < n && in[i + 1] == u'\n')
                ++i;
        } else {
            *to++ = in[i];
        }
    }
    out.truncate(to - out.constData());
    return out;
}

// Whether the text goes into the box as it is: one short line that needs no stand-in.
bool isPlainRun(QStringView text)
{
    if (text.size() > kLongestShownLine)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u < 0x7F)
            continue;
        if (u == u'\n')
            return false;
        qsizetype width = 0;
        if (standins::needsStandIn(characterAt(text, i, text.size(), width)))
            return false;
        i += width - 1;
    }
    return true;
}

// Moves the caret from the edge of a piece onto the edge of the neighbouring piece that faces
// it, past empty pieces, so that a key acting on the character before (or after) the caret acts
// on the one before (or after) it in the line, never on the break between two pieces.
void moveOverPieceBreaks(QTextCursor &cursor, bool backwards, QTextCursor::MoveMode mode)
{
    QTextBlock block = cursor.block();
    if (backwards) {
        while (cursor.position() == block.position() && continuesLine(block)) {
            block = block.previous();
            cursor.setPosition(block.position() + block.length() - 1, mode);
        }
    } else {
        while (cursor.position() == block.position() + block.length() - 1 &&
               continuesLine(block.next())) {
            block = block.next();
            cursor.setPosition(block.position(), mode);
        }
    }
}

} // namespace

RecordTextEdit::RecordTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->documentLayout()->registerHandler(standins::kObjectType,
                                                  new standins::Painter(this));
}

void RecordTextEdit::setFileText(const QString &text)
{
    // Scrolling, caret and undo history start afresh, as with any new text.
    setPlainText(QString());
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        ShownTextWriter(cursor).write(withLineFeeds(text));
        cursor.endEditBlock();
    }
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
    markLine(-1);
}

void RecordTextEdit::markLine(qsizetype line)
{
    // The file's lines are the blocks that do not go on with the line before them.
    QTextBlock block = line >= 0 ? document()->firstBlock() : QTextBlock();
    for (qsizetype n = 0; block.isValid() && n < line; block = block.next()) {
        if (!continuesLine(block.next()))
            ++n;
    }
    QList<QTextEdit::ExtraSelection> marks;
    m_markedLine = block.isValid() ? line : -1;
    if (block.isValid()) {
        QTextCursor cursor(block);
        setTextCursor(cursor);
        ensureCursorVisible();
        // A light red across the box, as the stand-ins are drawn, on every row of the line.
        do {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.format.setBackground(QColor(0xFF, 0xEC, 0xE6));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks.append(mark);
            block = block.next();
        } while (continuesLine(block));
    }
    setExtraSelections(marks);
}

QString RecordTextEdit::fileText() const
{
    return fileTextBetween(0, document()->characterCount() - 1);
}

QString RecordTextEdit::fileTextBetween(int from, int to) const
{
    QString out;
    const QTextBlock first = document()->findBlock(from);
    for (QTextBlock block = first; block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block != first && !continuesLine(block))
            out += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QString text = fragment.text();
            const QStringView part =
                QStringView(text).sliced(start - fragment.position(), end - start);
            if (const std::optional<char32_t> c = standins::standsFor(fragment.charFormat())) {
                for (qsizetype k = 0; k < part.size(); ++k)
                    appendCharacter(out, *c);
                continue;
            }
            // A line separator the box put in for a typed line break is one.
            const qsizetype at = out.size();
            out += part;
            std::replace(out.begin() + at, out.end(), QChar(QChar::LineSeparator), QChar(u'\n'));
        }
    }
    return out;
}

void RecordTextEdit::insertFileText(const QString &text)
{
    const QString lines = withLineFeeds(text);
    QTextCursor cursor = textCursor();
    if (isPlainRun(lines)) {
        // As the box types: characters typed one after the other are undone together.
        cursor.insertText(lines, QTextCharFormat());
    } else {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        ShownTextWriter(cursor).write(lines);
        cursor.endEditBlock();
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void RecordTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Every line break typed is one, also with Shift, where the box would put in U+2028.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        insertFileText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    // Typed text goes in as pasted text does, plain and with stand-ins. A key with Ctrl (but not
    // AltGr, which is Ctrl and Alt on Windows) is a command.
    const QString typed = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command = (modifiers & Qt::MetaModifier) ||
                         ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
    if (!typed.isEmpty() && typed.at(0).isPrint() && !command) {
        insertFileText(typed);
        event->accept();
        return;
    }

    // A key that deletes or moves over the character before or after the caret, with the caret
    // at a piece's edge, is to act on that character, not on the break between two pieces.
    QTextCursor cursor = textCursor();
    const bool alone = !cursor.hasSelection();
    const bool selects = event->matches(QKeySequence::SelectPreviousChar) ||
                         event->matches(QKeySequence::SelectNextChar);
    const bool backwards = (alone && (event->key() == Qt::Key_Backspace ||
                                      event->matches(QKeySequence::MoveToPreviousChar))) ||
                           event->matches(QKeySequence::SelectPreviousChar);
    const bool forwards = (alone && (event->matches(QKeySequence::Delete) ||
                                     event->matches(QKeySequence::DeleteEndOfWord) ||
                                     event->matches(QKeySequence::MoveToNextChar))) ||
                          event->matches(QKeySequence::SelectNextChar);
    if (backwards || forwards) {
        const int before = cursor.position();
        moveOverPieceBreaks(cursor, backwards,
                            selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        if (cursor.position() != before)
            setTextCursor(cursor);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RecordTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly() || event->commitString().isEmpty() || event->replacementLength() != 0) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The committed text goes in as typed text does; the text still being composed is the box's.
    insertFileText(event->commitString());
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&composing);
    event->accept();
}

QMimeData *RecordTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(fileTextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void RecordTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        insertFileText(source->text());
}
