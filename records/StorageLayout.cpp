#include "StorageLayout.h"

#include "FileSystem.h"

#include <algorithm>

namespace records {

namespace {

// Separators, and the control characters: C0, DEL and C1 (U+0080 to U+009F).
bool isForbidden(QChar c)
{
    return c == u'/' || c == u'\\' || c.unicode() < 0x20 ||
           (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

} // namespace

QString characterListPath(const platform::ProgramPaths &paths)
{
    return paths.ListDir + QStringLiteral("/List.ls");
}

QString recordFilePath(const platform::ProgramPaths &paths, const QString &name)
{
    if (name.isEmpty())
        throw CharacterNameRefused(QStringLiteral("キャラクター名が入力されていません"));
    if (name == u"." || name == u".." || std::any_of(name.begin(), name.end(), isForbidden))
        throw CharacterNameRefused(QStringLiteral("キャラクター名に使えない文字が含まれています"));
    // Refused before anything is written: the first play would save, but every later save
    // needs a temporary name beside the file, which is longer still.
    const QString fileName = name + QStringLiteral(".csv");
    if (!platform::fileNameFits(paths.Dir, fileName))
        throw CharacterNameRefused(QStringLiteral("キャラクター名が長すぎます"));
    return paths.Dir + u'/' + fileName;
}

} // namespace records
