#include "Unit19.h"
#include "ui_Unit19.h"

#include "Dialogs.h"
#include "HandlerEdge.h"
#include "StorageLayout.h"
#include "Unit17.h"

TForm10::TForm10(TForm17 &mainWindow)
    : ModalForm(&mainWindow), m_main(mainWindow), m_ui(new Ui::TForm10)
{
    m_ui->setupUi(this);
    m_ui->Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
}

TForm10::~TForm10() = default;

platform::LineList TForm10::editorText() const
{
    // The raw text keeps characters such as no-break spaces that toPlainText() would replace;
    // only the document's own paragraph separators become line breaks.
    QString text = m_ui->Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    platform::LineList lines;
    lines.setText(text);
    lines.setEncoding(m_encoding);
    return lines;
}

void TForm10::setEditorText(const platform::LineList &text)
{
    QString plain = text.text();
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_ui->Memo1->setPlainText(plain);
    m_encoding = text.encoding();
}

void TForm10::Button1Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = platform::ProgramPaths::current();
        const QString recordFile = records::recordFilePath(paths, m_main.characterName());
        platform::LineList text = editorText();
        text.saveToFile(recordFile);
        m_encoding = text.encoding();
        m_main.recordFileRewritten(recordFile);
        platform::ShowMessage(QStringLiteral("保存しました"));
        close();
    });
}

void TForm10::Button2Click()
{
    close();
}
