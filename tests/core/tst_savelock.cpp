// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "platform/Failure.h"
#include "platform/SaveLock.h"
#include "records/StorageLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

// The lock a save of a record file holds: another save of that file waits for it and gives up
// with a message naming the file, also where the lock file alone tells of that save; the lock
// file is there only while the lock is held; a lock file a crash left behind, or one that
// cannot be made, never stops a save.
class TestSaveLock : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void secondSaveWaitsAndGivesUp_data();
    void secondSaveWaitsAndGivesUp();
    void lockFileOnlyWhileHeld_data();
    void lockFileOnlyWhileHeld();
    void noLockFileCanBeMade();

private:
    QString path(const QString &relative) const { return m_folder->filePath(relative); }
    QStringList folderNames() const
    {
        return QDir(m_folder->path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    std::optional<QTemporaryDir> m_folder;
};

void TestSaveLock::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
    TestFiles::writeAll(path(QStringLiteral("Alpha.csv")), "1,1,1\r\n");
}

void TestSaveLock::secondSaveWaitsAndGivesUp_data()
{
    QTest::addColumn<bool>("heldHere");
    // The same program's second hold conflicts as another program's does.
    QTest::newRow("held by another save") << true;
#ifdef Q_OS_LINUX
    // A program on another mount of a share, whose flock does not reach this one, has just
    // made it: only the file tells.
    QTest::newRow("just made by a program this flock does not reach") << false;
#endif
}

void TestSaveLock::secondSaveWaitsAndGivesUp()
{
    QFETCH(bool, heldHere);
    const QString file = path(QStringLiteral("Alpha.csv"));
    std::optional<platform::SaveLock> first;
    if (heldHere) {
        first.emplace(file, records::lockFileFor(file));
        QVERIFY(first->held());
    } else {
        TestFiles::writeAll(records::lockFileFor(file), QByteArray());
    }
    try {
        const platform::SaveLock second(file, records::lockFileFor(file), 50ms);
        QFAIL("a second lock was taken while the first was held");
    } catch (const platform::FileFailure &failure) {
        QCOMPARE(failure.message(),
                 QStringLiteral("ファイル \"%1\" を保存できません。別のプログラムが保存中です。"
                                "しばらくしてからもう一度お試しください。")
                     .arg(QDir::toNativeSeparators(file)));
    }
    // Another record file is another lock.
    const QString otherFile = path(QStringLiteral("Beta.csv"));
    const platform::SaveLock other(otherFile, records::lockFileFor(otherFile), 50ms);
    QVERIFY(other.held());
}

void TestSaveLock::lockFileOnlyWhileHeld_data()
{
    QTest::addColumn<bool>("leftByACrash");
    QTest::newRow("no lock file before") << false;
    // As old as a crash long ago leaves it, and locked by no one.
    QTest::newRow("a lock file a crash left") << true;
}

void TestSaveLock::lockFileOnlyWhileHeld()
{
    QFETCH(bool, leftByACrash);
    const QString file = path(QStringLiteral("Alpha.csv"));
    const QString lockFile = records::lockFileFor(file);
    QCOMPARE(lockFile, path(QStringLiteral(".Alpha.csv.lock")));
    if (leftByACrash) {
        TestFiles::writeAll(lockFile, QByteArray());
        QFile left(lockFile);
        QVERIFY(left.open(QIODevice::ReadWrite));
        QVERIFY(left.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }
    {
        const platform::SaveLock lock(file, records::lockFileFor(file), 50ms);
        QVERIFY(lock.held());
        QVERIFY(QFile::exists(lockFile));
    }
    // Neither lock file left, nor the crash's moved aside.
    QCOMPARE(folderNames(), QStringList{"Alpha.csv"});
    QCOMPARE(TestFiles::readAll(file), QByteArray("1,1,1\r\n"));
    const platform::SaveLock again(file, records::lockFileFor(file), 50ms);
    QVERIFY(again.held());
}

void TestSaveLock::noLockFileCanBeMade()
{
    // A missing folder: the save goes on and reports that itself.
    const QString gone = path(QStringLiteral("gone/Alpha.csv"));
    const platform::SaveLock missing(gone, records::lockFileFor(gone), 50ms);
    QVERIFY(!missing.held());
    // A folder where the lock file would be.
    const QString file = path(QStringLiteral("Alpha.csv"));
    QVERIFY(QDir().mkdir(records::lockFileFor(file)));
    const platform::SaveLock blocked(file, records::lockFileFor(file), 50ms);
    QVERIFY(!blocked.held());
    QVERIFY(QFileInfo(records::lockFileFor(file)).isDir());
}

QTEST_GUILESS_MAIN(TestSaveLock)
#include "tst_savelock.moc"
