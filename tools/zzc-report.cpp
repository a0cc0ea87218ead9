// SPDX-License-Identifier: GPL-3.0-or-later
// zzc-report PROGRAM_FOLDER levels|pivot|items [--since YYYY-MM-DD] [--until YYYY-MM-DD]
//
// The figures of the all-characters window as UTF-8 text, one tab-separated line per row under
// a header line, for players who keep their own sheets and for scripts: read by the same code
// as the windows, so both always show the same numbers. A figure there is none of (a side of an
// item without plays, a level without plays in the pivot) is an empty field.
//
//   levels  a row per character and skill level with plays: the all-characters table
//   pivot   a row per character, a column per skill level: the average net coins
//   items   a row per character, skill level with a journal entry, and paid item
//
// The characters are those of List.ls in the order the character list shows them, each once.
// --since and --until bound the local date of each play's save, both days counted; with either,
// plays without a date are left out, as in the windows' periods.
//
// Exit status: 0 done; 1 a listed character's record file (or, where the figures need it, its
// journal) is missing or cannot be read, or List.ls cannot be read: each is named on standard
// error and everything else is printed; 2 the command line is wrong or the folder is missing.
// Lines of a record file that cannot be read are left out and counted on standard error.

#include "platform/Failure.h"
#include "platform/NameOrder.h"
#include "records/AllCharacters.h"
#include "records/CharacterListFile.h"
#include "records/ItemPayoff.h"
#include "records/LevelFigures.h"
#include "records/Period.h"
#include "records/Pivot.h"
#include "records/StorageLayout.h"
#include "records/TabField.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <optional>
#include <vector>

namespace {

using records::CharacterFigures;

const char kUsage[] = "使い方: zzc-report PROGRAM_FOLDER levels|pivot|items "
                      "[--since YYYY-MM-DD] [--until YYYY-MM-DD]\n";

enum class View
{
    Levels,
    Pivot,
    Items
};

struct Request
{
    QString folder;
    View view = View::Levels;
    records::Period period = records::Period::all();
};

// A wrong command line, said on standard error before the usage.
struct UsageError
{
    QString message;
};

void printError(const QString &message)
{
    const QByteArray text = "zzc-report: " + message.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
}

QDate dateArgument(const QString &option, const QString &text)
{
    // Exactly YYYY-MM-DD: what a script writes, and nothing Qt would also take.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!shape.match(text).hasMatch() || !date.isValid())
        throw UsageError{QStringLiteral("%1 の日付は YYYY-MM-DD で書きます: %2").arg(option, text)};
    return date;
}

Request requestOf(const QStringList &args)
{
    if (args.size() < 3)
        throw UsageError{QStringLiteral("プログラムのフォルダーと表が要ります")};
    Request request;
    request.folder = args[1];
    const QString &view = args[2];
    if (view == u"levels")
        request.view = View::Levels;
    else if (view == u"pivot")
        request.view = View::Pivot;
    else if (view == u"items")
        request.view = View::Items;
    else
        throw UsageError{QStringLiteral("表は levels、pivot、items のどれかです: %1").arg(view)};

    std::optional<QDate> since;
    std::optional<QDate> until;
    for (qsizetype i = 3; i < args.size(); i += 2) {
        const QString &option = args[i];
        std::optional<QDate> *bound = option == u"--since"   ? &since
                                      : option == u"--until" ? &until
                                                             : nullptr;
        if (!bound)
            throw UsageError{QStringLiteral("知らないオプションです: %1").arg(option)};
        if (*bound)
            throw UsageError{QStringLiteral("%1 が二度あります").arg(option)};
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("%1 の日付がありません").arg(option)};
        *bound = dateArgument(option, args[i + 1]);
    }
    if (since && until && *since > *until)
        throw UsageError{QStringLiteral("--since の日付が --until の日付より後です")};
    if (since || until) {
        // The days a journal can write, for the side not given.
        request.period = records::Period::range(since.value_or(QDate(1, 1, 1)),
                                                until.value_or(QDate(9999, 12, 31)));
    }
    return request;
}

void appendLine(QByteArray &out, const QStringList &fields)
{
    out += fields.join(u'\t').toUtf8();
    out += '\n';
}

void appendLevels(QByteArray &out, const std::vector<CharacterFigures> &characters)
{
    QStringList head{QStringLiteral("キャラクター"), QStringLiteral("スキル")};
    for (const records::FigureColumn &column : records::kFigureColumns)
        head.append(column.headerText());
    appendLine(out, head);
    for (const CharacterFigures &character : characters) {
        if (character.failure)
            continue;
        for (int level = 1; level <= records::kSkillLevels; ++level) {
            const records::LevelFigures &figures = character.levels[std::size_t(level - 1)];
            if (figures.plays() == 0)
                continue;
            QStringList line{records::tabField(character.name), QString::number(level)};
            for (const QString &text : figures.row(level).texts)
                line.append(text);
            appendLine(out, line);
        }
    }
}

void appendPivot(QByteArray &out, const std::vector<CharacterFigures> &characters)
{
    constexpr std::size_t kCoins = records::figureColumn(u"平均コイン");
    QStringList head{QStringLiteral("キャラクター")};
    for (int level = 1; level <= records::kSkillLevels; ++level)
        head.append(records::pivotLevelHeader(level));
    appendLine(out, head);
    for (const CharacterFigures &character : characters) {
        if (character.failure)
            continue;
        QStringList line{records::tabField(character.name)};
        for (int level = 1; level <= records::kSkillLevels; ++level)
            line.append(records::pivotCellText(character, level, kCoins));
        appendLine(out, line);
    }
}

void appendItems(QByteArray &out, const std::vector<CharacterFigures> &characters)
{
    QStringList head{
        QStringLiteral("キャラクター"), QStringLiteral("スキル"),
        QString::fromUtf16(records::kItemHeader.data(), qsizetype(records::kItemHeader.size()))};
    for (const records::PayoffColumn &column : records::kPayoffColumns)
        head.append(column.headerText());
    appendLine(out, head);
    for (const CharacterFigures &character : characters) {
        if (character.failure || !character.payoff)
            continue;
        for (int level = 1; level <= records::kSkillLevels; ++level) {
            const records::LevelPayoff &payoff = (*character.payoff)[std::size_t(level - 1)];
            if (!payoff.hasRows())
                continue;
            for (std::size_t item = 0; item < payoff.items.size(); ++item) {
                QStringList line{records::tabField(character.name), QString::number(level),
                                 records::itemName(item)};
                for (const records::PayoffColumn &column : records::kPayoffColumns)
                    line.append(column.text(payoff.items[item]));
                appendLine(out, line);
            }
        }
    }
}

// What standard error says of each character that did not read whole; whether one could not
// be read at all (or its journal, where the figures need it).
bool reportProblems(const std::vector<CharacterFigures> &characters)
{
    bool unread = false;
    for (const CharacterFigures &character : characters) {
        const QString name = records::tabField(character.name);
        if (character.failure) {
            printError(name + QStringLiteral(": ") + *character.failure);
            unread = true;
            continue;
        }
        if (character.payoffFailure) {
            printError(name + QStringLiteral(": ") + *character.payoffFailure);
            unread = true;
        }
        if (character.leftOut > 0)
            printError(name + QStringLiteral(": 読み込めなかった行: %1").arg(character.leftOut));
    }
    return unread;
}

int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Request request;
    try {
        request = requestOf(QCoreApplication::arguments());
    } catch (const UsageError &error) {
        printError(error.message);
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!QFileInfo(request.folder).isDir()) {
        printError(QStringLiteral("プログラムのフォルダーがありません: %1").arg(request.folder));
        return 2;
    }

    const platform::ProgramPaths paths =
        records::programPathsFor(request.folder + QStringLiteral("/ZorpZorpCounter"));
    int status = 0;
    QStringList names;
    // No List.ls lists nobody, as the program's list is empty then.
    if (const auto failure = platform::runStep([&] {
            names = records::readCharacterList(records::characterListPath(paths)).entries();
        })) {
        printError(failure->message());
        status = 1;
    }
    platform::NameOrder().sort(names);

    records::CharactersToRead toRead{paths, names, request.period, request.view == View::Items};
    const std::atomic_bool stop = false;
    const std::vector<CharacterFigures> characters = records::readListedCharacters(
        toRead, stop, {}, std::clamp(QThread::idealThreadCount(), 1, 8));

    QByteArray out;
    switch (request.view) {
    case View::Levels:
        appendLevels(out, characters);
        break;
    case View::Pivot:
        appendPivot(out, characters);
        break;
    case View::Items:
        appendItems(out, characters);
        break;
    }
    if (reportProblems(characters))
        status = 1;
    if (std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout) !=
            std::size_t(out.size()) ||
        std::fflush(stdout) != 0) {
        printError(QStringLiteral("標準出力に書けません"));
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // What reading reports as a failure is told above; running out of memory is what is left.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("zzc-report: メモリが足りません\n", stderr);
    } catch (...) {
        std::fputs("zzc-report: 予期しない理由で止まりました\n", stderr);
    }
    return 1;
}
