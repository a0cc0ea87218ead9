#include "SkillSummary.h"

#include "Convert.h"
#include "TrimCSV.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

namespace records {

void SkillBucket::reset(const platform::LineList &records)
{
    m_source = records;
    m_lines.clear();
}

QString averageText(double sum, int count, const QString &unit)
{
    // nearbyint rounds in the processor's default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(sum / count);
    QString number;
    if (rounded == 0)
        number = QStringLiteral("0"); // never "-0"
    else if (std::fabs(rounded) < 9.2e18)
        number = QString::number(static_cast<std::int64_t>(rounded));
    else
        number = QString::number(rounded, 'f', 0);
    return number + unit + QStringLiteral(" / ") + QString::number(count) + QStringLiteral("回");
}

void refreshSkillSummary(const platform::LineList &records, SkillBuckets &buckets,
                         SummaryLabels &labels)
{
    for (SkillBucket &bucket : buckets)
        bucket.reset(records);

    for (qsizetype i = 0; i < records.count(); ++i) {
        const std::int32_t level = platform::StrToInt(trimCSVView(records.lineView(i), 3));
        if (level >= 1 && level <= kSkillLevels)
            buckets[level - 1].append(i);
    }

    const QString decimalPoint = QLocale().decimalPoint();
    const auto sumOfField = [&](const SkillBucket &bucket, int field) {
        double sum = 0;
        for (qsizetype i = 0; i < bucket.count(); ++i)
            sum += platform::StrToFloat(trimCSVView(bucket.lineView(i), field), decimalPoint);
        return sum;
    };

    for (int level = 1; level <= kSkillLevels; ++level) {
        const SkillBucket &bucket = buckets[level - 1];
        const int gyosu = static_cast<int>(bucket.count());
        if (gyosu == 0) {
            labels.setScoreText(level, QString());
            labels.setCoinText(level, QString());
            continue;
        }
        const double kei01 = sumOfField(bucket, 1);
        labels.setScoreText(level, averageText(kei01, gyosu, QStringLiteral("点")));
        const double kei02 = sumOfField(bucket, 2);
        labels.setCoinText(level, averageText(kei02, gyosu, QStringLiteral("コイン")));
    }
}

} // namespace records
