#include "Unit19.h"
#include "ui_Unit19.h"

#include "Dialogs.h"
#include "FilesOnDisk.h"
#include "HandlerEdge.h"
#include "StorageLayout.h"
#include "Unit17.h"

namespace {

// Laying out one paragraph costs time in the square of its length when it has no place to
// break (a 1 MB line took half a minute), and even unwrapped a 10 MB paragraph takes far too
// long. So a line longer than kLongestShownLine is shown in paragraphs of kPiece characters,
// each but the last ending with kPieceEnd, an invisible character that the text never held
// (a text that holds one is shown as it is). Only the paragraphs in view are laid out, and
// saving joins the pieces again.
constexpr qsizetype kLongestShownLine = 10000;
constexpr qsizetype kPiece = 4096;
constexpr QChar kPieceEnd(0x200B); // zero width space

bool hasLineLongerThan(const QString &text, qsizetype longest)
{
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > longest)
            return true;
        start = end + 1;
    }
    return false;
}

QString inPieces(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / kPiece * 2 + 2);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype at = start;
        if (end - start > kLongestShownLine) {
            while (end - at > kPiece) {
                qsizetype cut = at + kPiece;
                if (text.at(cut - 1).isHighSurrogate())
                    --cut; // a character is never cut in two
                out += QStringView(text).sliced(at, cut - at);
                out += kPieceEnd;
                out += u'\n';
                at = cut;
            }
        }
        out += QStringView(text).sliced(at, end - at);
        if (end < text.size())
            out += u'\n';
        start = end + 1;
    }
    return out;
}

} // namespace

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
    if (m_inPieces) {
        // A piece end the user left alone at the end of its paragraph, or joined to the next.
        text.remove(QString(kPieceEnd) + QChar::ParagraphSeparator);
        text.remove(kPieceEnd);
    }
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
    m_inPieces = !plain.contains(kPieceEnd) && hasLineLongerThan(plain, kLongestShownLine);
    m_ui->Memo1->setPlainText(m_inPieces ? inPieces(plain) : plain);
    m_encoding = text.encoding();
    m_loaded = text;
}

void TForm10::Button1Click()
{
    runHandler([this] {
        const platform::ProgramPaths paths = platform::ProgramPaths::current();
        const QString recordFile = records::recordFilePath(paths, m_main.characterName());
        // Never over what another program wrote since the file was opened here.
        records::checkUnchangedSince(recordFile, m_loaded);
        platform::LineList text = editorText();
        text.saveToFile(recordFile);
        m_encoding = text.encoding();
        m_loaded = text;
        m_main.recordFileRewritten(recordFile);
        platform::ShowMessage(QStringLiteral("保存しました"));
        close();
    });
}

void TForm10::Button2Click()
{
    close();
}
