#include "FileSystem.h"
#include "TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// A deleted record file goes to the desktop's trash, from where it comes back byte for byte;
// without a trash it is deleted as before.
class TestTrash : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileGoesToTheTrashAndComesBack();
    void withoutTrashTheFileIsDeleted();
    void nothingToTrash_data();
    void nothingToTrash();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_oldHome;
    QByteArray m_oldData;
};

namespace {

// Code page 932 bytes, and no final line break: what comes back must be these bytes exactly.
const QByteArray kRecords = "1000,500,1\r\n\x83\x41\x83\x8B,-1,6";

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

void TestTrash::init()
{
    // The home folder and the trash in it are the test's own, on the same file system as the
    // program folder, so the trash used is the home trash.
    m_home = std::make_unique<QTemporaryDir>();
    m_oldHome = qgetenv("HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(".local/share")));
    QVERIFY(QDir().mkpath(m_home->filePath(".local/share")));
    QVERIFY(QDir().mkpath(m_home->filePath("program/data")));
}

void TestTrash::cleanup()
{
    qputenv("HOME", m_oldHome);
    if (m_oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_oldData);
    m_home.reset();
}

void TestTrash::fileGoesToTheTrashAndComesBack()
{
    if (TestPlatform::runningUnderWine())
        QSKIP(TestPlatform::kWineHasNoRecycleBin);
    const QString path = m_home->filePath("program/data/アルファ.csv");
    writeAll(path, kRecords);

    QVERIFY(platform::TrashFile(path));
    QVERIFY(!QFile::exists(path));

    // What a file manager shows and restores: the file, and where it came from.
    const QString trash = m_home->filePath(".local/share/Trash");
    QCOMPARE(QDir(trash + "/files").entryList(QDir::Files), QStringList{"アルファ.csv"});
    const QSettings info(trash + "/info/アルファ.csv.trashinfo", QSettings::IniFormat);
    const QString origin =
        QUrl::fromPercentEncoding(info.value("Trash Info/Path").toString().toUtf8());
    QCOMPARE(origin, path);

    QVERIFY(QFile::rename(trash + "/files/アルファ.csv", origin));
    QCOMPARE(readAll(path), kRecords);
}

void TestTrash::withoutTrashTheFileIsDeleted()
{
    // No trash can be made where a file stands in the way.
    QVERIFY(QDir(m_home->filePath(".local/share")).removeRecursively());
    writeAll(m_home->filePath(".local/share"), "not a folder");
    const QString path = m_home->filePath("program/data/Beta.csv");
    writeAll(path, kRecords);

    QVERIFY(!platform::TrashFile(path));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readAll(m_home->filePath(".local/share")), QByteArray("not a folder"));
    // Nor anywhere else, such as the working folder.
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
    const QString path = m_home->filePath("program/data/" + name);
    if (isFolder)
        QVERIFY(QDir().mkdir(path));

    QVERIFY(!platform::TrashFile(path));
    QCOMPARE(QFileInfo(path).isDir(), isFolder);
    QVERIFY(!QFileInfo::exists(m_home->filePath(".local/share/Trash/files/" + name)));
}

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
