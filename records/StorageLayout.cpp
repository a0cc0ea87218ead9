#include "StorageLayout.h"

#include <algorithm>

namespace records {

namespace {

bool isForbidden(QChar c)
{
    return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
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
    return paths.Dir + u'/' + name + QStringLiteral(".csv");
}

} // namespace records
