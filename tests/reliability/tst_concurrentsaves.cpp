// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs recording plays of one character at the same moment never lose one: two helper
// processes record through the real records::CharacterBook into one program folder, in a
// loop, and afterwards the record file holds every play once, each program's in its own order,
// byte for byte. Also where the two reach the folder through two mounts whose locks stay with
// each (bindfs), as two mounts of one share do, and there also over a lock file a crash left
// and one another program holds.
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kPlays = 150;

// A folder mounted a second time through bindfs, unmounted again when it goes.
class BindMount
{
public:
    static std::unique_ptr<BindMount> mount(const QString &folder, const QString &at,
                                            QString *whyNot)
    {
#ifdef Q_OS_LINUX
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
            *whyNot = QStringLiteral("bindfs is not installed");
            return {};
        }
        QDir().mkpath(at);
        QProcess bindfs;
        bindfs.start(QStringLiteral("bindfs"), {folder, at});
        if (!bindfs.waitForFinished() || bindfs.exitCode() != 0) {
            *whyNot = QStringLiteral("bindfs cannot mount here (it needs FUSE): ") +
                      QString::fromLocal8Bit(bindfs.readAllStandardError()).trimmed();
            return {};
        }
        return std::unique_ptr<BindMount>(new BindMount(at));
#else
        Q_UNUSED(folder);
        Q_UNUSED(at);
        *whyNot = QStringLiteral("bindfs is a Linux file system");
        return {};
#endif
    }
    ~BindMount()
    {
        QProcess::execute(QStringLiteral("fusermount"), {"-u", m_at});
    }

private:
    explicit BindMount(QString at) : m_at(std::move(at)) {}
    QString m_at;
};

// A lock file found at the start of the saves.
enum class LockFile
{
    None,
    LeftByACrash,  // an hour old, locked by no one
    HeldByAnother, // just made by a program of another mount, which removes it a moment later
};

QByteArray playLine(qint64 score)
{
    return QByteArray::number(score) + ",100,1\r\n";
}

} // namespace

class TestConcurrentSaves : public QObject
{
    Q_OBJECT

private slots:
    void twoProgramsOneCharacter_data();
    void twoProgramsOneCharacter();
};

void TestConcurrentSaves::twoProgramsOneCharacter_data()
{
    QTest::addColumn<QByteArray>("before"); // the record file; kMissing for none
    QTest::addColumn<int>("mounts"); // how many of the two go through a bindfs mount of their own
    QTest::addColumn<LockFile>("lockFile");

    const QByteArray withPlay("1000,500,1\r\n");
    const QByteArray withMark = QByteArray("\xEF\xBB\xBF") + "1000,500,1";
    QTest::newRow("a record file with a play") << withPlay << 0 << LockFile::None;
    QTest::newRow("no record file yet") << TestFiles::kMissing << 0 << LockFile::None;
    QTest::newRow("UTF-8 with a mark, no final line break") << withMark << 0 << LockFile::None;
    // flock reaches neither mount from the other; making the lock file does.
    QTest::newRow("two mounts whose locks stay with each") << withPlay << 2 << LockFile::None;
    QTest::newRow("the folder itself and a mount of it") << withPlay << 1 << LockFile::None;
    QTest::newRow("two mounts, a lock file a crash left an hour ago")
        << withPlay << 2 << LockFile::LeftByACrash;
    QTest::newRow("two mounts, a lock file another program holds")
        << withPlay << 2 << LockFile::HeldByAnother;
}

void TestConcurrentSaves::twoProgramsOneCharacter()
{
    QFETCH(QByteArray, before);
    QFETCH(int, mounts);
    QFETCH(LockFile, lockFile);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("Zorp"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/data")));
    const QString recordFile = folder + QStringLiteral("/data/Alpha.csv");
    const QString lockPath = folder + QStringLiteral("/data/.Alpha.csv.lock");
    if (before != TestFiles::kMissing)
        TestFiles::writeAll(recordFile, before);
    if (lockFile != LockFile::None)
        TestFiles::writeAll(lockPath, QByteArray());
    if (lockFile == LockFile::LeftByACrash) {
        QFile left(lockPath);
        QVERIFY(left.open(QIODevice::ReadWrite));
        QVERIFY(left.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }

    // Each program's folder: the same one, or the same one through a mount of its own.
    QStringList folders{folder, folder};
    std::vector<std::unique_ptr<BindMount>> mounted;
    for (int i = 0; i < mounts; ++i) {
        QString whyNot;
        std::unique_ptr<BindMount> mount =
            BindMount::mount(folder, home.filePath(QStringLiteral("mount%1").arg(i)), &whyNot);
        if (!mount)
            QSKIP(qPrintable(whyNot));
        mounted.push_back(std::move(mount));
        folders[i] = home.filePath(QStringLiteral("mount%1").arg(i));
    }

    const qint64 firsts[] = {100000, 200000};
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 2; ++i) {
        auto &helper = helpers.emplace_back(std::make_unique<QProcess>());
        helper->setProcessChannelMode(QProcess::MergedChannels);
        helper->start(QStringLiteral(ZZC_PLAY_HELPER),
                      {folders[i], QStringLiteral("Alpha"), QString::number(firsts[i]),
                       QString::number(kPlays)});
        QVERIFY(helper->waitForStarted());
    }
    // Both told at once: a write reaches a helper only while the test waits on that one.
    for (auto &helper : helpers) {
        helper->write("go\n");
        QVERIFY(helper->waitForBytesWritten());
    }
    // Another program's save, a moment long: neither helper saves while its lock file is
    // there, well within the age at which it would count as left by a crash.
    if (lockFile == LockFile::HeldByAnother) {
        QVERIFY(!helpers.front()->waitForFinished(1000));
        QCOMPARE(TestFiles::readAll(recordFile), before);
        QVERIFY(QFile::remove(lockPath));
    }
    for (auto &helper : helpers) {
        QVERIFY(helper->waitForFinished(300000));
        QVERIFY2(helper->exitStatus() == QProcess::NormalExit && helper->exitCode() == 0,
                 helper->readAll().constData());
    }
    mounted.clear();

    // The file as it was, then every play of each program once, in the order it recorded
    // them, the two programs' plays interleaved as they came.
    QByteArray bytes = TestFiles::readAll(recordFile);
    QByteArray kept = before == TestFiles::kMissing ? QByteArray() : before;
    if (!kept.isEmpty() && !kept.endsWith("\r\n"))
        kept += "\r\n";
    QVERIFY2(bytes.startsWith(kept), bytes.left(200).constData());
    QList<QByteArray> lines = bytes.mid(kept.size()).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QList<qint64> recorded[2];
    QByteArray rebuilt = kept;
    for (const QByteArray &line : std::as_const(lines)) {
        const qint64 score = line.left(line.indexOf(',')).toLongLong();
        recorded[score >= firsts[1] ? 1 : 0].append(score);
        rebuilt += playLine(score);
    }
    for (int i = 0; i < 2; ++i) {
        QList<qint64> expected(kPlays);
        std::iota(expected.begin(), expected.end(), firsts[i]);
        QVERIFY2(recorded[i] == expected,
                 qPrintable(QStringLiteral("program %1: %2 of %3 plays kept")
                                .arg(i + 1)
                                .arg(recorded[i].size())
                                .arg(kPlays)));
    }
    // Byte for byte, the final line break included (none after the last play where the file
    // had none before: each play is added after a line break).
    if (!before.endsWith("\r\n") && before != TestFiles::kMissing)
        rebuilt.chop(2);
    QCOMPARE(bytes, rebuilt);
    // The journal beside it: one entry for every play, in the record file's order, none lost
    // to the other program's entry written at the same moment.
    QList<QByteArray> entries =
        TestFiles::readAll(folder + QStringLiteral("/data/Alpha.plays")).split('\n');
    if (entries.last().isEmpty())
        entries.removeLast();
    QCOMPARE(entries.size(), lines.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QVERIFY(entries[i].endsWith('\r'));
        QCOMPARE(entries[i].mid(34).chopped(1),
                 lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i]);
    }
    // No lock file left, nor one a crash left moved aside.
    QCOMPARE(QDir(folder + QStringLiteral("/data"))
                 .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{"Alpha.csv", "Alpha.plays"}));
}

QTEST_GUILESS_MAIN(TestConcurrentSaves)
#include "tst_concurrentsaves.moc"
