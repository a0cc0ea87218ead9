// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"
#include "platform/LineList.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace records {

// The record lines of one skill level. It keeps the record lines it was routed from (one copy
// shared by the six buckets) and the level of each of them, so routing a million lines writes
// one byte per line; the places of its own lines are worked out the first time a line is asked
// for.
class SkillBucket
{
public:
    using Source = std::shared_ptr<const platform::LineList>;
    using Levels = std::shared_ptr<const std::vector<std::int8_t>>;

    void clear() { assign({}, {}, 0, 0); }
    // The lines of the record lines whose entry in levels is this level; lineCount of them.
    void assign(Source records, Levels levels, int level, qsizetype lineCount);

    qsizetype count() const { return m_count; }
    QStringView lineView(qsizetype i) const;
    // Where the bucket's line i stands in the record lines, counted from 0.
    qsizetype recordLine(qsizetype i) const;
    QString line(qsizetype i) const { return lineView(i).toString(); }

private:
    Source m_source;
    Levels m_levels;
    int m_level = 0;
    qsizetype m_count = 0;
    mutable QList<qsizetype> m_lines; // made on first use
};

// A record line the summary could not read. The message names the line by its number (from 1)
// and its text before the reason, as in 3行目「４,20,1」: "４" は有効な数値ではありません。, so
// the player finds it among hundreds; line() gives it (from 0) to whoever shows the text.
class RecordLineFailure : public platform::ConversionFailure
{
public:
    RecordLineFailure(qsizetype line, QStringView text, const QString &reason);

    qsizetype line() const { return m_line; }

private:
    qsizetype m_line;
};

constexpr int kSkillLevels = 6;
using SkillBuckets = std::array<SkillBucket, kSkillLevels>;

// Where the summary writes its twelve texts, so it can run over labels as well as over plain
// strings. Each text is set the moment it is known: when a later line fails, what was set
// before stays set, and every text not reached is set to the empty text.
class SummaryLabels
{
public:
    virtual ~SummaryLabels() = default;
    virtual void setScoreText(int level, const QString &text) = 0; // level 1 to 6
    virtual void setCoinText(int level, const QString &text) = 0;
};

// The average sum / count rounded half to even, as the summary labels show it.
double roundedAverage(double sum, qsizetype count);
// The same in plain decimal digits ("0", never "-0").
QString roundedAverageText(double sum, qsizetype count);

// Rebuilds the buckets from the record lines and sets the twelve texts: per level the rounded
// average score and average net coins with the number of plays, or the empty text. Throws
// RecordLineFailure on a field that does not convert; buckets and texts then stand as far as
// the run got, and the texts it did not reach are empty.
void refreshSkillSummary(const platform::LineList &records, SkillBuckets &buckets,
                         SummaryLabels &labels);

} // namespace records
