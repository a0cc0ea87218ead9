// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The folders the program works in, worked out afresh from its own file each time an action
// needs them: nothing is stored or configured. The data folder's name is the storage's to give.
struct ProgramPaths
{
    QString FileName; // the program's own executable file
    QString ListDir;  // its folder, without a trailing separator
    QString Dir;      // the data folder: ListDir, "/" and the data folder's name

    static ProgramPaths current(const QString &dataFolderName);
    static ProgramPaths forProgramFile(const QString &fileName, const QString &dataFolderName);
};

// Tests run the windows as if the program lay in a folder of their own.
void setProgramFileForTesting(const QString &fileName);

// The application title shown as the caption of message and error boxes: the program file's
// name cut before its first ".", every character after the first in lower case.
QString applicationTitle();

} // namespace platform
