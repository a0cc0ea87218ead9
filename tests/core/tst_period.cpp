// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Period.h"

#include <QTest>

using records::Period;
using records::PlayStamp;

// Which plays a period counts, at the edges of its days, and what it is called.
class TestPeriod : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void labels_data();
    void labels();
};

namespace {

// A fixed day instead of the clock keeps the rows stable. It lies early in January, so that the
// last 30 days reach back into the previous year.
const QDate kToday(2027, 1, 10);

// An empty string stands for a play without a stamp, which lets the tables keep both cases in one
// text column.
std::optional<PlayStamp> savedAt(const QString &isoDateTime)
{
    if (isoDateTime.isEmpty())
        return std::nullopt;
    PlayStamp stamp{QDateTime::fromString(isoDateTime, Qt::ISODate), {}};
    // An invalid date lies in no period, so a mistyped row that expects false would pass
    // unnoticed. Builds with assertions stop here instead.
    Q_ASSERT(stamp.savedAt.isValid());
    return stamp;
}

} // namespace

// Lets a Period be stored in a QVariant, which the test table's columns rely on. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Period)

void TestPeriod::counts_data()
{
    QTest::addColumn<Period>("period");
    QTest::addColumn<QString>("savedAt"); // empty: a play without a date
    QTest::addColumn<bool>("counts");

    const Period today = Period::today(kToday);
    // Today is one of the seven days, so they run from 4 to 10 January.
    const Period week = Period::lastDays(7, kToday);
    const Period month = Period::lastDays(30, kToday);
    // Both ends belong to the range, and it crosses the turn of the year.
    const Period range = Period::range(QDate(2026, 12, 31), QDate(2027, 1, 2));

    // Only the period of all plays counts one without a date; every other kind tried here leaves
    // it out.
    QTest::newRow("all: a play without a date") << Period::all() << "" << true;
    QTest::newRow("all: any date") << Period::all() << "1999-01-01T00:00:00+09:00" << true;
    QTest::newRow("today: without a date") << today << "" << false;
    QTest::newRow("today: first second") << today << "2027-01-10T00:00:00+09:00" << true;
    QTest::newRow("today: last second") << today << "2027-01-10T23:59:59+09:00" << true;
    QTest::newRow("today: the second before") << today << "2027-01-09T23:59:59+09:00" << false;
    QTest::newRow("today: the second after") << today << "2027-01-11T00:00:00+09:00" << false;
    // The date as written where the play was saved, not the date in UTC nor here.
    QTest::newRow("today: early in Tokyo, still yesterday in UTC")
        << today << "2027-01-10T08:00:00+09:00" << true;
    // 22:00 at -05:00 is 03:00 on the 11th in UTC, but the date as written is the 10th, and that
    // decides.
    QTest::newRow("today: late west of UTC, tomorrow in UTC")
        << today << "2027-01-10T22:00:00-05:00" << true;
    QTest::newRow("today: yesterday late west of UTC, today in UTC")
        << today << "2027-01-09T22:00:00-05:00" << false;
    QTest::newRow("7 days: today") << week << "2027-01-10T12:00:00+09:00" << true;
    QTest::newRow("7 days: first of them") << week << "2027-01-04T00:00:00+09:00" << true;
    QTest::newRow("7 days: the day before") << week << "2027-01-03T23:59:59+09:00" << false;
    QTest::newRow("7 days: tomorrow") << week << "2027-01-11T00:00:00+09:00" << false;
    // 20 days from 12 to 31 December and 10 in January make 30.
    QTest::newRow("30 days: first of them") << month << "2026-12-12T00:00:00+09:00" << true;
    QTest::newRow("30 days: the day before") << month << "2026-12-11T23:59:59+09:00" << false;
    QTest::newRow("30 days: without a date") << month << "" << false;
    QTest::newRow("range: first day, first second") << range << "2026-12-31T00:00:00+09:00" << true;
    QTest::newRow("range: last day, last second") << range << "2027-01-02T23:59:59+09:00" << true;
    QTest::newRow("range: before") << range << "2026-12-30T23:59:59+09:00" << false;
    QTest::newRow("range: after") << range << "2027-01-03T00:00:00+09:00" << false;
    // The ends are put in order, so the result is the same as for the range given forwards.
    QTest::newRow("range given backwards")
        << Period::range(QDate(2027, 1, 2), QDate(2026, 12, 31)) << "2027-01-01T12:00:00Z" << true;
    QTest::newRow("range of one day")
        << Period::range(kToday, kToday) << "2027-01-10T23:59:59+14:00" << true;
}

void TestPeriod::counts()
{
    QFETCH(Period, period);
    QFETCH(QString, savedAt);
    QFETCH(bool, counts);
    // QFETCH declares a local variable named savedAt that hides the function, so the call needs
    // the leading colons.
    QCOMPARE(period.counts(::savedAt(savedAt)), counts);
}

void TestPeriod::labels_data()
{
    QTest::addColumn<Period>("period");
    QTest::addColumn<Period::Kind>("kind");
    QTest::addColumn<QString>("label");

    QTest::newRow("all") << Period::all() << Period::Kind::All << "全期間";
    QTest::newRow("today") << Period::today(kToday) << Period::Kind::Today << "今日";
    QTest::newRow("7 days") << Period::lastDays(7, kToday) << Period::Kind::Last7Days << "直近7日";
    QTest::newRow("30 days") << Period::lastDays(30, kToday) << Period::Kind::Last30Days
                             << "直近30日";
    QTest::newRow("range") << Period::range(QDate(2027, 1, 1), QDate(2027, 1, 7))
                           << Period::Kind::Range << "2027-01-01〜2027-01-07";
    // When both ends are the same day, the label shows the date once.
    QTest::newRow("one day") << Period::range(QDate(2027, 1, 1), QDate(2027, 1, 1))
                             << Period::Kind::Range << "2027-01-01";
    // Only 7 and 30 days have a kind of their own. Another number becomes an ordinary range ending
    // today, here 8 to 10 January, and is labeled by its dates.
    QTest::newRow("3 days") << Period::lastDays(3, kToday) << Period::Kind::Range
                            << "2027-01-08〜2027-01-10";
}

void TestPeriod::labels()
{
    QFETCH(Period, period);
    QFETCH(Period::Kind, kind);
    QFETCH(QString, label);
    QCOMPARE(period.kind(), kind);
    // Checked for each row, so that isAll can't drift away from the kind.
    QCOMPARE(period.isAll(), kind == Period::Kind::All);
    QCOMPARE(period.label(), label);
}

QTEST_GUILESS_MAIN(TestPeriod)
#include "tst_period.moc"
