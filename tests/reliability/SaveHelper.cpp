// SPDX-License-Identifier: GPL-3.0-or-later
// The child process of the reliability tests: it saves through the real LineList and
// CharacterListFile, so a test can kill it, limit it or preload a fault shim into it.
//
//   zzc-save-helper loop FILE START
//       saves RecordTexts::text(START + 1), (START + 2), ... to FILE for ever, and after each
//       completed save writes its number and a line break to standard output;
//   zzc-save-helper lines|entries FILE [--fsize BYTES] [--ignore-sigxfsz]
//       loads FILE when it exists, replaces the content by RecordTexts::replacement() and saves
//       once; on a FileFailure prints its message (UTF-8) and exits 3.
#include "RecordTexts.h"
#include "platform/Failure.h"
#include "platform/LineList.h"
#include "records/CharacterListFile.h"

#include <QFileInfo>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

int saveForEver(const QString &path, qint64 start)
{
    platform::LineList lines;
    for (qint64 k = start + 1;; ++k) {
        lines.setText(RecordTexts::text(k));
        lines.saveToFile(path);
        std::printf("%lld\n", static_cast<long long>(k));
        std::fflush(stdout);
    }
}

int saveOnce(const QString &kind, const QString &path)
{
    try {
        if (kind == u"lines") {
            platform::LineList lines;
            if (QFileInfo::exists(path))
                lines.loadFromFile(path);
            lines.setText(RecordTexts::replacement());
            lines.saveToFile(path);
        } else {
            // The encoding of the list there, with the replacement's entries.
            records::CharacterListFile list;
            if (QFileInfo::exists(path))
                list = records::CharacterListFile::read(path);
            records::CharacterListFile(platform::splitLines(RecordTexts::replacement()),
                                       list.encoding(), list.keptLines())
                .write(path);
        }
    } catch (const platform::FileFailure &failure) {
        std::fputs(failure.message().toUtf8().constData(), stdout);
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "loop") == 0)
        return saveForEver(QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
    if (argc < 3)
        return 2;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fsize") == 0 && i + 1 < argc) {
            const rlim_t limit = std::strtoull(argv[++i], nullptr, 10);
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        } else if (std::strcmp(argv[i], "--ignore-sigxfsz") == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
        }
    }
    return saveOnce(QString::fromLatin1(argv[1]), QString::fromLocal8Bit(argv[2]));
}
