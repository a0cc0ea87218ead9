// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/RecordTextEdit.h"

#include "platform/RawBytes.h"
#include "windows/StandIns.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr qsizetype kLongestShownLine = 10000;
constexpr qsizetype kPiece = 4096;
constexpr char kPieceBreak = '\r';

// The marker of the line a failed summary stopped on.
constexpr int kMarkMarker = 0;

// How wide a row of the box is, and the widest a character can be drawn there: a printable ASCII
// one, and any other (a kanji, a stand-in's label). A line can only be wider than a row when
// its characters at those widths are.
struct RowRoom
{
    double width = 0;
    double asciiAdvance = 0;
    double otherAdvance = 0;

    bool mayWrap(qsizetype ascii, qsizetype other) const
    {
        return double(ascii) * asciiAdvance + double(other) * otherAdvance > width;
    }
};

RowRoom roomOf(const QFont &font, int width)
{
    const QFontMetricsF metrics(font);
    RowRoom room;
    room.width = width;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        room.asciiAdvance = std::max(room.asciiAdvance, metrics.horizontalAdvance(QChar(c)));
    // A full-width character from a fallback font, a tab at its widest, and the longest label of
    // a stand-in in its box.
    room.otherAdvance = std::max({metrics.horizontalAdvance(QChar(u'\u3042')) * 2,
                                  metrics.horizontalAdvance(QChar(u' ')) * 8,
                                  metrics.horizontalAdvance(QStringLiteral("U+E007F")) + 8});
    return room;
}

// Where the raw bytes go when their bytes would read as a character: U+10FF80 to U+10FFFF.
constexpr char32_t kPrivateRawBytes = 0x10FF00;

char *putUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// Where a piece that should end at cut ends: never between the two halves of a character.
qsizetype pieceEnd(const char16_t *text, qsizetype cut)
{
    if (QChar::isHighSurrogate(text[cut - 1]) && QChar::isLowSurrogate(text[cut]))
        return cut - 1;
    return cut;
}

// A file's text as the box holds it (see RecordTextEdit.h), written at out, which has room for
// three bytes a character and a piece break every kPiece characters: every line break LF, the
// lines longer than kLongestShownLine in pieces. With room, also tells whether a line may be
// wider than the row, reckoning each character at the widest it can be drawn. Returns the
// position behind the last byte written.
char *writeShownBytes(QStringView text, RecordTextEdit::Holding holding, char *out,
                      const RowRoom *room = nullptr, bool *mayWrap = nullptr)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        if (room && !*mayWrap) {
            qsizetype wide = 0;
            for (; end < n && p[end] != u'\n' && p[end] != u'\r'; ++end)
                wide += p[end] < 0x20 || p[end] >= 0x7F ? 1 : 0;
            *mayWrap = room->mayWrap(end - start - wide, wide);
        } else {
            while (end < n && p[end] != u'\n' && p[end] != u'\r')
                ++end;
        }
        qsizetype cut = end - start > kLongestShownLine ? pieceEnd(p, start + kPiece) : end;
        for (qsizetype i = start;;) {
            // Plain ASCII goes as it is, up to the piece's end.
            while (i < cut && p[i] < 0x80)
                *out++ = char(p[i++]);
            if (i == end)
                break;
            if (i == cut) {
                *out++ = kPieceBreak;
                cut = end - i > kPiece ? pieceEnd(p, i + kPiece) : end;
                continue;
            }
            const char16_t u = p[i];
            if (QChar::isHighSurrogate(u) && i + 1 < end && QChar::isLowSurrogate(p[i + 1])) {
                out = putUtf8(out, QChar::surrogateToUcs4(u, p[i + 1]));
                i += 2;
            } else if (u >= platform::kFirstRawByte && u <= platform::kLastRawByte) {
                if (holding.rawAsPrivate)
                    out = putUtf8(out, kPrivateRawBytes | (u & 0xFF));
                else
                    *out++ = char(u & 0xFF);
                ++i;
            } else {
                // Any other character, a surrogate without its other half too.
                out = putUtf8(out, u);
                ++i;
            }
        }
        if (end == n)
            break;
        *out++ = '\n';
        start = end + (p[end] == u'\r' && end + 1 < n && p[end + 1] == u'\n' ? 2 : 1);
    }
    return out;
}

// The room writeShownBytes needs for a text.
qsizetype shownBytesRoom(qsizetype size)
{
    return size * 3 + size / kPiece + 1;
}

QByteArray shownBytes(QStringView text, RecordTextEdit::Holding holding)
{
    QByteArray bytes(shownBytesRoom(text.size()), Qt::Uninitialized);
    bytes.truncate(writeShownBytes(text, holding, bytes.data()) - bytes.constData());
    return bytes;
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at p (before end), and its character; 0 when the bytes there
// are no character. With surrogates, the three bytes of a surrogate are one.
int utf8At(const unsigned char *p, const unsigned char *end, bool surrogates, char32_t &c)
{
    const unsigned char b = p[0];
    const qsizetype left = end - p;
    if (b >= 0xC2 && b <= 0xDF && left >= 2 && isContinuation(p[1])) {
        c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && left >= 3 && isContinuation(p[1]) && isContinuation(p[2])) {
        c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        if (c < 0x800 || (QChar::isSurrogate(c) && !surrogates))
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && left >= 4 && isContinuation(p[1]) && isContinuation(p[2]) &&
        isContinuation(p[3])) {
        c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
            (p[3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

// The text a file holds for what the box holds: the pieces of a line joined, a byte that is no
// UTF-8 a raw byte.
QString fileTextOf(const char *bytes, qsizetype size, RecordTextEdit::Holding holding)
{
    QString text(size, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *end = p + size;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (b != kPieceBreak)
                *out++ = b;
            ++p;
            continue;
        }
        char32_t c = 0;
        const int width = utf8At(p, end, holding.loneSurrogates, c);
        if (width == 0) {
            *out++ = platform::rawByteCharacter(b);
            ++p;
        } else if (holding.rawAsPrivate && c > kPrivateRawBytes + 0x7F) {
            *out++ = platform::rawByteCharacter(c & 0xFF);
            p += width;
        } else if (c >= 0x10000) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            p += width;
        } else {
            *out++ = char16_t(c);
            p += width;
        }
    }
    text.truncate(out - reinterpret_cast<const char16_t *>(text.constData()));
    return text;
}

// How the box is to hold the text (see RecordTextEdit::Holding).
RecordTextEdit::Holding holdingFor(QStringView text)
{
    RecordTextEdit::Holding holding;
    bool privateUsed = false;
    QByteArray run; // the bytes of the raw bytes in a row
    const auto endRun = [&] {
        const auto *p = reinterpret_cast<const unsigned char *>(run.constData());
        for (qsizetype i = 0; i < run.size(); ++i) {
            char32_t c = 0;
            if (utf8At(p + i, p + run.size(), false, c) > 0)
                holding.rawAsPrivate = true;
        }
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0xD800) {
            if (!run.isEmpty())
                endRun();
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            privateUsed = privateUsed || QChar::surrogateToUcs4(u, text[i + 1].unicode()) >
                                             kPrivateRawBytes + 0x7F;
            ++i;
        } else if (u >= platform::kFirstRawByte && u <= platform::kLastRawByte) {
            run += char(u & 0xFF);
            continue;
        } else if (QChar::isSurrogate(u)) {
            holding.loneSurrogates = true;
        }
        if (!run.isEmpty())
            endRun();
    }
    if (!run.isEmpty())
        endRun();
    // A text holding those characters itself keeps its raw bytes as bytes.
    holding.rawAsPrivate = holding.rawAsPrivate && !privateUsed;
    return holding;
}

// What the toolkit's accessibility sees of the box while no assistive tool listens: an editable
// text with its name, and as its value the line the caret is on. QScintilla's own face, with
// the whole text to read, counts the characters of the text up to the caret whenever the box is
// painted once it exists, tens of ms at the end of a million lines; a screen reader gets it.
class RecordTextAccessible : public QAccessibleWidget
{
public:
    explicit RecordTextAccessible(RecordTextEdit *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const RecordTextEdit *>(widget())->caretLineText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        return state;
    }
};

QAccessibleInterface *accessibleFace(const QString &className, QObject *object)
{
    if (className != u"RecordTextEdit" || !object || !object->isWidgetType() ||
        QAccessible::isActive())
        return nullptr;
    return new RecordTextAccessible(static_cast<RecordTextEdit *>(object));
}

} // namespace

RecordTextEdit::RecordTextEdit(QWidget *parent) : QsciScintilla(parent)
{
    // Asked before QScintilla's, which its base installed.
    static const bool faceInstalled = (QAccessible::installFactory(&accessibleFace), true);
    Q_UNUSED(faceInstalled);
    setUtf8(true);
    // Nothing is coloured: every character in the one style.
    SendScintilla(SCI_SETLEXER, SCLEX_NULL);
    setEolMode(EolUnix);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0UL);
    // QScintilla shows annotations, which makes every insertion lay out each line it adds.
    SendScintilla(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_HIDDEN);
    // Rows wrap only once a line may be wider than a row (see setFileText).
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    SendScintilla(SCI_SETVSCROLLBAR, 0UL);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    // The margin of the toolkit's text boxes.
    SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L);
    // A light red across the box, on every row of the line.
    markerDefine(Background, kMarkMarker);
    setMarkerBackgroundColor(QColor(0xFF, 0xEC, 0xE6), kMarkMarker);
    // QScintilla gives the box the application's font; it takes its window's, as every box.
    QWidget::setFont(QFont()); // NOLINT(bugprone-parent-virtual-call): the widget's own
    applyFont();
    // The box is made the first time the editor is used, just before its first text.
    showStandIns();
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &RecordTextEdit::styleTo);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *text, int length) {
                changing(position, type, text, length);
            });
}

void RecordTextEdit::notifyChanges()
{
    // Told before each change, so that a line made longer can make the rows wrap, and without
    // the text of every change unless a screen reader listens: QScintilla copies it, and counts
    // the characters of the whole text up to the change for the accessibility event.
    int mask = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
    if (QAccessible::isActive())
        mask |= SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT;
    SendScintilla(SCI_SETMODEVENTMASK, mask);
}

void RecordTextEdit::changing(int position, int type, const char *text, int length)
{
    if (m_wraps || !(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    // The lines the change touches, or that it joins: they are looked at once it is done.
    const int first = int(SendScintilla(SCI_LINEFROMPOSITION, position));
    int last = first + 1;
    if ((type & SC_MOD_BEFOREINSERT) && text)
        last += int(std::count(text, text + length, '\n') + std::count(text, text + length, '\r'));
    if (m_changedFrom < 0) {
        m_changedFrom = first;
        m_changedTo = last;
        QTimer::singleShot(0, this, &RecordTextEdit::lookAtChangedLines);
    } else {
        // Lines above the change move: a wider range is only looked at the longer.
        m_changedFrom = std::min(m_changedFrom, first);
        m_changedTo = std::max(m_changedTo, last) + (last - first);
    }
}

void RecordTextEdit::lookAtChangedLines()
{
    const int from = std::exchange(m_changedFrom, -1);
    const int to = std::min(std::exchange(m_changedTo, -1), lines() - 1);
    if (m_wraps || from < 0)
        return;
    const RowRoom room = roomOf(font(), rowWidth());
    QByteArray row;
    for (int line = std::max(0, from - 1); line <= to; ++line) {
        // A copy of the row: a pointer to the text would join the text where it was changed,
        // moving all of it after the change (megabytes) at every key.
        const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
        row.resize(end - start + 1);
        SendScintilla(SCI_GETTEXTRANGE, start, end, row.data());
        qsizetype ascii = 0;
        qsizetype other = 0;
        for (const char ch : QByteArrayView(row.constData(), end - start)) {
            const auto b = static_cast<unsigned char>(ch);
            if (b >= 0x20 && b < 0x7F)
                ++ascii;
            else if (b < 0x80 || (b & 0xC0) != 0x80)
                ++other;
        }
        if (room.mayWrap(ascii, other)) {
            setWraps(true);
            return;
        }
    }
}

int RecordTextEdit::rowWidth() const
{
    // The text's room: the box less its frame and the text's margins, and a little for the caret.
    return contentsRect().width() - 4 - int(SendScintilla(SCI_GETMARGINRIGHT)) - 4;
}

void RecordTextEdit::setWraps(bool wraps)
{
    if (wraps == m_wraps)
        return;
    m_wraps = wraps;
    // While rows wrap, the characters are coloured alike in two styles by turns (styleTo).
    SendScintilla(SCI_SETLEXER, wraps ? SCLEX_CONTAINER : SCLEX_NULL);
    setWrapMode(wraps ? WrapWord : WrapNone);
    // QScintilla keeps the layout of every line while rows wrap, a few hundred bytes each: a
    // million lines, wrapped in the background, took 270 MB more than shown unwrapped. The
    // rows on screen are what is drawn again and again; a line scrolled to, or changed, is laid
    // out anew, as every line is once when the rows wrap.
    if (wraps)
        SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
}

void RecordTextEdit::paintEvent(QPaintEvent *event)
{
    m_painting = true;
    QsciScintilla::paintEvent(event);
    m_painting = false;
}

void RecordTextEdit::styleTo(int position)
{
    // QScintilla asks for the text to be styled from where styling last ended up to position.
    // Drawn rows need no styles, as both look alike; wrapped ones do, to wrap quickly, and lines
    // are wrapped from the start in the background. So while drawing rows far past where styling
    // ended (Ctrl+End just after opening), only those rows and a few above, which are wrapped as
    // they are drawn, are styled; the end of styling stays where it was, and the rest is styled
    // as wrapping reaches it. Styling it all at once took 40 ms at a million lines.
    const long ended = SendScintilla(SCI_GETENDSTYLED);
    const long from =
        SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, ended));
    const long to = std::min<long>(position, SendScintilla(SCI_GETLENGTH));
    if (m_painting) {
        constexpr long kFar = 1L << 20;
        const long firstShown =
            SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
        const long shownFrom = SendScintilla(SCI_POSITIONFROMLINE, std::max(0L, firstShown - 10));
        if (shownFrom - from > kFar) {
            styleBetween(shownFrom, to);
            SendScintilla(SCI_STARTSTYLING, ended, 0L);
            return;
        }
    }
    styleBetween(from, to);
}

void RecordTextEdit::styleBetween(long from, long to)
{
    // Wrapping a row measures its text a run of one style at a time, with the toolkit's text
    // layout, which takes microseconds a run; QScintilla keeps the widths of short runs it has
    // measured. Each character in a style other than its neighbours' (the two styles look the
    // same) makes every run one character that has been measured before, and wrapping a million
    // lines ten times faster. A mark that combines with the character before it, and what a
    // joiner joins, keep that character's style, so that they are drawn together. Each line
    // starts alike, so that a line is styled the same from wherever styling starts.
    if (to <= from)
        return;
    // A megabyte at a time, its text copied: a pointer to the text would join it where it was
    // last changed, moving all of it after the change at every key; a character may end a few
    // bytes past a part's end.
    constexpr long kPart = 1L << 20;
    QByteArray text(std::min(to - from, kPart) + 4, Qt::Uninitialized);
    QByteArray styles(text.size(), Qt::Uninitialized);
    char style = 0;
    bool joined = false;
    SendScintilla(SCI_STARTSTYLING, from, 0L);
    for (long start = from; start < to;) {
        const long stop = std::min(to, start + kPart);
        const long copied = std::min(to, stop + 3);
        SendScintilla(SCI_GETTEXTRANGE, start, copied, text.data());
        const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData()) - start;
        char *out = styles.data() - start;
        long i = start;
        while (i < stop) {
            // ASCII neither combines nor joins.
            for (; i < stop && bytes[i] < 0x80 && !joined; ++i) {
                style ^= 1;
                out[i] = style;
                if (bytes[i] == '\n' || bytes[i] == kPieceBreak)
                    style = 0;
            }
            if (i == stop)
                break;
            char32_t c = bytes[i];
            int width = 1;
            if (c >= 0x80) {
                width = std::max(1, utf8At(bytes + i, bytes + copied, m_holding.loneSurrogates, c));
                if (width == 1)
                    c = 0;
            }
            const QChar::Category category = QChar::category(c);
            const bool combines = category == QChar::Mark_NonSpacing ||
                                  category == QChar::Mark_SpacingCombining ||
                                  category == QChar::Mark_Enclosing ||
                                  (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
            if (!combines && !joined)
                style ^= 1;
            joined = c == 0x200D;
            for (int k = 0; k < width; ++k)
                out[i + k] = style;
            i += width;
            if (c == '\n' || c == char32_t(kPieceBreak)) {
                style = 0;
                joined = false;
            }
        }
        SendScintilla(SCI_SETSTYLINGEX, uintptr_t(i - start), styles.constData());
        start = i;
    }
}

void RecordTextEdit::applyFont()
{
    // The box's font, for the text and for the labels of the stand-ins.
    const QFont f = font();
    const double points =
        f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / std::max(1, logicalDpiY());
    // The family that draws, as the toolkit's boxes draw it: a family asked for that is not
    // installed (Tahoma on Linux) would be matched again, to another one.
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, QFontInfo(f).family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT,
                  long(points * int(SC_FONT_SIZE_MULTIPLIER)));
    SendScintilla(SCI_STYLESETBOLD, STYLE_DEFAULT, f.bold());
    SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, f.italic());
    SendScintilla(SCI_STYLECLEARALL);
}

void RecordTextEdit::changeEvent(QEvent *event)
{
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFont();
        // What fitted a row may no longer fit.
        if (SendScintilla(SCI_GETLENGTH) > 0)
            setWraps(true);
    }
}

void RecordTextEdit::resizeEvent(QResizeEvent *event)
{
    QsciScintilla::resizeEvent(event);
    if (event->size().width() < event->oldSize().width() && event->oldSize().width() > 0)
        setWraps(true);
}

void RecordTextEdit::showStandIns()
{
    char utf8[5];
    for (const char32_t c : standins::characters()) {
        if (c == 0)
            continue; // the box names NUL itself: a NUL ends the name it is given
        *putUtf8(utf8, c) = 0;
        SendScintilla(SCI_SETREPRESENTATION, utf8, standins::label(c).toUtf8().constData());
    }
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const QByteArray label = standins::label(platform::rawByteCharacter(byte)).toUtf8();
        const char raw[2] = {char(byte), 0};
        SendScintilla(SCI_SETREPRESENTATION, raw, label.constData());
        *putUtf8(utf8, kPrivateRawBytes | char32_t(byte)) = 0;
        SendScintilla(SCI_SETREPRESENTATION, utf8, label.constData());
    }
}

void RecordTextEdit::setFileText(const QString &text)
{
    m_holding = holdingFor(text);
    // Scrolling, caret and undo history start afresh, as with any new text. The text goes in a
    // few megabytes at a time, whole lines, so that no second copy of a large file is held.
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    setWraps(false);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + text.size() / 8 + 1));
    const RowRoom room = roomOf(font(), rowWidth());
    bool mayWrap = false;
    constexpr qsizetype kChunk = 1 << 22;
    QByteArray bytes;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start + kChunk < text.size() ? text.indexOf(u'\n', start + kChunk) : -1;
        end = end < 0 ? text.size() : end + 1;
        const QStringView part = QStringView(text).sliced(start, end - start);
        // One buffer for every part, so that its pages are only once new.
        if (bytes.size() < shownBytesRoom(part.size()))
            bytes.resize(shownBytesRoom(part.size()));
        const char *written = writeShownBytes(part, m_holding, bytes.data(), &room, &mayWrap);
        SendScintilla(SCI_APPENDTEXT, uintptr_t(written - bytes.constData()), bytes.constData());
        start = end;
    }
    setWraps(mayWrap);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    notifyChanges();
    markLine(-1);
}

QString RecordTextEdit::fileText() const
{
    return fileTextBetween(0, SendScintilla(SCI_GETLENGTH));
}

QString RecordTextEdit::fileTextBetween(qsizetype from, qsizetype to) const
{
    // The whole text from the box's own bytes, made one run (a pointer does not fit the long
    // that SendScintilla gives back everywhere); a part, such as a line or a selection, from a
    // copy, as making the text one run moves all of it after where it was last changed.
    if (from > 0 || to < SendScintilla(SCI_GETLENGTH)) {
        QByteArray part(to - from + 1, Qt::Uninitialized);
        SendScintilla(SCI_GETTEXTRANGE, long(from), long(to), part.data());
        return fileTextOf(part.constData(), to - from, m_holding);
    }
    const auto *bytes = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return bytes ? fileTextOf(bytes, to, m_holding) : QString();
}

void RecordTextEdit::setText(const QString &text)
{
    const QByteArray bytes = shownBytes(text, m_holding);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    markLine(-1);
}

QString RecordTextEdit::caretLineText() const
{
    int row = int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
    while (continuesLine(row))
        --row;
    int last = row;
    while (continuesLine(last + 1))
        ++last;
    return fileTextBetween(SendScintilla(SCI_POSITIONFROMLINE, row),
                           SendScintilla(SCI_GETLINEENDPOSITION, last));
}

bool RecordTextEdit::continuesLine(int row) const
{
    if (row <= 0 || row >= lines())
        return false;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, row);
    return SendScintilla(SCI_GETCHARAT, start - 1) == kPieceBreak;
}

void RecordTextEdit::markLine(qsizetype line)
{
    SendScintilla(SCI_MARKERDELETEALL, kMarkMarker);
    m_markedLine = -1;
    if (line < 0)
        return;
    // The file's lines are the rows that do not go on with the line before them.
    const int rows = lines();
    int row = 0;
    for (qsizetype n = 0; row < rows && n < line; ++row) {
        if (!continuesLine(row + 1))
            ++n;
    }
    if (row >= rows)
        return;
    m_markedLine = line;
    SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_POSITIONFROMLINE, row));
    do {
        markerAdd(row, kMarkMarker);
        ++row;
    } while (continuesLine(row));
}

bool RecordTextEdit::rowMarked(int row) const
{
    return (SendScintilla(SCI_MARKERGET, row) & (1 << kMarkMarker)) != 0;
}

void RecordTextEdit::insertFileText(const QString &text)
{
    const QByteArray bytes = shownBytes(text, m_holding);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_REPLACESEL, "");
    const long at = SendScintilla(SCI_GETCURRENTPOS);
    // With its length, as the text may hold NULs.
    SendScintilla(SCI_SETTARGETRANGE, at, at);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    SendScintilla(SCI_GOTOPOS, at + long(bytes.size()));
    SendScintilla(SCI_ENDUNDOACTION);
}

void RecordTextEdit::paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (data && data->hasText())
        insertFileText(data->text());
}

void RecordTextEdit::copy()
{
    const long from = SendScintilla(SCI_GETSELECTIONSTART);
    const long to = SendScintilla(SCI_GETSELECTIONEND);
    if (from == to)
        return;
    QApplication::clipboard()->setText(fileTextBetween(from, to));
}

void RecordTextEdit::cut()
{
    if (SendScintilla(SCI_GETSELECTIONEMPTY))
        return;
    copy();
    SendScintilla(SCI_REPLACESEL, "");
}

QByteArray RecordTextEdit::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    // A text dropped in: its line breaks LF (shownBytes makes them so), which QScintilla keeps
    // as they are.
    rectangular = false;
    QByteArray bytes = shownBytes(source->text(), m_holding);
    bytes.replace(kPieceBreak, QByteArray());
    return bytes;
}

QMimeData *RecordTextEdit::toMimeData(const QByteArray &text, bool) const
{
    auto *data = new QMimeData;
    data->setText(fileTextOf(text.constData(), text.size(), m_holding));
    return data;
}

void RecordTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The entries, and their names, of the toolkit's own text boxes.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("QWidgetTextControl", text);
    };
    const bool selected = hasSelectedText();
    auto *menu = new QMenu(this);
    menu->addAction(tr("&Undo"), QKeySequence::Undo, this, &RecordTextEdit::undo)
        ->setEnabled(isUndoAvailable());
    menu->addAction(tr("&Redo"), QKeySequence::Redo, this, &RecordTextEdit::redo)
        ->setEnabled(isRedoAvailable());
    menu->addSeparator();
    menu->addAction(tr("Cu&t"), QKeySequence::Cut, this, &RecordTextEdit::cut)
        ->setEnabled(selected);
    menu->addAction(tr("&Copy"), QKeySequence::Copy, this, &RecordTextEdit::copy)
        ->setEnabled(selected);
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    menu->addAction(tr("&Paste"), QKeySequence::Paste, this, &RecordTextEdit::paste)
        ->setEnabled(clipboard && clipboard->hasText());
    menu->addAction(tr("Delete"), this, [this] { SendScintilla(SCI_REPLACESEL, ""); })
        ->setEnabled(selected);
    menu->addSeparator();
    menu->addAction(tr("Select All"), QKeySequence::SelectAll, this, [this] { selectAll(); })
        ->setEnabled(SendScintilla(SCI_GETLENGTH) > 0);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool RecordTextEdit::focusNextPrevChild(bool next)
{
    // Tab moves the focus on, as in every other box of the program; QScintilla would type it.
    return QAbstractScrollArea::focusNextPrevChild( // NOLINT(bugprone-parent-virtual-call)
        next);
}

void RecordTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        event->accept();
        return;
    }
    // Ctrl+Home and Ctrl+End go without QScintilla's key commands while rows wrap: a command
    // that moves the caret first wraps every line up to it that is not wrapped yet, seconds at
    // the end of a million lines just opened, where the rows on screen are all that is needed.
    if (m_wraps) {
        const bool selectsToEnd = event->matches(QKeySequence::SelectEndOfDocument);
        const bool selectsToStart = event->matches(QKeySequence::SelectStartOfDocument);
        const bool toEnd = selectsToEnd || event->matches(QKeySequence::MoveToEndOfDocument);
        const bool toStart = selectsToStart || event->matches(QKeySequence::MoveToStartOfDocument);
        if (toEnd || toStart) {
            const long target = toEnd ? SendScintilla(SCI_GETLENGTH) : 0;
            if (selectsToEnd || selectsToStart) {
                SendScintilla(SCI_SETCURRENTPOS, target);
                SendScintilla(SCI_SCROLLCARET);
            } else {
                SendScintilla(SCI_GOTOPOS, target);
            }
            SendScintilla(SCI_CHOOSECARETX);
            event->accept();
            return;
        }
    }
    // A key that deletes or moves over the character before or after the caret, with the caret
    // at a piece's edge, is to act on that character, not on the break between two pieces.
    const bool alone = SendScintilla(SCI_GETSELECTIONEMPTY) != 0;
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
        const long length = SendScintilla(SCI_GETLENGTH);
        long caret = SendScintilla(SCI_GETCURRENTPOS);
        const long before = caret;
        if (backwards) {
            while (caret > 0 && SendScintilla(SCI_GETCHARAT, caret - 1) == kPieceBreak)
                --caret;
        } else {
            // A CR before an LF ends a piece that the line ends right after.
            while (caret < length && SendScintilla(SCI_GETCHARAT, caret) == kPieceBreak &&
                   SendScintilla(SCI_GETCHARAT, caret + 1) != '\n')
                ++caret;
        }
        if (caret != before) {
            if (selects)
                SendScintilla(SCI_SETCURRENTPOS, caret);
            else
                SendScintilla(SCI_SETEMPTYSELECTION, caret);
        }
    }
    QsciScintilla::keyPressEvent(event);
}
