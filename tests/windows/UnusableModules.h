// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The modules that must be refused, for the data table of a test of the module of a part
// (as the user reads it: "推移グラフ") whose file is fileName: a file of that name
// missing, one that is no library, and another library.
inline void addUnusableModules(const QString &fileName, const QString &part)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is not there
    QTest::addColumn<QString>("reason");     // empty: the loader's own reason, not checked
    QTest::newRow("missing") << fileName << QByteArray()
                             << QStringLiteral("ファイルまたはフォルダーが存在しません。");
    QTest::newRow("not a library") << fileName << QByteArray("not a library\n") << QString();
    QTest::newRow("another library")
        << QStringLiteral(ZZC_OTHER_LIBRARY) << QByteArray()
        << QStringLiteral("このプログラムの%1のモジュールではありません。").arg(part);
}

// Puts the row's module in the folder (another library stays where it is) and checks that load,
// given its path, refuses it, naming the part, the file and the row's reason.
inline void checkUnusableModuleRefused(const QTemporaryDir &folder, const QString &part,
                                       const std::function<void(const QString &path)> &load)
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const QString path = QDir::isAbsolutePath(file) ? file : folder.filePath(file);
    if (!content.isEmpty()) {
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly));
        QCOMPARE(written.write(content), content.size());
    }
    const QString sentence =
        QStringLiteral("%1のモジュール \"%2\" を読み込めません。").arg(part, path);
    try {
        load(path);
        QFAIL("the module was taken");
    } catch (const platform::Failure &failure) {
        QVERIFY2(failure.message().startsWith(sentence), qPrintable(failure.message()));
        const QString given = failure.message().mid(sentence.size());
        if (reason.isEmpty())
            QVERIFY2(!given.isEmpty(), "no reason given");
        else
            QCOMPARE(given, reason);
    }
    if (!content.isEmpty())
        QFile::remove(path);
}
