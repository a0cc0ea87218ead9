// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit17.h"
#include "ui_Unit17.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "records/CharacterBook.h"
#include "records/PlayRecord.h"
#include "windows/AllCharactersWindow.h"
#include "windows/HalfWidthNumber.h"
#include "windows/HandlerEdge.h"
#include "windows/NameCompleter.h"
#include "windows/ScreenFit.h"
#ifdef ZZC_HAVE_TRENDS
#include "windows/TrendWindowsDoor.h"
#endif
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QLabel>
#include <QMenu>

#include <array>
#include <optional>

namespace {

// A summary label takes its new text and is sized to it at once. Its accessible name says which
// figure it is; a screen reader says the figure itself as the description, since a label's
// text is heard only where it has no name.
void setSummaryText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleDescription(text);
    label->adjustSize();
}

// The name of the character whose figures the summary shows, beside the headings. A long name
// is cut short with "…" where the character list begins, and shown whole when the pointer
// rests on it.
void setSummaryName(QLabel *label, const QString &name)
{
    constexpr int kRoom = 155; // up to 8 pixels before the list
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, kRoom));
    label->setToolTip(name);
    label->adjustSize();
}

} // namespace

TForm17::TForm17(records::CharacterBook &book, QWidget *parent)
    : QWidget(parent), m_book(book), m_ui(new Ui::TForm17)
{
    platform::askDrawingFont(this);
    m_ui->setupUi(this);
    m_ui->combobox1->showUnchosen(QStringLiteral("スキル"));
    // Labels size themselves to their text, in whatever font the system gives them. An empty
    // one does so once it is given its text: measured now, the character's name would load its
    // bold font before the window shows.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            label->adjustSize();
    }
    // The skill box has no label in the layout. A screen reader on Linux says a combo box's
    // text as its name and takes what it is from the label it is the buddy of: an unseen one
    // says "スキル" there, and stands for the name on Windows too.
    auto *skillLabel = new QLabel(QStringLiteral("スキル"), this);
    skillLabel->setObjectName(QStringLiteral("skillLabel"));
    skillLabel->setBuddy(m_ui->combobox1);
    skillLabel->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(m_ui->N1);
    PopupMenu1->addAction(m_ui->N2);
#ifdef ZZC_HAVE_TRENDS
    PopupMenu1->addAction(m_ui->N3);
#endif
    PopupMenu1->addAction(m_ui->N4);
    PopupMenu1->addAction(m_ui->N5);
    m_ui->ListBox1->setPopupMenu(PopupMenu1);
    m_ui->ListBox1->setFocus();
    keepHalfWidth(m_ui->Edit2);
    keepHalfWidth(m_ui->Edit3);
    m_names = new NameCompleter(this);
    m_ui->Edit1->setCompleter(m_names);

    m_itemForm = new TForm18(m_book, this);
    m_recordEditor = new TForm10(m_book, this);

    connect(m_ui->ListBox1, &CharacterListBox::entryClicked, this, &TForm17::ListBox1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &TForm17::Button3Click);
    connect(m_ui->N1, &QAction::triggered, this, &TForm17::N1Click);
    connect(m_ui->N2, &QAction::triggered, this, &TForm17::N2Click);
#ifdef ZZC_HAVE_TRENDS
    connect(m_ui->N3, &QAction::triggered, this, &TForm17::N3Click);
    // The trends windows open follow each save; none is open before the first 推移グラフ.
    connect(&m_book, &records::CharacterBook::recordFileSaved, this, [this](const QString &file) {
        if (m_trendWindows)
            m_trendWindows->recordFileSaved(file);
    });
#endif
    connect(m_ui->N4, &QAction::triggered, this, &TForm17::N4Click);
    connect(m_ui->N5, &QAction::triggered, this, &TForm17::N5Click);
    connect(m_itemForm, &TForm18::playRecorded, this, &TForm17::readyForNextPlay);
    followBook();

    FormCreate();
}

TForm17::~TForm17()
{
    // A window of its own, not a child: it goes with the main window.
    delete m_allCharacters.data();
}

void TForm17::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    screenfit::keepOnScreen(this);
}

void TForm17::followBook()
{
    using records::CharacterBook;
    CharacterListBox *list = m_ui->ListBox1;
    connect(&m_book, &CharacterBook::listShown, list,
            [list](const QStringList &entries, CharacterBook::Selection selection) {
                list->showEntries(entries);
                if (selection == CharacterBook::Selection::Clear)
                    list->clearSelection();
            });
    connect(&m_book, &CharacterBook::listSorted, list, &CharacterListBox::reorderEntries);
    connect(&m_book, &CharacterBook::entryAdded, list, [list](qsizetype row, const QString &name) {
        list->insertItem(static_cast<int>(row), name);
    });
    // The name box offers the names the list shows.
    const auto offerNames = [this] { m_names->setNames(m_book.list().entries()); };
    connect(&m_book, &CharacterBook::listShown, m_names, offerNames);
    connect(&m_book, &CharacterBook::listSorted, m_names, offerNames);
    connect(&m_book, &CharacterBook::entryAdded, m_names, offerNames);

    const std::array<QLabel *, records::kSkillLevels> scores{
        m_ui->skil01, m_ui->skil02, m_ui->skil03, m_ui->skil04, m_ui->skil05, m_ui->skil06};
    const std::array<QLabel *, records::kSkillLevels> coins{
        m_ui->coin01, m_ui->coin02, m_ui->coin03, m_ui->coin04, m_ui->coin05, m_ui->coin06};
    connect(&m_book, &CharacterBook::scoreTextChanged, this,
            [scores](int level, const QString &text) { setSummaryText(scores[level - 1], text); });
    connect(&m_book, &CharacterBook::coinTextChanged, this,
            [coins](int level, const QString &text) { setSummaryText(coins[level - 1], text); });
    connect(&m_book, &CharacterBook::summaryNameChanged, m_ui->Label20,
            [label = m_ui->Label20](const QString &name) { setSummaryName(label, name); });
    connect(&m_book, &CharacterBook::recordFileDeletedForGood, this,
            [] { platform::showMessage(QStringLiteral("完全に削除しました")); });
}

void TForm17::FormCreate()
{
    runHandler([this] { m_book.loadList(); });
}

void TForm17::ListBox1Click()
{
    runHandler([this] {
        const QListWidgetItem *selected = m_ui->ListBox1->selectedEntry();
        if (!selected) {
            m_book.closeCharacter();
            return;
        }
        m_ui->Edit1->setText(selected->text());
        m_book.openCharacter(selected->text());
    });
}

void TForm17::Button1Click()
{
    runHandler([this] {
        if (m_ui->combobox1->currentIndex() == -1) {
            platform::showMessage(QStringLiteral("スキルが選択されていません"));
            return;
        }
        const records::TypedPlay play{m_ui->Edit1->text(), m_ui->Edit2->text(), m_ui->Edit3->text(),
                                      m_ui->combobox1->currentText()};
        // A score or coins the item form would refuse are refused now, before a new name is
        // listed or the items are ticked for nothing.
        records::checkTypedNumbers(play.score, play.coins);
        m_book.startPlay(
            play.name, [] { return platform::confirm(QStringLiteral("上書きしますか？")); },
            [this, &play] { m_itemForm->choose(play); });
    });
}

template <typename Entry> void TForm17::runOnChosenName(Entry &&entry)
{
    runHandler([this, &entry] {
        const QString name = m_ui->Edit1->text();
        if (name.isEmpty()) {
            platform::showMessage(QStringLiteral("データが選択されていません"));
            return;
        }
        entry(name);
    });
}

void TForm17::readyForNextPlay()
{
    m_ui->ListBox1->clearSelection();
    m_ui->Edit2->clear();
    m_ui->Edit3->clear();
}

void TForm17::Button3Click()
{
    if (platform::confirm(QStringLiteral("終了します")))
        close();
}

void TForm17::N1Click()
{
    runOnChosenName([this](const QString &name) {
        // The delete takes the character named in the name box, which need not be the entry
        // the menu was opened on: the question names it before anything changes.
        if (!platform::confirm(QStringLiteral("「%1」を削除しますか？").arg(name)))
            return;
        // Where no trash can take the record file, it is deleted for good only once the user,
        // told why, has said so.
        const auto deleteForGood = [](const QString &whyNoTrash) {
            return platform::ask(
                QStringLiteral("ごみ箱に移せません。%1完全に削除しますか？").arg(whyNoTrash));
        };
        if (!m_book.deleteCharacter(name, deleteForGood))
            return;
        m_ui->Edit1->clear();
        m_ui->Edit2->clear();
        m_ui->Edit3->clear();
    });
}

void TForm17::N2Click()
{
    runOnChosenName(
        [this](const QString &name) { m_recordEditor->edit(name, m_book.readRecordText(name)); });
}

#ifdef ZZC_HAVE_TRENDS
void TForm17::N3Click()
{
    runOnChosenName([this](const QString &name) {
        // Loaded the first time; where they cannot be, the error box says why and the rest of
        // the program goes on.
        if (!m_trendWindows)
            m_trendWindows = loadTrendWindows(this);
        // Read afresh, not from the record lines: those belong to the selected character,
        // which need not be the one named in Edit1.
        m_trendWindows->open(name, m_book.recordFile(name));
    });
}
#endif

void TForm17::N4Click()
{
    runHandler([this] {
        if (!m_allCharacters) {
            // Not a child of the main window, so that the main window can come in front of it.
            m_allCharacters = new AllCharactersWindow;
            connect(m_allCharacters, &AllCharactersWindow::characterActivated, this,
                    &TForm17::selectCharacter);
        }
        // The characters as the list shows them, read afresh each time the entry is chosen.
        m_allCharacters->readCharacters(m_book.list().entries());
        m_allCharacters->showOver(this);
    });
}

void TForm17::N5Click()
{
    runOnChosenName([this](const QString &name) {
        m_book.checkCharacter(name);
        const std::optional<QString> newName = platform::askText(
            QStringLiteral("名前の変更"), QStringLiteral("「%1」の新しい名前").arg(name), name);
        if (!newName || *newName == name)
            return;
        bool merging = false;
        const auto confirmMerge = [&] {
            merging = true;
            return platform::confirm(
                QStringLiteral("「%1」はすでにあります。「%2」の記録を「%1」にまとめますか？")
                    .arg(*newName, name));
        };
        const std::optional<QString> renamed = m_book.renameCharacter(name, *newName, confirmMerge);
        if (!renamed)
            return;
        m_ui->Edit1->setText(*renamed);
        const QList<QListWidgetItem *> found =
            m_ui->ListBox1->findItems(*renamed, Qt::MatchExactly);
        if (!found.isEmpty()) {
            m_ui->ListBox1->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
            m_ui->ListBox1->scrollToItem(found.first());
        }
        platform::showMessage(merging ? QStringLiteral("「%1」にまとめました").arg(*renamed)
                                      : QStringLiteral("名前を変更しました"));
        m_book.openRenamed(*renamed);
    });
}

void TForm17::selectCharacter(const QString &name)
{
    const QList<QListWidgetItem *> found = m_ui->ListBox1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) {
        platform::showMessage(name + QStringLiteral(" はリストにありません"));
        return;
    }
    raise();
    activateWindow();
    m_ui->ListBox1->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
    m_ui->ListBox1->scrollToItem(found.first());
    ListBox1Click();
}
