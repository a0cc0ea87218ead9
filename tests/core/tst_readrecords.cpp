// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LineList.h"
#include "platform/TextEncoding.h"
#include "records/LevelFigures.h"
#include "records/PlaysInParts.h"
#include "records/ReadRecords.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

Q_DECLARE_METATYPE(QLocale)

using namespace std::string_view_literals;

namespace {

// What the rules give for every line of the text, each line's text converted on its own.
std::vector<records::RecordRead> byTheRules(const platform::LineList &lines,
                                            QStringView decimalPoint)
{
    std::vector<records::RecordRead> reads;
    for (qsizetype i = 0; i < lines.count(); ++i)
        reads.push_back(records::readRecordByTheRules(lines.lineView(i), decimalPoint));
    return reads;
}

std::vector<records::RecordRead> walked(const platform::LineList &lines, QStringView decimalPoint)
{
    std::vector<records::RecordRead> reads;
    qsizetype expected = 0;
    records::forEachRecord(lines, decimalPoint, [&](const records::RecordRead &read, qsizetype i) {
        if (i != expected++)
            qFatal("line %lld visited out of order", static_cast<long long>(i));
        reads.push_back(read);
        return true;
    });
    return reads;
}

// Equal down to the bits of the doubles, the sign of a zero too; what is not read is not compared.
bool sameRead(const records::RecordRead &a, const records::RecordRead &b)
{
    if (a.outcome != b.outcome)
        return false;
    if (a.outcome == records::RecordRead::LevelFails)
        return true;
    if (a.level != b.level)
        return false;
    if (a.outcome == records::RecordRead::Play)
        return std::bit_cast<std::uint64_t>(a.score) == std::bit_cast<std::uint64_t>(b.score) &&
               std::bit_cast<std::uint64_t>(a.coins) == std::bit_cast<std::uint64_t>(b.coins);
    return true;
}

// A play as a level's walk gives it, its doubles as bits.
struct WalkedPlay
{
    std::uint64_t score;
    std::uint64_t coins;
    qsizetype line;
    friend bool operator==(const WalkedPlay &, const WalkedPlay &) = default;
};

// The lines read in parts, however they are cut, give each level the plays that forEachPlay
// gives over the whole, in the same order, with the same count of lines and of lines left out.
void checkParts(const platform::LineList &lines, QStringView decimalPoint)
{
    std::array<std::vector<WalkedPlay>, records::kSkillLevels> whole;
    const records::LeftOutLines leftOut = records::forEachPlay(
        lines, decimalPoint, [&](int level, double score, double coins, qsizetype i) {
            whole[std::size_t(level - 1)].push_back(
                {std::bit_cast<std::uint64_t>(score), std::bit_cast<std::uint64_t>(coins), i});
        });
    // Parts of one character on: every cut falls just after a LF.
    for (const auto &[parts, smallest] :
         {std::pair(1, records::PlaysInParts::kMinPartChars), std::pair(2, qsizetype(1)),
          std::pair(3, qsizetype(7)), std::pair(7, qsizetype(1)), std::pair(5, qsizetype(300))}) {
        const records::PlaysInParts read(lines, decimalPoint, parts, smallest);
        QCOMPARE(read.lineCount(), lines.count());
        QCOMPARE(read.leftOut().count, leftOut.count);
        QCOMPARE(read.leftOut().first, leftOut.first);
        for (int level = 1; level <= records::kSkillLevels; ++level) {
            std::vector<WalkedPlay> plays;
            read.forEachPlay(level, [&](double score, double coins, qsizetype i) {
                plays.push_back(
                    {std::bit_cast<std::uint64_t>(score), std::bit_cast<std::uint64_t>(coins), i});
            });
            if (plays != whole[std::size_t(level - 1)])
                QFAIL(qPrintable(QStringLiteral("level %1 in %2 parts of %3 characters on")
                                     .arg(level)
                                     .arg(parts)
                                     .arg(smallest)));
            QCOMPARE(read.plays(level), qsizetype(plays.size()));
        }
    }
}

// Compares the walk over the bytes a file is held as, and over its text, with the rules line by
// line; the file read as bytes must also be the same lines as its decoded text.
void checkFile(const QByteArray &bytes, QStringView decimalPoint)
{
    platform::LineList held;
    held.setFileBytes(bytes);
    const bool asBytes = held.asciiBytes().has_value();
    const std::vector<records::RecordRead> fromBytes = walked(held, decimalPoint);

    const platform::DecodedText decoded = platform::decodeText(bytes);
    platform::LineList text;
    text.setText(decoded.text);
    QCOMPARE(held.count(), text.count());
    const std::vector<records::RecordRead> fromText = walked(text, decimalPoint);
    const std::vector<records::RecordRead> rules = byTheRules(text, decimalPoint);
    QCOMPARE(qsizetype(fromBytes.size()), text.count());
    QCOMPARE(qsizetype(fromText.size()), text.count());
    for (qsizetype i = 0; i < text.count(); ++i) {
        const auto at = std::size_t(i);
        if (!sameRead(fromBytes[at], rules[at]) || !sameRead(fromText[at], rules[at]))
            QFAIL(qPrintable(QStringLiteral("line %1 \"%2\" (held as bytes: %3): outcome %4/%5, "
                                            "rules %6")
                                 .arg(i + 1)
                                 .arg(text.lineView(i).left(80))
                                 .arg(asBytes)
                                 .arg(fromBytes[at].outcome)
                                 .arg(fromText[at].outcome)
                                 .arg(rules[at].outcome)));
    }
    // Read in parts side by side, from the bytes and from the text, the same plays.
    checkParts(held, decimalPoint);
    checkParts(text, decimalPoint);
    if (QTest::currentTestFailed())
        return;
    // The text made of the bytes is the decoded text, with the same encoding remembered.
    QCOMPARE(held.text(), text.text());
    QCOMPARE(held.encoding(), decoded.encoding);
    QVERIFY(!held.asciiBytes());
}

// Plain record lines around a case, so that it is read where the walk takes the bytes eight at
// a time, and near the end, where it takes them one by one.
QByteArray amongPlainLines(const QByteArray &lines)
{
    QByteArray around;
    for (int i = 0; i < 40; ++i)
        around += QByteArray::number(100000 + 7919 * i) + ',' + QByteArray::number(i * 37 - 700) +
                  ',' + QByteArray::number(i % 8) + "\r\n";
    return around + lines + around + lines;
}

} // namespace

// The summary, the trends and the all-characters figures read a record line of the plain form
// (digits, a "-", two commas) straight from the bytes of a file of plain ASCII, and every other
// line by the conversions: whatever the line, both must read it alike.
class TestReadRecords : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void sameAsTheRules_data();
    void sameAsTheRules();
    void fuzzCorpus();
    void bytesHeldUntilTheTextIsAsked();
};

void TestReadRecords::sameAsTheRules_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QLocale>("locale");

    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const auto raw = [](std::string_view bytes) {
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    };
    const struct
    {
        const char *name;
        QByteArray lines;
    } cases[] = {
        {"plain", "1234567,2500,4\r\n-5,-0,1\r\n0,0,6\r\n"},
        {"minus zero", "-0,-0,3\r\n0,-0,2\r\n"},
        {"levels out of range", "1,2,0\r\n1,2,7\r\n1,2,-3\r\n1,2,-0\r\n1,2,999999999\r\n"},
        {"level of ten digits", "1,2,0000000003\r\n1,2,2147483647\r\n1,2,2147483648\r\n"},
        {"leading zeros", "0001,0002,03\r\n000000000000001,1,1\r\n"},
        {"fifteen and sixteen digits",
         "999999999999999,1,1\r\n9999999999999999,1,1\r\n1,-999999999999999,2\r\n"
         "1,12345678901234567890,2\r\n"},
        {"eight and nine digits", "12345678,87654321,5\r\n123456789,-987654321,5\r\n"},
        {"hexadecimal", "1,2,$3\r\n1,2,0x4\r\n1,2,X5\r\n1,2,x6\r\n1,2,-0x1\r\n1,2,$FFFFFFFF\r\n"
                        "0x10,2,1\r\n1,$2,1\r\n"},
        {"blanks", " 1,2,3\r\n1, 2,3\r\n1,2, 3\r\n1 ,2,3\r\n1,2,3 \r\n\t1,2,\t3\r\n1 2,3,4\r\n"},
        {"signs", "+1,2,3\r\n1,+2,3\r\n1,2,+3\r\n--1,2,3\r\n-,2,3\r\n1,2,-\r\n"},
        {"fractions and exponents",
         "1.5,2,3\r\n.5,2,3\r\n5.,2,3\r\n1e3,2,3\r\n1,2.25E-1,3\r\n1,2,3.0\r\n1e400,2,3\r\n"},
        {"decimal commas split fields", "1,5,2,3\r\n12,5,3\r\n"},
        {"empty fields", ",2,3\r\n1,,3\r\n1,2,\r\n,,\r\n,\r\n"},
        {"more or fewer fields", "1,2,3,4\r\n1,2,3,\r\n1,2\r\n1\r\n1,2,3,,\r\n"},
        {"empty lines", "\r\n\r\n1,2,3\r\n\r\n"},
        {"lone breaks", "1,2,3\n4,5,6\r7,8,1\r\r1,2,3\n\n4,5,6\n\r1,2,3"},
        {"text and controls", raw("abc,def,ghi\r\n1,2,3\x01\r\n1\x00,2,3\r\n\x7f,2,3\r\n\0\r\n"sv)},
        {"separators below the minus", "1\"2,3,4\r\n1*2,3,4\r\n1,2#,3\r\n1/2,3,4\r\n1:2,3,4\r\n"},
        {"no final break", "1,2,3\r\n4,5,6"},
        {"a long line among plain ones",
         QByteArray(300, '7') + ",1,2\r\n1,2,3\r\n" + QByteArray(1000, ',') + "\r\n"},
        {"a long plain line", QByteArray(15, '9') + ",-" + QByteArray(15, '8') + ",000000005\r\n"},
    };
    for (const auto &locale : {c, german, arabic}) {
        for (const auto &one : cases) {
            const QByteArray name = QByteArray(one.name) + " (" + locale.name().toLatin1() + ")";
            QTest::newRow((name + ", alone").constData()) << one.lines << locale;
            QTest::newRow((name + ", among plain lines").constData())
                << amongPlainLines(one.lines) << locale;
        }
    }
}

void TestReadRecords::sameAsTheRules()
{
    QFETCH(QByteArray, lines);
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const QString decimalPoint = locale.decimalPoint();
    checkFile(lines, decimalPoint);
    // Behind a UTF-8 mark, the same.
    checkFile("\xEF\xBB\xBF" + lines, decimalPoint);
}

void TestReadRecords::fuzzCorpus()
{
    // The seeds of every fuzz target: record files of every encoding, and the fields the
    // conversions were fuzzed with, taken as record files too.
    QDirIterator seeds(QStringLiteral(":/corpus"), QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (seeds.hasNext()) {
        QFile seed(seeds.next());
        QVERIFY(seed.open(QIODevice::ReadOnly));
        const QByteArray bytes = seed.readAll();
        for (const QByteArray &file : {bytes, amongPlainLines(bytes)}) {
            checkFile(file, u".");
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("seed %1").arg(seed.fileName())));
        }
        ++read;
    }
    QVERIFY(read > 0);
}

void TestReadRecords::bytesHeldUntilTheTextIsAsked()
{
    // Plain ASCII, without a mark or behind a UTF-8 one, stays bytes; anything beyond ASCII and
    // UTF-16 is text from the start.
    const auto raw = [](std::string_view bytes) {
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    };
    const struct
    {
        QByteArray bytes;
        bool held;
        platform::TextEncoding encoding;
    } files[] = {
        {"1,2,3\r\n", true, platform::TextEncoding::Ansi},
        {"\xEF\xBB\xBF"
         "1,2,3\r\n",
         true, platform::TextEncoding::Utf8},
        {"1,2,3\n4,5,6\r", true, platform::TextEncoding::Ansi},
        {"", false, platform::TextEncoding::Ansi},
        {raw("\xFF\xFE"
             "1\0,\0002\0,\0003\0"sv),
         false, platform::TextEncoding::Utf16LE},
        {"\x82\xa0,2,3\r\n", false, platform::TextEncoding::Ansi},
    };
    for (const auto &file : files) {
        platform::LineList lines;
        lines.setFileBytes(file.bytes);
        QCOMPARE(lines.asciiBytes().has_value(), file.held);
        QCOMPARE(lines.encoding(), file.encoding);
        // A copy made before the text is shares the bytes and makes its own text alike.
        const platform::LineList copy = lines;
        QCOMPARE(lines.text(),
                 platform::normalizeLineBreaks(platform::decodeText(file.bytes).text));
        QVERIFY(!lines.asciiBytes());
        QCOMPARE(copy.asciiBytes().has_value(), file.held);
        QCOMPARE(copy.text(), lines.text());
        QCOMPARE(copy.count(), lines.count());
    }
}

QTEST_GUILESS_MAIN(TestReadRecords)
#include "tst_readrecords.moc"
