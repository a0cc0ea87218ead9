#include "AnsiCodePage.h"
#include "Failure.h"
#include "LineList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::EntryList;
using platform::LineList;
using platform::TextEncoding;

Q_DECLARE_METATYPE(platform::TextEncoding)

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
    void rememberedEncodingFollowsLastLoad();
    void unrepresentableTextFallsBackToUtf8();
    void undecodableBytesBecomeReplacement_data();
    void undecodableBytesBecomeReplacement();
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
    QTest::newRow("shorter than a mark")
        << QByteArray("\xEF\xBB") << QString(QChar(0xFFFD)) << TextEncoding::Ansi;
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
    if (!bytes.startsWith("\xEF\xBB") || bytes.size() > 2)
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

    EntryList list;
    list.entries = entries;
    list.saveToFile(path("List.ls"));
    QCOMPARE(readBytes("List.ls"), bytes);
}

void TestTextFiles::characterListReading()
{
    writeBytes("List.ls", "B\r\n\r\nA\nA");
    EntryList list;
    list.loadFromFile(path("List.ls"));
    QCOMPARE(list.entries, (QStringList{"B", "", "A", "A"}));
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
        EntryList list;
        list.entries = QStringList{QStringLiteral("キャラ"), name};
        list.saveToFile(path("List.ls"));
        QCOMPARE(list.encoding, TextEncoding::Utf8);
        QCOMPARE(readBytes("List.ls"), QByteArray("\xEF\xBB\xBF") +
                                           (QStringLiteral("キャラ\r\n") + name + "\r\n").toUtf8());

        EntryList back;
        back.loadFromFile(path("List.ls"));
        QCOMPARE(back.entries, list.entries);
    }
}

void TestTextFiles::undecodableBytesBecomeReplacement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QChar r(0xFFFD);
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("lone lead byte before break")
            << QByteArray("\x81\r\nx") << QString(r) + "\r\nx";
        QTest::newRow("lone lead byte before a comma") << QByteArray("\x81,1") << QString(r) + ",1";
        QTest::newRow("lead byte at end") << QByteArray("x\x81") << "x" + QString(r);
        QTest::newRow("undefined single bytes") << QByteArray("\x80\xA0\xFD\xFF") << QString(4, r);
        QTest::newRow("unmapped pair") << QByteArray("\x85\x40") << QString(r);
    }
    QTest::newRow("nul byte is kept")
        << QByteArray("1\0,2", 4) << QString(QChar(u'1')) + QChar(0) + ",2";
    QTest::newRow("odd utf-16") << QByteArray("\xFF\xFE"
                                              "a\0b",
                                              5)
                                << "a" + QString(r);
    QTest::newRow("broken utf-8") << QByteArray("\xEF\xBB\xBF"
                                                "a\xC3")
                                  << "a" + QString(r);
}

void TestTextFiles::undecodableBytesBecomeReplacement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    writeBytes("bad.csv", bytes);
    LineList lines;
    lines.loadFromFile(path("bad.csv"));
    QCOMPARE(lines.text(), text);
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
