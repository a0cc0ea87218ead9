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

void TestStorage::paths()
{
    const auto paths = platform::ProgramPaths::forProgramFile("/opt/zzc/ZorpZorpCounter");
    QCOMPARE(paths.ListDir, QStringLiteral("/opt/zzc"));
    QCOMPARE(paths.Dir, QStringLiteral("/opt/zzc/data"));
    QCOMPARE(records::characterListPath(paths), QStringLiteral("/opt/zzc/List.ls"));
    QCOMPARE(records::recordFilePath(paths, QStringLiteral("ピカ")),
             QStringLiteral("/opt/zzc/data/ピカ.csv"));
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
    QTest::newRow("blanks around") << " Alpha "
                                   << "";
    QTest::newRow("dots inside") << "a..b"
                                 << "";
    QTest::newRow("three dots") << "..."
                                << "";
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << "";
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
    QTest::newRow("C1 control, first") << QStringLiteral("a\u0080") << bad;
    QTest::newRow("C1 control, last") << QStringLiteral("a\u009F") << bad;
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0") << "";
    // The record file's name and, beside it, the safe save's "<name>.csv.XXXXXX" must both
    // fit the 255 bytes of a file name: 244 bytes of name at most.
    const QString tooLong = QStringLiteral("キャラクター名が長すぎます");
    const QString kana81 = QString(81, QChar(u'あ')); // 243 bytes in UTF-8
    QTest::newRow("244 bytes") << kana81 + u'x' << "";
    QTest::newRow("245 bytes") << kana81 + QStringLiteral("xy") << tooLong;
    QTest::newRow("82 kana, 246 bytes") << kana81 + u'あ' << tooLong;
    QTest::newRow("300 kana") << QString(300, QChar(u'あ')) << tooLong;
    QTest::newRow("long and with a separator") << QString(300, QChar(u'あ')) + u'/' << bad;
}

void TestStorage::characterNames()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    const auto paths = platform::ProgramPaths::forProgramFile("/opt/zzc/ZorpZorpCounter");
    try {
        const QString path = records::recordFilePath(paths, name);
        QVERIFY2(refusal.isEmpty(), qPrintable(path));
        QCOMPARE(path, "/opt/zzc/data/" + name + ".csv");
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
