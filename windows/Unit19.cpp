#include "windows/Unit19.h"
#include "ui_Unit19.h"

#include "platform/Dialogs.h"
#include "records/CharacterBook.h"
#include "windows/HandlerEdge.h"

#include <optional>

TForm10::TForm10(records::CharacterBook &book, QWidget *parent)
    : ModalForm(parent), m_book(book), m_ui(new Ui::TForm10)
{
    m_ui->setupUi(this);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
}

TForm10::~TForm10() = default;

void TForm10::edit(const QString &name, const platform::LineList &text)
{
    m_name = name;
    setEditorText(text);
    exec();
}

platform::LineList TForm10::editorText() const
{
    platform::LineList lines;
    lines.setText(m_ui->Memo1->fileText());
    lines.setEncoding(m_encoding);
    return lines;
}

void TForm10::setEditorText(const platform::LineList &text)
{
    m_ui->Memo1->setFileText(text.text());
    m_encoding = text.encoding();
    m_loaded = text;
}

void TForm10::Button1Click()
{
    runHandler([this] {
        platform::LineList text = editorText();
        // Never over what another program wrote since the file was opened, or saved, here.
        m_loaded = m_book.saveRecordText(m_name, text, m_loaded);
        m_encoding = text.encoding();

        // The text is saved, and the user is told so whatever follows: a player who saw only an
        // error would think nothing was written and enter the play again. A line the summary
        // cannot read is shown after that, with the text left open to be put right.
        std::optional<QString> failure;
        try {
            m_book.reloadRecordLines(m_name);
        } catch (const platform::Failure &error) {
            failure = error.message();
        }
        platform::ShowMessage(QStringLiteral("保存しました"));
        if (failure) {
            platform::ShowError(*failure);
            return;
        }
        close();
    });
}

void TForm10::Button2Click()
{
    close();
}
