// SPDX-License-Identifier: GPL-3.0-or-later
// The trends windows as a module of their own, loaded the first time they are asked for, in a
// program that does not link them: a module that is missing, is no library or is another
// library is refused with its file and the reason, and the program can still load the real one
// afterwards; the real one opens a trends window over its record file.

#include "platform/Failure.h"
#include "windows/TrendWindowsDoor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestTrendModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unusableModuleIsRefused_data();
    void unusableModuleIsRefused();
    void moduleOpensTheTrendsWindow();

private:
    QTemporaryDir m_folder;
    QWidget m_mainWindow;
};

void TestTrendModule::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The module is found beside the program, never in the working folder.
    QCOMPARE(
        trendModulePath(),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zzc-trends.so")));
}

void TestTrendModule::unusableModuleIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is not there
    QTest::addColumn<QString>("reason");     // empty: the loader's own reason, not checked
    QTest::newRow("missing") << QStringLiteral("zzc-trends.so") << QByteArray()
                             << QStringLiteral("ファイルまたはフォルダーが存在しません。");
    QTest::newRow("not a library")
        << QStringLiteral("zzc-trends.so") << QByteArray("not a library\n") << QString();
    QTest::newRow("another library")
        << QStringLiteral(ZZC_OTHER_LIBRARY) << QByteArray()
        << QStringLiteral("このプログラムの推移グラフのモジュールではありません。");
}

void TestTrendModule::unusableModuleIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const QString path = QDir::isAbsolutePath(file) ? file : m_folder.filePath(file);
    if (!content.isEmpty()) {
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly));
        QCOMPARE(written.write(content), content.size());
    }
    const QString sentence =
        QStringLiteral("推移グラフのモジュール \"%1\" を読み込めません。").arg(path);
    try {
        loadTrendWindows(&m_mainWindow, path);
        QFAIL("the module was taken");
    } catch (const platform::Failure &failure) {
        QVERIFY2(failure.message().startsWith(sentence), qPrintable(failure.message()));
        const QString given = failure.message().mid(sentence.size());
        if (reason.isEmpty())
            QVERIFY2(!given.isEmpty(), "no reason given");
        else
            QCOMPARE(given, reason);
    }
    QFile::remove(m_folder.filePath(QStringLiteral("zzc-trends.so")));
}

void TestTrendModule::moduleOpensTheTrendsWindow()
{
    const QString recordFile = m_folder.filePath(QStringLiteral("ソラ.csv"));
    QFile record(recordFile);
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("120000,3000,4\r\n");
    record.close();

    std::unique_ptr<TrendWindows> trends;
    try {
        trends = loadTrendWindows(&m_mainWindow, QStringLiteral(ZZC_TRENDS_MODULE_FILE));
        trends->open(QStringLiteral("ソラ"), recordFile);
    } catch (const platform::Failure &failure) {
        QFAIL(qPrintable(failure.message()));
    }
    QWidget *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("TrendWindow") && widget->isVisible())
            shown = widget;
    }
    QVERIFY(shown);
    // Once loaded, the module answers every later call, wherever it was looked for.
    QVERIFY(loadTrendWindows(&m_mainWindow, m_folder.filePath(QStringLiteral("none.so"))));
    delete shown;
}

QTEST_MAIN(TestTrendModule)
#include "tst_trendmodule.moc"
