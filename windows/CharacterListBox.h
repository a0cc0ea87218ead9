// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

class QMenu;

// The character list of the main window, showing the entries of the book's list
// (records::CharacterList) and keeping the selection, which is the window's own, across their
// changes.
//
// Only the user's own choices are reported (entryClicked): a click on an entry, even the one
// already selected, and a keyboard move that changes the selection. A right click opens the
// pop-up menu and leaves the selection alone.
class CharacterListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CharacterListBox(QWidget *parent = nullptr);

    QStringList entries() const;
    // The selected entry, or nothing when no entry is selected.
    QListWidgetItem *selectedEntry() const;

    // Replaces the entries; a selected name stays selected. Among equal names it is the one
    // with as many equals before it as before, or the last of them when there are fewer now.
    void showEntries(const QStringList &names);
    // The same entries in a new order, equal ones in the order they had: the selected entry
    // stays selected.
    void reorderEntries(const QStringList &names);

    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

signals:
    void entryClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void replaceEntries(const QStringList &names);
    // Selects the entry of this name that has equalsBefore equal entries before it, or the
    // last entry of the name when there are not so many; nothing when none has it.
    void selectEqual(const QString &name, qsizetype equalsBefore);

    bool m_leftPressOnEntry = false;
    QMenu *m_popupMenu = nullptr;
};
