// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LineList.h"
#include "records/Journal.h"
#include "records/PlayDates.h"

#include <QTest>

// The dates a period reads from a journal are the dates of the stamps stampPlays gives the
// same lines: the same journal lines read and skipped, the same lines matched; the marks the
// item payoff reads carry the same ticks too.
class TestPlayDates : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the _data one fills the table, and sameAsStamps() then runs
    // once for each row.
    void sameAsStamps_data();
    void sameAsStamps();
};

// A row gives only the two inputs. What is expected is worked out in sameAsStamps() from
// stampPlays, so a new row needs no dates written out, but unless its journal is empty, at least
// one entry must match a line.
void TestPlayDates::sameAsStamps_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QByteArray>("journal");

    const QString lines = QStringLiteral("1,1,1\r\n2,2,2\r\n1,1,1\r\n3,3,3\r\n");
    // The offsets matter: 23:59:59-05:00 on the 2nd is already the 3rd in UTC, and midnight at
    // +09:00 is still the day before. A side that converted the time would give another date.
    QTest::newRow("one entry a line")
        << lines
        << QByteArray("2027-01-01T00:00:00+09:00\t1000001\t1,1,1\r\n"
                      "2027-01-02T23:59:59-05:00\t1111111\t2,2,2\r\n"
                      "2027-01-03T12:00:00+00:00\t0000000\t1,1,1\r\n"
                      "2027-01-04T12:00:00+14:00\t0000000\t3,3,3\r\n");
    QTest::newRow("equal lines: the second entry takes the second")
        << lines
        << QByteArray("2027-01-01T00:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-05T00:00:00+09:00\t0000000\t1,1,1\r\n");
    QTest::newRow("an entry that belongs to none leaves the place")
        << lines
        << QByteArray("2027-01-01T00:00:00+09:00\t0000000\t2,2,2\r\n"
                      "2027-01-02T00:00:00+09:00\t0000000\t9,9,9\r\n"
                      "2027-01-03T00:00:00+09:00\t0000000\t1,1,1\r\n");
    QTest::newRow("out of order: an earlier line is not taken back")
        << lines
        << QByteArray("2027-01-01T00:00:00+09:00\t0000000\t3,3,3\r\n"
                      "2027-01-02T00:00:00+09:00\t0000000\t1,1,1\r\n");
    // Most lines spoil a single part of the form. The ":" and "/" put in are the characters just
    // after "9" and just before "0", which a digit check off by one would let through. The 2,2,2
    // entry at the end shows that reading goes on after the skipped lines.
    QTest::newRow("lines that are not journal lines are skipped")
        << lines
        << QByteArray("2027-02-30T00:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T24:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+19:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+09:60\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+09:00\t0000002\t1,1,1\r\n"
                      "2027-01-01 00:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+09:00 0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+09:00\t000000\r\n"
                      "2027-01-01T00:60:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:60+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T0a:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00/09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+09:0:\t0000000\t1,1,1\r\n"
                      "2027-01-01T00:00:00+09:00\t0000000 1,1,1\r\n"
                      "2027-01-01T00:00:00+09:00\t1000000/1,1,1\r\n"
                      "2027-01-01T00:00:00+09:00\t000000a\t1,1,1\r\n"
                      "2O27-01-01T00:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-0:-01T00:00:00+09:00\t0000000\t1,1,1\r\n"
                      "2027-01-01T23:59:59-18:59\t0000001\t1,1,1\r\n"
                      "\r\n"
                      "2027-01-03T00:00:00+09:00\t0000000\t2,2,2\r\n");
    // The mark is a literal of its own because a hex escape takes in every hex digit after it:
    // "\xBF2027" would be one escape.
    QTest::newRow("a mark in front, lone LF, no final break")
        << lines
        << QByteArray("\xEF\xBB\xBF"
                      "2027-01-01T00:00:00+09:00\t0000000\t1,1,1\n"
                      "2027-01-02T00:00:00+09:00\t0000000\t2,2,2");
    // The record line is all that follows the second tab, so a tab within it belongs to the text.
    QTest::newRow("a name's text, a tab and CR inside the record line")
        << QStringLiteral("ソラ,1,1\r\na\tb,2,2\r\n")
        << QByteArray("2027-01-01T00:00:00+09:00\t0000000\tソラ,1,1\r\n"
                      "2027-01-02T00:00:00+09:00\t0000000\ta\tb,2,2\r\n");
    // The entry's record text is empty and matches the empty second line.
    QTest::newRow("an empty record line") << QStringLiteral("1,1,1\r\n\r\n")
                                          << QByteArray("2027-01-01T00:00:00+09:00\t0000000\t\r\n");
    QTest::newRow("lone CR and lone LF breaks")
        << QStringLiteral("1,1,1\n2,2,2\r1,1,1\r\n3,3,3\n\n4,4,4")
        << QByteArray("2027-01-01T00:00:00+09:00\t1000000\t2,2,2\r\n"
                      "2027-01-02T00:00:00+09:00\t0100000\t1,1,1\r\n"
                      "2027-01-03T00:00:00+09:00\t0010000\t\r\n"
                      "2027-01-04T00:00:00+09:00\t0001000\t4,4,4\r\n");
    QTest::newRow("a CR inside an entry's record line")
        << lines
        << QByteArray("2027-01-01T00:00:00+09:00\t0000000\t1,1,1\r2,2,2\r\n"
                      "2027-01-02T00:00:00+09:00\t0000000\t1,1,1\r\n");
    QTest::newRow("no journal lines") << lines << QByteArray();

    // Far away: the index of where each text stands, not the next few lines, finds them.
    QString many;
    QByteArray far;
    for (int i = 0; i < 100; ++i)
        many += QStringLiteral("%1,0,1\r\n").arg(i % 40);
    far = "2027-01-01T00:00:00+09:00\t0000000\t39,0,1\r\n"
          "2027-01-02T00:00:00+09:00\t0000000\t5,0,1\r\n"
          "2027-01-03T00:00:00+09:00\t0000000\tソラ,0,1\r\n"
          "2027-01-04T00:00:00+09:00\t0000000\t99,0,1\r\n"
          "2027-01-05T00:00:00+09:00\t0000000\t19,0,1\r\n";
    QTest::newRow("far lines") << many << far;
    QTest::newRow("far lines, not ASCII")
        << many + QStringLiteral("ソラ,0,1\r\n")
        << QByteArray("2027-01-03T00:00:00+09:00\t0000000\tソラ,0,1\r\n");
}

void TestPlayDates::sameAsStamps()
{
    QFETCH(QString, records);
    QFETCH(QByteArray, journal);

    // The lines held as a text, and as the bytes of a file (of plain ASCII, held as they are,
    // with their line breaks as they are).
    platform::LineList fromText;
    fromText.setText(records);
    platform::LineList fromFile;
    fromFile.setFileBytes(records.toUtf8());
    // Records must not be empty in any row: all_of is true of no characters, yet an empty file is
    // not held as bytes.
    const bool ascii =
        std::all_of(records.begin(), records.end(), [](QChar c) { return c < u'\x80'; });
    // Checked before the loop, since asking a LineList for its text gives up the bytes.
    QCOMPARE(fromFile.asciiBytes().has_value(), ascii);
    for (const platform::LineList *lines : {&fromText, &fromFile}) {
        const auto stamps = records::stampPlays(records::recordLinesOf(*lines),
                                                records::parseJournal(journal).entries);
        std::vector<QDate> expected;
        expected.reserve(stamps.size());
        // A line without a stamp is expected as a null QDate, which keeps the dates in step with
        // the lines.
        for (const auto &stamp : stamps)
            expected.push_back(stamp ? stamp->savedAt.date() : QDate());
        QCOMPARE(records::playDates(*lines, journal), expected);
        // The item payoff's marks: the same lines, each with its stamp's ticks.
        std::vector<records::PlayMark> marks;
        marks.reserve(stamps.size());
        for (const auto &stamp : stamps)
            marks.push_back(stamp ? records::PlayMark{stamp->savedAt.date(),
                                                      records::PlayMark::ticksOf(stamp->items)}
                                  : records::PlayMark());
        // Wrong ticks beside a right date are caught only here.
        QCOMPARE(records::playMarks(*lines, journal), marks);
        // Every case dates some line, or says none, as meant.
        QCOMPARE(std::any_of(expected.begin(), expected.end(), [](QDate d) { return d.isValid(); }),
                 !journal.isEmpty());
    }
}

QTEST_APPLESS_MAIN(TestPlayDates)
#include "tst_playdates.moc"
