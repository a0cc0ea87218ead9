// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit18.h"
#include "ui_Unit18.h"

#include "platform/Convert.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "windows/HandlerEdge.h"
#include "windows/ScreenFit.h"

#include <QCheckBox>
#include <QLabel>

#include <optional>

namespace {

// A number as the line shows it: a negative one with the real minus sign, as the one between
// the figures, so that "3000 − 7000 = −4000" reads as one sum.
QString shownNumber(std::int64_t value)
{
    QString text = platform::intToStr(value);
    if (value < 0)
        text.replace(0, 1, QChar(0x2212));
    return text;
}

// What the play nets: the coins typed, less what the ticked items cost together, and what is
// left. The coins are read and the net computed exactly as recording does, so the line never
// shows a figure the save would not write; coins it would refuse (or an empty box) show
// nothing. The costs are given as one sum, so the line stays one short line with every item
// ticked, and with none it still shows the same sum, less 0.
QString netCoinsText(const QString &typedCoins, const records::UsedItems &used)
{
    std::int32_t coins = 0;
    if (!platform::tryStrToInt(typedCoins, coins))
        return {};
    const std::int64_t net = records::netCoins(coins, used);
    return QStringLiteral("%1 \u2212 %2 = %3コイン")
        .arg(shownNumber(coins), shownNumber(coins - net), shownNumber(net));
}

} // namespace

TForm18::TForm18(records::CharacterBook &book, QWidget *parent)
    : ModalForm(parent), m_book(book), m_ui(new Ui::TForm18)
{
    platform::askDrawingFont(this);
    m_ui->setupUi(this);
    // The layout places the check boxes; the item table names them and tells what each item
    // costs, shown when the pointer rests on it.
    for (std::size_t i = 0; i < records::kPaidItems.size(); ++i) {
        const records::PaidItem &item = records::kPaidItems[i];
        m_items[i] = findChild<QCheckBox *>(QString::fromLatin1(item.checkBox));
        Q_ASSERT(m_items[i]);
        m_items[i]->setText(item.name.toString());
        m_items[i]->setToolTip(QStringLiteral("%1コイン").arg(item.cost));
        connect(m_items[i], &QCheckBox::toggled, this, &TForm18::showNetCoins);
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
    showNetCoins();
    exec();
}

void TForm18::showNetCoins()
{
    records::UsedItems used{};
    for (std::size_t i = 0; i < used.size(); ++i)
        used[i] = m_items[i]->isChecked();
    const QString text = netCoinsText(m_play.coins, used);
    // A screen reader says the line as the description of its name, as it says the summary.
    m_ui->netCoinsLine->setText(text);
    m_ui->netCoinsLine->setAccessibleDescription(text);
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
