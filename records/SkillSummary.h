#pragma once

#include "LineList.h"

#include <QList>
#include <QString>

#include <array>

namespace records {

// The record lines of one skill level. It holds its lines as places in the record lines it
// was filled from, which it shares, so a million record lines are not copied a second time.
class SkillBucket
{
public:
    void clear() { reset(platform::LineList()); }
    // Empties the bucket; the lines appended next are lines of these record lines.
    void reset(const platform::LineList &records);
    void append(qsizetype line) { m_lines.append(line); }

    qsizetype count() const { return m_lines.size(); }
    QStringView lineView(qsizetype i) const { return m_source.lineView(m_lines[i]); }
    QString line(qsizetype i) const { return lineView(i).toString(); }

private:
    platform::LineList m_source;
    QList<qsizetype> m_lines;
};

constexpr int kSkillLevels = 6;
using SkillBuckets = std::array<SkillBucket, kSkillLevels>;

// Where the summary writes its twelve texts, so it can run over labels as well as over plain
// strings. Each text is set the moment it is known: when a later line fails, what was set
// before stays set.
class SummaryLabels
{
public:
    virtual ~SummaryLabels() = default;
    virtual void setScoreText(int level, const QString &text) = 0; // level 1 to 6
    virtual void setCoinText(int level, const QString &text) = 0;
};

// Rebuilds the buckets from the record lines and sets the twelve texts: per level the rounded
// average score and average net coins with the number of plays, or the empty text. Throws
// platform::ConversionFailure on a field that does not convert; buckets and texts then stand
// as far as the run got.
void refreshSkillSummary(const platform::LineList &records, SkillBuckets &buckets,
                         SummaryLabels &labels);

// The label text of an average: sum / count rounded half to even, then the unit, " / ", the
// count and "回".
QString averageText(double sum, int count, const QString &unit);

} // namespace records
