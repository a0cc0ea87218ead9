#pragma once

#include "platform/LineList.h"
#include "platform/NameOrder.h"
#include "platform/TextEncoding.h"

#include <QListWidget>

class QMenu;

// The character list of the main window. It behaves like a classic sorted list box: once its
// sorted flag is on, the entries stand in the user's locale order with letter case ignored
// (but hiragana and katakana, and full- and half-width forms, kept apart; platform::NameOrder) and every added entry
// goes straight to its place after its equals; equal entries are allowed and keep their order. It
// remembers the encoding of the list file it was loaded from, which is the one it writes.
//
// Only the user's own choices are reported (entryClicked): a click on an entry, even the one
// already selected, and a keyboard move that changes the selection. A right click opens the
// pop-up menu and leaves the selection alone.
class CharacterListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CharacterListBox(QWidget *parent = nullptr);

    bool isSorted() const { return m_sorted; }
    // Puts the entries into order; the flag never goes off again.
    void turnSortingOn();

    void addEntry(const QString &name);
    QStringList entries() const;
    // The selected entry, or nothing when no entry is selected.
    QListWidgetItem *selectedEntry() const;
    // Removes the selected entry, if any; afterwards no entry is selected.
    void removeSelectedEntry();

    // Replaces the entries by the list file's lines, read the way its records say (see
    // records/CharacterListFile.h). Throws platform::FileFailure and keeps the entries when
    // the file cannot be read.
    void loadFromFile(const QString &path);
    // Replaces the entries by those of a list read from its file, in sorted order once the
    // sorted flag is on; a selected name stays selected. Remembers the list's encoding.
    void showList(const platform::EntryList &list);
    // Writes every entry followed by CR LF, and remembers the encoding written; returns what
    // it wrote. Throws platform::FileFailure; the old file stays.
    platform::EntryList saveToFile(const QString &path);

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

    platform::NameOrder m_order;
    bool m_sorted = false;
    bool m_leftPressOnEntry = false;
    platform::TextEncoding m_encoding = platform::TextEncoding::Ansi;
    QMenu *m_popupMenu = nullptr;
};
