#include "records/CharacterListFile.h"

#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "records/StorageLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace records {

namespace {

// The list lies in the program folder, and the data folder in that folder too.
platform::ProgramPaths pathsBeside(const QString &listFile)
{
    platform::ProgramPaths paths;
    paths.ListDir = QFileInfo(listFile).absolutePath();
    paths.Dir = paths.ListDir + u'/' + kDataFolderName;
    return paths;
}

bool hasRecordFile(const platform::ProgramPaths &paths, const QString &name)
{
    // A name that cannot be a file has none.
    const std::optional<QString> recordFile = recordFileOf(paths, name);
    return recordFile && platform::FileExists(*recordFile);
}

platform::AnsiMeant recordFilesDecide(const QString &listFile)
{
    return [dataFolder = pathsBeside(listFile).Dir](const QStringList &asUtf8,
                                                    const QStringList &asAnsi) {
        return ansiReadingMeant(dataFolder, asUtf8, asAnsi);
    };
}

} // namespace

bool ansiReadingMeant(const QString &dataFolder, const QStringList &asUtf8,
                      const QStringList &asAnsi)
{
    platform::ProgramPaths paths;
    paths.Dir = dataFolder;
    // Line breaks are the same bytes in both readings, so the lines pair up; a line that reads
    // alike both ways (ASCII) tells nothing.
    qsizetype utf8Files = 0;
    qsizetype ansiFiles = 0;
    for (qsizetype i = 0; i < asUtf8.size() && i < asAnsi.size(); ++i) {
        if (asUtf8[i] == asAnsi[i])
            continue;
        utf8Files += hasRecordFile(paths, asUtf8[i]);
        ansiFiles += hasRecordFile(paths, asAnsi[i]);
    }
    return ansiFiles > utf8Files;
}

platform::EntryList loadCharacterList(const QString &listFile)
{
    platform::EntryList list;
    list.loadFromFile(listFile, recordFilesDecide(listFile));
    return list;
}

void saveCharacterList(const QString &listFile, platform::EntryList &list)
{
    list.saveToFile(listFile, recordFilesDecide(listFile));
}

platform::EntryList readCharacterList(const QString &listFile,
                                      const platform::EntryList &whenMissing)
{
    // Anything at the path, also a folder or a dangling link, is read, and refused when it is
    // no file: only a list that is not there counts as missing.
    const QFileInfo info(listFile);
    if (info.exists() || info.isSymLink())
        return loadCharacterList(listFile);
    return whenMissing;
}

CharacterListSnapshot snapshotCharacterList(const QString &listFile,
                                            const platform::EntryList &whenMissing)
{
    CharacterListSnapshot snapshot;
    const QFileInfo info(listFile);
    if (!info.exists() && !info.isSymLink()) {
        snapshot.list = whenMissing;
        return snapshot;
    }
    snapshot.bytes = platform::readFileBytes(listFile);
    snapshot.list.loadFromBytes(*snapshot.bytes, recordFilesDecide(listFile));
    return snapshot;
}

platform::EntryList unlistName(const QString &listFile, const CharacterListSnapshot &before,
                               const platform::EntryList &written, const QString &name)
{
    platform::EntryList now = readCharacterList(listFile, written);
    const bool asWritten = QFileInfo::exists(listFile) && now.entries == written.entries &&
                           now.encoding == written.encoding;
    if (asWritten && before.bytes) {
        platform::writeFileSafely(listFile, *before.bytes);
        return before.list;
    }
    if (asWritten) {
        if (!QFile::remove(listFile) && QFileInfo::exists(listFile))
            throw platform::FileFailure(QStringLiteral("ファイル \"%1\" を削除できません。")
                                            .arg(QDir::toNativeSeparators(listFile)));
        return before.list;
    }
    // Another program has written the list since: what it did stays.
    if (now.entries.removeOne(name))
        saveCharacterList(listFile, now);
    return now;
}

} // namespace records
