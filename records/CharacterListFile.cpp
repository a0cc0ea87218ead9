// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CharacterListFile.h"

#include "platform/FileSystem.h"
#include "platform/LineList.h"
#include "platform/TextFile.h"
#include "records/StorageLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace records {

namespace {

constexpr QStringView kCrLf = u"\r\n";

// The list lies in the program folder, and the data folder in that folder too.
QString dataFolderBeside(const QString &listFile)
{
    return QFileInfo(listFile).absolutePath() + u'/' + kDataFolderName;
}

bool hasRecordFile(const platform::ProgramPaths &paths, const QString &name)
{
    // A name that cannot be a file has none.
    const std::optional<QString> recordFile = recordFileOf(paths, name);
    return recordFile && platform::FileExists(*recordFile);
}

// Whether the ANSI code page reading of a list's bytes, valid both ways, is the one meant: more
// of its names than of the UTF-8 reading's have a record file in dataFolder.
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

} // namespace

CharacterListFile::CharacterListFile(QStringList entries, platform::TextEncoding encoding,
                                     platform::KeptLines kept)
    : m_entries(std::move(entries)), m_encoding(encoding), m_kept(std::move(kept))
{
}

CharacterListFile CharacterListFile::read(const QString &listFile)
{
    CharacterListFile list;
    list.take(platform::readTextFile(listFile), dataFolderBeside(listFile));
    return list;
}

CharacterListFile CharacterListFile::fromBytes(const QByteArray &bytes, const QString &listFile)
{
    CharacterListFile list;
    list.take(platform::decodeText(bytes), dataFolderBeside(listFile));
    return list;
}

void CharacterListFile::take(const platform::DecodedText &decoded, const QString &dataFolder)
{
    QStringList lines = platform::splitLines(decoded.text);
    platform::TextEncoding readEncoding = decoded.encoding;
    platform::KeptLines readKept = decoded.kept;
    if (readEncoding == platform::TextEncoding::Utf8WithoutMark) {
        // Valid UTF-8 gives back its very bytes.
        const QByteArray bytes = decoded.text.toUtf8();
        if (const std::optional<QString> ansi = platform::validAnsiText(bytes)) {
            QStringList ansiLines = platform::splitLines(*ansi);
            if (ansiReadingMeant(dataFolder, lines, ansiLines)) {
                lines = std::move(ansiLines);
                readEncoding = platform::TextEncoding::Ansi;
                readKept = platform::decodeAnsiText(bytes).kept;
            }
        }
    }
    m_entries = std::move(lines);
    m_encoding = readEncoding;
    m_kept = std::move(readKept);
}

void CharacterListFile::write(const QString &listFile)
{
    const QString dataFolder = dataFolderBeside(listFile);
    QString text;
    for (const QString &entry : std::as_const(m_entries)) {
        text += entry;
        text += kCrLf;
    }
    if (m_encoding == platform::TextEncoding::Ansi) {
        // Bytes that also read as UTF-8 are UTF-8 to decodeText; they stay in the code page
        // when the record files would have them read so again.
        std::optional<QByteArray> bytes = platform::encodeAnsiText(text, m_kept);
        if (bytes && platform::readsAsUtf8(*bytes) &&
            ansiReadingMeant(dataFolder, platform::splitLines(QString::fromUtf8(*bytes)),
                             platform::splitLines(text))) {
            platform::writeFileSafely(listFile, *bytes);
            return;
        }
    } else if (m_encoding == platform::TextEncoding::Utf8WithoutMark) {
        // And UTF-8 that would be taken for the code page gets its mark.
        const QByteArray bytes = text.toUtf8();
        if (platform::readsAsUtf8(bytes)) {
            if (std::optional<QString> ansi = platform::validAnsiText(bytes);
                ansi && ansiReadingMeant(dataFolder, platform::splitLines(text),
                                         platform::splitLines(*ansi)))
                m_encoding = platform::TextEncoding::Utf8;
        }
    }
    const platform::TextEncoding asked = m_encoding;
    m_encoding = platform::writeTextFile(listFile, text, m_encoding, m_kept);
    // Kept bytes belong to the encoding they were read in; in any other they are text.
    if (m_encoding != asked)
        m_kept = {};
}

CharacterListFile readCharacterList(const QString &listFile, const CharacterListFile &whenMissing)
{
    // Anything at the path, also a folder or a dangling link, is read, and refused when it is
    // no file: only a list that is not there counts as missing.
    const QFileInfo info(listFile);
    if (info.exists() || info.isSymLink())
        return CharacterListFile::read(listFile);
    return whenMissing;
}

CharacterListSnapshot snapshotCharacterList(const QString &listFile,
                                            const CharacterListFile &whenMissing)
{
    CharacterListSnapshot snapshot;
    const QFileInfo info(listFile);
    if (!info.exists() && !info.isSymLink()) {
        snapshot.list = whenMissing;
        return snapshot;
    }
    snapshot.bytes = platform::readFileBytes(listFile);
    snapshot.list = CharacterListFile::fromBytes(*snapshot.bytes, listFile);
    return snapshot;
}

CharacterListFile unlistName(const QString &listFile, const CharacterListSnapshot &before,
                             const CharacterListFile &written, const QString &name)
{
    CharacterListFile now = readCharacterList(listFile, written);
    const bool asWritten = QFileInfo::exists(listFile) && now.entries() == written.entries() &&
                           now.encoding() == written.encoding();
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
    if (now.removeOne(name))
        now.write(listFile);
    return now;
}

} // namespace records
