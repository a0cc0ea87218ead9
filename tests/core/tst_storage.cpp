// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/StorageLayout.h"

#include <QTest>

// Where a character's records live. Which names may become a record file is checked where the
// file is saved (tst_badinput), with the rules every level shares.
class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void paths();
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
    const auto paths = records::programPathsFor(kProgramFile);
    QCOMPARE(paths.ListDir, kProgramFolder);
    QCOMPARE(paths.Dir, kProgramFolder + "/data");
    QCOMPARE(records::characterListPath(paths), kProgramFolder + "/List.ls");
    QCOMPARE(records::recordFilePath(paths, QStringLiteral("ピカ")),
             kProgramFolder + QStringLiteral("/data/ピカ.csv"));
    // The lock files are shared with every other copy of the program on the folder, whatever
    // its version: a second start, or a save of the same record file, finds them by name.
    QCOMPARE(records::programLockFile(paths.ListDir), kProgramFolder + "/.List.ls.lock");
    QCOMPARE(records::lockFileFor(records::recordFilePath(paths, QStringLiteral("ピカ"))),
             kProgramFolder + QStringLiteral("/data/.ピカ.csv.lock"));
}

QTEST_APPLESS_MAIN(TestStorage)
#include "tst_storage.moc"
