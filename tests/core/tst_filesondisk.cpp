#include "Failure.h"
#include "FilesOnDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Telling whether another program changed a record file since it was loaded, reading the
// character list as it stands before a flow writes over them, and telling which entries are the
// character of a name.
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
    QTest::addColumn<QString>("recordFile"); // the name's record file as stored; empty: none
    QTest::newRow("the same text") << "Zed" << true << "Zed.csv";
    QTest::newRow("another name") << "Zeta" << false << "";
    QTest::newRow("a blank more") << "Zed " << false << "";
    // Letter case is the file system's to tell: this one keeps the two apart, Windows' do not.
#ifdef Q_OS_WIN
    QTest::newRow("other letter case") << "zed" << true << "Zed.csv";
#else
    QTest::newRow("other letter case") << "zed" << false << "";
#endif
    // Without a record file only the same text is the same character.
    QTest::newRow("listed, no record file") << "Ghost" << true << "";
    QTest::newRow("listed in other case, no record file") << "ghost" << false << "";
    QTest::newRow("listed, a name no file can have") << "a:b" << true << "";
    // A link is a file of its own, even one that leads to a listed character's file.
    QTest::newRow("a link to a listed character's file") << "Link" << false << "Link.csv";
}

void TestFilesOnDisk::namesCompareAsFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, held);
    QFETCH(QString, recordFile);
    QTemporaryDir dir;
    const auto paths = platform::ProgramPaths::forProgramFile(dir.filePath("ZorpZorpCounter"));
    QVERIFY(QDir(dir.path()).mkdir("data"));
    writeAll(paths.Dir + "/Alpha.csv", "1,1,1\r\n");
    writeAll(paths.Dir + "/Zed.csv", "1,1,1\r\n");
    if (name == u"Link" && !QFile::link(paths.Dir + "/Zed.csv", paths.Dir + "/Link.csv"))
        QSKIP("no link can be made here");
    const QStringList entries{"Alpha", "Ghost", "Zed", "a:b"};

    QCOMPARE(records::holdsName(paths, entries, name), held);
    const QString expected = recordFile.isEmpty() ? QString() : paths.Dir + u'/' + recordFile;
    QCOMPARE(records::CharacterOnDisk(paths, name).recordFile(), expected);
}

QTEST_GUILESS_MAIN(TestFilesOnDisk)
#include "tst_filesondisk.moc"
