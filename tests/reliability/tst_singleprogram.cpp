// One running program per program folder: the real program runs in a child process on a folder
// of its own, and a second start on that folder (made here, through the same start code) must
// change no file, tell the user and end; a lock left by a killed program must not block the
// next start; a folder where no lock can be made starts as before.
#include "WindowsFixture.h"

#include "ProgramLock.h"
#include "SingleProgram.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using State = platform::ProgramLock::State;

class TestSingleProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondStartChangesNothing();
    void lockOfAKilledProgramIsTakenOver();
    void lockNamingNoOwner_data();
    void lockNamingNoOwner();
    void twoFoldersSideBySide();
    void readOnlyFolderStartsAsBefore();

private:
    // Starts the real program in the folder and waits until it holds the folder's lock.
    // Starts the real program in the folder; it is killed at the end of the test.
    QProcess *startProgram(const QString &folder, const QStringList &wrapper = {});
    // Waits until the program holds the folder's lock and answers a later start.
    static bool waitUntilRunning(const QString &folder, const QProcess &program);
    QString copyProgramInto(const QString &folder) const;
    QMap<QString, QByteArray> snapshot(const QString &folder) const;

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::vector<std::unique_ptr<QProcess>> m_programs;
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

qint64 lockOwner(const QString &folder)
{
    QLockFile file(platform::ProgramLock::lockFilePath(folder));
    qint64 pid = 0;
    QString host;
    QString application;
    return file.getLockInfo(&pid, &host, &application) ? pid : 0;
}

void setAge(const QString &path, int seconds)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                             QFileDevice::FileModificationTime));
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
    for (const std::unique_ptr<QProcess> &program : m_programs) {
        program->kill();
        program->waitForFinished();
    }
    m_programs.clear();
    m_dialogs.reset();
    QFile::setPermissions(m_folder->path(QString()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_folder.reset();
}

QString TestSingleProgram::copyProgramInto(const QString &folder) const
{
    // The program finds its folder from its own file, so it has to lie there (a link would be
    // followed back to the build folder).
    const QString program =
        QDir(folder).filePath(QFileInfo(QStringLiteral(ZZC_PROGRAM)).fileName());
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
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        // Offscreen, the program shows no window on Windows to bring to the front: there the
        // lock alone tells that it runs.
        if (lockOwner(folder) == program.processId() &&
            (isWindows() || platform::ProgramLock(folder).askRunningToRaise()))
            return true;
        QTest::qWait(50);
    }
    return false;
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

void TestSingleProgram::secondStartChangesNothing()
{
    const QString folder = m_folder->path(QString());
    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));
    // Qt would call a lock older than 30 seconds stale, even while its program runs. (On
    // Windows the running program holds its lock file open: no one can age or remove it.)
    if (!isWindows())
        setAge(platform::ProgramLock::lockFilePath(folder), 3600);
    const QMap<QString, QByteArray> before = snapshot(folder);

    platform::ProgramLock lock(folder);
    QVERIFY(!startAsOnlyProgram(lock));
    QCOMPARE(lock.state(), State::HeldByAnother);
    QCOMPARE(m_dialogs->texts(), QStringList{kAlreadyRunning});
    QCOMPARE(m_dialogs->boxes.first().kind, platform::DialogKind::Message);

    QCOMPARE(snapshot(folder), before);
    QCOMPARE(running->state(), QProcess::Running);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), kRecordsA);
}

void TestSingleProgram::lockOfAKilledProgramIsTakenOver()
{
    const QString folder = m_folder->path(QString());
    const QString lockFile = platform::ProgramLock::lockFilePath(folder);
    QProcess *killed = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *killed));
    killed->kill(); // SIGKILL, or TerminateProcess on Windows: no chance to clean up
    QVERIFY(killed->waitForFinished());
    QVERIFY(QFileInfo::exists(lockFile));

    // The real program starts over the left lock and runs.
    const QProcess *next = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *next));

    platform::ProgramLock lock(folder);
    QVERIFY(!startAsOnlyProgram(lock));
    QCOMPARE(m_dialogs->texts(), QStringList{kAlreadyRunning});
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), kList);
}

void TestSingleProgram::lockNamingNoOwner_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<State>("state");

    // Cut short by a crash or a power failure right after the file was made.
    QTest::newRow("empty, an hour old") << QByteArray() << 3600 << State::Held;
    QTest::newRow("garbage, an hour old") << QByteArray("\0\0\0\0", 4) << 3600 << State::Held;
    // Its owner may be writing it at this moment.
    QTest::newRow("empty, just made") << QByteArray() << 0 << State::HeldByAnother;
}

void TestSingleProgram::lockNamingNoOwner()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(State, state);

    const QString folder = m_folder->path(QString());
    const QString lockFile = platform::ProgramLock::lockFilePath(folder);
    m_folder->write(QFileInfo(lockFile).fileName(), content);
    setAge(lockFile, ageSeconds);

    platform::ProgramLock lock(folder);
    QCOMPARE(lock.acquire(), state);
    if (state == State::Held)
        QCOMPARE(lockOwner(folder), QCoreApplication::applicationPid());
}

void TestSingleProgram::twoFoldersSideBySide()
{
    const QString folder = m_folder->path(QString());
    const QProcess *running = startProgram(folder);
    QVERIFY(waitUntilRunning(folder, *running));

    ProgramFolder other;
    platform::ProgramLock lock(other.path(QString()));
    QVERIFY(startAsOnlyProgram(lock));
    QCOMPARE(lock.state(), State::Held);
    QVERIFY(m_dialogs->boxes.isEmpty());
    // Each folder answers for its own program only.
    if (!isWindows()) {
        QVERIFY(lock.listenForRaise([] {}));
        QVERIFY(platform::ProgramLock(folder).askRunningToRaise());
    }
}

void TestSingleProgram::readOnlyFolderStartsAsBefore()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no read-only mark on a folder");
#else
    const QString folder = m_folder->path(QString());
    // Root writes into a read-only folder all the same; the program then runs as nobody.
    QStringList wrapper;
    if (::geteuid() == 0) {
        wrapper = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                   QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    }
    copyProgramInto(folder);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    const QMap<QString, QByteArray> before = snapshot(folder);

    QProcess *running = startProgram(folder, wrapper);
    // It neither ends nor waits on a box: it runs, without a lock.
    QVERIFY(!running->waitForFinished(3000));
    QCOMPARE(snapshot(folder), before);
    QVERIFY(!QFileInfo::exists(platform::ProgramLock::lockFilePath(folder)));
#endif
}

QTEST_MAIN(TestSingleProgram)
#include "tst_singleprogram.moc"
