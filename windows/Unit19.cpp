// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit19.h"
#include "ui_Unit19.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "records/CharacterBook.h"
#include "records/SkillSummary.h"
#include "windows/HandlerEdge.h"
#include "windows/RecordTextBoxDoor.h"
#include "windows/ScreenFit.h"

#include <QAbstractScrollArea>

#include <optional>

TForm10::TForm10(records::CharacterBook &book, QWidget *parent)
    : ModalForm(parent), m_book(book), m_ui(new Ui::TForm10)
{
    platform::askDrawingFont(this);
    m_ui->setupUi(this);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
}

TForm10::~TForm10() = default;

RecordTextEdit *TForm10::textBox()
{
    return box().textEdit();
}

RecordTextBox &TForm10::box()
{
    // Made the first time the editor is used, not with the window: most starts never open it,
    // and QScintilla's box, with the libraries it loads, is the costliest part of all the
    // windows the program makes at start.
    if (!m_box) {
        m_box = loadRecordTextBox(this);
        QAbstractScrollArea *memo = m_box->widget();
        memo->setObjectName(QStringLiteral("Memo1"));
        memo->setGeometry(8, 8, 377, 360);
        memo->setAccessibleName(QStringLiteral("記録ファイルの内容"));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // First in the tab order, before the two buttons, and with the focus as the window
        // opens: made after the buttons, it would leave the focus to the first of them.
        QWidget::setTabOrder(memo, m_ui->Button1);
        QWidget::setTabOrder(m_ui->Button1, m_ui->Button2);
        memo->show();
        memo->setFocus();
    }
    return *m_box;
}

void TForm10::edit(const QString &name, const records::RecordText &text)
{
    setEditorText(text);
    m_name = name;
    exec();
}

void TForm10::setEditorText(const records::RecordText &text)
{
    box().setFileText(text.text());
    m_text = text;
}

void TForm10::showEvent(QShowEvent *event)
{
    // Where the window system places a new window, as the main window opens, not centred over
    // the main window as a dialog would be; once moved, it opens where the user left it. Kept
    // on the screen, frame and all. QDialog's showEvent, and so ModalForm's, would centre it.
    // The editor always has its box when it shows; a window shown without it tells why.
    runHandler([this] { box(); });
    QWidget::showEvent(event); // NOLINT(bugprone-parent-virtual-call): passes them over
    screenfit::keepOnScreen(this);
}

void TForm10::Button1Click()
{
    runHandler([this] {
        box().markLine(-1);
        // Never over what another program wrote since the file was opened, or saved, here.
        m_text = m_book.saveRecordText(m_name, box().fileText(), m_text);

        // The text is saved, and the user is told so whatever follows: a player who saw only an
        // error would think nothing was written and enter the play again. A line the summary
        // cannot read is shown after that, with the text left open to be put right.
        // The line it stopped on is marked, with the caret on it, behind the error box.
        const std::optional<platform::StepFailure> journal =
            platform::runStep([this] { m_book.journalEdited(); });
        const std::optional<platform::StepFailure> failure =
            platform::runStep([this] { m_book.reloadRecordLines(m_name); });
        platform::showMessage(QStringLiteral("保存しました"));
        reportFailure(journal);
        if (failure) {
            if (const auto lineFailure = failure->as<records::RecordLineFailure>())
                box().markLine(lineFailure->line());
            reportFailure(failure);
            return;
        }
        close();
    });
}

void TForm10::Button2Click()
{
    close();
}
