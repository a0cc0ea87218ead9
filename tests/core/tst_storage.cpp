#include "RuleTables.h"
#include "platform/Convert.h"
#include "records/PlayRecord.h"
#include "records/StorageLayout.h"

#include <QTest>

// Where a character's records live, which names may become a file, and how a play becomes a
// record line.
class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void paths();
    void characterNames_data();
    void characterNames();
    void netCoins_data();
    void netCoins();
    void scores_data();
    void scores();

private:
    const QLocale m_defaultLocale;
};

// The score rows set the default locale; the rows after them get it back as it was.
void TestStorage::cleanup()
{
    QLocale::setDefault(m_defaultLocale);
}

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
    QTest::addColumn<QString>("refusal"); // empty: a path is made

    using RuleTables::Name;
    for (const RuleTables::NameRow &row : RuleTables::characterNames()) {
        const QString refusal = row.verdict == Name::Empty     ? RuleTables::kEmptyName
                                : row.verdict == Name::Refused ? RuleTables::kRefusedName
                                : row.verdict == Name::TooLong ? RuleTables::kNameTooLong
                                                               : QString();
        QTest::newRow(row.row) << row.name << refusal;
    }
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
        return;
    }
    QVERIFY(refusal.isEmpty());
}

void TestStorage::netCoins_data()
{
    QTest::addColumn<int>("coins");
    QTest::addColumn<QString>("ticked"); // one character per check box, 'x' ticked
    QTest::addColumn<qint64>("net");

    // The coins that convert; the conversion itself is checked with the bad input.
    for (const RuleTables::CoinRow &row : RuleTables::coins()) {
        if (row.net)
            QTest::newRow(row.row) << platform::StrToInt(row.coins) << row.ticked << *row.net;
    }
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

    for (const RuleTables::ScoreRow &row : RuleTables::scores())
        QTest::newRow(row.row) << row.score << row.accepted;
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
