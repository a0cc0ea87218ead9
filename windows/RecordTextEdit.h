// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// The record editor's text box. It shows a record file's text as it is and gives back exactly
// the text the user made of it: characters the box cannot show stand in the text as labelled
// stand-ins (see StandIns.h), and a very long line is shown in pieces that the document marks
// as pieces of one line, so that keys at a piece's edge act on the line as the user sees it.
//
// Laying out one paragraph costs time in the square of its length when it has no place to
// break (a 1 MB line took half a minute), and even unwrapped a 10 MB paragraph takes far too
// long. So a line longer than 10,000 characters is shown in paragraphs of 4,096 characters.
// The paragraph break between two pieces carries a mark in its character format, which the
// document keeps with that very break as the user types, deletes, cuts, pastes and undoes;
// every break the user types or pastes is a line break.
class RecordTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RecordTextEdit(QWidget *parent = nullptr);

    // Replaces the whole content by a file's text (line breaks LF or CR LF) and forgets what
    // could be undone.
    void setFileText(const QString &text);
    // The text as a file holds it, lines separated by LF.
    QString fileText() const;

    // Puts the caret at the start of the file's line (from 0), scrolled into view, and marks the
    // line, all its pieces, until the next text is given; a line past the end, or -1, marks
    // nothing.
    void markLine(qsizetype line);
    // The line marked, from 0; -1 when none is.
    qsizetype markedLine() const { return m_markedLine; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Inserts text as a file holds it at the caret, over the selection.
    void insertFileText(const QString &text);
    // The text between two positions of the document as a file holds it.
    QString fileTextBetween(int from, int to) const;

    qsizetype m_markedLine = -1;
};
