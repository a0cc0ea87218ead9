// SPDX-License-Identifier: GPL-3.0-or-later
// The trends windows as a module of their own, loaded the first time they are asked for, in a
// program that does not link them: a module that is missing, is no library or is another
// library is refused with its file and the reason, and the program can still load the real one
// afterwards; the real one opens a trends window over its record file.

#include "UnusableModules.h"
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
    addUnusableModules(QStringLiteral("zzc-trends.so"), QStringLiteral("推移グラフ"));
}

void TestTrendModule::unusableModuleIsRefused()
{
    checkUnusableModuleRefused(m_folder, QStringLiteral("推移グラフ"), [this](const QString &path) {
        loadTrendWindows(&m_mainWindow, path);
    });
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
        trends = loadTrendWindows(&m_mainWindow, QStringLiteral(ZZC_MODULE_FILE));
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
