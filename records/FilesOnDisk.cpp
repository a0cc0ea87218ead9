#include "FilesOnDisk.h"

#include "CharacterListFile.h"
#include "Failure.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace records {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// Anything at the path, also a folder, is read (and refused when it is no file), so that only a
// file that is not there counts as empty.
bool somethingAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

platform::EntryList readCharacterList(const QString &listFile)
{
    if (somethingAt(listFile))
        return loadCharacterList(listFile);
    return {};
}

bool holdsName(const QStringList &entries, const QString &name)
{
    return std::any_of(entries.begin(), entries.end(), [&name](const QString &entry) {
        return entry.compare(name, kFileNameCase) == 0;
    });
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
    return a.encoding() == b.encoding() && a.text() == b.text();
}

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
