// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

#include <QString>

namespace platform {

// Reads a whole text file: the encoding by its byte-order mark, or without one UTF-8 or the
// ANSI code page as decodeText chooses, and the text behind the mark, with the kept lines of a
// file in the code page. Line breaks are left as they are. Anything but a regular file, and a file
// of more than limit bytes, is refused. Throws FileFailure naming the file and the reason.
DecodedText readTextFile(const QString &path, qint64 limit = kLargestReadFile);

// Reads a whole file's bytes as they are, refusing what readTextFile refuses. Throws
// FileFailure naming the file and the reason.
QByteArray readFileBytes(const QString &path, qint64 limit = kLargestReadFile);
// The same into bytes, whose room is used again: a reading of many files one after the other
// then touches no fresh memory for each.
void readFileBytes(const QString &path, QByteArray &bytes, qint64 limit = kLargestReadFile);

// Writes a whole text file safely (see writeFileSafely) in the encoding as encodeText does,
// falling back to UTF-8 where the ANSI code page cannot hold the text. Returns the encoding the
// file now reads in. Throws FileFailure; the old file then stays as it was.
TextEncoding writeTextFile(const QString &path, const QString &text, TextEncoding encoding,
                           const KeptLines &kept = {});

} // namespace platform
