// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the Windows-only sources share about files: FileSystem_win.cpp defines these. Included
// only by those sources, after WindowsApi.h.

#include <QString>

#include <string>

namespace platform {

// The name the Windows API takes: "\" separators, and the long-path form where the path is
// longer than the API's classic limit.
std::wstring apiName(const QString &path);

// The sentence telling the user why a step on the file at path failed, from the system's error
// code.
QString reasonForError(DWORD error, const QString &path);

} // namespace platform
