// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit19.h"
#include "ui_Unit19.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "records/CharacterBook.h"
#include "records/SkillSummary.h"
#include "windows/HandlerEdge.h"
#include "windows/ScreenFit.h"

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

void TForm10::edit(const QString &name, const records::RecordText &text)
{
    m_name = name;
    setEditorText(text);
    exec();
}

void TForm10::setEditorText(const records::RecordText &text)
{
    m_ui->Memo1->setFileText(text.text());
    m_text = text;
}

void TForm10::showEvent(QShowEvent *event)
{
    // Where the window system places a new window, as the main window opens, not centred over
    // the main window as a dialog would be; once moved, it opens where the user left it. Kept
    // on the screen, frame and all. QDialog's showEvent, and so ModalForm's, would centre it.
    QWidget::showEvent(event); // NOLINT(bugprone-parent-virtual-call): passes them over
    screenfit::keepOnScreen(this);
}

void TForm10::Button1Click()
{
    runHandler([this] {
        m_ui->Memo1->markLine(-1);
        // Never over what another program wrote since the file was opened, or saved, here.
        m_text = m_book.saveRecordText(m_name, m_ui->Memo1->fileText(), m_text);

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
                m_ui->Memo1->markLine(lineFailure->line());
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
