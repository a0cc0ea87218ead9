// SPDX-License-Identifier: GPL-3.0-or-later
// zzc-summary FILE: loads a record file as the main window does when a character is selected,
// runs the skill summary and prints the twelve label texts, one "name<TAB>text" line each.
// Exit status: 0 done; 1 the summary stopped on a line it cannot convert (the labels are
// printed as far as it got); 2 the file cannot be read.

#include "platform/Failure.h"
#include "platform/LineList.h"
#include "records/SkillSummary.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstdio>

namespace {

class PlainLabels : public records::SummaryLabels
{
public:
    void setScoreText(int level, const QString &text) override { score[level - 1] = text; }
    void setCoinText(int level, const QString &text) override { coin[level - 1] = text; }

    std::array<QString, records::kSkillLevels> score;
    std::array<QString, records::kSkillLevels> coin;
};

void print(const PlainLabels &labels)
{
    QByteArray out;
    for (int level = 1; level <= records::kSkillLevels; ++level) {
        const QByteArray n = QByteArray::number(level).rightJustified(2, '0');
        out += "skil" + n + '\t' + labels.score[level - 1].toUtf8() + '\n';
        out += "coin" + n + '\t' + labels.coin[level - 1].toUtf8() + '\n';
    }
    std::fwrite(out.constData(), 1, out.size(), stdout);
}

void printError(const QString &message)
{
    std::fprintf(stderr, "zzc-summary: %s\n", message.toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zzc-summary FILE\n");
        return 2;
    }

    platform::LineList records;
    try {
        records.loadFromFile(args.at(1));
    } catch (const platform::Failure &failure) {
        printError(failure.message());
        return 2;
    }

    PlainLabels labels;
    records::SkillBuckets buckets;
    int status = 0;
    try {
        records::refreshSkillSummary(records, buckets, labels);
    } catch (const platform::Failure &failure) {
        printError(failure.message());
        status = 1;
    }
    print(labels);
    return status;
}
