// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/SkillSummary.h"

#include "platform/Convert.h"
#include "records/ReadRecords.h"
#include "records/RecordFields.h"
#include "records/TrimCSV.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace records {

void SkillBucket::assign(Source records, Levels levels, int level, qsizetype lineCount)
{
    m_source = std::move(records);
    m_levels = std::move(levels);
    m_level = level;
    m_count = lineCount;
    m_lines.clear();
}

QStringView SkillBucket::lineView(qsizetype i) const
{
    return m_source->lineView(recordLine(i));
}

qsizetype SkillBucket::recordLine(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_count);
    if (m_lines.isEmpty()) {
        m_lines.reserve(m_count);
        const std::vector<std::int8_t> &levels = *m_levels;
        for (qsizetype line = 0; line < qsizetype(levels.size()); ++line) {
            if (levels[line] == m_level)
                m_lines.append(line);
        }
    }
    return m_lines[i];
}

namespace {

// A record line as the message quotes it: a corrupted line can be megabytes long, and half of
// a character (a lone surrogate read from a damaged UTF-16 file) shows as U+FFFD.
QString quotedLine(QStringView text)
{
    constexpr qsizetype kLongest = 48;
    qsizetype end = std::min(text.size(), kLongest);
    if (end < text.size() && QChar::isHighSurrogate(text[end - 1].unicode()) &&
        QChar::isLowSurrogate(text[end].unicode()))
        --end;
    QString quoted = text.first(end).toString();
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i].isHighSurrogate() && i + 1 < quoted.size() && quoted[i + 1].isLowSurrogate())
            ++i;
        else if (quoted[i].isSurrogate())
            quoted[i] = QChar::ReplacementCharacter;
    }
    if (end < text.size())
        quoted += QStringLiteral("…");
    return quoted;
}

} // namespace

RecordLineFailure::RecordLineFailure(qsizetype line, QStringView text, const QString &reason)
    : ConversionFailure(
          QStringLiteral("%1行目「%2」: %3").arg(line + 1).arg(quotedLine(text), reason)),
      m_line(line)
{
}

double roundedAverage(double sum, qsizetype count)
{
    // nearbyint rounds in the processor's default mode, to nearest with halves to even.
    return std::nearbyint(sum / static_cast<double>(count));
}

QString roundedAverageText(double sum, qsizetype count)
{
    const double rounded = roundedAverage(sum, count);
    if (rounded == 0)
        return QStringLiteral("0"); // never "-0"
    if (std::fabs(rounded) < 9.2e18)
        return QString::number(static_cast<std::int64_t>(rounded));
    return QString::number(rounded, 'f', 0);
}

namespace {

// The label text of an average: the rounded average, the unit, " / ", the count and "回".
QString averageText(double sum, int count, const QString &unit)
{
    return roundedAverageText(sum, count) + unit + QStringLiteral(" / ") + QString::number(count) +
           QStringLiteral("回");
}

double sumOfField(const SkillBucket &bucket, int field, QStringView decimalPoint)
{
    double sum = 0;
    for (qsizetype i = 0; i < bucket.count(); ++i) {
        const QStringView line = bucket.lineView(i);
        const QStringView text = trimCSVView(line, field);
        double value = 0;
        if (!platform::tryStrToFloat(text, decimalPoint, value))
            throw RecordLineFailure(bucket.recordLine(i), line,
                                    platform::notADecimalNumber(text).message());
        sum += value;
    }
    return sum;
}

} // namespace

void refreshSkillSummary(const platform::LineList &records, SkillBuckets &buckets,
                         SummaryLabels &labels)
{
    const QString decimalPoint = QLocale().decimalPoint();

    // One walk over the record lines reads every line's level and, while it is at it, adds its
    // score and coins to the sums of that level, in record order, which is the order the
    // per-level passes below would add them in. If some score or coin does not convert, the
    // sums are dropped and the levels are summarised one after the other, so the failure
    // comes at the same place, with the same labels set before it.
    // The level of every line walked (0 for none), up to a line that stops the walk: the walk
    // needs no count of the lines first, which is a pass of its own over a file held as bytes.
    auto levelsOfLines = std::make_shared<std::vector<std::int8_t>>();
    std::vector<std::int8_t> &levels = *levelsOfLines;
    std::array<qsizetype, kSkillLevels> sizes{};
    std::array<double, kSkillLevels> scoreSums{};
    std::array<double, kSkillLevels> coinSums{};
    bool sumsValid = true;
    std::exception_ptr routingFailure;
    // A failing line is only noted here and its failure made after the walk, which keeps the
    // visitor small enough for the compiler to make it part of the walk rather than a call for
    // each of a million lines.
    qsizetype failedLine = -1;
    forEachRecord(records, decimalPoint, [&](const RecordRead &read, qsizetype i) {
        switch (read.outcome) {
        case RecordRead::OtherLevel:
            levels.push_back(0);
            return true;
        case RecordRead::LevelFails:
            failedLine = i;
            return false;
        case RecordRead::Play:
            scoreSums[read.level - 1] += read.score;
            coinSums[read.level - 1] += read.coins;
            break;
        case RecordRead::ScoreFails:
        case RecordRead::CoinsFails:
            sumsValid = false;
            break;
        }
        levels.push_back(static_cast<std::int8_t>(read.level));
        ++sizes[read.level - 1];
        return true;
    });
    if (failedLine >= 0) {
        const QStringView line = records.lineView(failedLine);
        routingFailure = std::make_exception_ptr(RecordLineFailure(
            failedLine, line, platform::notAnInteger(recordFields(line).level).message()));
    }

    // The lines the buckets keep, one copy for all six: a text the walk above read as bytes is
    // made once, when a bucket's line or a failing field's line is first asked for.
    if (!sumsValid || routingFailure)
        (void)records.text(); // made here, so the record lines and the buckets share it
    const auto source = std::make_shared<const platform::LineList>(records);
    // The texts are set in order, score then coins, level by level. A run that stops empties
    // the texts it did not reach: they hold the figures of whatever ran before, often another
    // character's, which would then stand under this one's name.
    int textsSet = 0;
    const auto emptyTheRest = [&] {
        for (int text = textsSet; text < 2 * kSkillLevels; ++text) {
            if (text % 2 == 0)
                labels.setScoreText(text / 2 + 1, QString());
            else
                labels.setCoinText(text / 2 + 1, QString());
        }
    };

    // The buckets hold the lines routed before any failure; later lines have no level.
    for (int level = 1; level <= kSkillLevels; ++level)
        buckets[level - 1].assign(source, levelsOfLines, level, sizes[level - 1]);
    if (routingFailure) {
        emptyTheRest();
        std::rethrow_exception(routingFailure);
    }

    try {
        for (int level = 1; level <= kSkillLevels; ++level) {
            const SkillBucket &bucket = buckets[level - 1];
            const int gyosu = static_cast<int>(bucket.count());
            if (gyosu == 0) {
                labels.setScoreText(level, QString());
                labels.setCoinText(level, QString());
                textsSet += 2;
                continue;
            }
            const double kei01 =
                sumsValid ? scoreSums[level - 1] : sumOfField(bucket, 1, decimalPoint);
            labels.setScoreText(level, averageText(kei01, gyosu, QStringLiteral("点")));
            ++textsSet;
            const double kei02 =
                sumsValid ? coinSums[level - 1] : sumOfField(bucket, 2, decimalPoint);
            labels.setCoinText(level, averageText(kei02, gyosu, QStringLiteral("コイン")));
            ++textsSet;
        }
    } catch (const platform::ConversionFailure &) {
        emptyTheRest();
        throw;
    }
}

} // namespace records
