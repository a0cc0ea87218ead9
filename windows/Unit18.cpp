#include "windows/Unit18.h"
#include "ui_Unit18.h"

#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "records/FilesOnDisk.h"
#include "records/PlayRecord.h"
#include "records/StorageLayout.h"
#include "windows/HandlerEdge.h"
#include "windows/Unit17.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <array>

TForm18::TForm18(TForm17 &mainWindow)
    : ModalForm(&mainWindow), m_main(mainWindow), m_ui(new Ui::TForm18)
{
    m_ui->setupUi(this);
    // Each item shows what it costs when the pointer rests on it.
    const std::array<QCheckBox *, records::kItemCosts.size()> items{
        m_ui->CheckBox1, m_ui->CheckBox2, m_ui->CheckBox3, m_ui->CheckBox4,
        m_ui->CheckBox5, m_ui->CheckBox6, m_ui->CheckBox7};
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setToolTip(QStringLiteral("%1コイン").arg(records::kItemCosts[i]));
    m_ui->Label1->adjustSize();
    // Placed in the middle of the desktop rather than over the main window.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm18::Button1Click);
}

TForm18::~TForm18() = default;

void TForm18::Button1Click()
{
    runHandler([this] {
        const QString score = m_main.scoreText();
        const QString coins = m_main.coinText();
        if (score.isEmpty() || coins.isEmpty()) {
            platform::ShowMessage(QStringLiteral("空欄があります。全て埋めてください"));
            return;
        }
        // A score the summary could not read, or one whose comma would shift the fields,
        // would spoil the character's records for good.
        records::checkScore(score);

        const platform::ProgramPaths paths = platform::ProgramPaths::current();
        FileName = paths.FileName;
        ListDir = paths.ListDir;
        Dir = paths.Dir;

        const records::UsedItems used{m_ui->CheckBox1->isChecked(), m_ui->CheckBox2->isChecked(),
                                      m_ui->CheckBox3->isChecked(), m_ui->CheckBox4->isChecked(),
                                      m_ui->CheckBox5->isChecked(), m_ui->CheckBox6->isChecked(),
                                      m_ui->CheckBox7->isChecked()};
        const std::int64_t coin = records::netCoins(platform::StrToInt(coins), used);
        const QString dfile = records::recordLine(score, coin, m_main.skillText());
        const QString recordFile = records::recordFilePath(paths, m_main.characterName());

        // The play goes onto the record file as it is on disk now: when another program has
        // changed it since Memo1 was loaded, Memo1 is loaded again first. On a failed save the
        // record lines go back to what they were, so pressing again records the play once.
        const platform::LineList onDisk = records::readRecordLines(recordFile);
        const bool exists = platform::FileExists(recordFile);
        // A new character's Memo1 is empty (and keeps the encoding it had, as it always has).
        if (exists ? !records::sameContent(onDisk, m_main.Memo1) : !m_main.Memo1.text().isEmpty())
            m_main.Memo1 = onDisk;
        const platform::LineList before = m_main.Memo1;
        m_main.Memo1.append(dfile);
        try {
            // A new file is created by the save itself, so that a save that fails leaves no
            // empty file.
            m_main.Memo1.saveToFile(recordFile);
        } catch (const platform::Failure &) {
            m_main.Memo1 = before;
            throw;
        }
        platform::ShowMessage(exists ? QStringLiteral("上書き保存しました")
                                     : QStringLiteral("新規保存しました"));

        // The record file holds the play: the recording is done, and ends as a successful one
        // even when bringing the main window up to date fails.
        m_main.playSaved(paths);
        close();
    });
}
