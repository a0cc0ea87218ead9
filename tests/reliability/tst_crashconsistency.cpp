// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves the record file as the previous save left it or as the
// interrupted save meant it: never empty, truncated or a mix of the two.
#include "TestFiles.h"
#include "RecordTexts.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using TestFiles::readAll;

class TestCrashConsistency : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveACompleteFile();
};

namespace {

QByteArray bytesOf(qint64 k)
{
    return platform::encodeText(RecordTexts::text(k), platform::TextEncoding::Ansi).bytes;
}

// The highest save number the child reported as complete, or start when it reported none.
qint64 lastReported(QProcess &child, qint64 start)
{
    qint64 last = start;
    const QList<QByteArray> reports = child.readAllStandardOutput().split('\n');
    for (const QByteArray &report : reports) {
        bool ok = false;
        const qint64 k = report.toLongLong(&ok);
        if (ok)
            last = k;
    }
    return last;
}

} // namespace

void TestCrashConsistency::killedSavesLeaveACompleteFile()
{
    // Enough kills that some land in every step of a save (writing, syncing, renaming) and
    // some between the rename and the report, within a test run of some thirty seconds.
    constexpr int kKills = 250;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Alpha.csv"));
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write(bytesOf(0));
    seed.close();

    // The kill moments come from a seed; a failure prints it, and ZZC_CRASH_SEED=<seed> replays
    // the same moments.
    bool replay = false;
    const quint32 seedValue = qEnvironmentVariableIsSet("ZZC_CRASH_SEED")
                                  ? qgetenv("ZZC_CRASH_SEED").toUInt(&replay)
                                  : QRandomGenerator::global()->generate();
    if (qEnvironmentVariableIsSet("ZZC_CRASH_SEED"))
        QVERIFY2(replay, "ZZC_CRASH_SEED must be a number");
    QRandomGenerator random(seedValue);
    qInfo("random seed %u (replay with ZZC_CRASH_SEED=%u)", seedValue, seedValue);

    // Temporary files a killed save left behind: "Alpha.csv." and six characters.
    const QRegularExpression leftover(QStringLiteral("^Alpha\\.csv\\.[A-Za-z0-9]{6}$"));
    int killsWithNewLeftover = 0;
    int killsInsideSave = 0; // the file held the save that was never reported
    QStringList leftovers;
    qint64 onDisk = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.start(QStringLiteral(ZZC_SAVE_HELPER),
                    {QStringLiteral("loop"), path, QString::number(onDisk)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Once the first save is reported the child does nothing but save, so the kill comes
        // at a random moment of some later save.
        QVERIFY(child.waitForReadyRead(30000));
        // Up to 40 ms: longer than one save of these texts, so any moment of a save is hit.
        QThread::usleep(random.bounded(40000));
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const qint64 last = lastReported(child, onDisk);
        const QByteArray bytes = readAll(path);
        if (bytes == bytesOf(last)) {
            onDisk = last;
        } else if (bytes == bytesOf(last + 1)) {
            onDisk = last + 1;
            ++killsInsideSave;
        } else {
            QFAIL(qPrintable(QStringLiteral("kill %1: %2 bytes on disk, neither save %3 (%4 "
                                            "bytes) nor save %5 (%6 bytes)")
                                 .arg(kill)
                                 .arg(bytes.size())
                                 .arg(last)
                                 .arg(bytesOf(last).size())
                                 .arg(last + 1)
                                 .arg(bytesOf(last + 1).size())));
        }

        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        bool newLeftover = false;
        for (const QString &name : names) {
            if (name == u"Alpha.csv")
                continue;
            QVERIFY2(leftover.match(name).hasMatch(), qPrintable(name));
            if (!leftovers.contains(name)) {
                leftovers.append(name);
                newLeftover = true;
            }
        }
        killsWithNewLeftover += newLeftover ? 1 : 0;
    }

    // A leftover can never be read as data: record files are found by "<name>.csv" and the
    // character list by its exact name, and a leftover ends in six random characters.
    for (const QString &name : std::as_const(leftovers)) {
        QVERIFY(!name.endsWith(QStringLiteral(".csv")));
        QVERIFY(name != QStringLiteral("List.ls"));
    }
    qInfo("%d kills, last save %lld, %d kills landed after the rename and before the report, "
          "%d kills left a temporary file (%lld files beside the record file)",
          kKills, onDisk, killsInsideSave, killsWithNewLeftover,
          static_cast<long long>(leftovers.size()));
    QVERIFY(onDisk > 0);
}

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "tst_crashconsistency.moc"
