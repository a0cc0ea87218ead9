// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AnsiCodePage.h"
#include "platform/Failure.h"
#include "platform/LineList.h"
#include "platform/RawBytes.h"
#include "platform/TextEncoding.h"
#include "records/CharacterListFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using platform::LineList;
using platform::TextEncoding;
using records::CharacterListFile;

Q_DECLARE_METATYPE(platform::TextEncoding)

namespace {

// The text that keeps these bytes (80 to FF) raw, one character each.
QString rawBytes(QByteArrayView bytes)
{
    QString text;
    for (char b : bytes)
        text += QChar(platform::rawByteCharacter(static_cast<unsigned char>(b)));
    return text;
}

QByteArray cp932(const QString &text)
{
#ifdef Q_OS_WIN
    // Qt for Windows is built without ICU; these rows only run where the system's code page is
    // 932, which then converts.
    return platform::encodeAnsi(text).value_or(QByteArray());
#else
    return QStringEncoder("windows-932")(text);
#endif
}

} // namespace

// How the character list and the record lines read and write their files: encodings, marks,
// line breaks, and what a list remembers between loads.
class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void recordFileRoundTrip_data();
    void recordFileRoundTrip();
    void lineBreaksAndCount_data();
    void lineBreaksAndCount();
    void appendKeepsFinalBreakRule_data();
    void appendKeepsFinalBreakRule();
    void characterListWriting_data();
    void characterListWriting();
    void characterListReading();
    void characterListLineByLine();
    void rememberedEncodingFollowsLastLoad();
    void unrepresentableTextFallsBackToUtf8();
    void encodingWithoutMark_data();
    void encodingWithoutMark();
    void writtenTextReadsBackAlike_data();
    void writtenTextReadsBackAlike();
    void bytesNoReadingShows_data();
    void bytesNoReadingShows();
    void oddUtf16();
    void failedLoadKeepsContent();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void writeBytes(const QString &name, const QByteArray &bytes);
    QByteArray readBytes(const QString &name);

    QTemporaryDir m_dir;
};

void TestTextFiles::init()
{
    QVERIFY(m_dir.isValid());
}

void TestTextFiles::writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestTextFiles::readBytes(const QString &name)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void TestTextFiles::recordFileRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<TextEncoding>("encoding");

    // Code page 932 characters that differ between Shift JIS variants must come back as the
    // very bytes a Japanese Windows system wrote. A Windows system with another ANSI code page
    // reads its own.
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("cp932 wave dash")
            << QByteArray("\x81\x60,1,2\r\n") << QStringLiteral("～,1,2") << TextEncoding::Ansi;
        QTest::newRow("cp932 circled one")
            << QByteArray("\x87\x40,1,2\r\n") << QStringLiteral("①,1,2") << TextEncoding::Ansi;
        QTest::newRow("cp932 IBM extension")
            << QByteArray("\xFB\xFC,1,2\r\n") << QStringLiteral("髙,1,2") << TextEncoding::Ansi;
        QTest::newRow("cp932 half-width kana")
            << QByteArray("\xB1,1,2\r\n") << QStringLiteral("ｱ,1,2") << TextEncoding::Ansi;
        QTest::newRow("cp932 middle dot, the default character")
            << QByteArray("\x81\x45,1,2\r\n") << QStringLiteral("・,1,2") << TextEncoding::Ansi;
    }
    if (platform::ansiCodePage() == 1252) {
        QTest::newRow("cp1252 euro sign")
            << QByteArray("\x80,1,2\r\n") << QStringLiteral("€,1,2") << TextEncoding::Ansi;
        QTest::newRow("cp1252 accents")
            << QByteArray("\xC9t\xE9,1,2\r\n") << QStringLiteral("Été,1,2") << TextEncoding::Ansi;
    }
    QTest::newRow("cp932 backslash and tilde")
        << QByteArray("\\~,1,2") << QStringLiteral("\\~,1,2") << TextEncoding::Ansi;
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF\xE3\x81\x82,1,2\r\n")
                                     << QStringLiteral("あ,1,2") << TextEncoding::Utf8;
    QTest::newRow("utf-16 le with mark") << QByteArray("\xFF\xFE"
                                                       "1\0,\0"
                                                       "2\0",
                                                       8)
                                         << QStringLiteral("1,2") << TextEncoding::Utf16LE;
    QTest::newRow("utf-16 be with mark") << QByteArray("\xFE\xFF\0"
                                                       "1\0,\0"
                                                       "2",
                                                       8)
                                         << QStringLiteral("1,2") << TextEncoding::Utf16BE;
    QTest::newRow("second utf-8 mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QString(QChar(0xFEFF)) + u'x'
        << TextEncoding::Utf8;
    // Two bytes of a mark are text in 1252; in 932 a pair that stands for nothing, whose bytes
    // are kept.
    QTest::newRow("shorter than a mark")
        << QByteArray("\xEF\xBB")
        << (platform::ansiCodePage() == 1252 ? QStringLiteral("ï»") : rawBytes("\xEF\xBB"))
        << TextEncoding::Ansi;
    QTest::newRow("empty file") << QByteArray() << QString() << TextEncoding::Ansi;
}

void TestTextFiles::recordFileRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, firstLine);
    QFETCH(TextEncoding, encoding);

    writeBytes("in.csv", bytes);
    LineList lines;
    lines.loadFromFile(path("in.csv"));
    QCOMPARE(lines.encoding(), encoding);
    QCOMPARE(lines.count() ? lines.line(0) : QString(), firstLine);

    lines.saveToFile(path("out.csv"));
    QCOMPARE(readBytes("out.csv"), bytes);
}

void TestTextFiles::lineBreaksAndCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("crlf with final break")
        << QByteArray("1,2,3\r\n4,5,6\r\n") << QStringList{"1,2,3", "4,5,6"}
        << QByteArray("1,2,3\r\n4,5,6\r\n");
    QTest::newRow("no final break") << QByteArray("1,2,3\r\n4,5,6") << QStringList{"1,2,3", "4,5,6"}
                                    << QByteArray("1,2,3\r\n4,5,6");
    QTest::newRow("lone lf") << QByteArray("a\nb\n") << QStringList{"a", "b"}
                             << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone cr") << QByteArray("a\rb") << QStringList{"a", "b"} << QByteArray("a\r\nb");
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"}
                           << QByteArray("a\r\nb\r\nc\r\nd");
    QTest::newRow("empty line inside") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"}
                                       << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("two final breaks")
        << QByteArray("a\r\n\r\n") << QStringList{"a", ""} << QByteArray("a\r\n\r\n");
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("lf cr is two breaks")
        << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << QByteArray("a\r\n\r\nb");
    QTest::newRow("empty") << QByteArray() << QStringList{} << QByteArray();
}

void TestTextFiles::lineBreaksAndCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, saved);

    writeBytes("in.csv", bytes);
    LineList list;
    list.loadFromFile(path("in.csv"));
    QStringList read;
    for (qsizetype i = 0; i < list.count(); ++i)
        read << list.line(i);
    QCOMPARE(read, lines);

    QStringList walked;
    list.forEachLine([&](QStringView line, qsizetype i) {
        walked << line.toString();
        return i + 1 < list.count();
    });
    QCOMPARE(walked, lines);

    list.saveToFile(path("out.csv"));
    QCOMPARE(readBytes("out.csv"), saved);
}

void TestTextFiles::appendKeepsFinalBreakRule_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("empty") << ""
                           << "9,9,9\r\n";
    QTest::newRow("final break") << "1,2,3\r\n"
                                 << "1,2,3\r\n9,9,9\r\n";
    QTest::newRow("no final break") << "1,2,3"
                                    << "1,2,3\r\n9,9,9";
    QTest::newRow("ends with empty line") << "1,2,3\r\n\r\n"
                                          << "1,2,3\r\n\r\n9,9,9\r\n";
}

void TestTextFiles::appendKeepsFinalBreakRule()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    LineList list;
    list.setText(before);
    const qsizetype count = list.count();
    list.append(u"9,9,9");
    QCOMPARE(list.text(), after);
    QCOMPARE(list.count(), count + 1);
    QCOMPARE(list.line(list.count() - 1), QStringLiteral("9,9,9"));

    // An index made before the append must follow it too.
    LineList indexed;
    indexed.setText(before);
    if (indexed.count() > 0)
        QCOMPARE(indexed.line(0), list.line(0));
    indexed.append(u"9,9,9");
    QCOMPARE(indexed.line(indexed.count() - 1), QStringLiteral("9,9,9"));
}

void TestTextFiles::characterListWriting_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("two entries") << QStringList{"Alpha", "Beta"} << QByteArray("Alpha\r\nBeta\r\n");
    QTest::newRow("no entries") << QStringList{} << QByteArray();
    QTest::newRow("empty entry") << QStringList{"", "A"} << QByteArray("\r\nA\r\n");
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("japanese in cp932")
            << QStringList{QStringLiteral("ピカ")} << QByteArray("\x83\x73\x83\x4A\r\n");
    } else {
        QTest::newRow("japanese outside cp932")
            << QStringList{QStringLiteral("ピカ")}
            << QByteArray("\xEF\xBB\xBF\xE3\x83\x94\xE3\x82\xAB\r\n");
    }
    if (platform::ansiCodePage() == 1252) {
        QTest::newRow("accent in cp1252")
            << QStringList{QStringLiteral("Chloé")} << QByteArray("Chlo\xE9\r\n");
    }
    QTest::newRow("duplicates stay") << QStringList{"A", "A"} << QByteArray("A\r\nA\r\n");
}

void TestTextFiles::characterListWriting()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);

    CharacterListFile list(entries);
    list.write(path("List.ls"));
    QCOMPARE(readBytes("List.ls"), bytes);
}

void TestTextFiles::characterListReading()
{
    writeBytes("List.ls", "B\r\n\r\nA\nA");
    const CharacterListFile list = CharacterListFile::read(path("List.ls"));
    QCOMPARE(list.entries(), (QStringList{"B", "", "A", "A"}));
}

// A list in code page 932 is read line by line: a name a UTF-8 editor added is shown as typed
// and written back in its own bytes, as is a byte that is part of no character; the names added
// are in code page 932.
void TestTextFiles::characterListLineByLine()
{
    if (platform::ansiCodePage() != 932)
        QSKIP("the rows are code page 932 lists");
    const QByteArray bytes = cp932(QStringLiteral("アルファ\r\n")) +
                             QStringLiteral("ゲーム\r\n").toUtf8() + "\xC3\xBD\x80\r\n";
    writeBytes("List.ls", bytes);
    CharacterListFile list = CharacterListFile::read(path("List.ls"));
    QCOMPARE(list.encoding(), TextEncoding::Ansi);
    QCOMPARE(list.entries(), (QStringList{QStringLiteral("アルファ"), QStringLiteral("ゲーム"),
                                          QStringLiteral("ﾃｽ") + rawBytes("\x80")}));

    list.write(path("List.ls"));
    QCOMPARE(readBytes("List.ls"), bytes);
    list.append(QStringLiteral("ベータ"));
    list.write(path("List.ls"));
    QCOMPARE(readBytes("List.ls"), bytes + cp932(QStringLiteral("ベータ\r\n")));
    list.removeOne(QStringLiteral("アルファ"));
    list.write(path("List.ls"));
    QCOMPARE(readBytes("List.ls"), bytes.sliced(cp932(QStringLiteral("アルファ\r\n")).size()) +
                                       cp932(QStringLiteral("ベータ\r\n")));
    QCOMPARE(list.encoding(), TextEncoding::Ansi);
}

void TestTextFiles::rememberedEncodingFollowsLastLoad()
{
    // The record lines are one list for every character: a record file loaded with a UTF-8
    // mark makes the next record file written, of any character, UTF-8 too.
    writeBytes("utf8.csv", "\xEF\xBB\xBF"
                           "1,2,3\r\n");
    writeBytes("ansi.csv", "4,5,6\r\n");
    LineList lines;
    lines.loadFromFile(path("utf8.csv"));
    lines.setText(QStringLiteral("7,8,9\r\n"));
    lines.saveToFile(path("other.csv"));
    QCOMPARE(readBytes("other.csv"), QByteArray("\xEF\xBB\xBF"
                                                "7,8,9\r\n"));

    lines.loadFromFile(path("ansi.csv"));
    lines.saveToFile(path("other.csv"));
    QCOMPARE(readBytes("other.csv"), QByteArray("4,5,6\r\n"));

    // A list that never loaded a file writes the ANSI code page.
    LineList fresh;
    fresh.append(u"1,2,3");
    fresh.saveToFile(path("fresh.csv"));
    QCOMPARE(readBytes("fresh.csv"), QByteArray("1,2,3\r\n"));
}

void TestTextFiles::unrepresentableTextFallsBackToUtf8()
{
    // An emoji, a character outside code page 932 and one that it only has a look-alike for.
    const QStringList names{QString::fromUtf8("\xF0\x9F\x98\x80"),
                            QString::fromUtf8("\xF0\xA0\x80\x8B"), QString::fromUtf8("\xC2\xA5")};
    for (const QString &name : names) {
        CharacterListFile list(QStringList{QStringLiteral("キャラ"), name});
        list.write(path("List.ls"));
        QCOMPARE(list.encoding(), TextEncoding::Utf8);
        QCOMPARE(readBytes("List.ls"), QByteArray("\xEF\xBB\xBF") +
                                           (QStringLiteral("キャラ\r\n") + name + "\r\n").toUtf8());

        QCOMPARE(CharacterListFile::read(path("List.ls")).entries(), list.entries());
    }
}

// Files without a byte-order mark are UTF-8 when their bytes are valid UTF-8 holding a
// character from U+0800 on (three or four bytes), and code page 932 otherwise. The rows are
// the code page 932 texts that are valid UTF-8 too, and what Linux editors write.
void TestTextFiles::encodingWithoutMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    // The rows of code page 932 texts hold only where that is the ANSI code page.
    const bool cp932System = platform::ansiCodePage() == 932;
    const auto ansi = [&](const char *row, const QString &text) {
        if (cp932System)
            QTest::newRow(row) << cp932(text) << TextEncoding::Ansi << text;
    };
    const auto utf8 = [](const char *row, const QString &text) {
        QTest::newRow(row) << text.toUtf8() << TextEncoding::Utf8WithoutMark << text;
    };
    // Half-width kana are single bytes A1 to DF: C2 to DF followed by A1 to BF is a two-byte
    // UTF-8 sequence (ﾃｽ is C3 BD, ý), which alone never makes a file UTF-8.
    ansi("one half-width kana", QStringLiteral("ｱ\r\n"));
    ansi("two half-width kana, valid UTF-8", QStringLiteral("ﾃｽ\r\n"));
    ansi("three half-width kana", QStringLiteral("ﾃｽﾄ\r\n"));
    ansi("four half-width kana, valid UTF-8", QStringLiteral("ﾃｽﾄｰ\r\n"));
    ansi("a list of half-width names, valid UTF-8", QStringLiteral("ﾏｷ\r\nﾐｶﾝｺ\r\nﾕｳ\r\nBeta\r\n"));
    ansi("half-width kana then full-width katakana, valid UTF-8", QStringLiteral("ﾃア\r\n"));
    // Level-2 kanji lead with E0 to EA, like three-byte UTF-8, but a second byte of 40 to 7E,
    // or a hiragana or level-1 kanji after them, is never valid UTF-8.
    ansi("level-2 kanji", QStringLiteral("漾\r\n"));
    ansi("level-2 kanji, then hiragana", QStringLiteral("燿あ\r\n"));
    ansi("level-2 kanji among names", QStringLiteral("蛹ゆき\r\nアルファ\r\n"));
    ansi("mixed with full-width and ASCII",
         QStringLiteral("1000,500,3\r\nゾープ\r\n騾ﾃｽ\r\nｱﾙﾌｧ123\r\n"));
    ansi("plain ASCII", QStringLiteral("Alpha\r\nBeta\r\n"));
    // UTF-8 whose only characters beyond ASCII are two bytes long is what half-width kana
    // make: it reads as code page 932 (and is written back byte for byte).
    if (cp932System) {
        QTest::newRow("UTF-8 with two-byte characters only")
            << QByteArray("Caf\xC3\xA9\r\n") << TextEncoding::Ansi << QStringLiteral("Cafﾃｩ\r\n");
        // Read line by line: the line that is no text in code page 932 but is UTF-8 is UTF-8,
        // and is written back in its own bytes.
        QTest::newRow("a line of UTF-8 beside a line of code page 932")
            << QStringLiteral("ゲーム\r\n").toUtf8() + cp932(QStringLiteral("アルファ\r\n"))
            << TextEncoding::Ansi << QStringLiteral("ゲーム\r\nアルファ\r\n");
        QTest::newRow("lines of UTF-8 and code page 932, one text in both")
            << cp932(QStringLiteral("テスト\r\n")) + QStringLiteral("テスト\r\n").toUtf8() +
                   cp932(QStringLiteral("テスト"))
            << TextEncoding::Ansi << QStringLiteral("テスト\r\nテスト\r\nテスト");
        // A line valid both ways stays code page 932, as the whole file is.
        QTest::newRow("a line of UTF-8 that is code page 932 too")
            << QStringLiteral("ゲ\r\n").toUtf8() + cp932(QStringLiteral("漾\r\n"))
            << TextEncoding::Ansi << QStringLiteral("繧ｲ\r\n漾\r\n");
        // Windows reads 87 9A (NEC's row 13) and 81 E6 as ∵, but writes 81 E6.
        QTest::newRow("a character code page 932 has twice")
            << QByteArray("\x87\x9A\r\n\x81\xE6\r\n") << TextEncoding::Ansi
            << QStringLiteral("∵\r\n∵\r\n");
        QTest::newRow("read as UTF-8 once written")
            << QByteArray("\xE3\xA0\x87\x9A\x81\x81") << TextEncoding::Ansi
            << QStringLiteral("罌∵＝");
        QTest::newRow("UTF-8 encoded surrogate")
            << QByteArray("\xED\xA0\x80\xE3\x81\x82") << TextEncoding::Ansi
            << QStringLiteral("\u605D") + rawBytes("\x80") + QStringLiteral("縺") +
                   rawBytes("\x82");
    }

    utf8("UTF-8 names", QStringLiteral("ゲーム\r\nアルファ\r\nBeta\r\n"));
    utf8("UTF-8 emoji", QStringLiteral("キャラ😀\r\n"));
    utf8("UTF-8 with two-byte characters beside kana", QStringLiteral("Café ゾープ\r\n"));
    utf8("UTF-8 record lines", QStringLiteral("1000,500,3\r\n2000,-50,1 ★\r\n"));
    // A character across the place where the loader starts its next piece of a megabyte.
    const QByteArray across = QByteArray((1 << 20) - 4, '7') + "\r\n";
    QTest::newRow("UTF-8 across a piece")
        << across + QStringLiteral("ゲ").toUtf8() << TextEncoding::Utf8WithoutMark
        << QString::fromLatin1(across) + QStringLiteral("ゲ");
    // The known limit: a level-2 kanji whose second byte is 80 to BF right before a half-width
    // kana, or before two kana of the right rows, is valid UTF-8 of a kana or kanji, and both
    // readings are Japanese. Such rare kanji hardly ever make up a whole file.
    if (!cp932System)
        return;
    QTest::newRow("level-2 kanji before a half-width kana, alone in the file")
        << cp932(QStringLiteral("繧ｲ")) << TextEncoding::Utf8WithoutMark << QStringLiteral("ゲ");
    QTest::newRow("level-2 kanji before hiragana, alone in the file")
        << cp932(QStringLiteral("蛹ゆき")) << TextEncoding::Utf8WithoutMark
        << QString::fromUtf8(cp932(QStringLiteral("蛹ゆき")));
}

// The loader (which reads in pieces) and the whole-file decoding agree, and a save writes the
// very bytes back, in the encoding read.
void TestTextFiles::encodingWithoutMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);

    const platform::DecodedText whole = platform::decodeText(bytes);
    QCOMPARE(whole.encoding, encoding);
    QCOMPARE(whole.text, text);

    writeBytes("in.csv", bytes);
    LineList lines;
    lines.loadFromFile(path("in.csv"));
    QCOMPARE(lines.encoding(), encoding);
    QCOMPARE(lines.text(), text);
    lines.saveToFile(path("out.csv"));
    QCOMPARE(lines.encoding(), encoding);
    QCOMPARE(readBytes("out.csv"), bytes);
}

void TestTextFiles::writtenTextReadsBackAlike_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("written");

    const QByteArray mark("\xEF\xBB\xBF");
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("code page 932") << TextEncoding::Ansi << QStringLiteral("ピカ\r\n")
                                       << QByteArray("\x83\x73\x83\x4A\r\n") << TextEncoding::Ansi;
        // Its code page 932 bytes would read as UTF-8 (ゲ), so it is written with the UTF-8
        // mark.
        QTest::newRow("code page 932 that would read as UTF-8")
            << TextEncoding::Ansi << QStringLiteral("繧ｲ\r\n")
            << mark + QStringLiteral("繧ｲ\r\n").toUtf8() << TextEncoding::Utf8;
        // Read from E3 A0 87 9A 81 81, but Windows writes ∵ as 81 E6, which makes valid UTF-8.
        QTest::newRow("code page 932 that would read as UTF-8 once written")
            << TextEncoding::Ansi << QStringLiteral("罌∵＝")
            << mark + QStringLiteral("罌∵＝").toUtf8() << TextEncoding::Utf8;
    }
    QTest::newRow("UTF-8 without mark")
        << TextEncoding::Utf8WithoutMark << QStringLiteral("ゲーム\r\n")
        << QStringLiteral("ゲーム\r\n").toUtf8() << TextEncoding::Utf8WithoutMark;
    // Once the last kana is gone, the bytes would read as code page 932: the mark keeps them
    // UTF-8. Plain ASCII reads the same either way and stays remembered as UTF-8.
    QTest::newRow("UTF-8 without mark, two-byte characters only")
        << TextEncoding::Utf8WithoutMark << QStringLiteral("Café\r\n")
        << mark + QStringLiteral("Café\r\n").toUtf8() << TextEncoding::Utf8;
    QTest::newRow("UTF-8 without mark, plain ASCII")
        << TextEncoding::Utf8WithoutMark << QStringLiteral("Beta\r\n") << QByteArray("Beta\r\n")
        << TextEncoding::Utf8WithoutMark;
    QTest::newRow("UTF-8 without mark, beginning with U+FEFF")
        << TextEncoding::Utf8WithoutMark << QStringLiteral("\uFEFFゲ")
        << mark + QStringLiteral("\uFEFFゲ").toUtf8() << TextEncoding::Utf8;
}

// Whatever is written reads back as the same text.
void TestTextFiles::writtenTextReadsBackAlike()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, written);

    LineList lines;
    lines.setText(text);
    lines.setEncoding(encoding);
    lines.saveToFile(path("out.csv"));
    QCOMPARE(readBytes("out.csv"), bytes);
    QCOMPARE(lines.encoding(), written);

    LineList back;
    back.loadFromFile(path("out.csv"));
    QCOMPARE(back.text(), text);
}

void TestTextFiles::bytesNoReadingShows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    if (platform::ansiCodePage() == 932) {
        QTest::newRow("lone lead byte before break")
            << QByteArray("\x81\r\nx") << rawBytes("\x81") + "\r\nx";
        QTest::newRow("lone lead byte before a comma")
            << QByteArray("1\x81,1,1") << "1" + rawBytes("\x81") + ",1,1";
        QTest::newRow("lead byte cut off at the end")
            << QByteArray("1,1,1\r\nx\x81") << "1,1,1\r\nx" + rawBytes("\x81");
        QTest::newRow("bytes that are no character")
            << QByteArray("1\x80\xA0\xFD\xFF,1,1\r\n")
            << "1" + rawBytes("\x80\xA0\xFD\xFF") + ",1,1\r\n";
        // Windows reads a pair that stands for nothing as one character: the bytes after it
        // pair up as they do there. A trail byte of 40 to 7E is its ASCII character.
        QTest::newRow("pairs that stand for nothing")
            << QByteArray("\x85\x40\x86\xE3\x82\xA0")
            << rawBytes("\x85") + "@" + rawBytes("\x86\xE3") + QStringLiteral("あ");
    }
    QTest::newRow("nul byte") << QByteArray("1\0,2", 4) << QString(QChar(u'1')) + QChar(0) + ",2";
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("UTF-8 with mark, cut short") << mark + "a\xC3"
                                                << "a" + rawBytes("\xC3");
    QTest::newRow("UTF-8 with mark, FF FE inside")
        << mark + "1,1,1\r\n\xFF\xFE" + QStringLiteral("あ").toUtf8() + "\r\n"
        << "1,1,1\r\n" + rawBytes("\xFF\xFE") + QStringLiteral("あ\r\n");
    QTest::newRow("UTF-8 with mark, a line of code page 932")
        << mark + "1,1,1\r\n\x83\x41\x83\x8B\r\n"
        << "1,1,1\r\n" + rawBytes("\x83") + "A" + rawBytes("\x83\x8B") + "\r\n";
    QTest::newRow("UTF-8 with mark, overlong and surrogate")
        << mark + "\xC0\xAF\xED\xA0\x80" << rawBytes("\xC0\xAF\xED\xA0\x80");
}

// A byte that is part of no character stays in the text as one of its own: the file keeps it
// when it is saved without a change, and when a line is recorded into it.
void TestTextFiles::bytesNoReadingShows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    writeBytes("bad.csv", bytes);
    LineList lines;
    lines.loadFromFile(path("bad.csv"));
    QCOMPARE(lines.text(), text);
    const TextEncoding read = lines.encoding();
    lines.saveToFile(path("bad.csv"));
    QCOMPARE(readBytes("bad.csv"), bytes);
    QCOMPARE(lines.encoding(), read);

    lines.append(u"7,8,9");
    lines.saveToFile(path("bad.csv"));
    QCOMPARE(readBytes("bad.csv"), bytes + (bytes.endsWith("\r\n") ? "7,8,9\r\n" : "\r\n7,8,9"));
    LineList back;
    back.loadFromFile(path("bad.csv"));
    QCOMPARE(back.text(), lines.text());
}

// An odd last byte of UTF-16 is the one byte no text can keep in place: it reads as U+FFFD and
// is written back while the text still ends with it. A line recorded after it can only follow
// a whole U+FFFD.
void TestTextFiles::oddUtf16()
{
    const QByteArray bytes("\xFF\xFE"
                           "1\0,\0"
                           "2\0",
                           7);
    writeBytes("bad.csv", bytes);
    LineList lines;
    lines.loadFromFile(path("bad.csv"));
    QCOMPARE(lines.text(), QStringLiteral("1,\uFFFD")); // the byte is "2" without its other half
    lines.saveToFile(path("bad.csv"));
    QCOMPARE(readBytes("bad.csv"), bytes);

    lines.append(u"7");
    lines.saveToFile(path("bad.csv"));
    QCOMPARE(readBytes("bad.csv"), bytes.first(6) + QByteArray("\xFD\xFF\r\0\n\0"
                                                               "7\0",
                                                               8));
}

void TestTextFiles::failedLoadKeepsContent()
{
    LineList lines;
    lines.setText(QStringLiteral("1,2,3\r\n"));
    try {
        lines.loadFromFile(path("missing.csv"));
        QFAIL("loading a missing file succeeded");
    } catch (const platform::FileFailure &failure) {
        QVERIFY(failure.message().contains(u"missing.csv"));
    }
    QCOMPARE(lines.text(), QStringLiteral("1,2,3\r\n"));

    QVERIFY(QDir(m_dir.path()).mkdir("folder.csv"));
    QVERIFY_THROWS_EXCEPTION(platform::FileFailure, lines.loadFromFile(path("folder.csv")));
    QCOMPARE(lines.count(), 1);
}

QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
