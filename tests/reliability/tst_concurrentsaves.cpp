// Two programs recording plays of one character at the same moment never lose one: two helper
// processes record through the real records::CharacterBook into one program folder, in a
// loop, and afterwards the record file holds every play once, each program's in its own order,
// byte for byte. Also where the two reach the folder through two mounts whose locks stay with
// each (bindfs), as two mounts of one share do: there plays can be lost, and what still holds
// is checked.
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kPlays = 150;

// A folder mounted a second time through bindfs, unmounted again when it goes.
class BindMount
{
public:
    static std::unique_ptr<BindMount> mount(const QString &folder, const QString &at,
                                            QString *whyNot)
    {
#ifdef Q_OS_LINUX
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
            *whyNot = QStringLiteral("bindfs is not installed");
            return {};
        }
        QDir().mkpath(at);
        QProcess bindfs;
        bindfs.start(QStringLiteral("bindfs"), {folder, at});
        if (!bindfs.waitForFinished() || bindfs.exitCode() != 0) {
            *whyNot = QStringLiteral("bindfs cannot mount here (it needs FUSE): ") +
                      QString::fromLocal8Bit(bindfs.readAllStandardError()).trimmed();
            return {};
        }
        return std::unique_ptr<BindMount>(new BindMount(at));
#else
        Q_UNUSED(folder);
        Q_UNUSED(at);
        *whyNot = QStringLiteral("bindfs is a Linux file system");
        return {};
#endif
    }
    ~BindMount()
    {
        QProcess::execute(QStringLiteral("fusermount"), {"-u", m_at});
    }

private:
    explicit BindMount(QString at) : m_at(std::move(at)) {}
    QString m_at;
};

QByteArray playLine(qint64 score)
{
    return QByteArray::number(score) + ",100,1\r\n";
}

} // namespace

class TestConcurrentSaves : public QObject
{
    Q_OBJECT

private slots:
    void twoProgramsOneCharacter_data();
    void twoProgramsOneCharacter();
};

void TestConcurrentSaves::twoProgramsOneCharacter_data()
{
    QTest::addColumn<QByteArray>("before"); // the record file; kMissing for none
    QTest::addColumn<bool>("twoMounts");

    const QByteArray withMark = QByteArray("\xEF\xBB\xBF") + "1000,500,1";
    QTest::newRow("a record file with a play") << QByteArray("1000,500,1\r\n") << false;
    QTest::newRow("no record file yet") << TestFiles::kMissing << false;
    QTest::newRow("UTF-8 with a mark, no final line break") << withMark << false;
    // Neither lock nor check reaches the other mount: a play can be lost there, but none is
    // ever doubled, cut or put out of order, and the file stays whole.
    QTest::newRow("two mounts whose locks stay with each, what still holds")
        << QByteArray("1000,500,1\r\n") << true;
}

void TestConcurrentSaves::twoProgramsOneCharacter()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, twoMounts);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("Zorp"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/data")));
    const QString recordFile = folder + QStringLiteral("/data/Alpha.csv");
    if (before != TestFiles::kMissing)
        TestFiles::writeAll(recordFile, before);

    // Each program's folder: the same one, or the same one through a mount of its own.
    QStringList folders{folder, folder};
    std::vector<std::unique_ptr<BindMount>> mounts;
    if (twoMounts) {
        QString whyNot;
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<BindMount> mount =
                BindMount::mount(folder, home.filePath(QStringLiteral("mount%1").arg(i)), &whyNot);
            if (!mount)
                QSKIP(qPrintable(whyNot));
            mounts.push_back(std::move(mount));
            folders[i] = home.filePath(QStringLiteral("mount%1").arg(i));
        }
    }

    const qint64 firsts[] = {100000, 200000};
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 2; ++i) {
        auto &helper = helpers.emplace_back(std::make_unique<QProcess>());
        helper->setProcessChannelMode(QProcess::MergedChannels);
        helper->start(QStringLiteral(ZZC_PLAY_HELPER),
                      {folders[i], QStringLiteral("Alpha"), QString::number(firsts[i]),
                       QString::number(kPlays)});
        QVERIFY(helper->waitForStarted());
    }
    // Both told at once: a write reaches a helper only while the test waits on that one.
    for (auto &helper : helpers) {
        helper->write("go\n");
        QVERIFY(helper->waitForBytesWritten());
    }
    for (auto &helper : helpers) {
        QVERIFY(helper->waitForFinished(300000));
        QVERIFY2(helper->exitStatus() == QProcess::NormalExit && helper->exitCode() == 0,
                 helper->readAll().constData());
    }
    mounts.clear();

    // The file as it was, then every play of each program once, in the order it recorded
    // them, the two programs' plays interleaved as they came.
    QByteArray bytes = TestFiles::readAll(recordFile);
    QByteArray kept = before == TestFiles::kMissing ? QByteArray() : before;
    if (!kept.isEmpty() && !kept.endsWith("\r\n"))
        kept += "\r\n";
    QVERIFY2(bytes.startsWith(kept), bytes.left(200).constData());
    QList<QByteArray> lines = bytes.mid(kept.size()).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QList<qint64> recorded[2];
    QByteArray rebuilt = kept;
    for (const QByteArray &line : std::as_const(lines)) {
        const qint64 score = line.left(line.indexOf(',')).toLongLong();
        recorded[score >= firsts[1] ? 1 : 0].append(score);
        rebuilt += playLine(score);
    }
    for (int i = 0; i < 2; ++i) {
        QList<qint64> expected(kPlays);
        std::iota(expected.begin(), expected.end(), firsts[i]);
        if (!twoMounts) {
            QVERIFY2(recorded[i] == expected,
                     qPrintable(QStringLiteral("program %1: %2 of %3 plays kept")
                                    .arg(i + 1)
                                    .arg(recorded[i].size())
                                    .arg(kPlays)));
            continue;
        }
        // Each play at most once and in its order: a part of the plays, none twice.
        QVERIFY(std::adjacent_find(recorded[i].begin(), recorded[i].end(),
                                   std::greater_equal<>()) == recorded[i].end());
        QVERIFY(std::all_of(recorded[i].begin(), recorded[i].end(), [&](qint64 score) {
            return score >= firsts[i] && score < firsts[i] + kPlays;
        }));
        qInfo("two mounts, program %d: %lld of %d plays kept", i + 1,
              static_cast<long long>(recorded[i].size()), kPlays);
    }
    // Byte for byte, the final line break included (none after the last play where the file
    // had none before: each play is added after a line break).
    if (!before.endsWith("\r\n") && before != TestFiles::kMissing)
        rebuilt.chop(2);
    QCOMPARE(bytes, rebuilt);
}

QTEST_GUILESS_MAIN(TestConcurrentSaves)
#include "tst_concurrentsaves.moc"
