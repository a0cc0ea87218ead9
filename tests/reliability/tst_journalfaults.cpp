// SPDX-License-Identifier: GPL-3.0-or-later
// A journal of plays that cannot be read or written, through the real windows: the play or the
// edit is saved once and shown as saved, then one error box names the journal and the reason;
// the journal stays as it was, and once the fault is gone the next play gets its entry. And the
// journal on a FAT disk, which takes two spellings of a name for one file.
#include "TestMounts.h"
#include "WindowTest.h"

#include "records/Journal.h"
#include "records/StorageLayout.h"
#include "windows/Unit17.h"
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

enum class JournalFault
{
    Folder,        // a folder at the journal's path
    Fifo,          // a FIFO there
    ReadOnly,      // a journal no one may write
    Unreadable,    // a journal that cannot be read (on Windows, held open by another program)
    DiskFull,      // the disk has room for the record file's save but not the journal's
    FileSizeLimit, // RLIMIT_FSIZE between the record file's size and the journal's
};
Q_DECLARE_METATYPE(JournalFault)

class TestJournalFaults : public WindowTest
{
    Q_OBJECT

private slots:
    void playKeptOnce_data();
    void playKeptOnce();
    void editorSaveKept_data();
    void editorSaveKept();
    void oneJournalOnFat();

private:
    void prepare() override;
    void restore() override;
    // Makes the fault happen; returns why it cannot here, or nothing.
    QString setFault(JournalFault fault);
    void clearFault(JournalFault fault);
    void record(const QString &name, const QString &score, int level);
    QString journalPath() const { return m_folder->path(QStringLiteral("data/a.plays")); }

    std::unique_ptr<TestMount> m_mount;
#ifndef Q_OS_WIN
    rlimit m_fileSizeLimit{};
#endif
};

namespace {

QDateTime g_now;

// A hundred plays, each with its entry: the record file takes one page of a tmpfs, its journal
// (more than 4096 bytes) two.
const QByteArray kRecords = [] {
    QByteArray records;
    for (int i = 1000; i < 1100; ++i)
        records += QByteArray::number(i) + ",0,1\r\n";
    return records;
}();
const QByteArray kJournal = [] {
    QByteArray journal;
    for (int i = 1000; i < 1100; ++i)
        journal += "2026-12-01T08:00:00+09:00\t1000000\t" + QByteArray::number(i) + ",0,1\r\n";
    return journal;
}();

QString journalBox(const QString &path, const QString &what, const QString &reason)
{
    return QStringLiteral("記録は保存しましたが、プレイの日時と使用アイテムを記録できません"
                          "でした。ファイル \"%1\" を%2。%3")
        .arg(QDir::toNativeSeparators(path), what, reason);
}

} // namespace

void TestJournalFaults::prepare()
{
#ifndef Q_OS_WIN
    getrlimit(RLIMIT_FSIZE, &m_fileSizeLimit);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    g_now = QDateTime(QDate(2027, 1, 2), QTime(12, 0, 0), Qt::OffsetFromUTC, 9 * 3600);
    records::setJournalClock([] { return g_now = g_now.addSecs(1); });
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
}

void TestJournalFaults::restore()
{
    records::setJournalClock({});
#ifndef Q_OS_WIN
    setrlimit(RLIMIT_FSIZE, &m_fileSizeLimit);
#endif
    m_mount.reset();
}

QString TestJournalFaults::setFault(JournalFault fault)
{
    const QString journal = journalPath();
    switch (fault) {
    case JournalFault::Folder:
        QFile::remove(journal);
        if (!QDir().mkdir(journal))
            return QStringLiteral("mkdir failed");
        break;
    case JournalFault::Fifo:
#ifdef Q_OS_WIN
        return QStringLiteral("Windows has no FIFO in a folder");
#else
        QFile::remove(journal);
        if (mkfifo(QFile::encodeName(journal).constData(), 0600) != 0)
            return QStringLiteral("mkfifo failed");
#endif
        break;
    case JournalFault::ReadOnly:
        m_folder->makeReadOnly(QStringLiteral("data/a.plays"));
        break;
    case JournalFault::Unreadable:
        m_folder->makeUnreadable(QStringLiteral("data/a.plays"));
        break;
    case JournalFault::DiskFull: {
#ifdef Q_OS_WIN
        return QStringLiteral("no disk of the test's own to fill on Windows");
#else
        QString whyNot;
        m_mount = TestMount::mount(TestMount::Kind::Tmpfs, m_folder->path(QStringLiteral("data")),
                                   &whyNot);
        if (!m_mount)
            return whyNot;
        m_folder->write(QStringLiteral("data/a.csv"), kRecords);
        m_folder->write(QStringLiteral("data/a.plays"), kJournal);
        // Filled up, then one page given back: room for the record file's new copy while the
        // old one stands, which frees its page again, but not for the journal's two.
        QFile filler(m_folder->path(QStringLiteral("data/filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot make the filler");
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size() && filler.flush()) {
        }
        filler.close();
        const qint64 pages = QFileInfo(filler.fileName()).size() / 4096;
        if (!filler.resize((pages - 1) * 4096))
            return QStringLiteral("cannot give a page back");
#endif
        break;
    }
    case JournalFault::FileSizeLimit: {
#ifdef Q_OS_WIN
        return QStringLiteral("no file size limit on Windows");
#else
        rlimit limit = m_fileSizeLimit;
        limit.rlim_cur = 4096; // the record file stays below it, the journal does not
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return QStringLiteral("setrlimit failed");
#endif
        break;
    }
    }
    return {};
}

void TestJournalFaults::clearFault(JournalFault fault)
{
    const QString journal = journalPath();
    switch (fault) {
    case JournalFault::Folder:
        QVERIFY(QDir().rmdir(journal));
        m_folder->write(QStringLiteral("data/a.plays"), kJournal);
        break;
    case JournalFault::Fifo:
        QVERIFY(QFile::remove(journal));
        m_folder->write(QStringLiteral("data/a.plays"), kJournal);
        break;
    case JournalFault::ReadOnly:
        QVERIFY(QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner));
        break;
    case JournalFault::Unreadable:
        m_folder->makeReadable(QStringLiteral("data/a.plays"), kJournal);
        break;
    case JournalFault::DiskFull:
        QVERIFY(QFile::remove(m_folder->path(QStringLiteral("data/filler"))));
        break;
    case JournalFault::FileSizeLimit:
#ifndef Q_OS_WIN
        setrlimit(RLIMIT_FSIZE, &m_fileSizeLimit);
#endif
        break;
    }
}

void TestJournalFaults::record(const QString &name, const QString &score, int level)
{
    fillPlay(name, score, QStringLiteral("100"), level);
    m_dialogs->answers.prepend(true);
    const auto driver = pressRecord();
    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
}

namespace {

void addFaultRows()
{
    QTest::addColumn<JournalFault>("fault");
    QTest::addColumn<QString>("what");   // 開けません or 保存できません
    QTest::addColumn<QString>("reason"); // empty: the platform's, filled in below

    QTest::newRow("a folder") << JournalFault::Folder << "開けません"
                              << "フォルダーです。";
    QTest::newRow("a FIFO") << JournalFault::Fifo << "開けません"
                            << "通常のファイルではありません。";
    QTest::newRow("read-only") << JournalFault::ReadOnly << "保存できません"
                               << "ファイルが読み取り専用です。";
    QTest::newRow("unreadable") << JournalFault::Unreadable << "開けません"
                                << ProgramFolder::unreadableReason();
    QTest::newRow("disk full") << JournalFault::DiskFull << "保存できません"
                               << "ディスクの空き容量が足りません。";
    QTest::newRow("file size limit") << JournalFault::FileSizeLimit << "保存できません"
                                     << "ファイルが大きすぎます。";
}

} // namespace

void TestJournalFaults::playKeptOnce_data()
{
    addFaultRows();
}

void TestJournalFaults::playKeptOnce()
{
    QFETCH(JournalFault, fault);
    QFETCH(QString, what);
    QFETCH(QString, reason);

    m_folder->write(QStringLiteral("data/a.csv"), kRecords);
    m_folder->write(QStringLiteral("data/a.plays"), kJournal);
    if (const QString whyNot = setFault(fault); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    // Where the journal is a file that can be read, it keeps its bytes.
    const bool readable = fault == JournalFault::ReadOnly || fault == JournalFault::DiskFull ||
                          fault == JournalFault::FileSizeLimit;
    start();
    record(QStringLiteral("a"), QStringLiteral("2000"), 2);

    // Saved once and said so, then the one error box; the summary shows the play.
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), kRecords + "2000,100,2\r\n");
    QCOMPARE(m_dialogs->texts(),
             (QStringList{QStringLiteral("上書きしますか？"), QStringLiteral("上書き保存しました"),
                          journalBox(journalPath(), what, reason)}));
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(main().skil02->text(), QStringLiteral("2000点 / 1回"));
    QCOMPARE(main().Edit2->text(), QString());
    if (readable)
        QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")), kJournal);
    QVERIFY(!QFile::exists(records::lockFileFor(journalPath())));

    // Put right: the next play has its entry; the one before has none, and neither is doubled.
    clearFault(fault);
    m_dialogs->boxes.clear();
    record(QStringLiteral("a"), QStringLiteral("3000"), 3);
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             kRecords + "2000,100,2\r\n3000,100,3\r\n");
    QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")),
             kJournal + "2027-01-02T12:00:02+09:00\t0000000\t3000,100,3\r\n");
}

void TestJournalFaults::editorSaveKept_data()
{
    addFaultRows();
}

void TestJournalFaults::editorSaveKept()
{
    QFETCH(JournalFault, fault);
    QFETCH(QString, what);
    QFETCH(QString, reason);

    m_folder->write(QStringLiteral("data/a.csv"), kRecords);
    m_folder->write(QStringLiteral("data/a.plays"), kJournal);
    if (const QString whyNot = setFault(fault); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    const bool readable = fault == JournalFault::ReadOnly || fault == JournalFault::DiskFull ||
                          fault == JournalFault::FileSizeLimit;
    // The last play moved to the top: the journal's entries change their order.
    QByteArray moved = "1099,0,1\r\n" + kRecords;
    moved.chop(10);
    start();
    main().Edit1->setText(QStringLiteral("a"));
    ModalDriver driver([&](QWidget *) {
        editor().Memo1->setPlainText(QString::fromLatin1(moved));
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    triggerAction(QStringLiteral("N2"));

    QVERIFY(driver.ran());
    QVERIFY(!driver.stillShown()); // the save happened: nothing is left to put right
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), moved);
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("保存しました"),
                                              journalBox(journalPath(), what, reason)}));
    if (readable)
        QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")), kJournal);
}

void TestJournalFaults::oneJournalOnFat()
{
#ifdef Q_OS_WIN
    QSKIP("the FAT image is mounted on Linux");
#else
    QString whyNot;
    m_mount =
        TestMount::mount(TestMount::Kind::Fat, m_folder->path(QStringLiteral("data")), &whyNot);
    if (!m_mount)
        QSKIP(qPrintable(whyNot));
    m_folder->write(QStringLiteral("List.ls"), "alpha\r\n");
    m_folder->write(QStringLiteral("data/alpha.csv"), "5,5,1\r\n");
    start();
    // Typed in another spelling: the one record file, and the one journal spelt as it is.
    record(QStringLiteral("ALPHA"), QStringLiteral("2000"), 2);
    record(QStringLiteral("Alpha"), QStringLiteral("3000"), 3);
    const QStringList files =
        QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"alpha.csv", "alpha.plays"}));
    QCOMPARE(m_folder->read(QStringLiteral("data/alpha.csv")),
             QByteArray("5,5,1\r\n2000,100,2\r\n3000,100,3\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("data/alpha.plays")),
             QByteArray("2027-01-02T12:00:01+09:00\t0000000\t2000,100,2\r\n"
                        "2027-01-02T12:00:02+09:00\t0000000\t3000,100,3\r\n"));

    // Edited and renamed on that disk: the journal follows its record file.
    m_dialogs->boxes.clear();
    main().Edit1->setText(QStringLiteral("alpha"));
    ModalDriver driver([&](QWidget *) {
        editor().Memo1->setPlainText(QStringLiteral("3000,100,3\n"));
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    triggerAction(QStringLiteral("N2"));
    QVERIFY(driver.ran());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
    QCOMPARE(m_folder->read(QStringLiteral("data/alpha.plays")),
             QByteArray("2027-01-02T12:00:02+09:00\t0000000\t3000,100,3\r\n"));
    m_dialogs->textAnswers = {QStringLiteral("Alpha")};
    main().Edit1->setText(QStringLiteral("alpha"));
    triggerAction(QStringLiteral("N5"));
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name),
             (QStringList{"Alpha.csv", "Alpha.plays"}));
#endif
}

QTEST_MAIN(TestJournalFaults)
#include "tst_journalfaults.moc"
