// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CharacterListBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

// Refills the list while carrying the selection across, and tells the user's choices from the
// program's. A refill destroys the items, so showEntries and reorderEntries first note the
// selected name and how many equal names stand above it, and selectEqual finds it again
// afterwards. The mouse handlers stop right-button events before QListWidget sees them; otherwise
// the base class acts before entryClicked goes out, so a receiver finds the selection settled.
// Selecting from code emits no entryClicked.
CharacterListBox::CharacterListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The book puts the entries in order; Qt's own sorting would compare code points.
    setSortingEnabled(false);
}

QStringList CharacterListBox::entries() const
{
    QStringList names;
    names.reserve(count());
    for (int i = 0; i < count(); ++i)
        names.append(item(i)->text());
    return names;
}

QListWidgetItem *CharacterListBox::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CharacterListBox::showEntries(const QStringList &names)
{
    const QListWidgetItem *selected = selectedEntry();
    if (!selected) {
        replaceEntries(names);
        return;
    }
    // A copy, since clear() deletes the items and leaves the pointer dangling.
    const QString selectedName = selected->text();
    const QStringList before = entries();
    // Counts equals above the selected row only: with A, B, A and the last A selected this is 1,
    // so a new list A, C, A selects row 2, while A, C falls back to row 0.
    const auto equalsBefore =
        std::count(before.begin(), before.begin() + row(selected), selectedName);
    replaceEntries(names);
    selectEqual(selectedName, equalsBefore);
}

void CharacterListBox::reorderEntries(const QStringList &names)
{
    const QListWidgetItem *selected = selectedEntry();
    const int selectedRow = selected ? row(selected) : -1;
    const QString selectedName = selected ? selected->text() : QString();
    const QStringList before = entries();
    replaceEntries(names);
    if (selectedRow < 0)
        return;
    // Equal names kept their order, so the selected one is the same one of its equals.
    selectEqual(selectedName,
                std::count(before.begin(), before.begin() + selectedRow, selectedName));
}

void CharacterListBox::selectEqual(const QString &name, qsizetype equalsBefore)
{
    int last = -1;
    qsizetype seen = 0;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text() != name)
            continue;
        last = i;
        // Compares before counting this match; when there are too few, the loop runs out and last
        // keeps the final match.
        if (seen++ == equalsBefore)
            break;
    }
    if (last >= 0)
        setCurrentRow(last, QItemSelectionModel::ClearAndSelect);
}

void CharacterListBox::replaceEntries(const QStringList &names)
{
    clear();
    addItems(names);
}

void CharacterListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // Qt's views select on a right press; a list box only opens its menu.
        event->accept();
        return;
    }
    // Judged where the button goes down; the release reports it wherever the pointer is by then.
    if (event->button() == Qt::LeftButton)
        m_leftPressOnEntry = itemAt(event->position().toPoint()) != nullptr;
    QListWidget::mousePressEvent(event);
}

void CharacterListBox::mouseMoveEvent(QMouseEvent *event)
{
    // A move event has no button() of its own, so the held buttons are tested.
    if (event->buttons() & Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void CharacterListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_leftPressOnEntry) {
        m_leftPressOnEntry = false;
        emit entryClicked();
    }
}

void CharacterListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CharacterListBox::keyPressEvent(QKeyEvent *event)
{
    const QListWidgetItem *before = selectedEntry();
    const int rowBefore = before ? row(before) : -1;
    QListWidget::keyPressEvent(event);
    const QListWidgetItem *after = selectedEntry();
    const int rowAfter = after ? row(after) : -1;
    // Row -1 stands for no selection, so a first key going from -1 to 0 is reported, while Up on
    // row 0 changes nothing and is not.
    if (rowAfter != rowBefore)
        emit entryClicked();
}

void CharacterListBox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    // Qt puts the cursor on the first entry without selecting it, so the first arrow key would
    // select the second entry; with nothing selected, the first key selects the first one.
    if (!selectedEntry())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CharacterListBox::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // popup() returns at once without waiting for a choice; with no menu set the event is still
    // consumed.
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
}
