// SPDX-License-Identifier: GPL-3.0-or-later
// A second program for the tests of saves at the same moment: it records plays through the
// real records::CharacterBook, as the item form's 記録 does, into the program folder it is
// given (without the lock on that folder, as a second mount of one share would).
//
//   zzc-play-helper FOLDER NAME FIRST COUNT
//       records COUNT plays of the character NAME, with the scores FIRST, FIRST + 1, ...,
//       coins 100 and skill level 1, after waiting for the line "go" on standard input so that
//       two helpers start at one moment; on a failure prints its message (UTF-8) and exits 3.
#include "platform/Failure.h"
#include "platform/ProgramPaths.h"
#include "records/CharacterBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    platform::setProgramFileForTesting(
        QDir(arguments[1]).filePath(QStringLiteral("ZorpZorpCounter")));
    const QString &name = arguments[2];
    const qint64 first = arguments[3].toLongLong();
    const qint64 count = arguments[4].toLongLong();

    char line[16] = {};
    if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "go", 2) != 0)
        return 2;
    records::CharacterBook book;
    try {
        for (qint64 score = first; score < first + count; ++score) {
            book.recordPlay(
                {name, QString::number(score), QStringLiteral("100"), QStringLiteral("1")},
                records::UsedItems{});
            book.journalPlayed();
        }
    } catch (const platform::Failure &failure) {
        std::fputs(failure.message().toUtf8().constData(), stdout);
        return 3;
    }
    return 0;
}
