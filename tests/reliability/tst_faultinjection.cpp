// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a record file or the character list when the disk, the file system or the user's
// own changes get in the way: the save fails with a message naming the file and the reason,
// and the previous file stays byte for byte.
#include "RecordTexts.h"
#include "TestFiles.h"
#include "platform/Failure.h"
#include "platform/LineList.h"
#include "platform/TextEncoding.h"
#include "records/CharacterListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using TestFiles::readAll;
using TestFiles::writeAll;

// Saves a replacement text over a known old file under many kinds of failure and checks the error,
// the bytes left behind and the absence of stray files. Faults that must affect a whole process,
// such as a preloaded library or a file size limit, run in a helper program whose exit code and
// output are examined. Refused targets and links are tried in this process through save(), where a
// platform::FileFailure is caught. Both ways handle two kinds, "lines" for record lines and
// "entries" for the character list, and init() gives every test row a fresh folder.
class TestFaultInjection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void injectedFault_data();
    void injectedFault();
    void fileSizeSignalLeavesOldFile();
    void folderSyncFailsAfterRename_data();
    void folderSyncFailsAfterRename();

    void refusedTarget_data();
    void refusedTarget();
    void linkIsFollowed_data();
    void linkIsFollowed();

private:
    QString runHelper(const QString &kind, const QString &path, const QStringList &options,
                      const QProcessEnvironment &environment, int *exitCode,
                      QProcess::ExitStatus *status = nullptr);

    // Owns the folder of the current row; QTemporaryDir deletes it with its contents when replaced
    // or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The third line starts with bytes outside ASCII, so the comparison also notices a file that was
// read and written back in another encoding.
const QByteArray kOldBytes =
    "1000000,1500,3\r\n1200000,-200,3\r\n\x83\x41\x83\x8B\x83\x74\x83\x40,0,1\r\n";

// Everything in the folder but the named files: what a failed save left behind.
QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    // Hidden entries are listed because a temporary file may start with a dot, and System adds
    // links that point to nothing.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    // Expected names that are absent go unnoticed: the result tells of extra entries alone, and
    // callers check the target separately.
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

// The state of the target and its folder that refusedTarget() sets up before saving.
enum class Situation
{
    ReadOnlyFile,
    ReadOnlyFolder,
    MissingFolder,
    FolderIsAFile,
    TargetIsAFolder
};

// Saves through a line list or the character list file, as the record file or the character list.
void save(const QString &kind, const QString &path)
{
    // Both branches save the same text, so the tests can expect the same result for either kind.
    // Any kind but "lines" takes the character list.
    if (kind == u"lines") {
        platform::LineList lines;
        lines.setText(RecordTexts::replacement());
        lines.saveToFile(path);
    } else {
        records::CharacterListFile(platform::splitLines(RecordTexts::replacement())).write(path);
    }
}

} // namespace

void TestFaultInjection::init()
{
    // Qt Test calls init() before each data row, so modes, links and leftovers of one row cannot
    // reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs one save in a child process and returns its standard output, where the helper reports a
// failed save. The exit code goes to exitCode, which must not be null; status may be null.
QString TestFaultInjection::runHelper(const QString &kind, const QString &path,
                                      const QStringList &options,
                                      const QProcessEnvironment &environment, int *exitCode,
                                      QProcess::ExitStatus *status)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ZZC_SAVE_HELPER), QStringList{kind, path} + options);
    // After 60 seconds the child is killed, so a hanging save cannot block the whole run.
    if (!child.waitForFinished(60000))
        child.kill();
    *exitCode = child.exitCode();
    if (status)
        *status = child.exitStatus();
    return QString::fromUtf8(child.readAllStandardOutput());
}

void TestFaultInjection::injectedFault_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");

    const QString full = QStringLiteral("ディスクの空き容量が足りません。");
    const QString io = QStringLiteral("入出力エラーが発生しました。");
    const QString tooLarge = QStringLiteral("ファイルが大きすぎます。");
    // Two kinds, each with and without an old file, times four faults give 16 rows, such as "disk
    // full, lines, new file".
    for (const char *kindName : {"lines", "entries"}) {
        const QString kind = QString::fromLatin1(kindName);
        for (const bool exists : {true, false}) {
            const QByteArray name = kind.toLatin1() + (exists ? ", file exists" : ", new file");
            QTest::addRow("disk full, %s", name.constData()) << kind << exists << "write" << full;
            QTest::addRow("fsync fails, %s", name.constData()) << kind << exists << "fsync" << io;
            QTest::addRow("rename fails, %s", name.constData()) << kind << exists << "rename" << io;
            QTest::addRow("file size limit, %s", name.constData())
                << kind << exists << "fsize" << tooLarge;
        }
    }
}

void TestFaultInjection::injectedFault()
{
    QFETCH(QString, kind);
    QFETCH(bool, fileExists);
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    const QString name = kind == u"lines" ? QStringLiteral("Alpha.csv") : QStringLiteral("List.ls");
    const QString path = m_dir->filePath(name);
    if (fileExists)
        writeAll(path, kOldBytes);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList options;
    // The size limit is set by the helper itself and needs no shim. With the signal ignored, the
    // write that passes the limit returns an error the program can report;
    // fileSizeSignalLeavesOldFile() covers the signal itself.
    if (fault == u"fsize") {
        options << QStringLiteral("--fsize") << QStringLiteral("4096")
                << QStringLiteral("--ignore-sigxfsz");
    } else {
        // Set in the child's environment alone, so the test process keeps working normally.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZZC_FAULT_SHIM));
        environment.insert(QStringLiteral("ZZC_FAULT"), fault);
        // The slash at the end confines the fault to what lies inside the folder;
        // folderSyncFailsAfterRename() leaves it out to reach the folder itself.
        environment.insert(QStringLiteral("ZZC_FAULT_DIR"), m_dir->path() + u'/');
        // A sanitizer runtime wants to be the first library; the shim comes before it here.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        // Options are separated by colons: "a=1" becomes "a=1:verify_asan_link_order=0", and an
        // empty value gets no leading colon.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    }

    int exitCode = -1;
    const QString message = runHelper(kind, path, options, environment, &exitCode);
    // 3 is the helper's code for a save that failed with a message, as against 0 for success, so a
    // crash does not pass for a handled failure.
    QCOMPARE(exitCode, 3);
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));

    // A new file must not appear at all, not even empty or partly written.
    if (fileExists)
        QCOMPARE(readAll(path), kOldBytes);
    else
        QVERIFY(!QFileInfo::exists(path));
    // The temporary file of the failed save has to be gone as well.
    QCOMPARE(strayFiles(m_dir->path(), {name}), QStringList());
}

// Without a handler for SIGXFSZ the system ends the process in the middle of the write.
void TestFaultInjection::fileSizeSignalLeavesOldFile()
{
    const QString path = m_dir->filePath(QStringLiteral("Alpha.csv"));
    writeAll(path, kOldBytes);
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
    // No --ignore-sigxfsz here, so the signal takes its default action and ends the helper.
    runHelper(QStringLiteral("lines"), path, {QStringLiteral("--fsize"), QStringLiteral("4096")},
              QProcessEnvironment::systemEnvironment(), &exitCode, &status);
    // QProcess reports death by a signal as CrashExit. Stray files are not checked, because a
    // killed process cannot clean up after itself.
    QCOMPARE(status, QProcess::CrashExit);
    QCOMPARE(readAll(path), kOldBytes);
}

void TestFaultInjection::folderSyncFailsAfterRename_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileExists");
    for (const char *kind : {"lines", "entries"}) {
        QTest::addRow("%s, file exists", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s, new file", kind) << QString::fromLatin1(kind) << false;
    }
}

// Once the new file has been renamed into place the save has happened: a folder that cannot be
// synced afterwards is noted on standard error, and the save succeeds.
void TestFaultInjection::folderSyncFailsAfterRename()
{
    QFETCH(QString, kind);
    QFETCH(bool, fileExists);

    const QString name = kind == u"lines" ? QStringLiteral("Alpha.csv") : QStringLiteral("List.ls");
    const QString path = m_dir->filePath(name);
    if (fileExists)
        writeAll(path, kOldBytes);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZZC_FAULT_SHIM));
    environment.insert(QStringLiteral("ZZC_FAULT"), QStringLiteral("dirsync"));
    // The folder itself, not only what lies in it.
    environment.insert(QStringLiteral("ZZC_FAULT_DIR"), m_dir->path());
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");

    // Started directly and not through runHelper(), which returns standard output only; the
    // warning is on standard error.
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ZZC_SAVE_HELPER), QStringList{kind, path});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    // Standard output carries failures, so it must stay empty for a save that succeeded.
    QCOMPARE(child.readAllStandardOutput(), QByteArray());
    const QString warning = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(warning.contains(QDir::toNativeSeparators(path)) &&
                 warning.contains(QStringLiteral("could not be synced")),
             qPrintable(warning));

    // The new content must be in place, also where an old file existed: after the rename there is
    // no way back to the old bytes.
    QCOMPARE(readAll(path),
             platform::encodeText(RecordTexts::replacement(), platform::TextEncoding::Ansi).bytes);
    QCOMPARE(strayFiles(m_dir->path(), {name}), QStringList());
}

void TestFaultInjection::refusedTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<QString>("reason");

    // Five situations, each added for both kinds, give 10 rows. The reasons are parts of messages;
    // "が存在しません。", for one, is the end of a sentence that begins with what is absent.
    const struct
    {
        const char *name;
        Situation situation;
        QString reason;
    } rows[] = {
        {"file mode 0444", Situation::ReadOnlyFile, QStringLiteral("ファイルが読み取り専用です。")},
        {"folder mode 0555", Situation::ReadOnlyFolder,
         QStringLiteral("フォルダーが読み取り専用です。")},
        {"missing folder", Situation::MissingFolder, QStringLiteral("が存在しません。")},
        {"folder replaced by a file", Situation::FolderIsAFile,
         QStringLiteral("はフォルダーではありません。")},
        {"target is a folder", Situation::TargetIsAFolder,
         QStringLiteral("通常のファイルではありません。")},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s, record lines", row.name)
            << QStringLiteral("lines") << row.situation << row.reason;
        QTest::addRow("%s, character list", row.name)
            << QStringLiteral("entries") << row.situation << row.reason;
    }
}

// These hold for root too: root passes every access() check, so the mode bits are what count.
void TestFaultInjection::refusedTarget()
{
    QFETCH(QString, kind);
    QFETCH(Situation, situation);
    QFETCH(QString, reason);

    // A folder inside the temporary one, so that its mode can be changed or the folder replaced
    // while the outer one stays writable.
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    const QString path = folder + QStringLiteral("/Alpha.csv");
    QVERIFY(QDir().mkdir(folder));
    writeAll(path, kOldBytes);
    switch (situation) {
    case Situation::ReadOnlyFile:
        // Renaming a new file over an old one needs rights on the folder and not on the file, so
        // the system alone would let a read-only file be replaced. The save has to look at the
        // file's mode itself.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        break;
    case Situation::ReadOnlyFolder:
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        break;
    case Situation::MissingFolder:
        QVERIFY(QDir(folder).removeRecursively());
        break;
    case Situation::FolderIsAFile:
        QVERIFY(QDir(folder).removeRecursively());
        // The file now standing where the folder was gets known bytes, so the check after the save
        // can tell that it was left alone.
        writeAll(folder, kOldBytes);
        break;
    case Situation::TargetIsAFolder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        break;
    }

    try {
        save(kind, path);
        // Reached only if save() returns normally; QFAIL then ends the test as failed.
        QFAIL("the save did not fail");
    } catch (const platform::FileFailure &failure) {
        // The message has to name the target as the user knows it, not a temporary file.
        QVERIFY2(failure.message().contains(QDir::toNativeSeparators(path)),
                 qPrintable(failure.message()));
        QVERIFY2(failure.message().contains(reason), qPrintable(failure.message()));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    switch (situation) {
    case Situation::ReadOnlyFile:
    case Situation::ReadOnlyFolder:
        QCOMPARE(readAll(path), kOldBytes);
        QCOMPARE(strayFiles(folder, {QStringLiteral("Alpha.csv")}), QStringList());
        break;
    case Situation::MissingFolder:
        // The save must not create the folder on its own.
        QVERIFY(!QFileInfo::exists(folder));
        break;
    case Situation::FolderIsAFile:
        QCOMPARE(readAll(folder), kOldBytes);
        break;
    case Situation::TargetIsAFolder:
        // The folder in the target's place is neither removed nor replaced by a file.
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(strayFiles(folder, {QStringLiteral("Alpha.csv")}), QStringList());
        break;
    }
}

void TestFaultInjection::linkIsFollowed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("hops");          // links before the file
    QTest::addColumn<bool>("targetExists"); // whether the last link points to a file
    for (const char *kind : {"lines", "entries"}) {
        QTest::addRow("%s, link to a file", kind) << QString::fromLatin1(kind) << 1 << true;
        QTest::addRow("%s, link to a link to a file", kind)
            << QString::fromLatin1(kind) << 2 << true;
        QTest::addRow("%s, link to nothing", kind) << QString::fromLatin1(kind) << 1 << false;
        QTest::addRow("%s, link to a link to nothing", kind)
            << QString::fromLatin1(kind) << 2 << false;
    }
}

// A link the user made, say to keep a record file in another folder, is written through: the
// file it points to gets the new content and the link stays a link. A link to nothing may
// point anywhere, outside the program folder too: it is refused and nothing is created.
void TestFaultInjection::linkIsFollowed()
{
    QFETCH(QString, kind);
    QFETCH(int, hops);
    QFETCH(bool, targetExists);

    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    const QString target = elsewhere + QStringLiteral("/Alpha.csv");
    const QString link = m_dir->filePath(QStringLiteral("Alpha.csv"));
    if (targetExists)
        writeAll(target, kOldBytes);
    QString pointsTo = target;
    // With two hops the loop runs once and makes link2 point to the target; the link saved through
    // then points to link2. With one hop it doesn't run and the link points to the target
    // directly.
    for (int hop = hops; hop > 1; --hop) {
        const QString between = elsewhere + QStringLiteral("/link%1").arg(hop);
        // A link can be made to a path that does not exist, which is how the rows without a target
        // work.
        QVERIFY(QFile::link(pointsTo, between));
        pointsTo = between;
    }
    QVERIFY(QFile::link(pointsTo, link));

    if (targetExists) {
        save(kind, link);
        platform::LineList reloaded;
        // Loaded from the target and not through the link, which proves that the text arrived in
        // the other folder.
        reloaded.loadFromFile(target);
        QCOMPARE(reloaded.text(), RecordTexts::replacement());
    } else {
        try {
            save(kind, link);
            QFAIL("saved through a link to nothing");
        } catch (const platform::FileFailure &failure) {
            // Compared as a whole: the message names the link the user sees, not the path it leads
            // to.
            QCOMPARE(failure.message(),
                     QStringLiteral(
                         "ファイル \"%1\" を保存できません。リンク先のファイルが存在しません。")
                         .arg(QDir::toNativeSeparators(link)));
        }
        QVERIFY(!QFileInfo::exists(target));
    }
    // Renaming a new file over the link would have left a plain file here and the target
    // unchanged.
    QVERIFY(QFileInfo(link).isSymLink());
    // symLinkTarget() gives the next step and not the end of the chain, so with two hops this is
    // link2.
    QCOMPARE(QFileInfo(link).symLinkTarget(), pointsTo);
    // Alpha.csv is listed even where the target is absent, as strayFiles() ignores expected names
    // it does not find. The folder searched is the target's, where a temporary file for it could
    // be left.
    QStringList expected{QStringLiteral("Alpha.csv")};
    for (int hop = hops; hop > 1; --hop)
        expected << QStringLiteral("link%1").arg(hop);
    QCOMPARE(strayFiles(elsewhere, expected), QStringList());
}

// No windows are involved, so a QCoreApplication is enough for the files and child processes used
// here.
QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_faultinjection.moc"
