// SPDX-License-Identifier: GPL-3.0-or-later
// A play, once recorded, is kept exactly once: through the real windows, with another program
// changing List.ls and the record files between the moment they were read and the moment they
// are written, with failures after a save, with a list that could not be read, with first plays
// left unfinished, and with deleted characters that must come back. Every case checks the exact
// bytes on disk.
#include "TestPlatform.h"
#include "WindowTest.h"

#include "windows/Unit17.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

// Drives the main window, item form and record editor by clicks and menu actions, then compares
// the dialogs shown and the bytes on disk with the expected ones. The data functions supply rows
// of file contents and outcomes; prepare() lays down a folder with two characters, and start()
// opens the window on it, so starting contents must be written before start(). record() and
// openEditor() run a callback while the modal window is open, which is how a file change lands
// after the program read the file and before it writes. Deleting and first plays go through the
// same window, and the list box must agree with List.ls afterwards.
class TestExactlyOnce : public WindowTest
{
    Q_OBJECT

private slots:
    void recordFileChangedWhileItemFormOpen_data();
    void recordFileChangedWhileItemFormOpen();
    void editorRefusesChangedFile_data();
    void editorRefusesChangedFile();
    void editorSavesAgainAfterSummaryError();
    void listChangedBeforeWrite_data();
    void listChangedBeforeWrite();
    void failureAfterSaveEndsTheRecording_data();
    void failureAfterSaveEndsTheRecording();
    void listUnreadableAtStart_data();
    void listUnreadableAtStart();
    void unfinishedFirstPlays_data();
    void unfinishedFirstPlays();
    void deleteGoesToTheTrash_data();
    void deleteGoesToTheTrash();

private:
    void prepare() override;
    void restore() override;
    // Fills in a play and presses the main window's 記録; inside the item form, action runs
    // (by default it presses the item form's 記録). Returns whether the item form showed.
    bool record(const QString &name, std::function<void(QWidget *)> action = {},
                bool *stillShown = nullptr, const QString &score = QStringLiteral("3000"));
    // Opens the record editor for the name in Edit1 and runs action inside it.
    bool openEditor(const std::function<void(QWidget *)> &action, bool *stillShown = nullptr);
};

namespace {

// The starting folder: two names and one play for each. A play made by record() with its default
// score adds "3000,700,1\r\n", which is why that line recurs in the expected bytes.
const QByteArray kList = "Alpha\r\nBeta\r\n";
const QByteArray kAlpha = "1000,500,1\r\n";
const QByteArray kBeta = "2000,600,2\r\n";
// Stands for an absent file in the onDisk columns, as an empty array would mean an empty file.
const QByteArray kNone = "<none>";

// The default action of record(). The button is looked up by object name, so renaming it in the
// form breaks the tests at run time and not at compile time.
void pressItemFormRecord(QWidget *itemForm)
{
    QTest::mouseClick(itemForm->findChild<QPushButton *>(QStringLiteral("Button1")),
                      Qt::LeftButton);
}

// Writes the file as another program would, with its time stamp set back by ageSeconds;
// kNone deletes it.
void writeAsAnotherProgram(const ProgramFolder &folder, const QString &name,
                           const QByteArray &bytes, int ageSeconds = 0)
{
    // A failed QVERIFY here records the failure but returns from this helper alone; the calling
    // test goes on.
    if (bytes == kNone) {
        QVERIFY(QFile::remove(folder.path(name)));
        return;
    }
    folder.write(name, bytes);
    QFile file(folder.path(name));
    // ReadWrite keeps the bytes just written, where WriteOnly by itself would empty the file. The
    // time is set last because writing would move it to the present again.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
}

// Builds the whole refusal text, so the test compares it exactly. The path uses native separators,
// as the message shows it to the user.
QString changedMessage(const ProgramFolder &folder, const QString &name)
{
    return QStringLiteral("ファイル \"%1\" は開いた後に別のプログラムによって変更されたため、"
                          "保存しませんでした。閉じてから開き直してください。")
        .arg(QDir::toNativeSeparators(folder.path(name)));
}

} // namespace

// Tests that need other starting contents overwrite these files before they call start().
void TestExactlyOnce::prepare()
{
    m_folder->write(QStringLiteral("List.ls"), kList);
    m_folder->write(QStringLiteral("data/Alpha.csv"), kAlpha);
    m_folder->write(QStringLiteral("data/Beta.csv"), kBeta);
}

// On a folder the Exe right is the right to enter it; without it the files inside could be neither
// reached nor removed.
void TestExactlyOnce::restore()
{
    QFile::setPermissions(m_folder->path(QStringLiteral("data")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Goes through the same fields and button a user would. A false result means the item form never
// appeared, which listUnreadableAtStart() expects when the list cannot be read; the other callers
// demand true.
bool TestExactlyOnce::record(const QString &name, std::function<void(QWidget *)> action,
                             bool *stillShown, const QString &score)
{
    main().Edit1->setText(name);
    main().Edit2->setText(score);
    main().Edit3->setText(QStringLiteral("700"));
    main().combobox1->setCurrentIndex(0);
    // The driver must exist before the click, because the item form opens and is dealt with during
    // that click. An empty action counts as false and selects the plain press of the form's
    // button.
    ModalDriver driver(action ? std::move(action) : pressItemFormRecord);
    QTest::mouseClick(main().Button1, Qt::LeftButton);
    // Asked after the click has returned: true means the action left the form open. Callers that
    // don't care pass null.
    if (stillShown)
        *stillShown = driver.stillShown();
    return driver.ran();
}

// The editor opens for the name in Edit1, so callers first select an entry or set that field. As
// in record(), the driver is set up before the action that opens the window.
bool TestExactlyOnce::openEditor(const std::function<void(QWidget *)> &action, bool *stillShown)
{
    ModalDriver driver(action);
    triggerAction(QStringLiteral("N2"));
    if (stillShown)
        *stillShown = driver.stillShown();
    return driver.ran();
}

void TestExactlyOnce::recordFileChangedWhileItemFormOpen_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // what another program leaves in Alpha.csv
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("level1");

    // All but the last row find a file at save time and report an overwrite. The level text is the
    // mean score and the number of plays, so it shows whether the summary was made from the bytes
    // now on disk.
    const QString over = QStringLiteral("上書き保存しました");
    QTest::newRow("nothing changed, touched to an older time")
        << kAlpha << 86400 << kAlpha + "3000,700,1\r\n"
        << over << QStringLiteral("2000点 / 2回");
    // The other program's play must survive and be counted: (1000 + 1500 + 3000) / 3 = 1833.3,
    // shown as 1833 over 3 plays.
    QTest::newRow("a play appended") << kAlpha + "1500,800,1\r\n"
                                     << 0 << kAlpha + "1500,800,1\r\n3000,700,1\r\n"
                                     << over << QStringLiteral("1833点 / 3回");
    // A restored backup: the same size, other digits, a day older.
    QTest::newRow("replaced, same size, older time")
        << QByteArray("9000,500,1\r\n") << 86400 << QByteArray("9000,500,1\r\n3000,700,1\r\n")
        << over << QStringLiteral("6000点 / 2回");
    // The mark stays at the front and the play is appended behind the old line. The mean of 2000
    // shows that the mark does not spoil the first number.
    QTest::newRow("written again in UTF-8 with a mark")
        << "\xEF\xBB\xBF" + kAlpha << 0 << "\xEF\xBB\xBF" + kAlpha + "3000,700,1\r\n"
        << over << QStringLiteral("2000点 / 2回");
    // With the file gone, the earlier play is not brought back from memory: the new file holds the
    // new play alone and the message speaks of a new save.
    QTest::newRow("deleted") << kNone << 0 << QByteArray("3000,700,1\r\n")
                             << QStringLiteral("新規保存しました")
                             << QStringLiteral("3000点 / 1回");
}

void TestExactlyOnce::recordFileChangedWhileItemFormOpen()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(int, ageSeconds);
    QFETCH(QByteArray, expected);
    QFETCH(QString, saved);
    QFETCH(QString, level1);

    start();
    select(QStringLiteral("Alpha"));
    // Starts as true so that the check below passes only if record() really reported a closed
    // form.
    bool stillShown = true;
    QVERIFY(record(
        QStringLiteral("Alpha"),
        [&](QWidget *form) {
            // The window has already read Alpha.csv by now, so a save built on what it remembers
            // would lose these bytes. The press follows at once within the same open form.
            writeAsAnotherProgram(*m_folder, QStringLiteral("data/Alpha.csv"), onDisk, ageSeconds);
            pressItemFormRecord(form);
        },
        &stillShown));
    QVERIFY(!stillShown);
    // The overwrite question is expected in the deleted row too, although the save then reports a
    // new file.
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("上書きしますか？"), saved}));
    QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")), expected);
    QCOMPARE(main().skil01->text(), level1);
    // Alpha is already listed, so recording another play must leave the list's bytes alone.
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
}

void TestExactlyOnce::editorRefusesChangedFile_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("refused");

    // The editor replaces the whole file, where recording appends, so foreign bytes would be lost
    // and the save must be refused. This row shows that a different time stamp with equal bytes is
    // no reason to refuse.
    QTest::newRow("nothing changed, touched to an older time") << kAlpha << 86400 << false;
    QTest::newRow("a play appended") << kAlpha + "1500,800,1\r\n" << 0 << true;
    // Neither the size nor a newer time gives this change away: "9000,500,1" is as long as
    // "1000,500,1" and a day older. Only the content tells them apart.
    QTest::newRow("replaced, same size, older time")
        << QByteArray("9000,500,1\r\n") << 86400 << true;
    // Written anew, it loses nothing.
    QTest::newRow("deleted") << kNone << 0 << false;
}

void TestExactlyOnce::editorRefusesChangedFile()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(int, ageSeconds);
    QFETCH(bool, refused);

    start();
    select(QStringLiteral("Alpha"));
    QString textAfter;
    bool stillShown = false;
    QVERIFY(openEditor(
        [&](QWidget *editor) {
            auto *memo = editor->findChild<RecordTextEdit *>(QStringLiteral("Memo1"));
            // The user's text differs from both the old file and the changed one, so the bytes
            // found later tell which of the three won.
            memo->setPlainText(QStringLiteral("5000,900,3\n"));
            writeAsAnotherProgram(*m_folder, QStringLiteral("data/Alpha.csv"), onDisk, ageSeconds);
            QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            // Read inside the callback, after the press, while the editor is still there to be
            // asked.
            textAfter = memo->toPlainText();
        },
        &stillShown));

    if (!refused) {
        QVERIFY(!stillShown);
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
        // The editor's "\n" becomes "\r\n" in the file.
        QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")), QByteArray("5000,900,3\r\n"));
        return;
    }
    // Nothing written; the editor open with the user's text.
    QVERIFY(stillShown);
    QCOMPARE(m_dialogs->errors(),
             QStringList{changedMessage(*m_folder, QStringLiteral("data/Alpha.csv"))});
    // texts() includes the errors, so one entry in total means that no saved message appeared
    // beside the refusal.
    QCOMPARE(m_dialogs->texts().size(), 1);
    QCOMPARE(textAfter, QStringLiteral("5000,900,3\n"));
    QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")),
             onDisk == kNone ? QByteArray("<missing>") : onDisk);
    // The summary still shows the single play read at the start: a refused save must not refresh
    // it from the changed file.
    QCOMPARE(main().skil01->text(), QStringLiteral("1000点 / 1回"));
}

// The editor's file holds what its own save wrote, which is no change by another program.
void TestExactlyOnce::editorSavesAgainAfterSummaryError()
{
    start();
    main().Edit1->setText(QStringLiteral("Alpha"));
    bool stillShown = true;
    QVERIFY(openEditor(
        [&](QWidget *editor) {
            auto *memo = editor->findChild<RecordTextEdit *>(QStringLiteral("Memo1"));
            auto *save = editor->findChild<QPushButton *>(QStringLiteral("Button1"));
            // The extra line break leaves an empty second line. The file is written with it, then
            // the summary fails to convert that line to a number and the editor stays open.
            memo->setPlainText(QStringLiteral("1000,500,1\n\n"));
            QTest::mouseClick(save, Qt::LeftButton);
            // The file now differs from what the editor first loaded, but through its own save. If
            // the editor still compared with the loaded bytes, this second press would be refused.
            memo->setPlainText(QStringLiteral("1000,500,1\n"));
            QTest::mouseClick(save, Qt::LeftButton);
        },
        &stillShown));
    QVERIFY(!stillShown);
    // The first save happened too, and says so before its error.
    QCOMPARE(m_dialogs->texts(),
             (QStringList{QStringLiteral("保存しました"),
                          QStringLiteral("2行目「」: \"\" は有効な整数ではありません。"),
                          QStringLiteral("保存しました")}));
    // Of the three texts above, the middle one alone is an error.
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")), kAlpha);
}

// The two ways of changing List.ls under test: NewCharacter records a first play for Gamma, Delete
// removes Beta through the N1 action.
enum class ListFlow
{
    NewCharacter,
    Delete
};

void TestExactlyOnce::listChangedBeforeWrite_data()
{
    QTest::addColumn<ListFlow>("flow");
    QTest::addColumn<QByteArray>("onDisk"); // List.ls as another program leaves it
    QTest::addColumn<QByteArray>("expected");

    // The change is applied to the list as it stands on disk, not to the one read at the start:
    // Delta stays and Gamma goes behind it.
    QTest::newRow("new character, a name added meanwhile")
        << ListFlow::NewCharacter << kList + "Delta\r\n"
        << QByteArray("Alpha\r\nBeta\r\nDelta\r\nGamma\r\n");
    // Alpha was removed by the other program and must not return from the window's older list.
    QTest::newRow("new character, a name removed meanwhile")
        << ListFlow::NewCharacter << QByteArray("Beta\r\n") << QByteArray("Beta\r\nGamma\r\n");
    // A list that vanished is the one shown, with the flow's change: never just that change.
    QTest::newRow("new character, list deleted meanwhile")
        << ListFlow::NewCharacter << kNone << QByteArray("Alpha\r\nBeta\r\nGamma\r\n");
    QTest::newRow("delete, a name added meanwhile") << ListFlow::Delete << kList + "Delta\r\n"
                                                    << QByteArray("Alpha\r\nDelta\r\n");
    QTest::newRow("delete, list deleted meanwhile")
        << ListFlow::Delete << kNone << QByteArray("Alpha\r\n");
    // With Beta no longer listed there is nothing to take out; the list keeps its bytes and no
    // error appears.
    QTest::newRow("delete, the name already gone")
        << ListFlow::Delete << QByteArray("Alpha\r\n") << QByteArray("Alpha\r\n");
}

void TestExactlyOnce::listChangedBeforeWrite()
{
    QFETCH(ListFlow, flow);
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, expected);

    start();
    if (flow == ListFlow::Delete)
        select(QStringLiteral("Beta"));
    // Done after start(), so the window's list is now out of date. The stamp is a day old, so a
    // check for a newer file would not notice the change.
    writeAsAnotherProgram(*m_folder, QStringLiteral("List.ls"), onDisk, 86400);
    if (flow == ListFlow::NewCharacter) {
        QVERIFY(record(QStringLiteral("Gamma")));
        QCOMPARE(m_folder->read(QStringLiteral("data/Gamma.csv")), QByteArray("3000,700,1\r\n"));
    } else {
        triggerAction(QStringLiteral("N1"));
        // The record file goes even in the row where the name had already left the list.
        QVERIFY(!m_folder->exists(QStringLiteral("data/Beta.csv")));
    }
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), expected);
    // The list box must follow the file, including names the other program added or removed.
    // SkipEmptyParts drops the empty piece behind the last line end, and joining gives one
    // readable string when the comparison fails.
    QCOMPARE(
        main().ListBox1->entries().join(u'|'),
        QString::fromLatin1(expected).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(u'|'));
}

enum class AfterSave
{
    SummaryFails,  // a record line the summary cannot convert
    ListMissing,   // List.ls gone while the record file exists
    ListUnreadable // List.ls fails to read at the end
};

void TestExactlyOnce::failureAfterSaveEndsTheRecording_data()
{
    // The errors column holds fragments to look for in the messages, not whole messages.
    // "<unreadable>" in listAfter is a marker that the test handles apart, not file content.
    QTest::addColumn<AfterSave>("failure");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QByteArray>("listAfter");

    QTest::newRow("summary stops on an empty line")
        << AfterSave::SummaryFails
        << QStringList{QStringLiteral("2行目「」: \"\" は有効な整数ではありません。")}
        << QByteArray("1000,500,1\r\n\r\n3000,700,1\r\n") << kList;
    // The missing list is written again with both names, Alpha and Beta, and without an error.
    QTest::newRow("List.ls missing")
        << AfterSave::ListMissing << QStringList() << kAlpha + "3000,700,1\r\n"
        << kList;
    QTest::newRow("List.ls unreadable")
        << AfterSave::ListUnreadable << QStringList{QStringLiteral("List.ls")}
        << kAlpha + "3000,700,1\r\n"
        << QByteArray("<unreadable>");
}

void TestExactlyOnce::failureAfterSaveEndsTheRecording()
{
    QFETCH(AfterSave, failure);
    QFETCH(QStringList, errors);
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, listAfter);

    // Has to precede start(), so that the empty line is already in the file the window opens with.
    if (failure == AfterSave::SummaryFails)
        m_folder->write(QStringLiteral("data/Alpha.csv"), "1000,500,1\r\n\r\n");
    start();
    // Drops whatever start() itself showed, so that the counts below concern the recording alone.
    m_dialogs->boxes.clear();
    bool stillShown = true;
    QVERIFY(record(
        QStringLiteral("Alpha"),
        [&](QWidget *form) {
            // The list is taken away while the item form is open, after start() has read it
            // successfully.
            if (failure == AfterSave::ListMissing)
                QVERIFY(QFile::remove(m_folder->path(QStringLiteral("List.ls"))));
            if (failure == AfterSave::ListUnreadable)
                m_folder->makeUnreadable(QStringLiteral("List.ls"));
            pressItemFormRecord(form);
        },
        &stillShown));

    // The saved message first; then, at most, the failure; the recording ends as a successful
    // one, so no second press can record the play again.
    QVERIFY(!stillShown);
    // messages() leaves out the overwrite question and the errors, so exactly one notice of a save
    // is allowed.
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("上書き保存しました")});
    const QStringList shown = m_dialogs->errors();
    QCOMPARE(shown.size(), errors.size());
    for (qsizetype i = 0; i < errors.size(); ++i)
        QVERIFY2(shown[i].contains(errors[i]), qPrintable(shown[i]));
    // Score and second value are cleared at the end of a successful recording; finding them empty
    // shows that the later failure did not cut that end short.
    QCOMPARE(main().Edit2->text(), QString());
    QCOMPARE(main().Edit3->text(), QString());
    QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")), records);
    // An unreadable list cannot be compared byte by byte. Being unreadable still shows that no
    // fresh file was put in its place.
    if (listAfter != "<unreadable>")
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listAfter);
    else
        QVERIFY(m_folder->isUnreadable(QStringLiteral("List.ls")));
}

void TestExactlyOnce::listUnreadableAtStart_data()
{
    QTest::addColumn<bool>("readableAtRecord");
    QTest::newRow("still unreadable") << false;
    QTest::newRow("readable again") << true;
}

void TestExactlyOnce::listUnreadableAtStart()
{
    QFETCH(bool, readableAtRecord);

    m_folder->makeUnreadable(QStringLiteral("List.ls"));
    start();
    QCOMPARE(m_dialogs->errors().size(), 1);
    // The box is empty though the file may hold names. Saving that empty list with Gamma added
    // would wipe out the others, which is what the rest of this test rules out.
    QCOMPARE(main().ListBox1->count(), 0);
    if (readableAtRecord)
        m_folder->makeReadable(QStringLiteral("List.ls"), kList);

    // The recording must be stopped before the item form opens if the list still cannot be read,
    // hence the comparison with readableAtRecord.
    const bool opened = record(QStringLiteral("Gamma"));
    QCOMPARE(opened, readableAtRecord);
    if (!readableAtRecord) {
        // The same error again, naming the file; nothing written, the list as it was.
        QCOMPARE(m_dialogs->errors().size(), 2);
        QCOMPARE(m_dialogs->errors().last(), m_dialogs->errors().first());
        QVERIFY(m_dialogs->errors().last().contains(
            QDir::toNativeSeparators(m_folder->path(QStringLiteral("List.ls")))));
        QVERIFY(m_folder->isUnreadable(QStringLiteral("List.ls")));
        QCOMPARE(main().ListBox1->count(), 0);
        QVERIFY(!m_folder->exists(QStringLiteral("data/Gamma.csv")));
        return;
    }
    // The one error is that of start(); the recording read the list anew without another.
    QCOMPARE(m_dialogs->errors().size(), 1);
    // Alpha and Beta come from the file as it is now, since the window had no names to offer.
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList + "Gamma\r\n");
    QCOMPARE(main().ListBox1->entries(), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_folder->read(QStringLiteral("data/Gamma.csv")), QByteArray("3000,700,1\r\n"));
}

void TestExactlyOnce::unfinishedFirstPlays_data()
{
    QTest::addColumn<QByteArray>("listBefore");
    QTest::addColumn<QByteArray>("listAfter");
    // Zed is in neither list, so the play recorded last is its first and puts the name at the end.
    QTest::newRow("a plain list") << kList << kList + "Zed\r\n";
    // Duplicates the file already holds are shown and kept.
    QTest::newRow("a list holding a duplicate") << QByteArray("Alpha\r\nBeta\r\nBeta\r\n")
                                                << QByteArray("Alpha\r\nBeta\r\nBeta\r\nZed\r\n");
}

void TestExactlyOnce::unfinishedFirstPlays()
{
    QFETCH(QByteArray, listBefore);
    QFETCH(QByteArray, listAfter);

    m_folder->write(QStringLiteral("List.ls"), listBefore);
    start();
    // Turns list bytes into the names expected in the box, keeping order and duplicates.
    const auto entriesOf = [](const QByteArray &list) {
        return QString::fromLatin1(list).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    const QStringList shown = entriesOf(listAfter);
    // An unfinished first play leaves no name behind: the list is as it was.
    const auto listedOnce = [&](const char *attempt) {
        // The attempt's name is printed on failure, as this check runs after three different
        // attempts in one test.
        QVERIFY2(m_folder->read(QStringLiteral("List.ls")) == listBefore, attempt);
        QVERIFY2(main().ListBox1->entries() == entriesOf(listBefore), attempt);
        QVERIFY2(!m_folder->exists(QStringLiteral("data/Zed.csv")), attempt);
    };

    // The item form closed without recording.
    QVERIFY(record(QStringLiteral("Zed"), [](QWidget *form) { form->close(); }));
    listedOnce("closed");
    // An empty score.
    QVERIFY(record(QStringLiteral("Zed"), pressItemFormRecord, nullptr, QString()));
    listedOnce("empty score");
    // A save that fails: the data folder is gone (on Windows a folder cannot be made
    // read-only).
    QVERIFY(record(QStringLiteral("Zed"), [this](QWidget *form) {
        QDir folder(m_folder->path(QString()));
        // The folder is away just for the press. It is put back within the callback, so that the
        // check afterwards looks into the real data folder.
        QVERIFY(folder.rename(QStringLiteral("data"), QStringLiteral("away")));
        pressItemFormRecord(form);
        QVERIFY(folder.rename(QStringLiteral("away"), QStringLiteral("data")));
    }));
    listedOnce("failed save");

    // After three abandoned attempts a complete play adds Zed a single time, and the duplicate
    // Beta is neither merged nor multiplied.
    QVERIFY(record(QStringLiteral("Zed")));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listAfter);
    QCOMPARE(main().ListBox1->entries(), shown);
    QCOMPARE(m_folder->read(QStringLiteral("data/Zed.csv")), QByteArray("3000,700,1\r\n"));
}

void TestExactlyOnce::deleteGoesToTheTrash_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typedName"); // typed over the selection; empty: none

    // Both rows end alike, with Alpha deleted and Beta kept, so the test body needs no case
    // distinction.
    QTest::newRow("selected entry") << "Alpha" << QString();
    // The character deleted is the one named in Edit1; the selected one keeps entry and file.
    QTest::newRow("name typed over the selection") << "Beta" << QStringLiteral("Alpha");
}

void TestExactlyOnce::deleteGoesToTheTrash()
{
    QFETCH(QString, selected);
    QFETCH(QString, typedName);
    // The test needs a real trash to look into, so it is skipped where there is none.
    if (TestPlatform::runningUnderWine())
        QSKIP(TestPlatform::kWineHasNoRecycleBin);

    start();
    select(selected);
    // Must follow select(), which fills Edit1 with the selected name and would overwrite the typed
    // one.
    if (!typedName.isEmpty())
        main().Edit1->setText(typedName);
    triggerAction(QStringLiteral("N1"));

    QCOMPARE(m_dialogs->texts(), TestPlatform::deleteBoxes(QStringLiteral("Alpha")));
    QCOMPARE(main().ListBox1->entries(), QStringList{"Beta"});
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("Beta\r\n"));
    QCOMPARE(QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files),
             QStringList{"Beta.csv"});
    QCOMPARE(m_folder->read(QStringLiteral("data/Beta.csv")), kBeta);

    // Restored as a file manager does: back to where its .trashinfo says it came from.
    const QString share = m_folder->home(QStringLiteral(".local/share"));
    // The desktop trash keeps the file under files and a note of its origin, with the same name
    // plus .trashinfo, under info.
    const QString inTrash = share + "/Trash/files/Alpha.csv";
    const QSettings info(share + "/Trash/info/Alpha.csv.trashinfo", QSettings::IniFormat);
    // The path in a .trashinfo file is percent-encoded, so it is decoded before it can be compared
    // or used.
    const QString origin =
        QUrl::fromPercentEncoding(info.value("Trash Info/Path").toString().toUtf8());
    const QString recordFile = m_folder->path(QStringLiteral("data/Alpha.csv"));
    QCOMPARE(origin, recordFile);
    // QFile::rename does not overwrite, so its success also confirms that nothing was left at the
    // old place.
    QVERIFY(QFile::rename(inTrash, origin));
    QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")), kAlpha);
}

// The windows need a QApplication, which this macro creates. The moc file is included because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestExactlyOnce)
#include "tst_exactlyonce.moc"
