#include "windows/Unit18.h"
#include "ui_Unit18.h"

#include "platform/Dialogs.h"
#include "windows/HandlerEdge.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <array>

TForm18::TForm18(records::CharacterBook &book, QWidget *parent)
    : ModalForm(parent), m_book(book), m_ui(new Ui::TForm18)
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

void TForm18::choose(const records::TypedPlay &play)
{
    m_play = play;
    exec();
}

void TForm18::Button1Click()
{
    runHandler([this] {
        if (m_play.score.isEmpty() || m_play.coins.isEmpty()) {
            platform::ShowMessage(QStringLiteral("空欄があります。全て埋めてください"));
            return;
        }
        const records::UsedItems used{m_ui->CheckBox1->isChecked(), m_ui->CheckBox2->isChecked(),
                                      m_ui->CheckBox3->isChecked(), m_ui->CheckBox4->isChecked(),
                                      m_ui->CheckBox5->isChecked(), m_ui->CheckBox6->isChecked(),
                                      m_ui->CheckBox7->isChecked()};
        const bool existed = m_book.recordPlay(m_play, used);
        platform::ShowMessage(existed ? QStringLiteral("上書き保存しました")
                                      : QStringLiteral("新規保存しました"));

        // The record file holds the play: the recording is done, and ends as a successful one
        // even when bringing the main window up to date fails.
        m_book.finishPlay(m_play.name, showFailure);
        emit playRecorded();
        close();
    });
}
