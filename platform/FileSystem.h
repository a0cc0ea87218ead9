#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// Whether a file (not a folder) exists at the path; a link counts by what it points to.
bool FileExists(const QString &path);

// Deletes the file. A missing file, or one that cannot be deleted, is not an error: the caller
// wants it gone and has nothing to tell the user either way.
// <windows.h> makes DeleteFile a macro for DeleteFileW: it stays out of headers, and only files
// that never call this function include it (the *_win.cpp files, a Windows-only test).
void DeleteFile(const QString &path);

// Opens the file for reading. Throws FileFailure naming the file and the reason.
void openForReading(QFile &file, const QString &path);

// Reads up to size bytes, fewer only at the end of the file. Throws FileFailure.
qint64 readFully(QFile &file, const QString &path, char *data, qint64 size);

// Replaces the file's whole content, or creates it, without ever leaving it half-written: the
// bytes go to a temporary file beside it, which is forced to disk and then renamed over the
// target. On any failure the old file stays byte for byte and FileFailure is thrown. A file
// or folder whose permission bits let no one write is refused, also for root; anything but a
// regular file is refused; a link is followed and stays a link.
void writeFileSafely(const QString &path, const QByteArray &bytes);

} // namespace platform
