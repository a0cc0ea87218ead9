// SPDX-License-Identifier: GPL-3.0-or-later
// One running program per program folder: the real program runs in a child process on a folder
// of its own, and a second start on that folder (made here, through the same start code) must
// change no file, tell the user and end. Only a program running now keeps another from
// starting: a lock file left by a killed program, one naming another program, another machine
// or no one, and one on a full disk do not. Whatever else sits at the lock file's path, the
// start neither hangs nor says "already running": it names the file in the error box and runs.
// A folder where no lock can be made starts as before. The lock file replaced, moved away or
// deleted while the program runs, as sync tools and backups do, keeps a second start out all
// the same (on Windows it cannot be replaced at all); so does the program folder renamed, whose
// lock goes with it, while a copy put where it was is a folder of its own.
#include "WindowsFixture.h"

#include "platform/lock/ProgramLock.h"
#include "records/StorageLayout.h"
#include "windows/SingleProgram.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

using State = platform::ProgramLock::State;

// What sits at the lock file's path before the start.
enum class OddFile
{
    Fifo,
    LinkToDevice,
    LinkToNowhere,
    Folder,
    NoAccess,   // a file the user may neither read nor write
    HeldOpenBy, // a file another program holds open without sharing it (Windows)
};
Q_DECLARE_METATYPE(OddFile)

// What sync tools, backups and people do to the lock file of a running program.
enum class TakenAway
{
    RenamedOver, // a new file written beside it and renamed over it (rsync, Syncthing)
    MovedAway,   // renamed to another name
    Deleted,
};
Q_DECLARE_METATYPE(TakenAway)

class TestSingleProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondStartChangesNothing();
    void killedProgramStartsAgain_data();
    void killedProgramStartsAgain();
    void startsOverALeftLock_data();
    void startsOverALeftLock();
    void oddLockFile_data();
    void oddLockFile();
    void fullDisk();
    void twoFoldersSideBySide();
    void readOnlyFolderStartsAsBefore();
    void lockFileTakenAway_data();
    void lockFileTakenAway();
    void folderRenamed_data();
    void folderRenamed();

private:
    // Starts the real program in the folder; it is killed at the end of the test.
    QProcess *startProgram(const QString &folder, const QStringList &wrapper = {});
    // Waits until the program holds the folder's lock and answers a later start.
    static bool waitUntilRunning(const QString &folder, const QProcess &program);
    // Kills the program with no chance to clean up (SIGKILL, or TerminateProcess on Windows),
    // and the one a wrapper started; returns when it is gone.
    static bool killProgram(QProcess &program);
    QString copyProgramInto(const QString &folder) const;
    QMap<QString, QByteArray> snapshot(const QString &folder) const;
    // The second start, made here through the program's own start code, is refused.
    void verifySecondStartRefused(const QString &folder);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    // Mount points of the file systems a test mounted, unmounted after its programs ended.
    std::vector<std::unique_ptr<QTemporaryDir>> m_mounts;
    // Folders that hold the program folders a test renames, removed after its programs ended.
    std::vector<std::unique_ptr<QTemporaryDir>> m_places;
};

namespace {

const QByteArray kList = "a\r\nb\r\n";
const QByteArray kRecordsA = "1000,500,1\r\n";
const QString kAlreadyRunning = QStringLiteral("Zorp Zorp Counter はすでに起動しています");

constexpr bool isWindows()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

bool isRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

QString lockName()
{
    return QStringLiteral(".List.ls.lock");
}

// The process id at the start of the lock file; 0 when it holds none.
qint64 lockOwner(const QString &folder)
{
    QFile file(records::programLockFile(folder));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = file.read(32);
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    return line.left(digits).toLongLong();
}

void setAge(const QString &path, int seconds)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                             QFileDevice::FileModificationTime));
}

// Runs the program as the user nobody (for root, which reads and writes every file).
QStringList asNobody()
{
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
            QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
}

// Runs the program as the first process of a PID namespace of its own, with its own /proc:
// every start there gets the same process id, as in a container, Flatpak or firejail. Empty
// where the system does not allow one.
QStringList inOwnPidNamespace()
{
    QStringList wrapper{QStringLiteral("unshare")};
    if (!isRoot())
        wrapper << QStringLiteral("--user") << QStringLiteral("--map-root-user");
    wrapper << QStringLiteral("--pid") << QStringLiteral("--fork") << QStringLiteral("--mount-proc")
            << QStringLiteral("--kill-child");
    QProcess probe;
    probe.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return {};
    return wrapper;
}

// The sentence the error box shows for what sits at the lock file's path.
QString unusableLockFile(const QString &folder, const QString &reason)
{
    return QStringLiteral("ロックファイル \"%1\" を使えません。%2"
                          "二重起動を防げないまま起動します。"
                          "このファイルを削除すると、次の起動から二重起動を防げます。")
        .arg(QDir::toNativeSeparators(records::programLockFile(folder)), reason);
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// What the entry at the path is, without following a link.
QString entryKind(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
#ifndef Q_OS_WIN
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
        return QStringLiteral("FIFO");
#endif
    if (info.isDir())
        return QStringLiteral("folder");
    if (info.isFile())
        return QStringLiteral("file, mode %1").arg(int(info.permissions()), 0, 16);
    return QStringLiteral("nothing");
}

} // namespace

void TestSingleProgram::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_folder->write(QStringLiteral("List.ls"), kList);
    m_folder->write(QStringLiteral("data/a.csv"), kRecordsA);
    copyProgramInto(m_folder->path(QString()));
}

void TestSingleProgram::cleanup()
{
    for (const std::unique_ptr<QProcess> &program : m_programs)
        killProgram(*program);
    m_programs.clear();
    for (const std::unique_ptr<QTemporaryDir> &mount : m_mounts)
        QProcess::execute(QStringLiteral("umount"), {mount->path()});
    m_mounts.clear();
    m_places.clear();
    m_dialogs.reset();
    QFile::setPermissions(m_folder->path(QString()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_folder.reset();
}

QString TestSingleProgram::copyProgramInto(const QString &folder) const
{
    // The program finds its folder from its own file, so it has to lie there (a link would be
    // followed back to the build folder).
    QString program = QDir(folder).filePath(QFileInfo(QStringLiteral(ZZC_PROGRAM)).fileName());
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral(ZZC_PROGRAM), program))
        qFatal("cannot copy the program into %s", qPrintable(folder));
    return program;
}

QProcess *TestSingleProgram::startProgram(const QString &folder, const QStringList &wrapper)
{
    QProcess *program = m_programs.emplace_back(std::make_unique<QProcess>()).get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#ifdef Q_OS_WIN
    // The copy finds its DLLs and plugins where the build keeps them, not beside it.
    const QString built = QDir::toNativeSeparators(QFileInfo(QStringLiteral(ZZC_PROGRAM)).path());
    environment.insert(QStringLiteral("PATH"),
                       built + u';' + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), built);
#endif
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString file = copyProgramInto(folder);
    if (wrapper.isEmpty())
        program->start(file, {});
    else
        program->start(wrapper.first(), wrapper.mid(1) + QStringList{file});
    if (!program->waitForStarted())
        qFatal("the program did not start");
    return program;
}

bool TestSingleProgram::waitUntilRunning(const QString &folder, const QProcess &program)
{
    // Generous: under Wine, with other test programs starting beside it, a start can take half
    // a minute; a program that runs is seen at once.
    QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        // Offscreen, the program shows no window on Windows to bring to the front: there the
        // process id it writes into its lock tells that it runs. Elsewhere it answers a later
        // start only while it holds the lock (the id in the file may be one of another PID
        // namespace's, or missing on a full disk).
        if (isWindows()
                ? lockOwner(folder) == program.processId()
                : platform::ProgramLock(folder, records::programLockFileName()).askRunningToRaise())
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool TestSingleProgram::killProgram(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return true;
#ifndef Q_OS_WIN
    // A wrapper (unshare, setpriv) may have forked the program: kill that child first, so
    // that once the wrapper has ended, it has reaped the program and the program is gone.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(program.processId()));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (const pid_t pid = pid_t(child.trimmed().toLongLong()); pid > 0)
                ::kill(pid, SIGKILL);
        }
    }
#endif
    program.kill();
    return program.waitForFinished();
}

// Every entry of the folder, hidden ones too, with its bytes and modification time.
QMap<QString, QByteArray> TestSingleProgram::snapshot(const QString &folder) const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QByteArray state = info.lastModified().toString(Qt::ISODateWithMs).toLatin1();
        if (info.isFile() && info.fileName() != QFileInfo(QStringLiteral(ZZC_PROGRAM)).fileName()) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                state += ' ' + file.readAll();
        }
        files.insert(QDir(folder).relativeFilePath(info.filePath()), state);
    }
    return files;
}

void TestSingleProgram::verifySecondStartRefused(const QString &folder)
{
    platform::ProgramLock lock(folder, records::programLockFileName());
    QVERIFY(!startAsOnlyProgram(lock));
    QCOMPARE(lock.state(), State::HeldByAnother);
    QCOMPARE(m_dialogs->texts(), QStringList{kAlreadyRunning});
    QCOMPARE(m_dialogs->boxes.first().kind, platform::DialogKind::Message);
}

void TestSingleProgram::secondStartChangesNothing()
{
    const QString folder = m_folder->path(QString());
    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));
    // How old the lock file is decides nothing.
    setAge(records::programLockFile(folder), 3600);
    const QMap<QString, QByteArray> before = snapshot(folder);

    verifySecondStartRefused(folder);

    QCOMPARE(snapshot(folder), before);
    QCOMPARE(running->state(), QProcess::Running);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), kRecordsA);
}

void TestSingleProgram::killedProgramStartsAgain_data()
{
    QTest::addColumn<bool>("ownPidNamespace");

    QTest::newRow("killed") << false;
    // Restarted there, the program gets the very process id its lock file names.
    QTest::newRow("killed in a PID namespace, started again with the same id") << true;
}

void TestSingleProgram::killedProgramStartsAgain()
{
    QFETCH(bool, ownPidNamespace);

    QStringList wrapper;
    if (ownPidNamespace) {
        if (isWindows())
            QSKIP("Windows has no PID namespaces (a fresh Wine server is wine-restart.sh's case)");
        wrapper = inOwnPidNamespace();
        if (wrapper.isEmpty())
            QSKIP("this system lets no PID namespace be made (unshare --pid failed)");
    }
    const QString folder = m_folder->path(QString());
    QProcess *killed = startProgram(folder, wrapper);
    QVERIFY(waitUntilRunning(folder, *killed));
    const QByteArray left = m_folder->read(lockName());
    QVERIFY(killProgram(*killed));
    QCOMPARE(m_folder->read(lockName()), left);

    const QProcess *next = startProgram(folder, wrapper);
    QVERIFY(waitUntilRunning(folder, *next));
    if (ownPidNamespace)
        QCOMPARE(m_folder->read(lockName()), left);
    else
        QCOMPARE(lockOwner(folder), next->processId());

    verifySecondStartRefused(folder);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
}

void TestSingleProgram::startsOverALeftLock_data()
{
    QTest::addColumn<QByteArray>("content"); // %other%, %self% and %host% filled in
    QTest::addColumn<bool>("readOnly");      // and another user's, where the test runs as root

    // Cut short by a crash or a power failure right after the file was made, or never written.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("garbage") << QByteArray("\0\0\0\0", 4) << false;
    // Process ids are reused: the one a killed program wrote may belong to anyone now.
    QTest::newRow("the id of a program running on another folder")
        << QByteArray("%other%\nZorpZorpCounter\n%host%\n") << false;
    QTest::newRow("the id of another running program")
        << QByteArray("%self%\nZorpZorpCounter\n%host%\n") << false;
    // A folder copied from another machine, or on a network drive.
    QTest::newRow("from another host")
        << QByteArray("%self%\nZorpZorpCounter\nelsewhere.example\n") << false;
    // A start as root (sudo) leaves a lock file the user may read but not write.
    QTest::newRow("read-only, another user's")
        << QByteArray("%self%\nZorpZorpCounter\n%host%\n") << true;
}

void TestSingleProgram::startsOverALeftLock()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    if (isWindows() && readOnly)
        QSKIP("on Windows this test sees the program run by the process id it writes into the "
              "lock file, which a read-only lock file keeps out");

    ProgramFolder otherFolder;
    if (content.contains("%other%")) {
        otherFolder.write(QStringLiteral("List.ls"), kList);
        const QProcess *other = startProgram(otherFolder.path(QString()));
        QVERIFY(waitUntilRunning(otherFolder.path(QString()), *other));
        content.replace("%other%", QByteArray::number(other->processId()));
    }
    content.replace("%self%", QByteArray::number(QCoreApplication::applicationPid()));
    content.replace("%host%", QSysInfo::machineHostName().toUtf8());

    const QString folder = m_folder->path(QString());
    const QString lockFile = records::programLockFile(folder);
    m_folder->write(lockName(), content);
    QStringList wrapper;
    if (readOnly) {
        QVERIFY(QFile::setPermissions(lockFile,
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (isRoot()) {
            // The lock file stays root's; the program runs as nobody, in a folder it may enter.
            wrapper = asNobody();
            m_folder->makeReadOnly(QString());
        }
    }

    const QProcess *program = startProgram(folder, wrapper);
    QVERIFY(waitUntilRunning(folder, *program));
    if (readOnly)
        QCOMPARE(m_folder->read(lockName()), content);
    else
        QCOMPARE(lockOwner(folder), program->processId());

    verifySecondStartRefused(folder);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
}

void TestSingleProgram::oddLockFile_data()
{
    QTest::addColumn<OddFile>("odd");
    QTest::addColumn<QString>("reason");

    if (!isWindows()) {
        // Opening one waits for a writer; reading one never ends; creating through one would
        // make a file where it points.
        QTest::newRow("a FIFO") << OddFile::Fifo
                                << QStringLiteral("通常のファイルではありません。");
        QTest::newRow("a link to /dev/zero")
            << OddFile::LinkToDevice << QStringLiteral("シンボリックリンクです。");
        QTest::newRow("a link to nowhere")
            << OddFile::LinkToNowhere << QStringLiteral("シンボリックリンクです。");
        QTest::newRow("a file the user may neither read nor write")
            << OddFile::NoAccess << QStringLiteral("アクセスが拒否されました。");
    } else {
        QTest::newRow("a file another program holds open")
            << OddFile::HeldOpenBy
            << QStringLiteral("ファイルが他のプログラムで使用されています。");
    }
    QTest::newRow("a folder") << OddFile::Folder << QStringLiteral("フォルダーです。");
}

void TestSingleProgram::oddLockFile()
{
    QFETCH(OddFile, odd);
    QFETCH(QString, reason);

    const QString folder = m_folder->path(QString());
    const QString lockFile = records::programLockFile(folder);
    const QString nowhere = m_folder->path(QStringLiteral("nowhere.lock"));
    switch (odd) {
    case OddFile::Fifo:
#ifndef Q_OS_WIN
        QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0644), 0);
#endif
        break;
    case OddFile::LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lockFile));
        break;
    case OddFile::LinkToNowhere:
        QVERIFY(QFile::link(nowhere, lockFile));
        break;
    case OddFile::Folder:
        QVERIFY(QDir(folder).mkdir(lockName()));
        break;
    case OddFile::NoAccess:
        if (isRoot())
            QSKIP("root may open any file (second-start.sh runs this case as nobody)");
        m_folder->write(lockName(), "1\n");
        QVERIFY(QFile::setPermissions(lockFile, {}));
        break;
    case OddFile::HeldOpenBy:
        m_folder->makeUnreadable(lockName());
        break;
    }
    const QString kind = entryKind(lockFile);

    // Two starts: neither hangs, reads without end or is told another program runs. Each
    // names the file and why in the error box, and runs without a lock.
    for (int start = 1; start <= 2; ++start) {
        m_dialogs->boxes.clear();
        platform::ProgramLock lock(folder, records::programLockFileName());
        QVERIFY(startAsOnlyProgram(lock));
        QCOMPARE(lock.state(), State::Unavailable);
        QCOMPARE(m_dialogs->texts(), QStringList{unusableLockFile(folder, reason)});
        QCOMPARE(m_dialogs->boxes.first().kind, platform::DialogKind::Error);
        QVERIFY(!lock.listenForRaise([] {}));
    }
    // Left as it was; nothing made where a link points.
    QCOMPARE(entryKind(lockFile), kind);
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
}

void TestSingleProgram::fullDisk()
{
#ifdef Q_OS_WIN
    QSKIP("a full disk is made from a small tmpfs, which Windows does not have");
#else
    if (!isRoot())
        QSKIP("mounting a small tmpfs as a full disk needs root");
    // The program has to lie in its folder: the file system holds it, the files and no more.
    const qint64 size = QFileInfo(QStringLiteral(ZZC_PROGRAM)).size() + (qint64(2) << 20);
    const QTemporaryDir &mountPoint = *m_mounts.emplace_back(std::make_unique<QTemporaryDir>());
    QVERIFY(mountPoint.isValid());
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1,mode=0700").arg(size), QStringLiteral("tmpfs"),
                 mountPoint.path()});
    if (!mount.waitForFinished() || mount.exitCode() != 0) {
        m_mounts.pop_back();
        QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here: ") +
                         QString::fromLocal8Bit(mount.readAll()).trimmed()));
    }

    const QString folder = mountPoint.path();
    QDir(folder).mkdir(QStringLiteral("data"));
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    };
    QVERIFY(write(QStringLiteral("List.ls"), kList));
    QVERIFY(write(QStringLiteral("data/a.csv"), kRecordsA));
    copyProgramInto(folder);
    // Filled to the last byte.
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    for (qint64 piece = qint64(1) << 20; piece > 0; piece /= 2) {
        const QByteArray bytes(piece, 'x');
        while (filler.write(bytes) == piece) {
        }
    }
    filler.close();

    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));
    // There was no room for the process id; the lock holds all the same.
    QCOMPARE(QFileInfo(records::programLockFile(folder)).size(), 0);

    verifySecondStartRefused(folder);
    QFile list(QDir(folder).filePath(QStringLiteral("List.ls")));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), kList);
#endif
}

void TestSingleProgram::twoFoldersSideBySide()
{
    const QString folder = m_folder->path(QString());
    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));

    ProgramFolder other;
    platform::ProgramLock lock(other.path(QString()), records::programLockFileName());
    QVERIFY(startAsOnlyProgram(lock));
    QCOMPARE(lock.state(), State::Held);
    QVERIFY(m_dialogs->boxes.isEmpty());
    // Each folder answers for its own program only.
    if (!isWindows()) {
        QVERIFY(lock.listenForRaise([] {}));
        QVERIFY(platform::ProgramLock(folder, records::programLockFileName()).askRunningToRaise());
    }
}

void TestSingleProgram::readOnlyFolderStartsAsBefore()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no read-only mark on a folder");
#else
    const QString folder = m_folder->path(QString());
    // Root writes into a read-only folder all the same; the program then runs as nobody.
    const QStringList wrapper = isRoot() ? asNobody() : QStringList();
    copyProgramInto(folder);
    m_folder->makeReadOnly(QString());
    const QMap<QString, QByteArray> before = snapshot(folder);

    QProcess *running = startProgram(folder, wrapper);
    // It neither ends nor waits on a box: it runs, without a lock.
    QVERIFY(!running->waitForFinished(3000));
    QCOMPARE(snapshot(folder), before);
    QVERIFY(!QFileInfo::exists(records::programLockFile(folder)));
#endif
}

void TestSingleProgram::lockFileTakenAway_data()
{
    QTest::addColumn<TakenAway>("how");

    QTest::newRow("renamed over by a new file") << TakenAway::RenamedOver;
    QTest::newRow("moved away") << TakenAway::MovedAway;
    QTest::newRow("deleted") << TakenAway::Deleted;
}

void TestSingleProgram::lockFileTakenAway()
{
    QFETCH(TakenAway, how);

    const QString folder = m_folder->path(QString());
    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));
    const QString lockFile = records::programLockFile(folder);
    const QByteArray held = m_folder->read(lockName());

    std::error_code error;
    switch (how) {
    case TakenAway::RenamedOver:
        m_folder->write(QStringLiteral(".List.ls.lock.tmp"), "12345\n");
        std::filesystem::rename(fsPath(lockFile + QStringLiteral(".tmp")), fsPath(lockFile), error);
        break;
    case TakenAway::MovedAway:
        std::filesystem::rename(fsPath(lockFile), fsPath(m_folder->path(QStringLiteral("moved"))),
                                error);
        break;
    case TakenAway::Deleted:
        std::filesystem::remove(fsPath(lockFile), error);
        break;
    }
    if (isWindows()) {
        // The open lock file is shared with no one who would delete or rename it.
        QVERIFY2(error, "Windows let the lock file of a running program go");
        QCOMPARE(m_folder->read(lockName()), held);
    } else {
        QVERIFY2(!error, error.message().c_str());
    }

    // The next starts are refused, the first of them also after it made a new lock file.
    verifySecondStartRefused(folder);
    m_dialogs->boxes.clear();
    verifySecondStartRefused(folder);
    QCOMPARE(running->state(), QProcess::Running);
    QVERIFY(platform::ProgramLock(folder, records::programLockFileName()).askRunningToRaise() ||
            isWindows());
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
}

void TestSingleProgram::folderRenamed_data()
{
    QTest::addColumn<bool>("copyBack");

    QTest::newRow("renamed") << false;
    // The folder saved aside and restored where it was, the program still running in the old.
    if (!isWindows())
        QTest::newRow("renamed, and a copy put where it was") << true;
}

void TestSingleProgram::folderRenamed()
{
    QFETCH(bool, copyBack);

    const QTemporaryDir &place = *m_places.emplace_back(std::make_unique<QTemporaryDir>());
    QVERIFY(place.isValid());
    const QString folder = place.filePath(QStringLiteral("Zorp"));
    const QString renamed = place.filePath(QStringLiteral("Zorp.old"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/data")));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(folder + QStringLiteral("/List.ls"), kList));
    QVERIFY(write(folder + QStringLiteral("/data/a.csv"), kRecordsA));
    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));

    std::error_code error;
    std::filesystem::rename(fsPath(folder), fsPath(renamed), error);
    if (isWindows()) {
        // Windows keeps a folder whose files are open where it is, and the program holds the
        // folder itself open for no one to rename, under Wine too.
        QVERIFY2(error, "the folder of a running program was renamed");
        verifySecondStartRefused(folder);
        QVERIFY(waitUntilRunning(folder, *running));
        return;
    }
    QVERIFY2(!error, error.message().c_str());

    // The lock went with the folder, and the running program answers a start there.
    QVERIFY(waitUntilRunning(renamed, *running));
    verifySecondStartRefused(renamed);
    if (!copyBack)
        return;

    std::filesystem::copy(fsPath(renamed), fsPath(folder), std::filesystem::copy_options::recursive,
                          error);
    QVERIFY2(!error, error.message().c_str());
    // The copy, lock file and all, is a folder of its own: a start there runs.
    m_dialogs->boxes.clear();
    platform::ProgramLock copy(folder, records::programLockFileName());
    QVERIFY(startAsOnlyProgram(copy));
    QCOMPARE(copy.state(), State::Held);
    QVERIFY(m_dialogs->boxes.isEmpty());
    QVERIFY(copy.listenForRaise([] {}));
    // Each folder's start meets its own program: the one in the copy is this test's.
    m_dialogs->boxes.clear();
    verifySecondStartRefused(renamed);
    QVERIFY(platform::ProgramLock(renamed, records::programLockFileName()).askRunningToRaise());
}

QTEST_MAIN(TestSingleProgram)
#include "tst_singleprogram.moc"
