#include "windows/Unit17.h"
#include "ui_Unit17.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "records/CharacterListFile.h"
#include "records/FilesOnDisk.h"
#include "records/StorageLayout.h"
#include "windows/AllCharactersWindow.h"
#include "windows/HandlerEdge.h"
#ifdef ZZC_HAVE_TRENDS
#include "windows/OpenTrendWindows.h"
#endif
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QMenu>

#include <array>

namespace {

// The twelve summary labels, each sized to its new text the moment it is set.
class SummaryRow : public records::SummaryLabels
{
public:
    explicit SummaryRow(const Ui::TForm17 &ui)
        : m_score{ui.skil01, ui.skil02, ui.skil03, ui.skil04, ui.skil05, ui.skil06},
          m_coin{ui.coin01, ui.coin02, ui.coin03, ui.coin04, ui.coin05, ui.coin06}
    {
    }

    void setScoreText(int level, const QString &text) override { set(m_score[level - 1], text); }
    void setCoinText(int level, const QString &text) override { set(m_coin[level - 1], text); }

private:
    static void set(QLabel *label, const QString &text)
    {
        label->setText(text);
        label->adjustSize();
    }

    std::array<QLabel *, records::kSkillLevels> m_score;
    std::array<QLabel *, records::kSkillLevels> m_coin;
};

// An input method in Japanese mode types full-width digits and signs; the score and coin boxes
// hold numbers, so those become their plain forms as they are typed or pasted. "＄" stays as
// typed: as "$" it would make the coins hexadecimal ("＄１０" recorded as 16), which no one
// typing full-width digits means.
QString halfWidthNumber(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'＋')
            c = u'+';
        else if (u == u'－' || u == u'−')
            c = u'-';
        else if (u == u'．')
            c = u'.';
    }
    return plain;
}

// Moves a deleted character's record file to the trash. Where no trash can take it, the file is
// deleted for good only once the user has said so. Returns false when the user keeps it; throws
// platform::FileFailure when it cannot be deleted.
bool removeRecordFile(const QString &recordFile)
{
    if (recordFile.isEmpty() || platform::TrashFile(recordFile) != platform::TrashResult::NoTrash)
        return true;
    if (!platform::Ask(QStringLiteral("ごみ箱に移せません。完全に削除しますか？")))
        return false;
    platform::deleteFileForGood(recordFile);
    platform::ShowMessage(QStringLiteral("完全に削除しました"));
    return true;
}

void keepHalfWidth(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString plain = halfWidthNumber(text);
        if (plain == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(plain);
        edit->setCursorPosition(cursor);
    });
}

} // namespace

TForm17::TForm17(QWidget *parent) : QWidget(parent), m_ui(new Ui::TForm17)
{
    m_ui->setupUi(this);
    m_ui->combobox1->showUnchosen(QStringLiteral("スキル"));
    // Labels size themselves to their text, in whatever font the system gives them.
    for (QLabel *label : findChildren<QLabel *>())
        label->adjustSize();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(m_ui->N1);
    PopupMenu1->addAction(m_ui->N2);
#ifdef ZZC_HAVE_TRENDS
    PopupMenu1->addAction(m_ui->N3);
#endif
    PopupMenu1->addAction(m_ui->N4);
    m_ui->ListBox1->setPopupMenu(PopupMenu1);
    m_ui->ListBox1->setFocus();
    keepHalfWidth(m_ui->Edit2);
    keepHalfWidth(m_ui->Edit3);

    connect(m_ui->ListBox1, &CharacterListBox::entryClicked, this, &TForm17::ListBox1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &TForm17::Button3Click);
    connect(m_ui->N1, &QAction::triggered, this, &TForm17::N1Click);
    connect(m_ui->N2, &QAction::triggered, this, &TForm17::N2Click);
#ifdef ZZC_HAVE_TRENDS
    connect(m_ui->N3, &QAction::triggered, this, &TForm17::N3Click);
    m_trendWindows = new OpenTrendWindows(this);
    connect(this, &TForm17::recordFileSaved, m_trendWindows, &OpenTrendWindows::recordFileSaved);
#endif
    connect(m_ui->N4, &QAction::triggered, this, &TForm17::N4Click);

    FormCreate();
}

TForm17::~TForm17()
{
    // A window of its own, not a child: it goes with the main window.
    delete m_allCharacters.data();
}

QString TForm17::characterName() const
{
    return m_ui->Edit1->text();
}

QString TForm17::scoreText() const
{
    return m_ui->Edit2->text();
}

QString TForm17::coinText() const
{
    return m_ui->Edit3->text();
}

QString TForm17::skillText() const
{
    return m_ui->combobox1->currentText();
}

void TForm17::refreshSkillSummary()
{
    SummaryRow labels(*m_ui);
    records::refreshSkillSummary(Memo1, skillBuckets, labels);
}

void TForm17::playSaved(const platform::ProgramPaths &paths)
{
    emit recordFileSaved(records::recordFilePath(paths, m_ui->Edit1->text()));
    reportFailure([this] { refreshSkillSummary(); });
    reportFailure([this, &paths] {
        const QString listFile = records::characterListPath(paths);
        const platform::EntryList list = records::readCharacterList(listFile);
        m_ui->ListBox1->turnSortingOn();
        m_ui->ListBox1->showList(list);
        if (!records::holdsName(paths, list.entries, m_ui->Edit1->text())) {
            m_ui->ListBox1->addEntry(m_ui->Edit1->text());
            m_ui->ListBox1->saveToFile(listFile);
        }
    });
    m_ui->ListBox1->clearSelection();
    m_ui->Edit2->clear();
    m_ui->Edit3->clear();
}

void TForm17::recordFileRewritten(const QString &recordFile)
{
    emit recordFileSaved(recordFile);
    Memo1.loadFromFile(recordFile);
    refreshSkillSummary();
}

platform::ProgramPaths TForm17::rebuildPaths()
{
    const platform::ProgramPaths paths = platform::ProgramPaths::current();
    FileName = paths.FileName;
    ListDir = paths.ListDir;
    Dir = paths.Dir;
    return paths;
}

void TForm17::clearSkillBuckets()
{
    for (records::SkillBucket &bucket : skillBuckets)
        bucket.clear();
}

void TForm17::FormCreate()
{
    // Uses its own paths: the window's path fields stay empty until a user action.
    runHandler([this] {
        const QString listFile = records::characterListPath(platform::ProgramPaths::current());
        if (!platform::FileExists(listFile))
            return;
        m_ui->ListBox1->loadFromFile(listFile);
        m_ui->ListBox1->turnSortingOn();
    });
}

void TForm17::ListBox1Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = rebuildPaths();
        Memo1.clear();
        clearSkillBuckets();
        const QListWidgetItem *selected = m_ui->ListBox1->selectedEntry();
        if (!selected)
            return;
        m_ui->Edit1->setText(selected->text());
        Memo1.loadFromFile(records::recordFilePath(paths, m_ui->Edit1->text()));
        refreshSkillSummary();
    });
}

void TForm17::Button1Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = rebuildPaths();
        if (m_ui->combobox1->currentIndex() == -1) {
            platform::ShowMessage(QStringLiteral("スキルが選択されていません"));
            return;
        }
        const QString recordFile = records::recordFilePath(paths, m_ui->Edit1->text());
        if (!platform::FileExists(recordFile)) {
            // A new character is listed, and the list written, before the item form opens:
            // the list as it is on disk now, so that names another program added stay and a
            // list that failed to load is never written over, with the name added once, since
            // a name may be listed already (typed into List.ls, or its record file deleted).
            const QString name = m_ui->Edit1->text();
            const QString listFile = records::characterListPath(paths);
            const records::CharacterListSnapshot before = records::snapshotCharacterList(listFile);
            m_ui->ListBox1->showList(before.list);
            const bool listed = records::holdsName(paths, before.list.entries, name);
            if (!listed)
                m_ui->ListBox1->addEntry(name);
            m_ui->ListBox1->turnSortingOn();
            platform::EntryList written;
            if (!listed)
                written = m_ui->ListBox1->saveToFile(listFile);
            Memo1.clear();
            clearSkillBuckets();
            m_itemForm->exec();
            // A first play not kept (the item form closed without recording, or its save
            // failed) takes the name off the list again: no name stays listed without records.
            if (!listed && !platform::FileExists(recordFile))
                m_ui->ListBox1->showList(records::unlistName(listFile, before, written, name));
            return;
        }
        if (!platform::Confirm(QStringLiteral("上書きしますか？")))
            return;
        Memo1.loadFromFile(recordFile);
        m_itemForm->exec();
    });
}

void TForm17::Button3Click()
{
    if (platform::Confirm(QStringLiteral("終了します")))
        close();
}

void TForm17::N1Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = rebuildPaths();
        const QString name = m_ui->Edit1->text();
        if (name.isEmpty()) {
            platform::ShowMessage(QStringLiteral("データが選択されていません"));
            return;
        }
        // The list as it is on disk now, read before anything changes: one that cannot be read
        // is never written over, and names another program added stay.
        const QString listFile = records::characterListPath(paths);
        platform::EntryList onDisk = records::readCharacterList(listFile);
        // The delete acts on the character named in Edit1, whatever the list's selection: its
        // record file and every entry of it.
        const records::CharacterOnDisk character(paths, name);
        const qsizetype entries = onDisk.entries.removeIf(
            [&character](const QString &entry) { return character.isEntry(entry); });
        // A name no record file can have is only taken off the list, where another program put
        // it; one that is not listed is refused as everywhere.
        if (entries == 0)
            records::recordFilePath(paths, name);
        if (!removeRecordFile(character.recordFile()))
            return;
        m_ui->ListBox1->showList(onDisk);
        m_ui->ListBox1->clearSelection();
        m_ui->ListBox1->saveToFile(listFile);
        m_ui->ListBox1->turnSortingOn();
        m_ui->Edit1->clear();
        m_ui->Edit2->clear();
        m_ui->Edit3->clear();
    });
}

void TForm17::N2Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = rebuildPaths();
        if (m_ui->Edit1->text().isEmpty()) {
            platform::ShowMessage(QStringLiteral("データが選択されていません"));
            return;
        }
        platform::LineList text;
        text.loadFromFile(records::recordFilePath(paths, m_ui->Edit1->text()));
        m_recordEditor->setEditorText(text);
        m_recordEditor->exec();
    });
}

#ifdef ZZC_HAVE_TRENDS
void TForm17::N3Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = rebuildPaths();
        if (m_ui->Edit1->text().isEmpty()) {
            platform::ShowMessage(QStringLiteral("データが選択されていません"));
            return;
        }
        // Read afresh, not from the record lines: those belong to the selected character,
        // which need not be the one named in Edit1.
        m_trendWindows->open(m_ui->Edit1->text(),
                             records::recordFilePath(paths, m_ui->Edit1->text()));
    });
}
#endif

void TForm17::N4Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = rebuildPaths();
        if (!m_allCharacters) {
            // Not a child of the main window, so that the main window can come in front of it.
            m_allCharacters = new AllCharactersWindow;
            connect(m_allCharacters, &AllCharactersWindow::characterActivated, this,
                    &TForm17::selectCharacter);
        }
        // The characters as the list shows them, read afresh each time the entry is chosen.
        m_allCharacters->readCharacters(paths, m_ui->ListBox1->entries());
        m_allCharacters->showOver(this);
    });
}

void TForm17::selectCharacter(const QString &name)
{
    const QList<QListWidgetItem *> found = m_ui->ListBox1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) {
        platform::ShowMessage(name + QStringLiteral(" はリストにありません"));
        return;
    }
    raise();
    activateWindow();
    m_ui->ListBox1->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
    m_ui->ListBox1->scrollToItem(found.first());
    ListBox1Click();
}
