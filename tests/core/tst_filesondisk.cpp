// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "platform/AnsiCodePage.h"
#include "platform/Failure.h"
#include "records/CharacterListFile.h"
#include "records/FilesOnDisk.h"
#include "records/StorageLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readAll;
using TestFiles::writeAll;

Q_DECLARE_METATYPE(platform::TextEncoding)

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
    void listReadAsItsRecordsSay_data();
    void listReadAsItsRecordsSay();
    void listWrittenReadsBackAlike_data();
    void listWrittenReadsBackAlike();
};

namespace {

QByteArray cp932(const QString &text)
{
#ifdef Q_OS_WIN
    // Qt for Windows is built without ICU; these rows only run where the system's code page is
    // 932, which then converts.
    return platform::encodeAnsi(text).value_or(QByteArray());
#else
    return QStringEncoder("windows-932")(text);
#endif
}

// A program folder: List.ls, and a data folder with a record file for each of the names.
struct ListFolder
{
    explicit ListFolder(const QStringList &recordFiles)
    {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
        for (const QString &name : recordFiles)
            writeAll(dir.filePath(QStringLiteral("data/") + name + QStringLiteral(".csv")),
                     "1,1,1\r\n");
    }
    QString listFile() const { return dir.filePath(QStringLiteral("List.ls")); }

    QTemporaryDir dir;
};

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
    QCOMPARE(records::readCharacterList(path).entries(), entries);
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
    const auto paths = records::programPathsFor(dir.filePath("ZorpZorpCounter"));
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

using platform::TextEncoding;

void TestFilesOnDisk::listReadAsItsRecordsSay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("recordFiles");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<TextEncoding>("encoding");

    const TextEncoding ansi = TextEncoding::Ansi;
    const TextEncoding utf8 = TextEncoding::Utf8WithoutMark;
    // ゲ in UTF-8 is E3 82 B2, which is valid in code pages 932 (繧ｲ) and 1252 (ã‚²) too.
    const QByteArray ge = QStringLiteral("ゲ\r\n").toUtf8();
    QTest::newRow("UTF-8 whose names have record files")
        << ge << QStringList{"ゲ"} << QStringList{"ゲ"} << utf8;
    QTest::newRow("UTF-8, no record files: UTF-8 as before")
        << ge << QStringList() << QStringList{"ゲ"} << utf8;
    if (platform::ansiCodePage() == 1252) {
        QTest::newRow("code page 1252 whose names have record files")
            << ge << QStringList{"ã‚²"} << QStringList{"ã‚²"} << ansi;
    }
    if (platform::ansiCodePage() != 932)
        return;

    // 莉絵 in code page 932 is E4 BB 8A 47, the UTF-8 of 今G.
    const QByteArray rie = cp932(QStringLiteral("莉絵\r\n"));
    QTest::newRow("code page 932 whose names have record files")
        << rie << QStringList{"莉絵"} << QStringList{"莉絵"} << ansi;
    QTest::newRow("the UTF-8 reading has the record files")
        << rie << QStringList{"今G"} << QStringList{"今G"} << utf8;
    QTest::newRow("no record files: UTF-8 as before")
        << rie << QStringList() << QStringList{"今G"} << utf8;
    QTest::newRow("record files for both readings: UTF-8 as before")
        << rie << QStringList{"莉絵", "今G"} << QStringList{"今G"} << utf8;
    // ASCII names read alike both ways, so their record files tell nothing.
    QTest::newRow("ASCII names beside")
        << cp932(QStringLiteral("Alpha\r\n莉絵\r\nBeta\r\n")) << QStringList{"Alpha", "Beta"}
        << QStringList{"Alpha", "今G", "Beta"} << utf8;
    QTest::newRow("ASCII names beside, code page 932 records")
        << cp932(QStringLiteral("Alpha\r\n莉絵\r\n")) << QStringList{"Alpha", "莉絵"}
        << QStringList{"Alpha", "莉絵"} << ansi;
    // A name listed whose first play was never kept has no records: the others decide.
    QTest::newRow("more names with record files win")
        << cp932(QStringLiteral("莉絵\r\n繧ｲ\r\n")) << QStringList{"莉絵"}
        << QStringList{"莉絵", "繧ｲ"} << ansi;
    QTest::newRow("code page 932 reading of UTF-8 with record files")
        << ge << QStringList{"繧ｲ"} << QStringList{"繧ｲ"} << ansi;
    // 莉浬 is E4 BB 8A 5C: 今\ in UTF-8, which can be no record file.
    QTest::newRow("one reading no file name")
        << cp932(QStringLiteral("莉浬\r\n")) << QStringList{"莉浬"} << QStringList{"莉浬"} << ansi;
}

// A List.ls without a mark whose bytes are valid both as UTF-8 and in the ANSI code page is
// read the way the data folder beside it says, and written back byte for byte.
void TestFilesOnDisk::listReadAsItsRecordsSay()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, recordFiles);
    QFETCH(QStringList, entries);
    QFETCH(TextEncoding, encoding);

    ListFolder folder(recordFiles);
    writeAll(folder.listFile(), bytes);
    records::CharacterListFile list = records::readCharacterList(folder.listFile());
    QCOMPARE(list.entries(), entries);
    QCOMPARE(list.encoding(), encoding);

    const records::CharacterListSnapshot snapshot =
        records::snapshotCharacterList(folder.listFile());
    QCOMPARE(snapshot.list.entries(), entries);
    QCOMPARE(snapshot.list.encoding(), encoding);
    QCOMPARE(snapshot.bytes.value_or("<none>"), bytes);

    list.write(folder.listFile());
    QCOMPARE(list.encoding(), encoding);
    QCOMPARE(readAll(folder.listFile()), bytes);
}

void TestFilesOnDisk::listWrittenReadsBackAlike_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QStringList>("recordFiles");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("UTF-8 whose names have record files")
        << QStringList{"ゲ"} << TextEncoding::Utf8WithoutMark << QStringList{"ゲ"}
        << QStringLiteral("ゲ\r\n").toUtf8();
    if (platform::ansiCodePage() != 932)
        return;
    QTest::newRow("code page 932 whose names have record files")
        << QStringList{"莉絵", "Beta"} << TextEncoding::Ansi << QStringList{"莉絵"}
        << cp932(QStringLiteral("莉絵\r\nBeta\r\n"));
    // Its record file gone, the bytes would read as 今G: UTF-8 with its mark.
    QTest::newRow("code page 932 whose names have no record files")
        << QStringList{"莉絵"} << TextEncoding::Ansi << QStringList()
        << mark + QStringLiteral("莉絵\r\n").toUtf8();
    // Its bytes would read as 繧ｲ, whose record file is there.
    QTest::newRow("UTF-8 whose code page 932 reading has record files")
        << QStringList{"ゲ"} << TextEncoding::Utf8WithoutMark << QStringList{"繧ｲ"}
        << mark + QStringLiteral("ゲ\r\n").toUtf8();
}

// Whatever is written reads back as the same names, the data folder taken into account.
void TestFilesOnDisk::listWrittenReadsBackAlike()
{
    QFETCH(QStringList, entries);
    QFETCH(TextEncoding, encoding);
    QFETCH(QStringList, recordFiles);
    QFETCH(QByteArray, bytes);

    ListFolder folder(recordFiles);
    records::CharacterListFile list(entries, encoding);
    list.write(folder.listFile());
    QCOMPARE(readAll(folder.listFile()), bytes);
    QCOMPARE(records::readCharacterList(folder.listFile()).entries(), entries);
}

QTEST_GUILESS_MAIN(TestFilesOnDisk)
#include "tst_filesondisk.moc"
