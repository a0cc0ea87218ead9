// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// A file's bytes as a test checks them, and a file written as a test's fixture.
namespace TestFiles {

// What a file that cannot be read gives: no file holds these bytes, so a missing file never
// passes for an empty one.
inline const QByteArray kMissing = QByteArrayLiteral("<missing>");

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : kMissing;
}

// Fails the calling test when the file cannot be written whole.
inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace TestFiles
