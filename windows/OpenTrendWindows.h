// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TrendWindow;

namespace records {
class TrendsReading;
}

// The trends windows open beside the main window, one per record file. Each follows its file:
// when a play is saved to it or the record editor saves it, the window reads it again. It keeps
// showing its character when the main window turns to another one, or deletes this one, until
// the user closes it. They all go with the main window.
class OpenTrendWindows : public QObject
{
    Q_OBJECT

public:
    // A child of the main window, whose screen the windows open on.
    explicit OpenTrendWindows(QWidget *mainWindow);
    ~OpenTrendWindows() override;

    // Opens the window of the character's record file, or brings the one already open to the
    // front with the file read again. Throws platform::Failure when the file cannot be read;
    // no window opens then and an open one stays as it was.
    void open(const QString &name, const QString &recordFile);

    // The record file was saved: the window showing it follows. A failure to read it is shown
    // in the error box and leaves the window as it was.
    void recordFileSaved(const QString &recordFile);

private:
    struct Open
    {
        QString recordFile;
        QPointer<TrendWindow> window;
    };
    // The open window showing that file, under whichever spelling; null when there is none.
    const Open *find(const QString &recordFile);
    // Reads the file into the window, taking the reading started for it where it is of the
    // window's view.
    static void read(TrendWindow *window, const QString &recordFile,
                     records::TrendsReading *started = nullptr);

    QWidget *m_mainWindow;
    QList<Open> m_open;
};
