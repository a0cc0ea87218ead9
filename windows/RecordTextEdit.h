// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintilla.h>

// The record editor's text box, a QScintilla editor: it lays out only the rows on screen, so a
// record file of millions of plays opens at once and scrolls and takes keys as a short one
// does. It shows a record file's text as it is and gives back exactly the text the user made of
// it: characters the box cannot show are drawn as labelled stand-ins (see StandIns.h), and a
// very long line is shown in pieces, so that keys at a piece's edge act on the line as the user
// sees it.
//
// The box holds UTF-8. A raw byte (platform/RawBytes.h) is held as that byte, which is no UTF-8
// and is drawn as a stand-in (see Holding for the exceptions). Laying out a line costs time in
// its length, every time a key changes it, so a line longer than 10,000 characters is held in
// pieces of 4,096 characters, each piece ended by a lone CR: the box starts a new row at a CR as
// at an LF, and no other CR is ever in the box, as every line break that comes in is made LF.
class RecordTextEdit : public QsciScintilla
{
    Q_OBJECT

public:
    // How the box holds what is no UTF-8, worked out for each text given.
    struct Holding
    {
        // Whether the text holds surrogates without their other half that are no raw bytes
        // (only a UTF-16 file does): then the three bytes UTF-8 gives a surrogate are read back
        // as that surrogate.
        bool loneSurrogates = false;
        // Whether raw bytes in a row would read as a character (the bytes E3 80 80 are U+3000):
        // then each raw byte is held as U+10FF80 to U+10FFFF, unless the text holds those.
        bool rawAsPrivate = false;
    };

    explicit RecordTextEdit(QWidget *parent = nullptr);

    // Replaces the whole content by a file's text (line breaks LF, CR LF or CR) and forgets
    // what could be undone.
    void setFileText(const QString &text);
    // The text as a file holds it, lines separated by LF.
    QString fileText() const;

    // Replaces the whole content as the user would, by selecting all and typing or pasting the
    // text: it can be undone. setPlainText and toPlainText are the names the toolkit's own text
    // box gives these.
    void setText(const QString &text) override;
    void setPlainText(const QString &text) { setText(text); }
    QString toPlainText() const { return fileText(); }

    // Puts the caret at the start of the file's line (from 0), scrolled into view, and marks the
    // line, all its pieces, until the next text is given; a line past the end, or -1, marks
    // nothing.
    void markLine(qsizetype line);
    // The line marked, from 0; -1 when none is.
    qsizetype markedLine() const { return m_markedLine; }
    // Whether the row (a line, or a piece of one, from 0) shows the mark.
    bool rowMarked(int row) const;

    // The file's line the caret is on.
    QString caretLineText() const;

    // The text of the clipboard put in at the caret as typed text is, over the selection.
    void paste() override;
    void copy() override;
    void cut() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // What is dragged out of the box, and what is dropped into it.
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;

private:
    // Inserts text as a file holds it at the caret, over the selection, as one step to undo.
    void insertFileText(const QString &text);
    // The text between two positions of the box as a file holds it.
    QString fileTextBetween(qsizetype from, qsizetype to) const;
    // Whether the row goes on with the line of the row before it.
    bool continuesLine(int row) const;
    void applyFont();
    // Which changes QScintilla tells of, and what is done with them.
    void notifyChanges();
    void changing(int position, int type, const char *text, int length);
    void lookAtChangedLines();
    // How wide the text of a row can be.
    int rowWidth() const;
    // Whether long lines wrap at the box's width. Wrapping lays out every line, a million of
    // them in seconds, and a short line never needs it, so rows wrap only once a line may be
    // wider than a row, and from then on until the next text is given.
    void setWraps(bool wraps);
    void styleTo(int position);
    // Styles the characters from from to to, a line's start, for wrapping (see styleTo).
    void styleBetween(long from, long to);
    void showStandIns();

    qsizetype m_markedLine = -1;
    Holding m_holding;
    bool m_wraps = false;
    bool m_painting = false;
    // The lines changed since they were last looked at; -1 when none.
    int m_changedFrom = -1;
    int m_changedTo = -1;
};
