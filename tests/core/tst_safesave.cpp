#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// What a save keeps of the file it replaces, and what a new file gets.
class TestSafeSave : public QObject
{
    Q_OBJECT

private slots:
    void keepsPermissionBits_data();
    void keepsPermissionBits();
    void newFileGetsUsualPermissions();
    void leavesNoTemporaryFile();
};

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

void TestSafeSave::keepsPermissionBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group readable") << 0640;
    QTest::newRow("everyone writes") << 0666;
    QTest::newRow("owner writes alone") << 0200;
}

void TestSafeSave::keepsPermissionBits()
{
    QFETCH(int, mode);

    QTemporaryDir dir;
    const QString path = dir.filePath("Alpha.csv");
    platform::writeFileSafely(path, "old\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    platform::writeFileSafely(path, "new\r\n");
    QCOMPARE(int(modeOf(path)), mode);
}

void TestSafeSave::newFileGetsUsualPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("List.ls");
    const mode_t mask = ::umask(022);
    platform::writeFileSafely(path, "A\r\n");
    ::umask(mask);
    QCOMPARE(int(modeOf(path)), 0644);
}

void TestSafeSave::leavesNoTemporaryFile()
{
    QTemporaryDir dir;
    platform::writeFileSafely(dir.filePath("Alpha.csv"), "1,2,3\r\n");
    platform::writeFileSafely(dir.filePath("Alpha.csv"), "1,2,3\r\n4,5,6\r\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Alpha.csv"});
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_safesave.moc"
