// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "TestHome.h"
#include "TestPlatform.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QUrl>

using TestFiles::readAll;
using TestFiles::writeAll;

// A deleted record file goes to the desktop's trash, from where it comes back byte for byte.
// Where no trash can take it, it stays where it is, and the caller is told; deleting it for good
// is a step of its own, which says why it failed.
class TestTrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void fileGoesToTheTrashAndComesBack();
    void withoutTrashTheFileStays();
    void nothingToTrash_data();
    void nothingToTrash();
    void deleteForGood_data();
    void deleteForGood();

private:
    QString home(const QString &relative) const { return m_home->filePath(relative); }

    std::unique_ptr<TestHome> m_home;
};

namespace {

// Code page 932 bytes, and no final line break: what comes back must be these bytes exactly.
const QByteArray kRecords = "1000,500,1\r\n\x83\x41\x83\x8B,-1,6";

} // namespace

void TestTrash::initTestCase()
{
    m_home = std::make_unique<TestHome>();
}

void TestTrash::init()
{
    QDir(home(".local")).removeRecursively();
    QDir(home("program")).removeRecursively();
    QVERIFY(QDir().mkpath(home(".local/share")));
    QVERIFY(QDir().mkpath(home("program/data")));
}

void TestTrash::cleanupTestCase()
{
    m_home.reset();
}

void TestTrash::fileGoesToTheTrashAndComesBack()
{
    if (TestPlatform::runningUnderWine())
        QSKIP(TestPlatform::kWineHasNoRecycleBin);
    const QString path = home("program/data/アルファ.csv");
    writeAll(path, kRecords);

    QCOMPARE(platform::trashFile(path), platform::TrashResult::Trashed);
    QVERIFY(!QFile::exists(path));

    // What a file manager shows and restores: the file, and where it came from.
    const QString trash = home(".local/share/Trash");
    QCOMPARE(QDir(trash + "/files").entryList(QDir::Files), QStringList{"アルファ.csv"});
    const QSettings info(trash + "/info/アルファ.csv.trashinfo", QSettings::IniFormat);
    const QString origin =
        QUrl::fromPercentEncoding(info.value("Trash Info/Path").toString().toUtf8());
    QCOMPARE(origin, path);

    QVERIFY(QFile::rename(trash + "/files/アルファ.csv", origin));
    QCOMPARE(readAll(path), kRecords);
}

void TestTrash::withoutTrashTheFileStays()
{
    // No trash can be made where a file stands in the way (Wine has no Recycle Bin at all).
    writeAll(home(".local/share/Trash"), "not a folder");
    const QString path = home("program/data/Beta.csv");
    writeAll(path, kRecords);

    QCOMPARE(platform::trashFile(path), platform::TrashResult::NoTrash);
    QCOMPARE(readAll(path), kRecords);
    QCOMPARE(readAll(home(".local/share/Trash")), QByteArray("not a folder"));
    // Nor anywhere else, such as a trash below the working folder.
    QVERIFY(!QFileInfo::exists("files/Beta.csv"));
}

void TestTrash::nothingToTrash_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("missing file") << "Gamma.csv" << false;
    QTest::newRow("a folder of that name") << "Delta.csv" << true;
}

void TestTrash::nothingToTrash()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    const QString path = home("program/data/" + name);
    if (isFolder)
        QVERIFY(QDir().mkdir(path));

    QCOMPARE(platform::trashFile(path), platform::TrashResult::Missing);
    QCOMPARE(QFileInfo(path).isDir(), isFolder);
    QVERIFY(!QFileInfo::exists(home(".local/share/Trash/files/" + name)));
}

void TestTrash::deleteForGood_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure"); // empty: deleted
    QTest::newRow("a file") << "Beta.csv" << QString();
    QTest::newRow("already gone") << "Gamma.csv" << QString();
    // What stands in the path is a file, not a folder.
#ifdef Q_OS_WIN
    QTest::newRow("below a file") << "Beta.csv/x.csv"
                                  << "ファイルまたはフォルダーが存在しません。";
#else
    QTest::newRow("below a file") << "Beta.csv/x.csv"
                                  << "パスの途中にフォルダーではないものがあります。";
#endif
}

void TestTrash::deleteForGood()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);
    writeAll(home("program/data/Beta.csv"), kRecords);
    const QString path = home("program/data/" + name);

    QString message;
    try {
        platform::deleteFileForGood(path);
    } catch (const platform::FileFailure &error) {
        message = error.message();
    }
    if (failure.isEmpty()) {
        QCOMPARE(message, QString());
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QCOMPARE(message, QStringLiteral("ファイル \"%1\" を削除できません。%2")
                          .arg(QDir::toNativeSeparators(path), failure));
    QCOMPARE(readAll(home("program/data/Beta.csv")), kRecords);
}

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
