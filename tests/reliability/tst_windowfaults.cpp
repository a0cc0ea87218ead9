// SPDX-License-Identifier: GPL-3.0-or-later
// Every flow that writes, driven through the real windows while the disk or the file system
// fails: the standard error box names the file and the reason, the file whose save failed
// stays byte for byte, and once the fault is gone the same windows finish the flow.
#include "TestPlatform.h"
#include "WindowTest.h"

#include "windows/Unit17.h"
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using platform::DialogKind;

enum class Flow
{
    RecordKnown, // a play of a character with a record file
    RecordNew,   // the first play of a character: List.ls, then the record file
    Delete,      // deleting a character: its record file, then List.ls
    EditorSave   // saving in the record editor
};

enum class Fault
{
    DiskFull,      // write fails with ENOSPC after writing part
    DataDiskFull,  // the same, in the data folder only
    SyncFails,     // fsync fails with EIO
    RenameFails,   // rename (or linkat for a new file) fails with EIO
    FileSizeLimit, // RLIMIT_FSIZE, SIGXFSZ ignored
    ReadOnlyRecordFile,
    ReadOnlyDataFolder,
    MissingDataFolder,
    DataFolderIsAFile,
    ReadOnlyList,
    ListIsAFolder
};

class TestWindowFaults : public WindowTest
{
    Q_OBJECT

private slots:
    void faultyFlow_data();
    void faultyFlow();
    void folderSyncFails_data();
    void folderSyncFails();
    void renameFails_data();
    void renameFails();

private:
    void prepare() override;
    void restore() override;
    void setFault(Fault fault, bool on);
    QMap<QString, QByteArray> snapshot() const;

    rlimit m_fileSizeLimit{};
};

namespace {

const QByteArray kList = "a\r\nb\r\n";
const QByteArray kRecordsA = "1000,500,1\r\n1200,-100,1\r\n";
const QByteArray kRecordsB = "2000,600,2\r\n";

} // namespace

void TestWindowFaults::prepare()
{
    getrlimit(RLIMIT_FSIZE, &m_fileSizeLimit);
    m_folder->write(QStringLiteral("List.ls"), kList);
    m_folder->write(QStringLiteral("data/a.csv"), kRecordsA);
    m_folder->write(QStringLiteral("data/b.csv"), kRecordsB);
}

// A failed row leaves its fault behind; the rows after it must not inherit it.
void TestWindowFaults::restore()
{
    qunsetenv("ZZC_FAULT");
    QFile::remove(m_folder->home(QStringLiteral(".local/share/Trash")));
    setrlimit(RLIMIT_FSIZE, &m_fileSizeLimit);
    QFile::setPermissions(m_folder->path(QStringLiteral("data")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The files the flows touch, with their bytes, as they stand.
QMap<QString, QByteArray> TestWindowFaults::snapshot() const
{
    QMap<QString, QByteArray> files;
    for (const QString &name : {QStringLiteral("List.ls"), QStringLiteral("data/a.csv"),
                                QStringLiteral("data/b.csv"), QStringLiteral("data/c.csv")}) {
        const QFileInfo info(m_folder->path(name));
        if (info.isFile())
            files.insert(name, m_folder->read(name));
        else if (info.exists())
            files.insert(name, "<not a file>");
    }
    return files;
}

// Makes the fault happen (on) or puts things right again (off), as the user would by freeing
// disk space or undoing what they changed.
void TestWindowFaults::setFault(Fault fault, bool on)
{
    const QString data = m_folder->path(QStringLiteral("data"));
    const QString list = m_folder->path(QStringLiteral("List.ls"));
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    switch (fault) {
    case Fault::DiskFull:
    case Fault::DataDiskFull:
    case Fault::SyncFails:
    case Fault::RenameFails:
        if (on) {
            qputenv("ZZC_FAULT", fault == Fault::SyncFails     ? "fsync"
                                 : fault == Fault::RenameFails ? "rename"
                                                               : "write");
            const QString where = fault == Fault::DataDiskFull ? QStringLiteral("data") : QString();
            qputenv("ZZC_FAULT_DIR", (m_folder->path(where) + u'/').toLocal8Bit());
        } else {
            qunsetenv("ZZC_FAULT");
        }
        break;
    case Fault::FileSizeLimit: {
        // Smaller than any file these flows write; the hard limit stays, so it can go back up.
        rlimit limit = m_fileSizeLimit;
        if (on)
            limit.rlim_cur = 1;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        break;
    }
    case Fault::ReadOnlyRecordFile:
        if (on)
            m_folder->makeReadOnly(QStringLiteral("data/a.csv"));
        else
            QFile::setPermissions(m_folder->path(QStringLiteral("data/a.csv")), writable);
        break;
    case Fault::ReadOnlyDataFolder:
        if (on)
            m_folder->makeReadOnly(QStringLiteral("data"));
        else
            QFile::setPermissions(data, writable);
        break;
    case Fault::MissingDataFolder:
        if (on)
            QVERIFY(QDir(data).removeRecursively());
        else
            QVERIFY(QDir().mkdir(data));
        break;
    case Fault::DataFolderIsAFile:
        if (on) {
            QVERIFY(QDir(data).removeRecursively());
            m_folder->write(QStringLiteral("data"), "not a folder");
        } else {
            QVERIFY(QFile::remove(data));
            QVERIFY(QDir().mkdir(data));
        }
        break;
    case Fault::ReadOnlyList:
        if (on)
            m_folder->makeReadOnly(QStringLiteral("List.ls"));
        else
            QFile::setPermissions(list, writable);
        break;
    case Fault::ListIsAFolder:
        if (on) {
            QVERIFY(QFile::rename(list, list + ".moved"));
            QVERIFY(QDir().mkdir(list));
        } else {
            QVERIFY(QDir().rmdir(list));
            QVERIFY(QFile::rename(list + ".moved", list));
        }
        break;
    }
}

void TestWindowFaults::faultyFlow_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("failedFile"); // relative to the program folder
    QTest::addColumn<QString>("reason");

    const QString full = QStringLiteral("ディスクの空き容量が足りません。");
    const QString io = QStringLiteral("入出力エラーが発生しました。");
    const QString tooLarge = QStringLiteral("ファイルが大きすぎます。");
    const QString a = QStringLiteral("data/a.csv");
    const QString c = QStringLiteral("data/c.csv");
    const QString list = QStringLiteral("List.ls");

    const struct
    {
        const char *name;
        Fault fault;
        QString reason;
    } injected[] = {{"disk full", Fault::DiskFull, full},
                    {"fsync fails", Fault::SyncFails, io},
                    {"rename fails", Fault::RenameFails, io},
                    {"file size limit", Fault::FileSizeLimit, tooLarge}};
    for (const auto &row : injected) {
        QTest::addRow("record a play, %s", row.name)
            << Flow::RecordKnown << row.fault << a << row.reason;
        QTest::addRow("first play, %s", row.name)
            << Flow::RecordNew << row.fault << list << row.reason;
        QTest::addRow("delete, %s", row.name) << Flow::Delete << row.fault << list << row.reason;
        QTest::addRow("editor, %s", row.name) << Flow::EditorSave << row.fault << a << row.reason;
    }

    const QString readOnlyFile = QStringLiteral("ファイルが読み取り専用です。");
    const QString readOnlyFolder = QStringLiteral("フォルダーが読み取り専用です。");
    QTest::newRow("record a play, record file 0444")
        << Flow::RecordKnown << Fault::ReadOnlyRecordFile << a << readOnlyFile;
    QTest::newRow("editor, record file 0444")
        << Flow::EditorSave << Fault::ReadOnlyRecordFile << a << readOnlyFile;
    QTest::newRow("record a play, data folder 0555")
        << Flow::RecordKnown << Fault::ReadOnlyDataFolder << a << readOnlyFolder;
    QTest::newRow("first play, data folder 0555")
        << Flow::RecordNew << Fault::ReadOnlyDataFolder << c << readOnlyFolder;
    QTest::newRow("editor, data folder 0555")
        << Flow::EditorSave << Fault::ReadOnlyDataFolder << a << readOnlyFolder;
    // The list is written, then the new record file fails: no empty file may stay behind.
    QTest::newRow("first play, disk full in the data folder")
        << Flow::RecordNew << Fault::DataDiskFull << c << full;
    QTest::newRow("first play, data folder missing")
        << Flow::RecordNew << Fault::MissingDataFolder << c << QStringLiteral("が存在しません。");
    QTest::newRow("first play, data folder replaced by a file")
        << Flow::RecordNew << Fault::DataFolderIsAFile << c
        << QStringLiteral("はフォルダーではありません。");
    QTest::newRow("first play, List.ls 0444")
        << Flow::RecordNew << Fault::ReadOnlyList << list << readOnlyFile;
    QTest::newRow("delete, List.ls 0444")
        << Flow::Delete << Fault::ReadOnlyList << list << readOnlyFile;
    // Read before it is written, it fails to read.
    QTest::newRow("first play, List.ls is a folder")
        << Flow::RecordNew << Fault::ListIsAFolder << list
        << QStringLiteral("を開けません。フォルダーです。");
    QTest::newRow("delete, List.ls is a folder")
        << Flow::Delete << Fault::ListIsAFolder << list
        << QStringLiteral("を開けません。フォルダーです。");
}

void TestWindowFaults::faultyFlow()
{
    QFETCH(Flow, flow);
    QFETCH(Fault, fault);
    QFETCH(QString, failedFile);
    QFETCH(QString, reason);

    start();
    QCOMPARE(m_dialogs->boxes.size(), 0);

    // The files as they stood once the fault was there, and right after the failed step.
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
    bool modalStillShown = false;
    const auto faultOn = [&] {
        setFault(fault, true);
        before = snapshot();
    };
    const auto faultOff = [&](QWidget *modal) {
        after = snapshot();
        modalStillShown = modal && modal->isVisible();
        setFault(fault, false);
    };
    const auto record = [&](bool withFault) {
        ModalDriver driver([&](QWidget *form) {
            if (withFault)
                faultOn();
            QTest::mouseClick(items().Button1, Qt::LeftButton);
            if (withFault) {
                faultOff(form);
                QTest::mouseClick(items().Button1, Qt::LeftButton); // the user tries again
            }
        });
        QTest::mouseClick(main().Button1, Qt::LeftButton);
        return std::make_pair(driver.ran(), driver.stillShown());
    };
    main().Edit2->setText(QStringLiteral("3000"));
    main().Edit3->setText(QStringLiteral("700"));
    main().combobox1->setCurrentIndex(0);

    switch (flow) {
    case Flow::RecordKnown: {
        select(QStringLiteral("a"));
        main().Edit2->setText(QStringLiteral("3000"));
        main().Edit3->setText(QStringLiteral("700"));
        const auto [ran, stillShown] = record(true);
        QVERIFY(ran);
        QVERIFY(modalStillShown);
        QVERIFY(!stillShown);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("上書き保存しました")});
        const QByteArray now = m_folder->read(QStringLiteral("data/a.csv"));
        QCOMPARE(now, kRecordsA + "3000,700,1\r\n");
        QCOMPARE(after, before);
        break;
    }
    case Flow::RecordNew: {
        main().Edit1->setText(QStringLiteral("c"));
        faultOn();
        const bool listFailed = failedFile == u"List.ls";
        const auto [ran, stillShown] = record(false);
        // A failed List.ls ends the main window's handler before the item form; a failed
        // record file keeps the item form shown.
        QCOMPARE(ran, !listFailed);
        QCOMPARE(stillShown, !listFailed);
        faultOff(nullptr);
        const auto [ranAgain, stillShownAgain] = record(false);
        QVERIFY(ranAgain);
        QVERIFY(!stillShownAgain);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("新規保存しました")});
        QCOMPARE(m_folder->read(QStringLiteral("data/c.csv")), QByteArray("3000,700,1\r\n"));
        // Listed once, however many times the first play was tried.
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList + "c\r\n");
        QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b", "c"}));
        break;
    }
    case Flow::Delete:
        select(QStringLiteral("a"));
        faultOn();
        triggerAction(QStringLiteral("N1"));
        faultOff(nullptr);
        if (fault == Fault::ListIsAFolder) {
            // A list that cannot be read is never written over, and nothing else changes.
            QVERIFY(m_folder->exists(QStringLiteral("data/a.csv")));
            QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b"}));
            select(QStringLiteral("a"));
            triggerAction(QStringLiteral("N1"));
            QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\n"));
            QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
            break;
        }
        // The record file went to the trash first; the list on screen has lost the entry, the
        // list on disk has not, and the next delete writes it with that one change.
        QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
        QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("b")});
        select(QStringLiteral("b"));
        triggerAction(QStringLiteral("N1"));
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));
        QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("a")});
        QVERIFY(!m_folder->exists(QStringLiteral("data/b.csv")));
        break;
    case Flow::EditorSave: {
        main().Edit1->setText(QStringLiteral("a"));
        ModalDriver driver([&](QWidget *form) {
            editor().Memo1->setPlainText(QStringLiteral("5000,900,3\n"));
            faultOn();
            QTest::mouseClick(editor().Button1, Qt::LeftButton);
            faultOff(form);
            QTest::mouseClick(editor().Button1, Qt::LeftButton);
        });
        triggerAction(QStringLiteral("N2"));
        QVERIFY(driver.ran());
        QVERIFY(modalStillShown);
        QVERIFY(!driver.stillShown());
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("保存しました")});
        QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("5000,900,3\r\n"));
        QCOMPARE(main().skil03->text(), QStringLiteral("5000点 / 1回"));
        QCOMPARE(after, before);
        break;
    }
    }

    // One standard error box, naming the file and the reason; the file is as it was.
    const QStringList errors = m_dialogs->errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QDir::toNativeSeparators(m_folder->path(failedFile))),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(reason), qPrintable(errors.first()));
    QCOMPARE(after.value(failedFile, "<none>"), before.value(failedFile, "<none>"));
}

void TestWindowFaults::folderSyncFails_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<int>("saves");
    QTest::newRow("record a play") << Flow::RecordKnown << 1;
    QTest::newRow("first play") << Flow::RecordNew << 2; // List.ls, then the record file
    QTest::newRow("delete") << Flow::Delete << 1;
    QTest::newRow("editor") << Flow::EditorSave << 1;
}

// The folder cannot be synced once the new file is in place: the save has happened, so the
// flow ends as a successful one, with a note on standard error only; a second press would
// record the play twice.
void TestWindowFaults::folderSyncFails()
{
    QFETCH(Flow, flow);
    QFETCH(int, saves);

    start();
    qputenv("ZZC_FAULT", "dirsync");
    qputenv("ZZC_FAULT_DIR", QFile::encodeName(m_folder->path(QString()).chopped(1)));
    for (int i = 0; i < saves; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be synced after saving"));

    main().Edit2->setText(QStringLiteral("3000"));
    main().Edit3->setText(QStringLiteral("700"));
    main().combobox1->setCurrentIndex(0);
    bool itemFormStillShown = true;
    const auto record = [&] {
        ModalDriver driver([&](QWidget *) { QTest::mouseClick(items().Button1, Qt::LeftButton); });
        QTest::mouseClick(main().Button1, Qt::LeftButton);
        QVERIFY(driver.ran());
        itemFormStillShown = driver.stillShown();
    };
    switch (flow) {
    case Flow::RecordKnown:
        select(QStringLiteral("a"));
        main().Edit2->setText(QStringLiteral("3000"));
        main().Edit3->setText(QStringLiteral("700"));
        record();
        QVERIFY(!itemFormStillShown);
        QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("上書きしますか？"),
                                                  QStringLiteral("上書き保存しました")}));
        QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), kRecordsA + "3000,700,1\r\n");
        QCOMPARE(main().skil01->text(), QStringLiteral("1733点 / 3回"));
        break;
    case Flow::RecordNew:
        main().Edit1->setText(QStringLiteral("c"));
        record();
        QVERIFY(!itemFormStillShown);
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("新規保存しました")});
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList + "c\r\n");
        QCOMPARE(m_folder->read(QStringLiteral("data/c.csv")), QByteArray("3000,700,1\r\n"));
        break;
    case Flow::Delete:
        select(QStringLiteral("a"));
        triggerAction(QStringLiteral("N1"));
        QCOMPARE(m_dialogs->texts(), TestPlatform::deleteBoxes(QStringLiteral("a")));
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\n"));
        QCOMPARE(main().Edit1->text(), QString());
        break;
    case Flow::EditorSave: {
        main().Edit1->setText(QStringLiteral("a"));
        ModalDriver driver([&](QWidget *) {
            editor().Memo1->setPlainText(QStringLiteral("5000,900,3\n"));
            QTest::mouseClick(editor().Button1, Qt::LeftButton);
        });
        triggerAction(QStringLiteral("N2"));
        QVERIFY(driver.ran());
        QVERIFY(!driver.stillShown());
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
        QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("5000,900,3\r\n"));
        break;
    }
    }
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")), kRecordsB);
}

enum class RenameStep
{
    MoveFile,     // renaming: the record file takes its new name
    MergedFile,   // merging: the other character's file is written with both characters' lines
    RemoveMerged, // merging: the merged character's file goes (no trash, and it cannot be deleted)
    WriteList     // either: List.ls without the old name
};

// 名前の変更 when a step fails: every play stays in exactly one listed character's file (the
// steps before are undone where they would leave a play in none or in two), the error box names
// the file and the reason, and the same rename once the fault is gone ends as it would have.
void TestWindowFaults::renameFails_data()
{
    QTest::addColumn<bool>("merge"); // a into b; else a renamed to c
    QTest::addColumn<RenameStep>("step");
    QTest::addColumn<QString>("fault"); // for the shim, or "List.ls 0444"
    QTest::addColumn<QString>("failedFile");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QStringList>("filesAfter"); // "name=bytes"

    const QString io = QStringLiteral("入出力エラーが発生しました。");
    const QString full = QStringLiteral("ディスクの空き容量が足りません。");
    const QString readOnly = QStringLiteral("ファイルが読み取り専用です。");
    const QStringList untouched{"a.csv=" + kRecordsA, "b.csv=" + kRecordsB};
    QTest::newRow("rename, the file's rename fails") << false << RenameStep::MoveFile << "rename"
                                                     << "data/a.csv" << io << kList << untouched;
    QTest::newRow("rename, List.ls 0444") << false << RenameStep::WriteList << "List.ls 0444"
                                          << "List.ls" << readOnly << kList << untouched;
    QTest::newRow("rename, disk full for List.ls") << false << RenameStep::WriteList << "write"
                                                   << "List.ls" << full << kList << untouched;
    QTest::newRow("merge, disk full for the merged file")
        << true << RenameStep::MergedFile << "write"
        << "data/b.csv" << full << kList << untouched;
    QTest::newRow("merge, the merged file's rename fails")
        << true << RenameStep::MergedFile << "rename"
        << "data/b.csv" << io << kList << untouched;
    // The other file gets its bytes back, so no play is in two listed files.
    QTest::newRow("merge, the merged character's file stays")
        << true << RenameStep::RemoveMerged << "unlink"
        << "data/a.csv" << io << kList << untouched;
    // Its file is gone and its lines are in b's: a stays listed without records.
    QTest::newRow("merge, List.ls 0444")
        << true << RenameStep::WriteList << "List.ls 0444"
        << "List.ls" << readOnly << kList << QStringList{"b.csv=" + kRecordsB + kRecordsA};
}

void TestWindowFaults::renameFails()
{
    QFETCH(bool, merge);
    QFETCH(RenameStep, step);
    QFETCH(QString, fault);
    QFETCH(QString, failedFile);
    QFETCH(QString, reason);
    QFETCH(QByteArray, listAfter);
    QFETCH(QStringList, filesAfter);

    const QString newName = merge ? QStringLiteral("b") : QStringLiteral("c");
    const auto files = [this] {
        QStringList found;
        const QDir data(m_folder->path(QStringLiteral("data")));
        for (const QString &name : data.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            found.append(name + u'=' + m_folder->read(QStringLiteral("data/") + name));
        return found;
    };
    const auto rename = [&] {
        m_dialogs->textAnswers = {newName};
        m_dialogs->answers = {true};
        triggerAction(QStringLiteral("N5"));
    };
    start();
    main().Edit1->setText(QStringLiteral("a"));
    if (step == RenameStep::RemoveMerged) {
        // No trash can take the file, and it cannot be deleted either.
        QFile blocker(m_folder->home(QStringLiteral(".local/share/Trash")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    if (fault == u"List.ls 0444") {
        setFault(Fault::ReadOnlyList, true);
    } else {
        qputenv("ZZC_FAULT", fault.toLatin1());
        // The merged character's file alone, not the lock file beside it.
        const QString where = failedFile == u"List.ls" ? m_folder->path(QString()) + u'/'
                              : step == RenameStep::RemoveMerged
                                  ? m_folder->path(failedFile)
                                  : m_folder->path(QStringLiteral("data/"));
        qputenv("ZZC_FAULT_DIR", where.toLocal8Bit());
    }
    rename();
    setFault(Fault::ReadOnlyList, false);
    qunsetenv("ZZC_FAULT");

    const QStringList errors = m_dialogs->errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QDir::toNativeSeparators(m_folder->path(failedFile))),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().endsWith(reason), qPrintable(errors.first()));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listAfter);
    QCOMPARE(files(), filesAfter);
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b"}));

    // Again, with nothing in the way.
    QFile::remove(m_folder->home(QStringLiteral(".local/share/Trash")));
    m_dialogs->boxes.clear();
    rename();
    QCOMPARE(m_dialogs->errors(), QStringList());
    if (merge) {
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\n"));
        QCOMPARE(files(), QStringList{"b.csv=" + kRecordsB + kRecordsA});
    } else {
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\nc\r\n"));
        QCOMPARE(files(), (QStringList{"b.csv=" + kRecordsB, "c.csv=" + kRecordsA}));
    }
    QCOMPARE(main().Edit1->text(), newName);
}

// The fault shim has to be in the process from its start: the test starts itself once more
// with the shim preloaded. The shim does nothing until a test sets ZZC_FAULT.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("ZZC_FAULT_SHIM_LOADED")) {
        QByteArray preload = ZZC_FAULT_SHIM;
        if (qEnvironmentVariableIsSet("LD_PRELOAD"))
            preload += ':' + qgetenv("LD_PRELOAD");
        QByteArray asan = qgetenv("ASAN_OPTIONS");
        // A sanitizer runtime wants to be the first library; the shim comes before it here.
        asan += QByteArray(asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0";
        qputenv("LD_PRELOAD", preload);
        qputenv("ASAN_OPTIONS", asan);
        qputenv("ZZC_FAULT_SHIM_LOADED", "1");
        execv("/proc/self/exe", argv);
        std::perror("cannot start the test again with the fault shim");
        return 1;
    }
    // Past the file size limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    TestWindowFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfaults.moc"
