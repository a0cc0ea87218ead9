// SPDX-License-Identifier: GPL-3.0-or-later
// The record editor: saving the edited text over the record file, closing without saving.

#include "WindowTest.h"

#include "platform/AnsiCodePage.h"
#include "windows/RecordTextEdit.h"
#include "windows/StandIns.h"
#include "windows/Unit17.h"
#include "windows/Unit19.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHash>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using Sci = QsciScintillaBase;

// The position in the box of the character counted from its start, a piece break counting as
// one, as the caret moves.
long boxPosition(const RecordTextEdit *box, int characters)
{
    return box->SendScintilla(Sci::SCI_POSITIONRELATIVE, 0UL, long(characters));
}

// The rows of the box: its lines, and the pieces of a long line.
int rows(const RecordTextEdit *box)
{
    return box->lines();
}

} // namespace

class TestRecordEditor : public WindowTest
{
    Q_OBJECT

private slots:
    void save_data();
    void save();
    void unchangedTextSavesAsItWas_data();
    void unchangedTextSavesAsItWas();
    void editsBesideUnshownCharacters_data();
    void editsBesideUnshownCharacters();
    void longLineWrapsButStaysOneLine();
    void editsAtPieceEdges_data();
    void editsAtPieceEdges();
    void longLineInPiecesWhateverElseTheFileHolds();
    void largeFileSavedAsItWas();
    void lineMadeLongWraps_data();
    void lineMadeLongWraps();
    void documentEdgesWhileRowsWrap_data();
    void documentEdgesWhileRowsWrap();
    void wideLineFarDownWrapsAtOnce();
    void saveFailures_data();
    void saveFailures();
    void closeWithoutSaving_data();
    void closeWithoutSaving();
    void keysInTheEditor();
    void failedLineNamedAndMarked_data();
    void failedLineNamedAndMarked();
    void lookalikesMarked_data();
    void lookalikesMarked();
    void opensWhereNewWindowsOpen();

private:
    void prepare() override;
    // Opens a's record file through the menu and runs the action inside the editor.
    std::unique_ptr<ModalDriver> open(std::function<void(QWidget *)> inside);
    // Puts the caret (and the selection) in the editor and presses the keys: a key's name, a
    // command ("Undo", "Copy", "Cut", "Paste"), "clipboard:TEXT" to put TEXT on the clipboard
    // as another program would, or else text to type.
    void press(int anchor, int position, const QStringList &keys);
};

void TestRecordEditor::prepare()
{
    // The list holds the one character that open() edits. start() is left to the tests, which
    // write their record file first.
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
}

std::unique_ptr<ModalDriver> TestRecordEditor::open(std::function<void(QWidget *)> inside)
{
    // The driver is made before the action is triggered, since the lambda has to run while the
    // editor is up. Callers read what the lambda captured as soon as this returns.
    auto driver = std::make_unique<ModalDriver>(std::move(inside));
    // The menu action takes the character from this field, not from the one currently shown;
    // saveFailures() relies on that to show k while editing a.
    main().Edit1->setText(QStringLiteral("a"));
    triggerAction(QStringLiteral("N2"));
    return driver;
}

void TestRecordEditor::press(int anchor, int position, const QStringList &keys)
{
    RecordTextEdit *box = editor().Memo1;
    box->SendScintilla(Sci::SCI_SETSEL, boxPosition(box, anchor), boxPosition(box, position));
    box->setFocus();
    const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> named = {
        {"Backspace", {Qt::Key_Backspace, {}}},
        {"Delete", {Qt::Key_Delete, {}}},
        {"Return", {Qt::Key_Return, {}}},
        {"Shift+Return", {Qt::Key_Return, Qt::ShiftModifier}},
        {"Left", {Qt::Key_Left, {}}},
        {"Right", {Qt::Key_Right, {}}},
        {"Shift+Right", {Qt::Key_Right, Qt::ShiftModifier}},
        {"Undo", {Qt::Key_Z, Qt::ControlModifier}},
        {"Redo", {Qt::Key_Y, Qt::ControlModifier}},
        {"Copy", {Qt::Key_C, Qt::ControlModifier}},
        {"Cut", {Qt::Key_X, Qt::ControlModifier}},
        {"Paste", {Qt::Key_V, Qt::ControlModifier}},
    };
    for (const QString &key : keys) {
        if (named.contains(key))
            QTest::keyClick(box, named[key].first, named[key].second);
        else if (key.startsWith(u"clipboard:"))
            QGuiApplication::clipboard()->setText(key.mid(10));
        else
            QTest::keyClicks(box, key);
    }
}

void TestRecordEditor::save_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edited"); // null: saved unchanged
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("scoreLabels"); // levels 1 to 3

    // The third field is the level and the first the score; a label gives the average score and
    // the number of records. Level 2 has 100 and 300 here, so (100 + 300) / 2 gives 200 over 2
    // records, and level 3 has none and stays empty.
    const QByteArray three("100,1,2\r\n300,3,2\r\n50,5,1\r\n");
    QTest::newRow("unchanged") << three << QString() << three
                               << QStringList{"50点 / 1回", "200点 / 2回", ""};
    // The box works with bare LF, and saving turns each into CR LF.
    QTest::newRow("line deleted") << three << "100,1,2\n50,5,1\n"
                                  << QByteArray("100,1,2\r\n50,5,1\r\n")
                                  << QStringList{"50点 / 1回", "100点 / 1回", ""};
    QTest::newRow("level changed from 2 to 3")
        << three << "100,1,2\n300,3,3\n50,5,1\n"
        << QByteArray("100,1,2\r\n300,3,3\r\n50,5,1\r\n")
        << QStringList{"50点 / 1回", "100点 / 1回", "300点 / 1回"};
    // The text here is empty but not null, so the box really is cleared before the save.
    QTest::newRow("everything deleted") << three << "" << QByteArray() << QStringList{"", "", ""};
    // A last line without a break is saved without one. The average of 7 and 8 is 7.5, shown as 8.
    QTest::newRow("no final line break")
        << QByteArray("7,1,3") << "7,1,3\n8,1,3" << QByteArray("7,1,3\r\n8,1,3")
        << QStringList{"", "", "8点 / 2回"};
    // The literal is split after the mark because "\xBF9" would be read as one longer hex escape.
    QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF"
                                                   "9,1,1\r\n")
                                     << QString()
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "9,1,1\r\n")
                                     << QStringList{"9点 / 1回", "", ""};
    // Such records are still written to the file; they just count towards none of the labels.
    QTest::newRow("level outside 1 to 6 is left out")
        << three << "1,1,7\n2,2,0\n"
        << QByteArray("1,1,7\r\n2,2,0\r\n") << QStringList{"", "", ""};
}

void TestRecordEditor::save()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edited);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, scoreLabels);

    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    // A stale label shows that saving refreshes the main window: it has to be replaced even when
    // the new value is empty.
    main().skil01->setText(QStringLiteral("old"));
    // isNull() rather than isEmpty(), because an empty text is a real edit that deletes
    // everything.
    const bool changed = !edited.isNull();
    const auto driver = open([&](QWidget *) {
        if (changed)
            editor().Memo1->setPlainText(edited);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), written);
    QCOMPARE((QStringList{main().skil01->text(), main().skil02->text(), main().skil03->text()}),
             scoreLabels);
    // The book holds the saved text with its CR LF breaks but without the UTF-8 mark.
    QCOMPARE(book().recordLines().text().toUtf8(), QByteArray(written).replace("\xEF\xBB\xBF", ""));
    // Saving an existing character must not add a second entry to the list box or the list file.
    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("a")});
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));
}

// Characters the text box cannot show as they are, or shows as something else, in every
// encoding a record file can hold them in: opened and saved without a change, the file keeps
// its bytes, with only its line breaks made CR LF.
void TestRecordEditor::unchangedTextSavesAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written");

    struct Character
    {
        const char *row;
        QString text;
    };
    const Character characters[] = {
        {"U+2028 line separator", QStringLiteral("\u2028")},
        {"U+2029 paragraph separator", QStringLiteral("\u2029")},
        {"U+FDD0 and U+FDD1", QStringLiteral("\uFDD0\uFDD1")},
        {"U+200B zero width space", QStringLiteral("\u200B")},
        {"U+FEFF inside a line", QStringLiteral("\uFEFF")},
        {"NUL", QString(QChar(0))},
        {"tab", QStringLiteral("\t")},
        {"no-break space", QStringLiteral("\u00A0")},
        {"U+FFFC object replacement character", QStringLiteral("\uFFFC")},
        {"private use U+E000", QStringLiteral("\uE000")},
        {"private use U+F8FF", QStringLiteral("\uF8FF")},
        {"ESC, US and DEL", QStringLiteral("\u001B\u001F\u007F")},
        {"C1 control U+0085", QStringLiteral("\u0085")},
        {"right-to-left override U+202E", QStringLiteral("\u202E")},
        {"emoji and tag U+E0001", QStringLiteral("\U0001F600\U000E0001")},
    };
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    for (const Character &c : characters) {
        // The kana make a file without a mark read as UTF-8; the fourth field is past what the
        // summary reads.
        const QString text = "10,1,1\r\n20,2,2,あ" + c.text + "い\r\n30,3,3";
        const QByteArray utf8 = text.toUtf8();
        QTest::addRow("%s, UTF-8", c.row) << utf8 << utf8;
        QTest::addRow("%s, UTF-8 with mark", c.row) << utf8Mark + utf8 << utf8Mark + utf8;
        if (const std::optional<QByteArray> cp932 = platform::encodeAnsi(text);
            cp932 && platform::ansiCodePage() == 932)
            QTest::addRow("%s, code page 932", c.row) << *cp932 << *cp932;
    }
    const QByteArray utf16("\xFF\xFE"
                           "1\x00,\x00"
                           "1\x00,\x00"
                           "1\x00,\x00\x00\xD8x\x00",
                           18);
    QTest::newRow("UTF-16 with a lone surrogate") << utf16 << utf16;
    // Read in code page 932, EC 80 is no character, and each of the bytes stays raw; held as
    // they are, the raw bytes would read as U+C000.
    const QByteArray rawLikeUtf8("10,1,1,\xEC\x80\x80\x80\r\n", 13);
    QTest::newRow("raw bytes that would read as a character") << rawLikeUtf8 << rawLikeUtf8;
    QTest::newRow("lone LF and CR, final break kept")
        << QStringLiteral("10,1,1\n20,2,2,あ\u2028い\r30,3,3\n").toUtf8()
        << QStringLiteral("10,1,1\r\n20,2,2,あ\u2028い\r\n30,3,3\r\n").toUtf8();
}

void TestRecordEditor::unchangedTextSavesAsItWas()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);

    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    // Nothing touches the text before the save button is clicked, so a difference in the file
    // comes from loading or saving alone.
    const auto driver =
        open([&](QWidget *) { QTest::mouseClick(editor().Button1, Qt::LeftButton); });

    QVERIFY(driver->ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), written);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
    QVERIFY(!driver->stillShown());
}

// Keys and the clipboard beside characters the box shows as stand-ins, and such characters
// typed or pasted: the file gets what the user did, character for character.
void TestRecordEditor::editsBesideUnshownCharacters_data()
{
    // The line is "10,1,1,X", the separator, then "Y". X is character 7, so caret 8 stands before
    // the separator, 9 after it and 10 at the end of the line.
    QTest::addColumn<int>("anchor"); // in the box, where the paragraph separator is 8
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("written");

    QTest::newRow("Backspace after it") << 9 << 9 << QStringList{"Backspace"} << "10,1,1,XY";
    QTest::newRow("Delete before it") << 8 << 8 << QStringList{"Delete"} << "10,1,1,XY";
    QTest::newRow("typing after it") << 9 << 9 << QStringList{"z"} << "10,1,1,X\u2029zY";
    // The first Right only drops the selection and leaves the caret at 9; the second passes Y to
    // 10, where the paste goes.
    QTest::newRow("copied and pasted after the line")
        << 8 << 9 << QStringList{"Copy", "Right", "Right", "Paste"} << "10,1,1,X\u2029Y\u2029";
    QTest::newRow("cut and pasted back")
        << 7 << 10 << QStringList{"Cut", "Paste"} << "10,1,1,X\u2029Y";
    QTest::newRow("deleted and undone")
        << 9 << 9 << QStringList{"Backspace", "Undo"} << "10,1,1,X\u2029Y";
    QTest::newRow("another program's U+2028, NUL and U+FFFC pasted")
        << 10 << 10 << QStringList{QString("clipboard:a\u2028b") + QChar(0) + "\uFFFCc", "Paste"}
        << QString("10,1,1,X\u2029Ya\u2028b") + QChar(0) + "\uFFFCc";
    // CR LF, CR and LF each count as one break, so "1\r\n2\r3\n" gives three lines.
    QTest::newRow("another program's lines pasted")
        << 10 << 10 << QStringList{"clipboard:1\r\n2\r3\n", "Paste"} << "10,1,1,X\u2029Y1\n2\n3\n";
    // A Qt text box normally inserts U+2028 for this key; here the file has to get an ordinary
    // line break.
    QTest::newRow("Shift+Enter") << 9 << 9 << QStringList{"Shift+Return"} << "10,1,1,X\u2029\nY";
}

void TestRecordEditor::editsBesideUnshownCharacters()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, keys);
    QFETCH(QString, written);

    m_folder->write(QStringLiteral("data/a.csv"), QStringLiteral("10,1,1,X\u2029Y").toUtf8());
    start();
    const auto driver = open([&](QWidget *) {
        press(anchor, position, keys);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    // The rows write a line break as \n; the file has CR LF. U+2029 is not converted, as it
    // belongs to the line.
    QCOMPARE(QString::fromUtf8(m_folder->read(QStringLiteral("data/a.csv"))),
             QString(written).replace(u'\n', QStringLiteral("\r\n")));
}

void TestRecordEditor::longLineWrapsButStaysOneLine()
{
    const QByteArray longScore = QByteArray(300, '0') + "1";
    m_folder->write(QStringLiteral("data/a.csv"), longScore + ",1,1\r\n");
    start();
    int rows = 0;
    const auto driver = open([&](QWidget *) {
        QTest::qWait(0);
        rows = int(editor().Memo1->SendScintilla(Sci::SCI_WRAPCOUNT, 0UL));
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QVERIFY2(rows > 1, qPrintable(QString::number(rows)));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), longScore + ",1,1\r\n");
    QCOMPARE(main().skil01->text(), QStringLiteral("1点 / 1回"));
}

// A line of 20,000 characters is shown in pieces. Keys at the edge between two pieces (where
// End or a click puts the caret) change the line exactly as they would anywhere else in it.
void TestRecordEditor::editsAtPieceEdges_data()
{
    // Caret and selection in the box: 0 is the end of the first piece, 1 the start of the next.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("keys");
    // The change to the line, counted from the edge between the pieces.
    QTest::addColumn<int>("at");
    // The expected line is the original with this many characters replaced at edge + at. Backspace
    // is -1 and 1: the character before the edge goes.
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");

    // Box positions 0 and 1 are the same place in the line, since the break between the pieces
    // exists only in the box. Both carets must therefore give the same change.
    for (int caret : {0, 1}) {
        const char *where = caret == 0 ? "at a piece's end" : "at the next piece's start";
        QTest::addRow("typing %s", where) << caret << caret << QStringList{"x"} << 0 << 0 << "x";
        QTest::addRow("Backspace %s", where)
            << caret << caret << QStringList{"Backspace"} << -1 << 1 << "";
        QTest::addRow("Delete %s", where)
            << caret << caret << QStringList{"Delete"} << 0 << 1 << "";
        QTest::addRow("Enter %s", where)
            << caret << caret << QStringList{"Return"} << 0 << 0 << "\r\n";
        QTest::addRow("Shift+Enter %s", where)
            << caret << caret << QStringList{"Shift+Return"} << 0 << 0 << "\r\n";
        QTest::addRow("Enter and Backspace %s", where)
            << caret << caret << QStringList{"Return", "Backspace"} << 0 << 0 << "";
        QTest::addRow("Backspace %s, undone", where)
            << caret << caret << QStringList{"Backspace", "Undo"} << 0 << 0 << "";
    }
    // One press has to pass the edge and a character as well: from 0 the caret lands after the
    // next piece's first character, so the x goes in at 1.
    QTest::newRow("Right from a piece's end, then typing")
        << 0 << 0 << QStringList{"Right", "x"} << 1 << 0 << "x";
    QTest::newRow("Left from a piece's start, then typing")
        << 1 << 1 << QStringList{"Left", "x"} << -1 << 0 << "x";
    // The selection has to reach the next piece's first character and not just the break, so
    // typing replaces one real character.
    QTest::newRow("Shift+Right from a piece's end, then typing")
        << 0 << 0 << QStringList{"Shift+Right", "x"} << 0 << 1 << "x";
    // From -6 to 6 is 12 box positions, but one is the break between the pieces. That leaves 6
    // characters before the edge and 5 after it, 11 in all.
    QTest::newRow("a selection over the edge deleted")
        << -6 << 6 << QStringList{"Delete"} << -6 << 11 << "";
    // The same range selected backwards, with the caret ahead of the anchor.
    QTest::newRow("a selection over the edge typed over")
        << 6 << -6 << QStringList{"x"} << -6 << 11 << "x";
    QTest::newRow("a selection over the edge deleted, undone and redone")
        << -6 << 6 << QStringList{"Delete", "Undo", "Redo"} << -6 << 11 << "";
    QTest::newRow("a selection over the edge deleted and undone")
        << -6 << 6 << QStringList{"Delete", "Undo"} << 0 << 0 << "";
    QTest::newRow("a selection over the edge cut and pasted back")
        << -6 << 6 << QStringList{"Cut", "Paste"} << 0 << 0 << "";
    QTest::newRow("a selection over the edge pasted over itself")
        << -6 << 6 << QStringList{"Copy", "Paste"} << 0 << 0 << "";
    // The pasted text is longer than the whole original line, and must arrive without any break
    // added to it.
    QTest::newRow("a 30,000-character line pasted at the edge")
        << 0 << 0 << QStringList{"clipboard:" + QString(30000, u'y'), "Paste"} << 0 << 0
        << QString(30000, u'y');
}

void TestRecordEditor::editsAtPieceEdges()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, keys);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    QString line;
    for (int i = 0; i < 20000; ++i)
        line += QChar(u'0' + i % 10);
    const QByteArray rest("\r\n10,1,1\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), line.toLatin1() + rest);
    start();
    int edge = -1;
    const auto driver = open([&](QWidget *) {
        edge = int(editor().Memo1->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 0UL));
        press(edge + anchor, edge + position, keys);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY2(edge > 0 && edge < line.size(), "the line is not shown in pieces");
    const QString expected = QString(line).replace(edge + at, removed, inserted);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), expected.toLatin1() + rest);
}

// A character that has to do with neither (here a zero width space) never switches the
// pieces off: the 1 MB line is not laid out as one paragraph, and is saved back as it was.
void TestRecordEditor::longLineInPiecesWhateverElseTheFileHolds()
{
    const QByteArray file =
        QStringLiteral("1,1,1\u200B\r\n").toUtf8() + QByteArray(1 << 20, '7') + "\r\n2,2,2\r\n";
    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    int longestParagraph = 0;
    const auto driver = open([&](QWidget *) {
        const RecordTextEdit *box = editor().Memo1;
        for (int row = 0; row < rows(box); ++row) {
            const long start = box->SendScintilla(Sci::SCI_POSITIONFROMLINE, row);
            const long end = box->SendScintilla(Sci::SCI_GETLINEENDPOSITION, row);
            longestParagraph = std::max(
                longestParagraph, int(box->SendScintilla(Sci::SCI_COUNTCHARACTERS, start, end)));
        }
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY2(longestParagraph <= 10000, qPrintable(QString::number(longestParagraph)));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), file);
}

// A file of several megabytes goes into the box a few at a time, whole lines; whatever stands
// where one part ends (a line break, a long line in pieces, a raw byte) comes back as it was.
void TestRecordEditor::largeFileSavedAsItWas()
{
    QByteArray file;
    while (file.size() < (4 << 20) - 100)
        file += "1234567,-1234,3\r\n";
    file += "1,1,1," + QByteArray(20000, '7') + "\xFF\r\n";
    while (file.size() < (6 << 20))
        file += "7654321,4321,6\r\n";
    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    const auto driver =
        open([&](QWidget *) { QTest::mouseClick(editor().Button1, Qt::LeftButton); });
    QVERIFY(driver->ran());
    QVERIFY(m_folder->read(QStringLiteral("data/a.csv")) == file);
}

// Rows wrap at the box's width once a line is wider than a row, however it became so; a file
// of short lines is shown without wrapping.
void TestRecordEditor::lineMadeLongWraps_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("typed") << "typed";
    QTest::newRow("pasted") << "pasted";
    QTest::newRow("committed by an input method") << "input method";
}

void TestRecordEditor::lineMadeLongWraps()
{
    QFETCH(QString, how);
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,1\r\n20,2,2\r\n");
    start();
    int after = -1;
    const QString tail = QString(300, u'0');
    const auto driver = open([&](QWidget *) {
        RecordTextEdit *box = editor().Memo1;
        box->setFocus();
        box->SendScintilla(Sci::SCI_GOTOPOS, 2UL);
        if (how == u"typed") {
            QTest::keyClicks(box, tail);
        } else if (how == u"pasted") {
            QGuiApplication::clipboard()->setText(tail);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(tail);
            QApplication::sendEvent(box, &commit);
        }
        QTest::qWait(0);
        after = int(box->SendScintilla(Sci::SCI_WRAPCOUNT, 0UL));
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QVERIFY2(after > 1, qPrintable(QString::number(after)));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             "10" + tail.toLatin1() + ",1,1\r\n20,2,2\r\n");
}

// Ctrl+Home and Ctrl+End, alone and with Shift, in a text whose rows wrap.
void TestRecordEditor::documentEdgesWhileRowsWrap_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("written"); // with the text as "T"

    const QKeyCombination end(Qt::ControlModifier, Qt::Key_End);
    const QKeyCombination home(Qt::ControlModifier, Qt::Key_Home);
    const QKeyCombination x(Qt::Key_X);
    QTest::newRow("Ctrl+End") << QList{end, x} << "Tx";
    QTest::newRow("Ctrl+End, Ctrl+Home") << QList{end, home, x} << "xT";
    QTest::newRow("Ctrl+Shift+End")
        << QList{QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_End), x} << "x";
    QTest::newRow("Ctrl+End, Ctrl+Shift+Home")
        << QList{end, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Home),
                 QKeyCombination(Qt::Key_Delete)}
        << "";
}

void TestRecordEditor::documentEdgesWhileRowsWrap()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, written);

    const QByteArray text = "10,1,1\r\n" + QByteArray(300, '7') + ",2,2\r\n30,3,3";
    m_folder->write(QStringLiteral("data/a.csv"), text);
    start();
    const auto driver = open([&](QWidget *) {
        RecordTextEdit *box = editor().Memo1;
        box->setFocus();
        for (const QKeyCombination key : keys)
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), written.toLatin1().replace("T", text));
}

// A wide line after megabytes of short ones, shown by Ctrl+End as soon as the file is open,
// before the rows above it are wrapped: it wraps at once into the rows it keeps once every
// row is wrapped. Its words are shorter than a row, so that it would wrap otherwise if only
// its spaces were taken as places to wrap at.
void TestRecordEditor::wideLineFarDownWrapsAtOnce()
{
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += "10,1,1\r\n";
    QByteArray wide;
    for (int i = 0; i < 12; ++i)
        wide += QByteArray(i % 2 ? 9 : 23, '7') + ' ';
    text += wide + "\r\n20,2,2\r\n";
    m_folder->write(QStringLiteral("data/a.csv"), text);
    start();
    int shown = 0;
    int wrapped = 0;
    const auto driver = open([&](QWidget *) {
        RecordTextEdit *box = editor().Memo1;
        const auto rowsOf = [box](long line) {
            return int(box->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line + 1) -
                       box->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
        };
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        box->viewport()->repaint();
        shown = rowsOf(200000);
        // QScintilla's own command wraps every row first.
        box->SendScintilla(Sci::SCI_DOCUMENTEND);
        wrapped = rowsOf(200000);
        QTest::mouseClick(editor().Button2, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QVERIFY2(wrapped > 1, qPrintable(QString::number(wrapped)));
    QCOMPARE(shown, wrapped);
}

// A save that fails. Once the text is written, the user is told it was saved before the error
// is shown; the editor stays open with the text, and saving the corrected text goes through.
void TestRecordEditor::saveFailures_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("cause"); // "", "read-only", "folder gone"
    // The file's content straight after the failed save, before the correction.
    QTest::addColumn<QByteArray>("onDisk");
    // Text the error message has to contain: the field that is not a number, or the file's name.
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("saved"); // whether "保存しました" comes before the error

    const QByteArray before("10,1,1\r\n");
    QTest::newRow("third field not a number")
        << before << "10,1,1\n20,2,x\n"
        << "" << QByteArray("10,1,1\r\n20,2,x\r\n") << "\"x\"" << true;
    QTest::newRow("empty line between records")
        << before << "10,1,1\n\n20,2,2\n"
        << "" << QByteArray("10,1,1\r\n\r\n20,2,2\r\n") << "\"\"" << true;
    // One break at the end is fine, but a second makes an empty line, whose empty field is then
    // reported.
    QTest::newRow("two line breaks at the end")
        << before << "10,1,1\n\n"
        << "" << QByteArray("10,1,1\r\n\r\n") << "\"\"" << true;
    // Written as it was read, UTF-8 without a mark, the text now reads as the ANSI code page:
    // the correction is still the editor's own file.
    QTest::newRow("UTF-8 text that became plain ASCII")
        << QStringLiteral("10,1,1\r\nあ,2,2\r\n").toUtf8() << "10,1,1\n20,2,x\n"
        << "" << QByteArray("10,1,1\r\n20,2,x\r\n") << "\"x\"" << true;
    QTest::newRow("record file read-only") << before << "20,2,2\n"
                                           << "read-only" << before << "a.csv" << false;
    // "<missing>" is what reading back a file that does not exist has to give.
    QTest::newRow("data folder gone")
        << before << "20,2,2\n"
        << "folder gone" << QByteArray("<missing>") << "a.csv" << false;
}

void TestRecordEditor::saveFailures()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edited);
    QFETCH(QString, cause);
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, named);
    QFETCH(bool, saved);

    m_folder->write(QStringLiteral("data/a.csv"), file);
    // Another character is shown, so that its record lines can be seen to stay.
    m_folder->write(QStringLiteral("List.ls"), "a\r\nk\r\n");
    m_folder->write(QStringLiteral("data/k.csv"), "5,0,1\r\n");
    start();
    select(QStringLiteral("k"));
    // Level 2 is the level of the corrected record, so this stale label must be replaced by the
    // second save.
    main().skil02->setText(QStringLiteral("old"));

    QByteArray afterFailure;
    QString memoAfterFailure;
    QString textAfterFailure;
    QStringList boxesAfterFailure; // "message" or "error"
    bool shownAfterFailure = false;
    // The cause is set up in here because the editor has to open and read the file before it
    // becomes read-only or disappears.
    const auto driver = open([&](QWidget *) {
        if (cause == u"read-only")
            m_folder->makeReadOnly(QStringLiteral("data/a.csv"));
        else if (cause == u"folder gone")
            QDir(m_folder->path(QStringLiteral("data"))).removeRecursively();
        editor().Memo1->setPlainText(edited);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
        // State is copied now, as the second save below overwrites the file, the record lines and
        // the text.
        afterFailure = m_folder->read(QStringLiteral("data/a.csv"));
        memoAfterFailure = book().recordLines().text();
        textAfterFailure = editor().Memo1->toPlainText();
        // The kinds are kept in the order shown, so the test can tell that the saved message came
        // before the error.
        for (const RecordingDialogs::Box &box : std::as_const(m_dialogs->boxes))
            boxesAfterFailure.append(box.kind == platform::DialogKind::Error ? "error" : "message");
        shownAfterFailure = recordEditor()->isVisible();
        // The user corrects the text, or the file, and saves again.
        if (cause == u"read-only")
            QFile::setPermissions(m_folder->path(QStringLiteral("data/a.csv")),
                                  QFile::ReadOwner | QFile::WriteOwner);
        else if (cause == u"folder gone")
            QDir(m_folder->path(QString())).mkdir(QStringLiteral("data"));
        editor().Memo1->setPlainText(QStringLiteral("30,3,2"));
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY(shownAfterFailure);
    QCOMPARE(textAfterFailure, edited);
    QCOMPARE(afterFailure, onDisk);
    QCOMPARE(boxesAfterFailure, (saved ? QStringList{"message", "error"} : QStringList{"error"}));
    // One error over both saves, which also shows that the corrected save raised none.
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(m_dialogs->errors().first().contains(named), qPrintable(m_dialogs->errors().first()));
    // With no outside cause the text was written and then failed to be read as records, and the
    // book already holds it. A failed write leaves the lines of k, the character shown.
    if (cause.isEmpty())
        QCOMPARE(memoAfterFailure, QString::fromLatin1(onDisk));
    else
        QCOMPARE(memoAfterFailure, QStringLiteral("5,0,1\r\n"));
    // Corrected, the save goes through and closes the editor.
    QVERIFY(!driver->stillShown());
    const QString done = QStringLiteral("保存しました");
    // Where the first save wrote the file, the message appears twice, once per save; otherwise the
    // correction alone brings it.
    QCOMPARE(m_dialogs->messages(), (saved ? QStringList{done, done} : QStringList{done}));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("30,3,2"));
    // Saving has also switched the main window from k to a's figures: one level 2 record with a
    // score of 30.
    QCOMPARE(main().skil02->text(), QStringLiteral("30点 / 1回"));
}

void TestRecordEditor::closeWithoutSaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("Enter on the close button") << "enter";
    QTest::newRow("title-bar close") << "window";
}

void TestRecordEditor::closeWithoutSaving()
{
    QFETCH(QString, how);
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,1\r\n");
    start();
    const auto driver = open([&](QWidget *window) {
        editor().Memo1->setPlainText(QStringLiteral("changed"));
        if (how == u"button") {
            QTest::mouseClick(editor().Button2, Qt::LeftButton);
        } else if (how == u"enter") {
            editor().Button2->setFocus();
            QTest::keyClick(editor().Button2, Qt::Key_Return);
        } else {
            window->close();
        }
    });
    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("10,1,1\r\n"));
    // Changed text is dropped without a question.
    QCOMPARE(m_dialogs->boxes.size(), 0);
    // Opening the editor does not load the record into the book; a save is what does that.
    QCOMPARE(book().recordLines().count(), 0);
    // The closed editor still holds the discarded text, so the next opening must read the file
    // again instead of showing what is left.
    QCOMPARE(editor().Memo1->toPlainText(), QStringLiteral("changed"));

    QString reopened;
    // Nothing in this lambda closes the editor; it just reads the freshly loaded text, where CR LF
    // appears as \n.
    const auto again = open([&](QWidget *) { reopened = editor().Memo1->toPlainText(); });
    QCOMPARE(reopened, QStringLiteral("10,1,1\n"));
}

void TestRecordEditor::keysInTheEditor()
{
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1");
    start();
    QString text;
    QWidget *atOpening = nullptr;
    QWidget *afterTab = nullptr;
    const auto driver = open([&](QWidget *window) {
        atOpening = QApplication::focusWidget();
        QTest::keyClick(window, Qt::Key_Escape); // closes nothing
        editor().Memo1->setFocus();
        editor().Memo1->SendScintilla(Sci::SCI_DOCUMENTEND);
        QTest::keyClick(editor().Memo1, Qt::Key_Return); // a new line, no button pressed
        QTest::keyClicks(editor().Memo1, QStringLiteral("2,2,2"));
        text = editor().Memo1->toPlainText();
        QTest::keyClick(editor().Memo1, Qt::Key_Tab);
        afterTab = QApplication::focusWidget();
    });
    QVERIFY(driver->stillShown());
    // The text box comes first in the focus order: the editor opens with the keys going there.
    QCOMPARE(atOpening, editor().Memo1);
    QCOMPARE(text, QStringLiteral("1,1,1\n2,2,2"));
    QCOMPARE(afterTab, editor().Button1);
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("1,1,1"));
}

// A summary that stops on a line names the line, by number and text, in its error box, after a
// click in the list as after a save; after the save the editor puts the caret on that line and
// marks it, every row of it.
void TestRecordEditor::failedLineNamedAndMarked_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("firstBlock"); // of the line in the editor
    QTest::addColumn<int>("blocks");     // the line's rows in the editor (pieces)

    QTest::newRow("full-width digit in a score")
        << ansiFile(QStringLiteral("10,1,1\r\n20,2,1\r\n４,20,1\r\n"))
        << QStringLiteral("3行目「４,20,1」: \"４\" は有効な数値ではありません。") << 2 << 1;
    QTest::newRow("level not a number")
        << QByteArray("1,1,1\r\nx,1,z\r\n2,2,2\r\n")
        << QStringLiteral("2行目「x,1,z」: \"z\" は有効な整数ではありません。") << 1 << 1;
    // Level 1 is summed first, so the line found is level 2's, counted among all lines.
    QTest::newRow("coins of a later level")
        << ansiFile(QStringLiteral("5,5,2\r\n6,６,2\r\n1,1,1\r\n"))
        << QStringLiteral("2行目「6,６,2」: \"６\" は有効な数値ではありません。") << 1 << 1;
    QTest::newRow("empty line") << QByteArray("1,1,1\r\n\r\n2,2,2\r\n")
                                << QStringLiteral("2行目「」: \"\" は有効な整数ではありません。")
                                << 1 << 1;
    // The editor shows a line of 20,006 characters in five pieces.
    QTest::newRow("after a line in pieces")
        << "1,1,1," + QByteArray(20000, 'a') + "\r\n2,2,x\r\n"
        << QStringLiteral("2行目「2,2,x」: \"x\" は有効な整数ではありません。") << 5 << 1;
    QTest::newRow("a line in pieces")
        << "1,1,1\r\n2,2,x" + QByteArray(20000, 'y') + "\r\n"
        << QStringLiteral("2行目「2,2,x%1…」: \"x%2…\" は有効な整数ではありません。")
               .arg(QString(43, u'y'), QString(63, u'y'))
        << 1 << 5;
}

void TestRecordEditor::failedLineNamedAndMarked()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(int, firstBlock);
    QFETCH(int, blocks);

    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    select(QStringLiteral("a"));
    QCOMPARE(m_dialogs->errors(), QStringList{error});
    m_dialogs->boxes.clear();

    RecordTextEdit *memo = editor().Memo1;
    const auto markedRows = [memo] {
        QList<int> marked;
        for (int row = 0; row < rows(memo); ++row) {
            if (memo->rowMarked(row))
                marked.append(row);
        }
        return marked;
    };
    int caretBlock = -1;
    int caretColumn = -1;
    QList<int> marked;
    const auto driver = open([&](QWidget *) {
        QCOMPARE(markedRows().size(), 0);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
        const long caret = memo->SendScintilla(Sci::SCI_GETCURRENTPOS);
        caretBlock = int(memo->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret));
        caretColumn = int(caret - memo->SendScintilla(Sci::SCI_POSITIONFROMLINE, caretBlock));
        marked = markedRows();
    });

    QVERIFY(driver->stillShown());
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("保存しました"), error}));
    QCOMPARE(caretBlock, firstBlock);
    QCOMPARE(caretColumn, 0);
    QList<int> expected;
    for (int b = firstBlock; b < firstBlock + blocks; ++b)
        expected.append(b);
    QCOMPARE(marked, expected);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), file);

    // Given its text again, the editor marks nothing.
    const auto again = open([&](QWidget *) { marked = {int(markedRows().size())}; });
    QCOMPARE(marked, QList<int>{0});
}

namespace {

// The characters the editor's text box shows as stand-ins, in order: those it draws as a label.
QString standInsShown(const RecordTextEdit *box)
{
    QString shown;
    forEachDrawnCharacter(box, 0, box->SendScintilla(Sci::SCI_GETLENGTH),
                          [&shown](const QByteArray &character, bool asLabel) {
                              if (asLabel)
                                  shown += QString::fromUtf8(character);
                          });
    return shown;
}

} // namespace

// Characters that look like digits, signs, a decimal point or the field comma but are other
// characters are marked as stand-ins, labelled with the character itself, whether read from the
// file or typed; saved unchanged, the file keeps its bytes.
void TestRecordEditor::lookalikesMarked_data()
{
    QTest::addColumn<QString>("fourthField"); // past what the summary reads
    QTest::addColumn<QString>("marked");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("full-width digits and signs") << "１２－＋．，"
                                                 << "１２－＋．，" << false;
    QTest::newRow("what the minus, comma and full stop keys type in kana mode")
        << "ー、。"
        << "ー、。" << false;
    QTest::newRow("minus sign, dashes and superscripts") << "−–—²⁵₃"
                                                         << "−–—²⁵₃" << true;
    QTest::newRow("digits of another script") << "٣৪"
                                              << "٣৪" << true;
    QTest::newRow("plain digits, kana and kanji stay text") << "12-あア漢ｱ"
                                                            << "" << false;
}

void TestRecordEditor::lookalikesMarked()
{
    QFETCH(QString, fourthField);
    QFETCH(QString, marked);
    QFETCH(bool, utf8);

    const QString text = "10,1,1," + fourthField + "\r\n";
    const QByteArray file = utf8 ? text.toUtf8() : ansiFile(text);
    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    QString shown;
    QString label;
    QString typed;
    const auto driver = open([&](QWidget *) {
        shown = standInsShown(editor().Memo1);
        if (!marked.isEmpty())
            label = standins::label(marked.toUcs4().first());
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QCOMPARE(shown, marked);
    QCOMPARE(label, marked.left(marked.isEmpty() || !marked.at(0).isHighSurrogate() ? 1 : 2));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), file);

    // Typed, as an input method commits it, the same characters are marked too.
    const auto again = open([&](QWidget *) {
        editor().Memo1->setFocus();
        editor().Memo1->SendScintilla(Sci::SCI_DOCUMENTEND);
        QInputMethodEvent commit;
        commit.setCommitString(fourthField);
        QApplication::sendEvent(editor().Memo1, &commit);
        typed = standInsShown(editor().Memo1);
    });
    QCOMPARE(typed, marked + marked);
}

// The editor opens where the window system places a new window, not centred over the main
// window as a dialog would be; moved by the user, it opens there the next time.
void TestRecordEditor::opensWhereNewWindowsOpen()
{
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1\r\n");
    start();
    QWidget fresh;
    fresh.resize(recordEditor()->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    const QPoint newWindow = fresh.frameGeometry().topLeft();
    fresh.hide();
    mainWindow()->move(newWindow + QPoint(150, 120));

    QPoint opened;
    const auto driver = open([&](QWidget *window) {
        opened = window->frameGeometry().topLeft();
        window->move(newWindow + QPoint(40, 30));
        QTest::mouseClick(editor().Button2, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QCOMPARE(opened, newWindow);
    const auto again = open([&](QWidget *window) { opened = window->frameGeometry().topLeft(); });
    QCOMPARE(opened, newWindow + QPoint(40, 30));
}

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
