#include "windows/CharacterListBox.h"

#include "records/CharacterListFile.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

CharacterListBox::CharacterListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own sorting compares code points; the order here is the collator's.
    setSortingEnabled(false);
}

void CharacterListBox::turnSortingOn()
{
    if (m_sorted)
        return;
    m_sorted = true;
    QStringList names = entries();
    m_order.sort(names);
    const QListWidgetItem *selected = selectedEntry();
    const int selectedRow = selected ? row(selected) : -1;
    QString selectedName = selected ? selected->text() : QString();
    // Keep a selected entry selected across the reordering.
    QStringList before = entries();
    replaceEntries(names);
    if (selectedRow >= 0) {
        const int sameBefore = static_cast<int>(
            std::count(before.begin(), before.begin() + selectedRow, selectedName));
        int seen = 0;
        for (int i = 0; i < count(); ++i) {
            if (item(i)->text() == selectedName && seen++ == sameBefore) {
                setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
                break;
            }
        }
    }
}

void CharacterListBox::addEntry(const QString &name)
{
    if (!m_sorted) {
        addItem(name);
        return;
    }
    // After every equal name, as a classic sorted list box adds it.
    const platform::NameOrder::Key key = m_order.key(name);
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (key < m_order.key(item(middle)->text()))
            high = middle;
        else
            low = middle + 1;
    }
    insertItem(low, name);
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

void CharacterListBox::removeSelectedEntry()
{
    if (QListWidgetItem *selected = selectedEntry())
        delete takeItem(row(selected));
    clearSelection();
}

void CharacterListBox::loadFromFile(const QString &path)
{
    platform::EntryList list = records::loadCharacterList(path);
    m_encoding = list.encoding;
    if (m_sorted)
        m_order.sort(list.entries);
    replaceEntries(list.entries);
}

void CharacterListBox::showList(const platform::EntryList &list)
{
    const QListWidgetItem *selected = selectedEntry();
    const bool hadSelection = selected != nullptr;
    const QString selectedName = hadSelection ? selected->text() : QString();
    QStringList names = list.entries;
    if (m_sorted)
        m_order.sort(names);
    m_encoding = list.encoding;
    replaceEntries(names);
    if (!hadSelection)
        return;
    const QList<QListWidgetItem *> found = findItems(selectedName, Qt::MatchExactly);
    if (!found.isEmpty())
        setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
}

platform::EntryList CharacterListBox::saveToFile(const QString &path)
{
    platform::EntryList list;
    list.entries = entries();
    list.encoding = m_encoding;
    records::saveCharacterList(path, list);
    // A list that had to fall back to UTF-8 stays UTF-8, as the record lines do, also once the
    // name that needed it is gone.
    m_encoding = list.encoding;
    return list;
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
    if (event->button() == Qt::LeftButton)
        m_leftPressOnEntry = itemAt(event->position().toPoint()) != nullptr;
    QListWidget::mousePressEvent(event);
}

void CharacterListBox::mouseMoveEvent(QMouseEvent *event)
{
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
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
}
