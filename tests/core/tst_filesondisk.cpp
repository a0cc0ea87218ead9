#include "Failure.h"
#include "FilesOnDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Telling whether another program changed a record file since it was loaded, and reading the
// character list as it stands, before a flow writes over them.
class TestFilesOnDisk : public QObject
{
    Q_OBJECT

private slots:
    void changeIsToldByContent_data();
    void changeIsToldByContent();
    void characterListAsItStands_data();
    void characterListAsItStands();
    void namesCompareAsFileNames_data();
    void namesCompareAsFileNames();
};

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

void TestFilesOnDisk::changeIsToldByContent_data()
{
    QTest::addColumn<QByteArray>("now"); // "<none>": deleted
    QTest::addColumn<int>("ageSeconds"); // the file's time stamp, set back by this
    QTest::addColumn<bool>("changed");

    QTest::newRow("unchanged") << QByteArray("1000,500,1\r\n") << 0 << false;
    QTest::newRow("unchanged, touched to an older time")
        << QByteArray("1000,500,1\r\n") << 86400 << false;
    // A restored backup of the same size, carrying a day-old time stamp.
    QTest::newRow("other digits, older time") << QByteArray("2000,500,1\r\n") << 86400 << true;
    QTest::newRow("a line added") << QByteArray("1000,500,1\r\n2000,600,2\r\n") << 0 << true;
    QTest::newRow("same text in UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF"
                                                                  "1000,500,1\r\n")
                                                    << 0 << true;
    // Written anew, it loses nothing.
    QTest::newRow("deleted") << QByteArray("<none>") << 0 << false;
}

void TestFilesOnDisk::changeIsToldByContent()
{
    QFETCH(QByteArray, now);
    QFETCH(int, ageSeconds);
    QFETCH(bool, changed);

    QTemporaryDir dir;
    const QString path = dir.filePath("Alpha.csv");
    writeAll(path, "1000,500,1\r\n");
    platform::LineList loaded;
    loaded.loadFromFile(path);

    if (now == "<none>") {
        QVERIFY(QFile::remove(path));
    } else {
        writeAll(path, now);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    }

    QString message;
    try {
        records::checkUnchangedSince(path, loaded);
    } catch (const platform::FileFailure &failure) {
        message = failure.message();
    }
    if (!changed) {
        QCOMPARE(message, QString());
        return;
    }
    QCOMPARE(message, QStringLiteral("ファイル \"%1\" は開いた後に別のプログラムによって変更された"
                                     "ため、保存しませんでした。閉じてから開き直してください。")
                          .arg(QDir::toNativeSeparators(path)));
}

void TestFilesOnDisk::characterListAsItStands_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<none>": no List.ls
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("missing: an empty list") << QByteArray("<none>") << QStringList();
    QTest::newRow("duplicates kept") << QByteArray("a\r\nb\r\na\r\n") << QStringList{"a", "b", "a"};
    QTest::newRow("a folder: refused") << QByteArray("<folder>") << QStringList();
}

void TestFilesOnDisk::characterListAsItStands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath("List.ls");
    if (bytes == "<folder>") {
        QVERIFY(QDir(dir.path()).mkdir("List.ls"));
        QVERIFY_THROWS_EXCEPTION(platform::FileFailure, records::readCharacterList(path));
        return;
    }
    if (bytes != "<none>")
        writeAll(path, bytes);
    QCOMPARE(records::readCharacterList(path).entries, entries);
    QCOMPARE(QFile::exists(path), bytes != "<none>");
}

void TestFilesOnDisk::namesCompareAsFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("held");
    QTest::newRow("the same text") << "Zed" << true;
    QTest::newRow("another name") << "Zeta" << false;
    QTest::newRow("a blank more") << "Zed " << false;
#ifdef Q_OS_WIN
    QTest::newRow("other letter case") << "zed" << true;
#else
    QTest::newRow("other letter case") << "zed" << false;
#endif
}

void TestFilesOnDisk::namesCompareAsFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, held);
    QCOMPARE(records::holdsName({"Alpha", "Zed"}, name), held);
}

QTEST_GUILESS_MAIN(TestFilesOnDisk)
#include "tst_filesondisk.moc"
