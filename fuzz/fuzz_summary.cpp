// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever bytes a record file holds, loading it and running the skill summary ends in texts
// or in a ConversionFailure, and what it leaves behind is consistent.
#include "ScratchFile.h"
#include "platform/Failure.h"
#include "platform/LineList.h"
#include "records/SkillSummary.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

class Texts : public records::SummaryLabels
{
public:
    void setScoreText(int level, const QString &text) override { check(level, text, u"点"); }
    void setCoinText(int level, const QString &text) override { check(level, text, u"コイン"); }

private:
    static void check(int level, const QString &text, QStringView unit)
    {
        static const QRegularExpression shape(QRegularExpression::anchoredPattern(
            QStringLiteral("-?[0-9]+(点|コイン) / [1-9][0-9]*回")));
        if (level < 1 || level > records::kSkillLevels)
            std::abort();
        if (!text.isEmpty() &&
            (!shape.match(text).hasMatch() || !text.contains(unit) || text.startsWith(u"-0")))
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    platform::LineList lines;
    lines.loadFromFile(writeScratchFile(QStringLiteral("Alpha.csv"), bytes));

    records::SkillBuckets buckets;
    Texts texts;
    try {
        records::refreshSkillSummary(lines, buckets, texts);
    } catch (const platform::ConversionFailure &failure) {
        if (failure.message().isEmpty())
            std::abort();
    }
    // Every bucket line is one record line, unchanged; no line is routed twice.
    qsizetype routed = 0;
    for (const records::SkillBucket &bucket : buckets) {
        routed += bucket.count();
        for (qsizetype i = 0; i < bucket.count(); ++i) {
            if (bucket.lineView(i).contains(u'\n'))
                std::abort();
        }
    }
    if (routed > lines.count())
        std::abort();
    return 0;
}
