// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramPaths.h"

#include "platform/ProgramPaths_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString &programFileOverride()
{
    static QString fileName;
    return fileName;
}

// Where the program is now, for the paths of each action.
QString programFile()
{
    if (const QString &fileName = programFileOverride(); !fileName.isEmpty())
        return fileName;
    const QString now = detail::programFileNow();
    return now.isEmpty() ? QCoreApplication::applicationFilePath() : now;
}

// The file the program was started as, for its title: the name it has for the whole run.
QString startedProgramFile()
{
    const QString &fileName = programFileOverride();
    return fileName.isEmpty() ? QCoreApplication::applicationFilePath() : fileName;
}

} // namespace

ProgramPaths ProgramPaths::forProgramFile(const QString &fileName, const QString &dataFolderName)
{
    ProgramPaths paths;
    paths.FileName = fileName;
    paths.ListDir = QFileInfo(fileName).absolutePath();
    paths.Dir = paths.ListDir + u'/' + dataFolderName;
    return paths;
}

ProgramPaths ProgramPaths::current(const QString &dataFolderName)
{
    return forProgramFile(programFile(), dataFolderName);
}

void setProgramFileForTesting(const QString &fileName)
{
    programFileOverride() = fileName;
}

QString applicationTitle()
{
    const QString name = QFileInfo(startedProgramFile()).fileName();
    QString base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (base.isEmpty())
        return base;
    return base.left(1) + base.mid(1).toLower();
}

} // namespace platform
