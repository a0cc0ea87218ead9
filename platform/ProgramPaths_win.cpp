// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own file on Windows, asked of the system each time: Qt's application path is
// read once and kept.

#include "platform/ProgramPaths_p.h"

#include "platform/WindowsApi.h"

#include <QDir>

#include <vector>

namespace platform::detail {

QString programFileNow()
{
    // Long paths are allowed: the buffer grows until the whole path fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), length));
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform::detail
