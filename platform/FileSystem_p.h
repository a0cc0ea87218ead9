// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file system steps that differ between the systems, behind FileSystem.cpp: each is
// defined once in FileSystem_posix.cpp and once in FileSystem_win.cpp, and CMake builds the
// one of the system at hand. Every function that can fail returns the sentence telling the
// user why (as reasonForError does), empty when it worked.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace platform::detail {

// The mode bits alone: WriteUser asks access(), which says yes to root for any file.
inline constexpr QFile::Permissions kAnyWrite =
    QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// The longest file name the folder's file system holds, in the units nameLength counts.
qsizetype longestFileName(const QString &folder);
// A file name's length as the system counts it: bytes on Linux, UTF-16 code units on Windows.
qsizetype nameLength(const QString &fileName);

// Opens the regular file at path, which exists and is no folder, for reading into file, and
// gives its size. Never waits, whatever sits at the path.
QString openRegularFile(QFile &file, const QString &path, qint64 &size);
// Around each read of a file opened so: the reason the read failed is the system's error.
void clearReadError();
QString reasonForReadError();

// Why the folder, which exists, takes no new file; empty when it may.
QString folderRefusesFiles(const QFileInfo &folder);
// Puts the bytes in the place of target (a regular file, or none yet) so that a reader finds
// the old file or the new one whole, also after a crash or a power cut. path is the one the
// user knows, for notes.
QString replaceFileContents(const QString &target, const QByteArray &bytes, const QString &path);

// Renames the file within its folder (renameFile, FileSystem.h); respelling says that to is
// another spelling of from's own name, which the file system takes for the same file.
QString moveFile(const QString &from, const QString &to, bool respelling);

// Moves the file to the system's trash; trashFile (FileSystem.h) tells what each result means.
// On NoTrash, reason gets why.
TrashResult moveToTrash(const QString &path, QString &reason);
// See whyNotRemovable (FileSystem.h).
QString removalRefused(const QString &path);
// See fileIdentity (FileSystem.h).
FileIdentity identityOf(const QString &path);
// Deletes the file for good; a file that is gone already is no failure.
QString removeFile(const QString &path);

} // namespace platform::detail
