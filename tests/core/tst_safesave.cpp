// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include "platform/WindowsApi.h"
#else
#include <sys/stat.h>
#endif

using TestFiles::readAll;

// What a save keeps of the file it replaces, what a new file gets, and which files it leaves
// as they were.
class TestSafeSave : public QObject
{
    Q_OBJECT

private slots:
#ifndef Q_OS_WIN
    void keepsPermissionBits_data();
    void keepsPermissionBits();
    void newFileGetsUsualPermissions();
#else
    void keepsHiddenAttribute();
#endif
    void readOnlyFileIsLeftAsItWas();
    void fileHeldOpenElsewhere();
    void leavesNoTemporaryFile();
};

namespace {

// Turns the thrown failure into text the tests can compare. An empty result means the save went
// through; an exception of another type passes on to the test and fails it.
QString failureOf(const QString &path, const QByteArray &bytes)
{
    try {
        platform::writeFileSafely(path, bytes);
    } catch (const platform::FileFailure &failure) {
        return failure.message();
    }
    return {};
}

#ifndef Q_OS_WIN
mode_t modeOf(const QString &path)
{
    struct stat st;
    // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits. A file
    // that cannot be examined gives 0, which equals no mode the tests expect, so a missing file
    // fails the comparison.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
#endif

} // namespace

#ifndef Q_OS_WIN

void TestSafeSave::keepsPermissionBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group readable") << 0640;
    QTest::newRow("everyone writes") << 0666;
    // The owner may write but not read here, so a save has to manage without reading the old file.
    // Checking the mode afterwards needs no read permission either.
    QTest::newRow("owner writes alone") << 0200;
}

void TestSafeSave::keepsPermissionBits()
{
    QFETCH(int, mode);

    QTemporaryDir dir;
    const QString path = dir.filePath("Alpha.csv");
    platform::writeFileSafely(path, "old\r\n");
    // Unlike the mode given when a file is created, chmod is not cut by the umask, so the file has
    // exactly the row's bits. With a umask of 022, a replacement that took the defaults would turn
    // 0666 into 0644 and fail that row.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    platform::writeFileSafely(path, "new\r\n");
    QCOMPARE(int(modeOf(path)), mode);
}

void TestSafeSave::newFileGetsUsualPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("List.ls");
    // The umask belongs to the whole process. Fixing it makes the result independent of the user's
    // shell: 0666 without 022 is 0644. It is put back before the comparison, since a failing
    // QCOMPARE returns at once.
    const mode_t mask = ::umask(022);
    platform::writeFileSafely(path, "A\r\n");
    ::umask(mask);
    QCOMPARE(int(modeOf(path)), 0644);
}

#else

void TestSafeSave::keepsHiddenAttribute()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("List.ls");
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    platform::writeFileSafely(path, "A\r\n");
    // The second save has to succeed on a file that is already hidden and then carry the attribute
    // over to the new content.
    QVERIFY(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN));
    platform::writeFileSafely(path, "B\r\n");
    QCOMPARE(readAll(path), QByteArray("B\r\n"));
    QVERIFY(GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

#endif

// Made read-only by the user (on Windows: the read-only attribute): refused, and kept.
void TestSafeSave::readOnlyFileIsLeftAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Alpha.csv");
    platform::writeFileSafely(path, "old\r\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QCOMPARE(failureOf(path, "new\r\n"),
             QStringLiteral("ファイル \"%1\" を保存できません。ファイルが読み取り専用です。")
                 .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(readAll(path), QByteArray("old\r\n"));
    // Hidden entries are listed too, so a temporary file whose name starts with a dot would also
    // show up after the refused save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Alpha.csv"});
    // Made writable again before the temporary folder is removed with its content: Windows does
    // not delete a file that has the read-only attribute.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

// Another program has the file open, as a spreadsheet keeps a file it shows. On Windows that
// keeps the file from being replaced: the save fails and the file stays. Elsewhere the save
// replaces it, and the other program keeps reading the old content.
void TestSafeSave::fileHeldOpenElsewhere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Alpha.csv");
    platform::writeFileSafely(path, "old\r\n");
    QFile other(path);
    QVERIFY(other.open(QIODevice::ReadOnly));

    const QString failure = failureOf(path, "new\r\n");
#ifdef Q_OS_WIN
    QCOMPARE(failure,
             QStringLiteral(
                 "ファイル \"%1\" を保存できません。ファイルが他のプログラムで使用されています。")
                 .arg(QDir::toNativeSeparators(path)));
    other.close();
    QCOMPARE(readAll(path), QByteArray("old\r\n"));
#else
    QCOMPARE(failure, QString());
    // Nothing was read through this handle before the save, so the old content cannot come from
    // its buffer. It shows that the path now names another file and that the open one was not
    // overwritten in place.
    QCOMPARE(other.readAll(), QByteArray("old\r\n"));
    other.close();
    QCOMPARE(readAll(path), QByteArray("new\r\n"));
#endif
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Alpha.csv"});
}

void TestSafeSave::leavesNoTemporaryFile()
{
    QTemporaryDir dir;
    platform::writeFileSafely(dir.filePath("Alpha.csv"), "1,2,3\r\n");
    // The first save creates the file and this one replaces it, so both ways of saving are covered
    // by the one listing below.
    platform::writeFileSafely(dir.filePath("Alpha.csv"), "1,2,3\r\n4,5,6\r\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Alpha.csv"});
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_safesave.moc"
