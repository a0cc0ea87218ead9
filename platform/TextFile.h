#pragma once

#include "TextEncoding.h"

#include <QString>

namespace platform {

// Reads a whole text file: the encoding by its byte-order mark, or the ANSI code page, and
// the text behind the mark. Line breaks are left as they are. Throws FileFailure naming the
// file and the reason.
DecodedText readTextFile(const QString &path);

// Writes a whole text file safely (see writeFileSafely) in the encoding, falling back to UTF-8
// where the ANSI code page cannot hold the text. Returns the encoding written. Throws
// FileFailure; the old file then stays as it was.
TextEncoding writeTextFile(const QString &path, const QString &text, TextEncoding encoding);

} // namespace platform
