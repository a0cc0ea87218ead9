// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/FilesOnDisk.h"

#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "records/StorageLayout.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <thread>

namespace records {

namespace {

// The record file's own name (without its folder), or empty for a name no record file can have.
QString recordFileName(const platform::ProgramPaths &paths, const QString &name)
{
    // StoredNames is built on the folder and asked for bare names, so the folder part of the path
    // is cut off here.
    const std::optional<QString> recordFile = recordFileOf(paths, name);
    return recordFile ? QFileInfo(*recordFile).fileName() : QString();
}

} // namespace

CharacterOnDisk::CharacterOnDisk(const platform::ProgramPaths &paths, QString name)
    : m_paths(paths), m_name(std::move(name)),
      m_stored(std::make_unique<platform::StoredNames>(paths.Dir))
{
    // When no file name is possible or none is stored, m_storedName and m_recordFile both stay
    // empty, and isEntry then goes by text alone.
    if (const QString fileName = recordFileName(m_paths, m_name); !fileName.isEmpty())
        m_storedName = m_stored->of(fileName);
    if (!m_storedName.isEmpty())
        m_recordFile = m_paths.Dir + u'/' + m_storedName;
}

bool CharacterOnDisk::isEntry(const QString &entry) const
{
    if (entry == m_name)
        return true;
    // Without this check, an entry that has no stored file either would match, empty against
    // empty, and two different characters without files would pass for one.
    if (m_storedName.isEmpty())
        return false;
    const QString fileName = recordFileName(m_paths, entry);
    if (fileName.isEmpty())
        return false;
    // An entry already spelled as the stored file needs no lookup.
    return fileName == m_storedName || m_stored->of(fileName) == m_storedName;
}

bool somethingAt(const QString &path)
{
    // exists() follows a link and is false when its target is gone, so isSymLink() has to be asked
    // too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool holdsName(const platform::ProgramPaths &paths, const QStringList &entries, const QString &name)
{
    // The same text needs no file system to tell.
    if (entries.contains(name))
        return true;
    // One object serves the whole list, so the name's own record file is looked up once, not again
    // for each entry.
    const CharacterOnDisk character(paths, name);
    return std::any_of(entries.begin(), entries.end(),
                       [&character](const QString &entry) { return character.isEntry(entry); });
}

bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    // Folders are compared as absolute text; only the file names may differ in spelling.
    if (first.absolutePath() != second.absolutePath())
        return false;
    const platform::StoredNames stored(first.absolutePath());
    const QString storedName = stored.of(first.fileName());
    // Two names with no stored file both come back empty, which must not count as one file.
    return !storedName.isEmpty() && storedName == stored.of(second.fileName());
}

platform::LineList readRecordLines(const QString &recordFile)
{
    platform::LineList lines;
    if (somethingAt(recordFile))
        lines.loadFromFile(recordFile);
    return lines;
}

bool sameContent(const platform::LineList &a, const platform::LineList &b)
{
    // The same text in another encoding is a difference, so checkUnchangedSince also refuses a
    // file that was only re-encoded.
    return a.encoding() == b.encoding() && a.text() == b.text() && a.keptLines() == b.keptLines();
}

platform::LineList asReadBack(const platform::LineList &saved)
{
    platform::DecodedText read = platform::decodeText(
        platform::encodeText(saved.text(), saved.encoding(), saved.keptLines()).bytes);
    platform::LineList lines;
    lines.setText(read.text);
    lines.setEncoding(read.encoding);
    lines.setKeptLines(read.kept);
    return lines;
}

// The wait is three times saveTook, held between 50 ms and 1 s: a 10 ms save waits 50 ms, a 200 ms
// save 600 ms, a 400 ms save 1 s.
bool keepsSaved(const QString &recordFile, const platform::LineList &saved,
                std::chrono::steady_clock::duration saveTook)
{
    using namespace std::chrono_literals;
    // Taken before the wait as the baseline; a replacement during the wait shows as a different
    // identity.
    const platform::FileIdentity written = platform::fileIdentity(recordFile);
    // A save that read the file before this one renamed its file into place ends about as long
    // after as a save takes.
    std::this_thread::sleep_for(std::clamp<std::chrono::steady_clock::duration>(
        3 * saveTook, std::chrono::steady_clock::duration(50ms),
        std::chrono::steady_clock::duration(1s)));
    const platform::FileIdentity now = platform::fileIdentity(recordFile);
    if (!written.valid || !now.valid || now == written)
        return true;
    try {
        // Saved lines A, B still count as held in a file of A, B, C, but not in one of A, C.
        return readRecordLines(recordFile).text().startsWith(asReadBack(saved).text());
    } catch (const platform::FileFailure &) {
        return true;
    }
}

// Unlike keepsSaved, this compares the whole content, so even a line added at the end makes it
// throw.
void checkUnchangedSince(const QString &recordFile, const platform::LineList &loaded)
{
    // A file deleted meanwhile loses nothing when it is written anew.
    if (somethingAt(recordFile) && !sameContent(readRecordLines(recordFile), loaded))
        throw platform::FileFailure(
            QStringLiteral("ファイル \"%1\" は開いた後に別のプログラムによって変更されたため、"
                           "保存しませんでした。閉じてから開き直してください。")
                .arg(QDir::toNativeSeparators(recordFile)));
}

} // namespace records
