// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/AllCharactersWindow.h"
#include "ui_AllCharactersWindow.h"

#include "platform/widgets/Fonts.h"
#include "records/TabField.h"
#include "windows/AllCharactersModel.h"
#include "windows/CharacterLevelsModel.h"
#include "windows/ItemPayoffModel.h"
#include "windows/PeriodChooser.h"
#include "windows/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

// One reading of the record files. The worker thread writes only here; the window takes the
// rows once the thread has ended. Shared by the window and its thread: a reading given up stays
// with its thread until that ends.
struct AllCharactersWindow::Reading
{
    std::atomic_bool stop{false};
    std::atomic<qsizetype> done{0};
    qsizetype total = 0;
    int characters = 0;
    std::vector<AllCharactersModel::Row> rows;
    std::vector<CharacterLevelsModel::Row> pivotRows;
};

namespace {

// Record files are read side by side: on a share or a USB stick each mostly waits for the
// device, which may answer several at once.
const int kReadingThreads = std::clamp(QThread::idealThreadCount(), 4, 8);

// How long the window's thread works out column widths before it turns to its events again.
constexpr qint64 kFitSliceNs = 10'000'000;

// Every reading thread that has not been deleted yet, on the user-interface thread. A thread
// deletes itself once it has ended; one that waits on a share that stopped answering may never
// end, and nothing waits for it: not the window, which gives it up, nor the end of the program.
std::vector<QPointer<QThread>> &readingThreads()
{
    static std::vector<QPointer<QThread>> threads;
    return threads;
}

// The three views show their models alike: a note row's text, in noteColumn, runs over the
// columns to its right, wherever sorting and filtering put the row.
template <typename Model>
void spanNotes(QTableView *view, const Model &model, const QSortFilterProxyModel &filter,
               int noteColumn)
{
    view->clearSpans();
    for (int r = 0; r < filter.rowCount(); ++r) {
        if (model.row(filter.mapToSource(filter.index(r, 0)).row()).isNote())
            view->setSpan(r, noteColumn, 1, Model::ColumnCount - noteColumn);
    }
}

// The rows of a view (its indexes, in the filter) as tab-separated lines with the column
// headers first, each cell as the view shows it; a note row as its cells up to the note's.
template <typename Model>
QString rowsText(const Model &model, const QSortFilterProxyModel &filter,
                 const QModelIndexList &rows, int noteColumn)
{
    QStringList headers;
    for (int c = 0; c < Model::ColumnCount; ++c)
        headers.append(model.header(c));
    QString text = headers.join(u'\t') + u'\n';
    for (const QModelIndex &index : rows) {
        const int r = filter.mapToSource(index).row();
        const int columns = model.row(r).isNote() ? noteColumn + 1 : int(Model::ColumnCount);
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(records::tabField(model.text(r, c)));
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace

AllCharactersWindow::AllCharactersWindow(QWidget *parent)
    : QWidget(parent), m_ui(new Ui::AllCharactersWindow), m_model(new AllCharactersModel(this)),
      m_filter(new AllCharactersFilter(this)), m_pivotModel(new CharacterLevelsModel(this)),
      m_pivotFilter(new CharacterLevelsFilter(this)),
      m_items(new ItemPayoffModel(QStringLiteral("キャラクター"), this)),
      m_itemsFilter(new ItemPayoffFilter(this)), m_cells(QFont())
{
    platform::askDrawingFont(this);
    m_ui->setupUi(this);
    m_periodChooser = new PeriodChooser(this);
    m_periodChooser->setObjectName(QStringLiteral("periodChooser"));
    // A row of its own below the filters, so the window stays as narrow as its table.
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(m_periodChooser);
    periodRow->addStretch();
    m_ui->layout->insertLayout(m_ui->layout->indexOf(m_ui->filters) + 1, periodRow);
    connect(m_periodChooser, &PeriodChooser::periodChanged, this,
            [this] { readCharacters(m_names); });
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends when the main window closes, also while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_filter->setSourceModel(m_model);
    QTableView *table = m_ui->table;
    table->setModel(m_filter);
    table->sortByColumn(AllCharactersModel::FirstFigure + int(records::figureColumn(u"平均スコア")),
                        Qt::DescendingOrder);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);

    // The characters × levels view, in the list's order at first.
    m_pivotFilter->setSourceModel(m_pivotModel);
    QTableView *pivot = m_ui->pivotTable;
    pivot->setModel(m_pivotFilter);
    pivot->sortByColumn(CharacterLevelsModel::Name, Qt::AscendingOrder);
    pivot->horizontalHeader()->setSortIndicatorShown(true);
    pivot->horizontalHeader()->setStretchLastSection(true);
    pivot->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pivot->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    for (const std::size_t figure : records::kPivotFigures)
        m_ui->pivotFigure->addItem(records::kFigureColumns[figure].headerText());
    m_ui->pivotFigure->setAccessibleName(QStringLiteral("表示する値"));
    connect(m_ui->pivotFigure, &QComboBox::currentIndexChanged, this, [this](int figure) {
        m_pivotModel->setFigure(std::size_t(figure));
        markBest();
    });
    connect(m_ui->views, &QTabWidget::currentChanged, this, &AllCharactersWindow::viewChanged);

    // The item rows of all characters at one level.
    m_itemsFilter->setSourceModel(m_items);
    QTableView *items = m_ui->itemTable;
    items->setModel(m_itemsFilter);
    items->horizontalHeader()->setStretchLastSection(true);
    items->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    items->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    connect(m_ui->itemLevel, &QComboBox::currentIndexChanged, this,
            &AllCharactersWindow::fillItems);
    // The spans of the note rows follow the rows the name filter leaves.
    connect(m_itemsFilter, &QAbstractItemModel::layoutChanged, this,
            &AllCharactersWindow::itemRowsChanged);
    connect(m_itemsFilter, &QAbstractItemModel::rowsInserted, this,
            &AllCharactersWindow::itemRowsChanged);
    connect(m_itemsFilter, &QAbstractItemModel::rowsRemoved, this,
            &AllCharactersWindow::itemRowsChanged);

    // Each view copies and selects its own rows.
    m_copy = new QAction(QStringLiteral("コピー"), this);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_copy, &QAction::triggered, this, &AllCharactersWindow::copySelection);
    m_selectAll = new QAction(QStringLiteral("すべて選択"), this);
    m_selectAll->setShortcut(QKeySequence::SelectAll);
    m_selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_selectAll, &QAction::triggered, this, [this] { currentView()->selectAll(); });
    for (QTableView *view : {table, pivot, items}) {
        view->addAction(m_copy);
        view->addAction(m_selectAll);
        connect(view, &QWidget::customContextMenuRequested, this,
                &AllCharactersWindow::showContextMenu);
    }
    connect(table, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        emit characterActivated(m_model->row(m_filter->mapToSource(index).row()).name);
    });
    connect(items, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        emit characterActivated(m_items->row(m_itemsFilter->mapToSource(index).row()).key);
    });
    connect(pivot, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        emit characterActivated(
            m_pivotModel->row(m_pivotFilter->mapToSource(index).row()).figures.name);
    });

    connect(m_ui->nameFilter, &QLineEdit::textChanged, m_filter, &AllCharactersFilter::setNamePart);
    connect(m_ui->nameFilter, &QLineEdit::textChanged, m_pivotFilter,
            &CharacterLevelsFilter::setNamePart);
    connect(m_ui->nameFilter, &QLineEdit::textChanged, m_itemsFilter,
            &ItemPayoffFilter::setNamePart);
    connect(m_ui->skillFilter, &QComboBox::currentIndexChanged, m_filter,
            &AllCharactersFilter::setLevel);
    // A note row's text runs over the figures' columns, wherever sorting and filtering put it.
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &AllCharactersWindow::rowsChanged);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &AllCharactersWindow::rowsChanged);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &AllCharactersWindow::rowsChanged);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &AllCharactersWindow::rowsChanged);
    // The best of each level among the characters shown, wherever the name filter leaves them.
    connect(m_pivotFilter, &QAbstractItemModel::layoutChanged, this,
            &AllCharactersWindow::pivotRowsChanged);
    connect(m_pivotFilter, &QAbstractItemModel::modelReset, this,
            &AllCharactersWindow::pivotRowsChanged);
    connect(m_pivotFilter, &QAbstractItemModel::rowsInserted, this,
            &AllCharactersWindow::pivotRowsChanged);
    connect(m_pivotFilter, &QAbstractItemModel::rowsRemoved, this,
            &AllCharactersWindow::pivotRowsChanged);

    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    // As in the trends window, Esc closes it: nothing in it can be lost.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, &AllCharactersWindow::showProgress);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &AllCharactersWindow::fitSlice);
    m_ui->progress->hide();
    m_widths = startingWidths();
    applyWidths();
}

// The worker writes through a plain pointer into m_reading, so it must have ended before the
// members go.
AllCharactersWindow::~AllCharactersWindow()
{
    stopReading();
}

void AllCharactersWindow::stopReading()
{
    m_progressTimer.stop();
    m_fitTimer.stop();
    if (!m_reading)
        return;
    // Told to stop before the next file; the file at hand may take for ever (a share that
    // stopped answering), so the thread is left to end on its own.
    m_reading->stop = true;
    m_reading.reset();
}

bool AllCharactersWindow::waitForReadings(QDeadlineTimer deadline)
{
    std::vector<QPointer<QThread>> &threads = readingThreads();
    for (const QPointer<QThread> &thread : threads) {
        if (thread && !thread->wait(deadline))
            return false;
    }
    // All have ended: what they would delete later goes now.
    for (const QPointer<QThread> &thread : threads)
        delete thread.data();
    threads.clear();
    return true;
}

records::Period AllCharactersWindow::period() const
{
    return m_periodChooser->period();
}

void AllCharactersWindow::readCharacters(const QStringList &names)
{
    stopReading();
    m_names = names;
    m_model->setCharacters({});
    m_pivotModel->setRows({});
    m_items->setRows({});
    records::CharactersToRead toRead = records::charactersToRead(names);
    toRead.period = m_periodChooser->period();
    toRead.itemPayoff = m_readsPayoff;
    auto reading = std::make_shared<Reading>();
    reading->total = toRead.listed.size();
    // What asks the file system, also which names are one character, is done on the reading
    // thread, and so are the rows: the window is on screen at once, however many there are.
    QThread *thread = QThread::create([reading, toRead] {
        std::vector<records::CharacterFigures> figures = records::readListedCharacters(
            toRead, reading->stop, [&reading](qsizetype done) { reading->done = done; },
            kReadingThreads);
        reading->characters = int(figures.size());
        // Both views from the one reading: the characters × levels view takes the figures.
        const QHash<QString, int> ranks = AllCharactersModel::nameRanks(figures);
        reading->rows = AllCharactersModel::rowsOf(figures, ranks);
        reading->pivotRows = CharacterLevelsModel::rowsOf(std::move(figures), ranks);
    });
    std::vector<QPointer<QThread>> &threads = readingThreads();
    threads.erase(std::remove(threads.begin(), threads.end(), nullptr), threads.end());
    threads.emplace_back(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    const int generation = ++m_generation;
    // Queued to this window's thread; a reading given up meanwhile is told by its generation.
    connect(thread, &QThread::finished, this, [this, generation] { finishReading(generation); });
    m_reading = std::move(reading);

    m_ui->progress->setRange(0, int(m_reading->total));
    m_ui->progress->setValue(0);
    m_ui->progress->show();
    m_ui->statusLabel->setText(QStringLiteral("読み込み中…"));
    thread->start();
    m_progressTimer.start();
}

void AllCharactersWindow::showProgress()
{
    if (m_reading)
        m_ui->progress->setValue(int(m_reading->done.load()));
}

void AllCharactersWindow::finishReading(int generation)
{
    if (generation != m_generation || !m_reading)
        return;
    m_progressTimer.stop();
    m_ui->progress->setValue(m_ui->progress->maximum());
    // The thread wrote the rows before it signalled its end. The columns' widths for them are
    // worked out a slice at a time between the window's events, and the rows shown once they
    // are known, never in columns about to change.
    m_widths = startingWidths();
    m_fitted = 0;
    m_fitTimer.start();
}

void AllCharactersWindow::fitSlice()
{
    if (!m_reading) {
        m_fitTimer.stop();
        return;
    }
    const std::vector<AllCharactersModel::Row> &rows = m_reading->rows;
    QElapsedTimer slice;
    slice.start();
    while (m_fitted < rows.size()) {
        widenFor(rows[m_fitted++]);
        if (m_fitted % 64 == 0 && slice.nsecsElapsed() > kFitSliceNs)
            return;
    }
    m_fitTimer.stop();
    const std::shared_ptr<Reading> reading = std::move(m_reading);
    m_model->setRows(std::move(reading->rows), reading->characters);
    m_pivotModel->setRows(std::move(reading->pivotRows));
    fillItems();
    m_ui->progress->hide();
    applyWidths();
    showStatus();
    emit readingFinished();
}

void AllCharactersWindow::showStatus()
{
    if (m_reading)
        return;
    const QAbstractItemModel *shown = currentView()->model();
    const QString counts = QStringLiteral("キャラクター数: %1　表示中の行: %2")
                               .arg(m_model->characterCount())
                               .arg(shown->rowCount());
    // 全期間 says what it always said; a period says first which one it counts.
    const records::Period period = m_periodChooser->period();
    m_ui->statusLabel->setText(
        period.isAll() ? counts : QStringLiteral("期間: %1　%2").arg(period.label(), counts));
}

void AllCharactersWindow::rowsChanged()
{
    spanNotes(m_ui->table, *m_model, *m_filter, AllCharactersModel::Level);
    showStatus();
}

void AllCharactersWindow::pivotRowsChanged()
{
    markBest();
    spanNotes(m_ui->pivotTable, *m_pivotModel, *m_pivotFilter, CharacterLevelsModel::FirstLevel);
    showStatus();
}

void AllCharactersWindow::markBest()
{
    std::vector<int> shown;
    shown.reserve(std::size_t(m_pivotFilter->rowCount()));
    for (int r = 0; r < m_pivotFilter->rowCount(); ++r)
        shown.push_back(m_pivotFilter->mapToSource(m_pivotFilter->index(r, 0)).row());
    m_pivotModel->markBest(shown);
}

QTableView *AllCharactersWindow::currentView() const
{
    const QWidget *page = m_ui->views->currentWidget();
    if (page == m_ui->pivotPage)
        return m_ui->pivotTable;
    if (page == m_ui->itemsPage)
        return m_ui->itemTable;
    return m_ui->table;
}

void AllCharactersWindow::viewChanged()
{
    // The levels are the pivot's columns, and the item rows have a level box of their own:
    // the skill box narrows the table alone.
    m_ui->skillFilter->setEnabled(m_ui->views->currentWidget() == m_ui->levelsPage);
    if (m_ui->views->currentWidget() == m_ui->itemsPage && !m_readsPayoff) {
        // Only the item rows want every journal: read from now on, beginning now.
        m_readsPayoff = true;
        readCharacters(m_names);
    }
    showStatus();
}

void AllCharactersWindow::itemRowsChanged()
{
    spanNotes(m_ui->itemTable, *m_items, *m_itemsFilter, ItemPayoffModel::Item);
    showStatus();
}

void AllCharactersWindow::fillItems()
{
    // The characters in the list's order.
    std::vector<const CharacterLevelsModel::Row *> rows;
    rows.reserve(std::size_t(m_pivotModel->rowCount()));
    for (int r = 0; r < m_pivotModel->rowCount(); ++r)
        rows.push_back(&m_pivotModel->row(r));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto *a, const auto *b) { return a->nameRank < b->nameRank; });
    std::vector<const records::CharacterFigures *> characters;
    characters.reserve(rows.size());
    for (const CharacterLevelsModel::Row *row : rows)
        characters.push_back(&row->figures);
    m_items->setRows(
        ItemPayoffModel::characterRows(characters, m_ui->itemLevel->currentIndex() + 1));
    itemRowsChanged();
    // Each column as wide as its texts, the last one taking the rest.
    QHeaderView *header = m_ui->itemTable->horizontalHeader();
    header->setStretchLastSection(false);
    m_ui->itemTable->resizeColumnsToContents();
    header->setStretchLastSection(true);
}

std::array<int, AllCharactersModel::ColumnCount> AllCharactersWindow::startingWidths()
{
    // Each column as wide as its header and, for the figures, room for seven digits and a sign
    // before any figure is known.
    const QTableView *table = m_ui->table;
    const QFontMetrics header = table->horizontalHeader()->fontMetrics();
    m_cells = table->fontMetrics();
    m_padding = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const int figure = m_cells.horizontalAdvance(QStringLiteral("-0000000")) + m_padding;
    std::array<int, AllCharactersModel::ColumnCount> widths;
    for (int c = 0; c < AllCharactersModel::ColumnCount; ++c) {
        widths[c] = header.horizontalAdvance(AllCharactersModel::header(c)) + m_padding + 16;
        if (c >= AllCharactersModel::FirstFigure)
            widths[c] = std::max(widths[c], figure);
    }
    return widths;
}

void AllCharactersWindow::widenFor(const AllCharactersModel::Row &row)
{
    // As wide as the widest text; a note's text runs over the columns to its right, so it
    // leaves the widths alone.
    for (int c = 0; c < AllCharactersModel::ColumnCount; ++c) {
        if (!row.isNote() || c == AllCharactersModel::Name)
            m_widths[c] =
                std::max(m_widths[c],
                         m_cells.horizontalAdvance(AllCharactersModel::text(row, c)) + m_padding);
    }
}

void AllCharactersWindow::applyWidths()
{
    for (int c = 0; c < AllCharactersModel::ColumnCount; ++c)
        m_ui->table->setColumnWidth(c, m_widths[c]);
    // The pivot's cells hold the table's figures: its columns as wide as the widest of them,
    // worked out in the same pass.
    m_ui->pivotTable->setColumnWidth(CharacterLevelsModel::Name,
                                     m_widths[AllCharactersModel::Name]);
    const QFontMetrics header = m_ui->pivotTable->horizontalHeader()->fontMetrics();
    int level =
        header.horizontalAdvance(CharacterLevelsModel::header(CharacterLevelsModel::FirstLevel)) +
        m_padding + 16;
    for (const std::size_t figure : records::kPivotFigures)
        level = std::max(level, m_widths[AllCharactersModel::FirstFigure + int(figure)]);
    // The best cells are bold, and a bold figure is wider.
    QFont bold = m_ui->pivotTable->font();
    bold.setBold(true);
    const QString digits = QStringLiteral("-0000000");
    level += std::max(0, QFontMetrics(bold).horizontalAdvance(digits) -
                             m_cells.horizontalAdvance(digits));
    for (int c = CharacterLevelsModel::FirstLevel; c < CharacterLevelsModel::ColumnCount; ++c)
        m_ui->pivotTable->setColumnWidth(c, level);
}

void AllCharactersWindow::showOver(const QWidget *over)
{
    QScreen *screen = over ? over->screen() : this->screen();
    if (!isVisible() && screen && over) {
        // Wide enough for the figures and as high as most of the area, beside the main window
        // and within the screen's available area, frame and all; a table wider than that
        // scrolls sideways.
        const QRect available = screen->availableGeometry();
        const QTableView *table = m_ui->table;
        const int columns = table->horizontalHeader()->length() + 2 * table->frameWidth() +
                            table->verticalScrollBar()->sizeHint().width();
        const QMargins margins = layout()->contentsMargins();
        resize(margins.left() + columns + margins.right(), available.height() * 3 / 4);
        screenfit::placeBeside(this, over);
    }
    show();
    raise();
    activateWindow();
}

QString AllCharactersWindow::selectedText() const
{
    QTableView *view = currentView();
    QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    if (view == m_ui->pivotTable)
        return rowsText(*m_pivotModel, *m_pivotFilter, rows, CharacterLevelsModel::FirstLevel);
    if (view == m_ui->itemTable)
        return rowsText(*m_items, *m_itemsFilter, rows, ItemPayoffModel::Item);
    return rowsText(*m_model, *m_filter, rows, AllCharactersModel::Level);
}

void AllCharactersWindow::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void AllCharactersWindow::showContextMenu(const QPoint &position)
{
    QMenu menu(this);
    menu.addAction(m_copy);
    menu.addAction(m_selectAll);
    m_copy->setEnabled(currentView()->selectionModel()->hasSelection());
    menu.exec(currentView()->viewport()->mapToGlobal(position));
    m_copy->setEnabled(true);
}
