// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace records {

// The character list file, List.ls: separate names, each written followed by CR LF.
//
// With a byte-order mark the list is UTF-8 or UTF-16; without one its bytes are the ANSI code
// page or UTF-8, read as platform::decodeText reads them (a list in the code page line by line,
// with the lines whose bytes it keeps). A few are valid text both ways: a code page 932 name
// such as 莉絵 is the valid UTF-8 of 今G. Such a list is read the way its records say: the
// reading more of whose names have record files in the data folder beside the list wins; when
// the files cannot tell (none of either, or as many), UTF-8 is taken, as for every other file.
//
// It is written back in the encoding it was read in, also where its bytes are valid both ways,
// as long as the record files would choose that reading again; otherwise it is written in UTF-8
// with its mark, as platform::encodeText falls back, since whatever is written must read back
// as the same names. This is the whole of that rule, reading and writing.
class CharacterListFile
{
public:
    // A list never read: written in the ANSI code page where it can hold the names.
    CharacterListFile() = default;
    explicit CharacterListFile(QStringList entries,
                               platform::TextEncoding encoding = platform::TextEncoding::Ansi,
                               platform::KeptLines kept = {});

    // Reads List.ls. Throws platform::FileFailure naming the file when it cannot be read (also
    // when it is missing).
    static CharacterListFile read(const QString &listFile);
    // The list of those bytes of List.ls, read as read() reads them.
    static CharacterListFile fromBytes(const QByteArray &bytes, const QString &listFile);
    // Writes List.ls in the list's encoding (see above); encoding() then says what was written.
    // Throws platform::FileFailure; the old file stays.
    void write(const QString &listFile);

    const QStringList &entries() const { return m_entries; }
    platform::TextEncoding encoding() const { return m_encoding; }
    // The lines whose bytes the file keeps; only in the ANSI code page.
    const platform::KeptLines &keptLines() const { return m_kept; }

    void append(const QString &name) { m_entries.append(name); }
    // Removes the first entry equal to the name; whether there was one.
    bool removeOne(const QString &name) { return m_entries.removeOne(name); }
    // Removes every entry for which isGone(entry) holds; returns how many went.
    template <typename Predicate> qsizetype removeIf(Predicate isGone)
    {
        return m_entries.removeIf(isGone);
    }

private:
    void take(const platform::DecodedText &decoded, const QString &dataFolder);

    QStringList m_entries;
    platform::TextEncoding m_encoding = platform::TextEncoding::Ansi;
    platform::KeptLines m_kept;
};

// List.ls as it is now. A missing file is whenMissing: a list that vanished while the program
// runs (a sync tool, another program, a slip) is the list the program shows, not the empty
// list, or every other name would go from the file with the next write. Throws
// platform::FileFailure naming the file when it exists but cannot be read (also when it is a
// folder): the caller then writes nothing.
CharacterListFile readCharacterList(const QString &listFile,
                                    const CharacterListFile &whenMissing = {});

// List.ls as it stood, and its bytes (none when there was no file), so that a change can be
// taken back byte for byte.
struct CharacterListSnapshot
{
    CharacterListFile list;
    std::optional<QByteArray> bytes;
};

// Reads List.ls as it stands; a missing file is whenMissing (see readCharacterList), with no
// bytes. Throws platform::FileFailure when it exists but cannot be read.
CharacterListSnapshot snapshotCharacterList(const QString &listFile,
                                            const CharacterListFile &whenMissing = {});

// Takes a name off the list again that a flow added, writing `written`, to the list of
// `before`. When List.ls still holds what was written it gets back the bytes of before (or is
// removed, when there was no List.ls); when another program has changed it since, its change
// stays and one entry equal to the name goes; a List.ls gone meanwhile is written anew from
// `written` without the name. Returns the list as it now stands on disk.
// Throws platform::FileFailure; the file then stays as it was.
CharacterListFile unlistName(const QString &listFile, const CharacterListSnapshot &before,
                             const CharacterListFile &written, const QString &name);

} // namespace records
