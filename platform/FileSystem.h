#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// The sentence telling the user why a file operation failed, from the system's error number.
QString reasonForError(int error);

// Whether a file (not a folder) exists at the path; a link counts by what it points to, and a
// link to nothing counts as a file that cannot be read or written.
bool FileExists(const QString &path);

// Moves the file to the desktop's trash (the freedesktop trash on Linux, the Recycle Bin on
// Windows), from where the user can restore it; where the system has no trash for that folder,
// deletes it. Returns whether it went to the trash. A missing file, or one that can be neither
// trashed nor deleted, is not an error: the caller wants it gone and has nothing to tell the
// user either way.
bool TrashFile(const QString &path);

// Whether a file of this name, and the temporary file writeFileSafely writes beside it while
// saving, both fit the longest name the folder's file system allows.
bool fileNameFits(const QString &folder, const QString &fileName);

// The largest file the program reads: far above a lifetime of records (a million plays make
// 16 MB), and small enough that reading one can never exhaust the memory.
constexpr qint64 kLargestReadFile = qint64(256) << 20;

// Opens the file for reading. Only a regular file is opened (a link counts by what it points
// to), and the opening never waits: a FIFO would block the program for good and a device such
// as /dev/zero never ends. A file larger than limit is refused. Throws FileFailure naming the
// file and the reason.
void openForReading(QFile &file, const QString &path, qint64 limit = kLargestReadFile);

// The failure for a file of size bytes (or, when it grew while being read, at least size)
// larger than limit.
[[noreturn]] void refuseTooLarge(const QString &path, qint64 size, qint64 limit, bool grew);

// Reads up to size bytes, fewer only at the end of the file. Throws FileFailure.
qint64 readFully(QFile &file, const QString &path, char *data, qint64 size);

// Replaces the file's whole content, or creates it, without ever leaving it half-written: the
// bytes go to a temporary file beside it, which is forced to disk and then renamed over the
// target. On any failure the old file stays byte for byte and FileFailure is thrown. A file
// or folder whose permission bits let no one write is refused, also for root; anything but a
// regular file is refused; a link is followed and stays a link, but a link to nothing is
// refused, so nothing is ever created through it (it may point anywhere).
void writeFileSafely(const QString &path, const QByteArray &bytes);

} // namespace platform
