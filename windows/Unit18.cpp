// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit18.h"
#include "ui_Unit18.h"

#include "platform/widgets/Dialogs.h"
#include "windows/HandlerEdge.h"
#include "windows/ScreenFit.h"

#include <QCheckBox>

TForm18::TForm18(records::CharacterBook &book, QWidget *parent)
    : ModalForm(parent), m_book(book), m_ui(new Ui::TForm18)
{
    m_ui->setupUi(this);
    // The layout places the check boxes; the item table names them and tells what each item
    // costs, shown when the pointer rests on it.
    for (std::size_t i = 0; i < records::kPaidItems.size(); ++i) {
        const records::PaidItem &item = records::kPaidItems[i];
        m_items[i] = findChild<QCheckBox *>(QString::fromLatin1(item.checkBox));
        Q_ASSERT(m_items[i]);
        m_items[i]->setText(item.name.toString());
        m_items[i]->setToolTip(QStringLiteral("%1コイン").arg(item.cost));
    }
    m_ui->Label1->adjustSize();
    // Placed in the middle of the desktop rather than over the main window.
    screenfit::placeInMiddle(this);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm18::Button1Click);
}

TForm18::~TForm18() = default;

void TForm18::choose(const records::TypedPlay &play)
{
    m_play = play;
    exec();
}

void TForm18::Button1Click()
{
    runHandler([this] {
        if (m_play.score.isEmpty() || m_play.coins.isEmpty()) {
            platform::showMessage(QStringLiteral("空欄があります。全て埋めてください"));
            return;
        }
        records::UsedItems used{};
        for (std::size_t i = 0; i < used.size(); ++i)
            used[i] = m_items[i]->isChecked();
        const bool existed = m_book.recordPlay(m_play, used);
        // The journal beside the record file is told at once, so that its entry carries the
        // moment of the save; what becomes of it is said after the play is said to be saved.
        const std::optional<platform::StepFailure> journal =
            platform::runStep([this] { m_book.journalPlayed(); });
        platform::showMessage(existed ? QStringLiteral("上書き保存しました")
                                      : QStringLiteral("新規保存しました"));
        reportFailure(journal);

        // The record file holds the play: the recording is done, and ends as a successful one
        // even when bringing the main window up to date fails. Each step runs whatever the one
        // before it did, and a failure is shown once it has ended.
        reportFailure(platform::runStep([this] { m_book.showPlayed(m_play.name); }));
        reportFailure(platform::runStep([this] { m_book.listPlayed(m_play.name); }));
        emit playRecorded();
        close();
    });
}
