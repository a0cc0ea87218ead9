// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/Dialogs.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

// Answers the program's message, confirmation, question and error boxes and records what they
// said. Confirmations and questions are answered from a queue (Yes when it is empty). A hook can
// look at the windows while a box is "shown".
class RecordingDialogs : public platform::DialogHandler
{
public:
    struct Box
    {
        platform::DialogKind kind;
        QString text;
    };

    RecordingDialogs();
    ~RecordingDialogs() override;

    bool show(platform::DialogKind kind, const QString &text) override;
    // Recorded as a box of kind TextInput with its label; answered from textAnswers (Cancel
    // when it is empty), the text it was given kept in givenTexts.
    std::optional<QString> askText(const QString &title, const QString &label,
                                   const QString &text) override;

    QList<Box> boxes;
    QList<bool> answers;
    QList<std::optional<QString>> textAnswers;
    QStringList givenTexts;
    std::function<void(const Box &)> onShow;

    QStringList texts() const;
    QStringList messages() const; // plain message boxes only
    QStringList errors() const;   // error boxes only
};

// A program folder of its own, with data/, in which the windows run. The user's home is a
// folder of the test program's too (with .local/share), so that a deleted record file goes to a
// trash of the test's and never to the real user's. It is one folder for the whole test program,
// emptied for each program folder: GLib takes the home and data folders from the environment
// once, at their first use, and keeps them.
class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();

    QString path(const QString &relative) const;
    // A path in the user's home of the test.
    QString home(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;
    // Makes the file (or folder) read-only; writeFileSafely refuses it even for root.
    void makeReadOnly(const QString &relative) const;
    // Puts at the place a file that exists but that no one, root included, can read: on
    // Windows, a file another program holds open without sharing it.
    void makeUnreadable(const QString &relative) const;
    // The reason the error box gives for such a file.
    static QString unreadableReason();
    // Whether the file cannot be read, as makeUnreadable left it.
    bool isUnreadable(const QString &relative) const;
    // Puts a readable file with these bytes where makeUnreadable put the unreadable one.
    void makeReadable(const QString &relative, const QByteArray &bytes) const;

private:
#ifdef Q_OS_WIN
    // The handles that keep files unreadable, by relative path; closed with the folder.
    mutable QHash<QString, void *> m_held;
#endif
    QTemporaryDir m_dir;
    QString m_homeDir;
    QByteArray m_home;
    QByteArray m_dataHome;
};

// Creates the three windows as the program does (the main window, whose creation loads the
// list, then the record editor and the item form, hidden), shows the main window, and destroys
// them again.
class ProgramWindows
{
public:
    ProgramWindows();
    ~ProgramWindows();
};

// Drives the next modal window from inside its real exec(): once a modal widget is active, the
// action runs with it; a window the action left open is closed afterwards, and stillShown says
// so. Nothing runs if no modal window appears while the driver lives.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget *)> action);
    ~ModalDriver();

    bool ran() const { return m_ran; }
    bool stillShown() const { return m_stillShown; }
    QString windowClass() const { return m_class; }

private:
    static constexpr int kActivationPolls = 400; // 2 s at 5 ms
    QTimer m_poll;
    int m_waitedForActive = 0;
    std::function<void(QWidget *)> m_action;
    bool m_ran = false;
    bool m_stillShown = false;
    QString m_class;
};

// A text as the program writes a file without a byte-order mark: in the ANSI code page (932 on
// a Japanese system), or as UTF-8 with its mark where that code page cannot hold the text.
QByteArray ansiFile(const QString &text);
