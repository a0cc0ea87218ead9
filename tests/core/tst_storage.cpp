#include "PlayRecord.h"
#include "StorageLayout.h"

#include <QTest>

// Where a character's records live, which names may become a file, and how a play becomes a
// record line.
class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void paths();
    void characterNames_data();
    void characterNames();
    void netCoins_data();
    void netCoins();
    void scores_data();
    void scores();
};

namespace {

// A program file where the system would put one, and its folder.
#ifdef Q_OS_WIN
const QString kProgramFile = QStringLiteral("C:/Zzc/ZorpZorpCounter.exe");
const QString kProgramFolder = QStringLiteral("C:/Zzc");
#else
const QString kProgramFile = QStringLiteral("/opt/zzc/ZorpZorpCounter");
const QString kProgramFolder = QStringLiteral("/opt/zzc");
#endif

} // namespace

void TestStorage::paths()
{
    const auto paths = platform::ProgramPaths::forProgramFile(kProgramFile);
    QCOMPARE(paths.ListDir, kProgramFolder);
    QCOMPARE(paths.Dir, kProgramFolder + "/data");
    QCOMPARE(records::characterListPath(paths), kProgramFolder + "/List.ls");
    QCOMPARE(records::recordFilePath(paths, QStringLiteral("ピカ")),
             kProgramFolder + QStringLiteral("/data/ピカ.csv"));
}

void TestStorage::characterNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    const QString empty = QStringLiteral("キャラクター名が入力されていません");
    const QString bad = QStringLiteral("キャラクター名に使えない文字が含まれています");
    QTest::newRow("plain") << "Alpha"
                           << "";
    QTest::newRow("japanese") << "ピカチュウ"
                              << "";
    QTest::newRow("blank before") << " Alpha"
                                  << "";
    QTest::newRow("ideographic blank after") << QStringLiteral("Alpha　") << "";
    QTest::newRow("dots inside") << "a..b"
                                 << "";
    QTest::newRow("dot first") << ".Alpha"
                               << "";
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << "";
    // Names that only look like a Windows device.
    QTest::newRow("device after a dot") << "a.CON"
                                        << "";
    QTest::newRow("device inside") << "CONSOLE"
                                   << "";
    QTest::newRow("port ten") << "COM10"
                              << "";
    QTest::newRow("port without number") << "LPT"
                                         << "";
    QTest::newRow("full-width device") << QStringLiteral("ＣＯＮ") << "";
    QTest::newRow("empty") << "" << empty;
    QTest::newRow("dot") << "." << bad;
    QTest::newRow("dot dot") << ".." << bad;
    QTest::newRow("slash") << "../List" << bad;
    QTest::newRow("absolute") << "/etc/passwd" << bad;
    QTest::newRow("backslash") << "..\\x" << bad;
    QTest::newRow("nul") << QString("a") + QChar(0) << bad;
    QTest::newRow("line feed") << "a\nb" << bad;
    QTest::newRow("unit separator") << "a\x1F" << bad;
    QTest::newRow("delete") << "a\x7F" << bad;
    // What a Windows file name cannot hold, refused everywhere as data folders move.
    for (const char *c : {"<", ">", ":", "\"", "|", "?", "*"})
        QTest::addRow("reserved %s", c) << QStringLiteral("a%1b").arg(QLatin1String(c)) << bad;
    QTest::newRow("stream") << "Alpha:Zone.Identifier" << bad;
    QTest::newRow("trailing dot") << "Alpha." << bad;
    QTest::newRow("trailing blank") << "Alpha " << bad;
    QTest::newRow("three dots") << "..." << bad;
    for (const char *device : {"CON", "prn", "Aux", "nul", "COM1", "com9", "LPT1", "lpt9", "COM0"})
        QTest::addRow("device %s", device) << QString::fromLatin1(device) << bad;
    QTest::newRow("device before an extension") << "NUL.txt" << bad;
    QTest::newRow("device before two extensions") << "con.tar.gz" << bad;
    QTest::newRow("device, blank, extension") << "LPT2 .x" << bad;
    QTest::newRow("device with superscript") << QStringLiteral("COM¹") << bad;
}

void TestStorage::characterNames()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    const auto paths = platform::ProgramPaths::forProgramFile(kProgramFile);
    try {
        const QString path = records::recordFilePath(paths, name);
        QVERIFY2(refusal.isEmpty(), qPrintable(path));
        QCOMPARE(path, kProgramFolder + "/data/" + name + ".csv");
    } catch (const records::CharacterNameRefused &refused) {
        QCOMPARE(refused.message(), refusal);
    }
}

void TestStorage::netCoins_data()
{
    QTest::addColumn<int>("coins");
    QTest::addColumn<QString>("ticked"); // one character per check box, 'x' ticked
    QTest::addColumn<qint64>("net");

    QTest::newRow("none") << 3000 << "......." << qint64(3000);
    QTest::newRow("time and 5 to 4") << 5000 << "...x.x." << qint64(2200);
    QTest::newRow("all seven") << 3000 << "xxxxxxx" << qint64(-4000);
    QTest::newRow("each cost") << 0 << "x.x.x.x" << qint64(-3700);
    QTest::newRow("smallest coins, all items")
        << int(INT32_MIN) << "xxxxxxx" << qint64(INT32_MIN) - 7000;
    QTest::newRow("largest coins") << int(INT32_MAX) << "x......" << qint64(INT32_MAX) - 500;
}

void TestStorage::netCoins()
{
    QFETCH(int, coins);
    QFETCH(QString, ticked);
    QFETCH(qint64, net);

    records::UsedItems used{};
    for (int i = 0; i < 7; ++i)
        used[i] = ticked[i] == u'x';
    QCOMPARE(records::netCoins(coins, used), net);
}

void TestStorage::scores_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("plain") << "120000" << true;
    QTest::newRow("leading zeros") << "0300" << true;
    QTest::newRow("blank before") << " 12" << true;
    QTest::newRow("exponent") << "1e5" << true;
    QTest::newRow("comma") << "1,500" << false;
    QTest::newRow("letters") << "12abc" << false;
    QTest::newRow("ideographic space") << QString::fromUtf8("　") << false;
}

void TestStorage::scores()
{
    QFETCH(QString, score);
    QFETCH(bool, accepted);

    QLocale::setDefault(QLocale::c());
    if (accepted) {
        records::checkScore(score);
        QCOMPARE(records::recordLine(score, -4000, "4"), score + ",-4000,4");
    } else {
        QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure, records::checkScore(score));
    }
}

QTEST_APPLESS_MAIN(TestStorage)
#include "tst_storage.moc"
