// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// zzc-summary as benchmarks and acceptance checks call it: twelve labels in order, and the
// exit status telling how far it got.
class TestSummaryTool : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
};

void TestSummaryTool::runs_data()
{
    // Holds the content of the record file, not its name.
    QTest::addColumn<QByteArray>("file"); // "<none>": no such file
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");

    // Level 1 comes last in the file and without a final break, yet the output goes by level.
    // Levels without plays still print their names, each with an empty text.
    QTest::newRow("summary") << QByteArray(
                                    "1000000,1500,4\r\n1200000,-200,4\r\n1100001,900,4\r\n5,1,1")
                             << 0
                             << QByteArray("skil01\t5点 / 1回\ncoin01\t1コイン / 1回\n"
                                           "skil02\t\ncoin02\t\nskil03\t\ncoin03\t\n"
                                           "skil04\t1100000点 / 3回\ncoin04\t733コイン / 3回\n"
                                           "skil05\t\ncoin05\t\nskil06\t\ncoin06\t\n");
    // Status 1 means the summary broke off: the labels reached before the bad score are printed,
    // and the rest follow as empty ones.
    QTest::newRow("stops at level 2")
        << QByteArray("10,1,1\r\nx,2,2\r\n") << 1
        << QByteArray("skil01\t10点 / 1回\ncoin01\t1コイン / 1回\n"
                      "skil02\t\ncoin02\t\nskil03\t\ncoin03\t\n"
                      "skil04\t\ncoin04\t\nskil05\t\ncoin05\t\nskil06\t\ncoin06\t\n");
    QTest::newRow("missing file") << QByteArray("<none>") << 2 << QByteArray();
}

void TestSummaryTool::runs()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QByteArray, output);

    QTemporaryDir dir;
    const QString path = dir.filePath("records.csv");
    if (file != "<none>") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
#ifdef Q_OS_WIN
    output.replace("\n", "\r\n"); // standard output is a text stream there
#endif
    QProcess tool;
    tool.start(QStringLiteral(ZZC_SUMMARY_TOOL), {path});
    // Also false when the tool could not be started at all.
    QVERIFY(tool.waitForFinished());
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), status);
    QCOMPARE(tool.readAllStandardOutput(), output);
    const QByteArray errors = tool.readAllStandardError();
    // Errors are written exactly when the status is not 0.
    QCOMPARE(errors.isEmpty(), status == 0);
    if (status == 2)
        QVERIFY(errors.contains("records.csv"));
}

QTEST_GUILESS_MAIN(TestSummaryTool)
#include "tst_summarytool.moc"
