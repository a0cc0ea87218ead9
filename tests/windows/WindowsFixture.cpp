// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"

#include "TestFiles.h"
#include "platform/AnsiCodePage.h"
#include "platform/ProgramPaths.h"
#include "platform/TextEncoding.h"
#include "windows/ProgramStart.h"
#include "windows/Unit17.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#ifdef Q_OS_WIN
#include "platform/WindowsApi.h"

#include <string>
#endif

// Gives the window tests a setting that needs no user and leaves the real home alone. The dialog
// handler answers boxes at once from queues and keeps what they said; the folder class makes a
// temporary program folder and points the process's home at another; the windows class shows the
// main window within that setting; the modal driver polls by timer, so that its action runs in the
// event loop of a modal window's own exec(). The folder must exist before the windows are created,
// since creating them loads the list.
RecordingDialogs::RecordingDialogs()
{
    platform::setDialogHandler(this);
}

// Registered by its address, the handler has to be withdrawn before the object goes. A handler set
// earlier is not put back.
RecordingDialogs::~RecordingDialogs()
{
    platform::setDialogHandler(nullptr);
}

bool RecordingDialogs::show(platform::DialogKind kind, const QString &text)
{
    boxes.append({kind, text});
    // The hook runs after the box is recorded and before an answer is taken, so it can still add
    // the answer to this very box.
    if (onShow)
        onShow(boxes.last());
    // Boxes with one way out use up no answer: with answers {false}, a message returns true and
    // the question after it gets the false.
    if (kind != platform::DialogKind::Confirmation && kind != platform::DialogKind::Question)
        return true;
    return answers.isEmpty() ? true : answers.takeFirst();
}

std::optional<QString> RecordingDialogs::askText(const QString &, const QString &label,
                                                 const QString &text)
{
    boxes.append({platform::DialogKind::TextInput, label});
    givenTexts.append(text);
    if (onShow)
        onShow(boxes.last());
    // A queued nullopt cancels this prompt alone; the entry behind it still answers the next one.
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
}

QStringList RecordingDialogs::texts() const
{
    QStringList out;
    for (const Box &box : boxes)
        out.append(box.text);
    return out;
}

QStringList RecordingDialogs::messages() const
{
    QStringList out;
    for (const Box &box : boxes) {
        if (box.kind == platform::DialogKind::Message)
            out.append(box.text);
    }
    return out;
}

QStringList RecordingDialogs::errors() const
{
    QStringList out;
    for (const Box &box : boxes) {
        if (box.kind == platform::DialogKind::Error)
            out.append(box.text);
    }
    return out;
}

namespace {

// The test program's home, removed when the program ends.
QString testHome()
{
    static const QTemporaryDir home;
    return home.path();
}

} // namespace

// The initialisers read HOME and XDG_DATA_HOME before the body replaces them, so the destructor
// can put the former values back.
ProgramFolder::ProgramFolder()
    : m_homeDir(testHome()), m_home(qgetenv("HOME")), m_dataHome(qgetenv("XDG_DATA_HOME"))
{
    QDir(m_dir.path()).mkdir(QStringLiteral("data"));
    platform::setProgramFileForTesting(path(QStringLiteral("ZorpZorpCounter")));
    // Whatever an earlier folder's test left in the home (its trash) goes.
    QDir(home(QStringLiteral(".local"))).removeRecursively();
    // The removal above takes .local as a whole, so the data folder is made anew here.
    QDir(m_homeDir).mkpath(QStringLiteral(".local/share"));
    qputenv("HOME", QFile::encodeName(m_homeDir));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home(QStringLiteral(".local/share"))));
}

ProgramFolder::~ProgramFolder()
{
#ifdef Q_OS_WIN
    // This body runs before m_dir is destroyed: Windows would refuse to delete a file still held
    // open without sharing, and the temporary folder would stay behind.
    for (void *handle : std::as_const(m_held))
        CloseHandle(handle);
#endif
    qputenv("HOME", m_home);
    // qgetenv gives a null array for a variable that was not set; writing that back would leave it
    // set but empty.
    if (m_dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_dataHome);
}

QString ProgramFolder::path(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString ProgramFolder::home(const QString &relative) const
{
    return QDir(m_homeDir).filePath(relative);
}

// Replaces the whole file. Parent folders are not made: data/ is there from the constructor,
// others the test must create.
void ProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile file(path(relative));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(relative));
}

QByteArray ProgramFolder::read(const QString &relative) const
{
    return TestFiles::readAll(path(relative));
}

bool ProgramFolder::exists(const QString &relative) const
{
    return QFileInfo::exists(path(relative));
}

void ProgramFolder::makeReadOnly(const QString &relative) const
{
    // The execute bits stay, so that a folder made read-only can still be entered.
    QFile::setPermissions(path(relative), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                                              QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

void ProgramFolder::makeUnreadable(const QString &relative) const
{
#ifdef Q_OS_WIN
    // Opened with no sharing, as a program that locks its file does: any other open fails
    // with a sharing violation until the handle is closed.
    if (!exists(relative))
        write(relative, QByteArray());
    const std::wstring native = QDir::toNativeSeparators(path(relative)).toStdWString();
    HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        qFatal("cannot hold %s open", qPrintable(relative));
    // The handle stays open past this call, until makeReadable or the destructor closes it.
    m_held.insert(relative, handle);
#else
    // Opening works, but reading from offset 0 of a process's memory fails with EIO.
    QFile::remove(path(relative));
    // A link cannot be made where the name is taken, hence the removal before it.
    QFile::link(QStringLiteral("/proc/self/mem"), path(relative));
#endif
}

QString ProgramFolder::unreadableReason()
{
#ifdef Q_OS_WIN
    return QStringLiteral("ファイルが他のプログラムで使用されています。");
#else
    return QStringLiteral("入出力エラーが発生しました。");
#endif
}

bool ProgramFolder::isUnreadable(const QString &relative) const
{
    QFile file(path(relative));
    char byte = 0;
    // On Windows the open fails; elsewhere it succeeds and the read gives -1. An empty file reads
    // 0 bytes and so counts as readable.
    return exists(relative) && (!file.open(QIODevice::ReadOnly) || file.read(&byte, 1) < 0);
}

void ProgramFolder::makeReadable(const QString &relative, const QByteArray &bytes) const
{
#ifdef Q_OS_WIN
    // take() gives null for a path that is not held. The handle must be closed first, or removing
    // the file would fail.
    if (void *handle = m_held.take(relative))
        CloseHandle(handle);
#endif
    // Without the removal, the write would follow the link to the process's memory instead of
    // making a plain file.
    QFile::remove(path(relative));
    write(relative, bytes);
}

ProgramWindows::ProgramWindows()
{
    program::createWindows();
    Form17->show();
    QApplication::setActiveWindow(Form17);
    // Failing to become active is only warned of, so tests that need no keyboard focus still run.
    if (!QTest::qWaitForWindowActive(Form17))
        qWarning("the main window did not become active");
}

ProgramWindows::~ProgramWindows()
{
    program::destroyWindows();
}

ModalDriver::ModalDriver(std::function<void(QWidget *)> action) : m_action(std::move(action))
{
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Keys go where a user's would only once the window is active: the main window's
        // activation can still be on its way when the modal one appears. A window that is never
        // activated is driven all the same after a while.
        if (QApplication::activeWindow() != modal && ++m_waitedForActive < kActivationPolls)
            return;
        // Stopped before the action: an action that runs an event loop itself would otherwise be
        // started again by the next poll.
        m_poll.stop();
        m_ran = true;
        m_class = QString::fromLatin1(modal->metaObject()->className());
        // The action may close and delete the window; the guard then turns null instead of
        // dangling.
        const QPointer<QWidget> guard(modal);
        m_action(modal);
        m_stillShown = guard && guard->isVisible();
        // Closing the window lets its exec() return; otherwise the test would hang there.
        if (m_stillShown)
            guard->close();
    });
    m_poll.start();
}

ModalDriver::~ModalDriver()
{
    m_poll.stop();
}

QByteArray ansiFile(const QString &text)
{
    return platform::encodeText(text, platform::TextEncoding::Ansi).bytes;
}
