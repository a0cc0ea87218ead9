// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules a play must pass (which character names may become a file, which scores the
// summary can read back, what the coins of a play come to), written once and checked at
// every level that applies them: the records core, saving a file, and the real windows.

#include <QList>
#include <QString>

#include <optional>

namespace RuleTables {

inline const QString kEmptyName = QStringLiteral("キャラクター名が入力されていません");
inline const QString kRefusedName = QStringLiteral("キャラクター名に使えない文字が含まれています");
inline const QString kNameTooLong = QStringLiteral("キャラクター名が長すぎます");

// The conversion messages for a score and for coins that are refused.
inline QString notNumber(const QString &text)
{
    return QStringLiteral("\"%1\" は有効な数値ではありません。").arg(text);
}
inline QString notInteger(const QString &text)
{
    return QStringLiteral("\"%1\" は有効な整数ではありません。").arg(text);
}

enum class Name
{
    Accepted, // becomes data/<name>.csv
    Empty,    // refused with kEmptyName
    Refused,  // refused with kRefusedName: it would lead outside the data folder, or name a
              // file Windows could not hold (on every system, as data folders move)
    TooLong,  // refused with kNameTooLong: the file system could not hold the record file
              // and, beside it, the safe save's temporary "<name>.csv.XXXXXX" (255 bytes)
};

struct NameRow
{
    const char *row;
    QString name;
    Name verdict;
};

// Windows file systems count a name in UTF-16 code units (255 of them), others in bytes.
#ifdef Q_OS_WIN
constexpr Name kBeyond255Bytes = Name::Accepted;
#else
constexpr Name kBeyond255Bytes = Name::TooLong;
#endif

inline const QList<NameRow> &characterNames()
{
    static const QList<NameRow> rows{
        {"plain", QStringLiteral("Alpha"), Name::Accepted},
        {"japanese", QStringLiteral("ピカチュウ"), Name::Accepted},
        {"blank before", QStringLiteral(" Alpha"), Name::Accepted},
        {"ideographic blank behind", QStringLiteral(" アルファ　"), Name::Accepted},
        {"short with blanks around", QStringLiteral(" a　"), Name::Accepted},
        {"dots inside", QStringLiteral("a..b"), Name::Accepted},
        {"dot first", QStringLiteral(".Alpha"), Name::Accepted},
        {"emoji alone", QStringLiteral("😀"), Name::Accepted},
        {"emoji", QStringLiteral("キャラ😀"), Name::Accepted},
        {"rare CJK", QStringLiteral("𠮷"), Name::Accepted},
        {"rare CJK inside", QStringLiteral("𠮷野家"), Name::Accepted},
        {"device after a dot", QStringLiteral("a.CON"), Name::Accepted},
        {"device inside", QStringLiteral("CONSOLE"), Name::Accepted},
        {"port ten", QStringLiteral("COM10"), Name::Accepted},
        {"port without number", QStringLiteral("LPT"), Name::Accepted},
        {"full-width device", QStringLiteral("ＣＯＮ"), Name::Accepted},
        {"hidden-file name", QStringLiteral(".profile"), Name::Accepted},
        {"empty", QString(), Name::Empty},
        {"dot", QStringLiteral("."), Name::Refused},
        {"dot dot", QStringLiteral(".."), Name::Refused},
        {"slash", QStringLiteral("../List"), Name::Refused},
        {"slash inside", QStringLiteral("a/b"), Name::Refused},
        {"absolute", QStringLiteral("/etc/passwd"), Name::Refused},
        {"backslash", QStringLiteral("..\\x"), Name::Refused},
        {"backslash to the list", QStringLiteral("..\\List"), Name::Refused},
        {"backslash inside", QStringLiteral("a\\b"), Name::Refused},
        {"NUL", QString(QChar(0)), Name::Refused},
        {"NUL behind", QStringLiteral("a") + QChar(0), Name::Refused},
        {"line feed", QStringLiteral("a\nb"), Name::Refused},
        {"line break", QStringLiteral("a\r\nb"), Name::Refused},
        {"tab", QStringLiteral("a\tb"), Name::Refused},
        {"control character", QStringLiteral("a\x01"), Name::Refused},
        {"unit separator", QStringLiteral("a\x1F"), Name::Refused},
        {"delete character", QStringLiteral("a\x7F"), Name::Refused},
        {"less than", QStringLiteral("a<b"), Name::Refused},
        {"greater than", QStringLiteral("a>b"), Name::Refused},
        {"colon, a stream on Windows", QStringLiteral("a:b"), Name::Refused},
        {"stream", QStringLiteral("Alpha:Zone.Identifier"), Name::Refused},
        {"double quote", QStringLiteral("a\"b"), Name::Refused},
        {"bar", QStringLiteral("a|b"), Name::Refused},
        {"question mark", QStringLiteral("a?"), Name::Refused},
        {"asterisk", QStringLiteral("*"), Name::Refused},
        {"final dot", QStringLiteral("Alpha."), Name::Refused},
        {"three dots", QStringLiteral("..."), Name::Refused},
        {"final blank", QStringLiteral("Alpha "), Name::Refused},
        {"blanks around", QStringLiteral(" Alpha "), Name::Refused},
        {"Windows device name", QStringLiteral("CON"), Name::Refused},
        {"device in lower case", QStringLiteral("nul"), Name::Refused},
        {"printer", QStringLiteral("Prn"), Name::Refused},
        {"aux", QStringLiteral("AUX"), Name::Refused},
        {"first port", QStringLiteral("COM1"), Name::Refused},
        {"last port", QStringLiteral("com9"), Name::Refused},
        {"port zero", QStringLiteral("COM0"), Name::Refused},
        {"first printer port", QStringLiteral("LPT1"), Name::Refused},
        {"last printer port", QStringLiteral("lpt9"), Name::Refused},
        {"port with superscript", QStringLiteral("COM¹"), Name::Refused},
        {"device before an extension", QStringLiteral("NUL.txt"), Name::Refused},
        {"device before two extensions", QStringLiteral("con.tar.gz"), Name::Refused},
        {"device, blank, extension", QStringLiteral("LPT2 .x"), Name::Refused},
        {"C1 control, first", QStringLiteral("a\u0080"), Name::Refused},
        {"C1 control (NEL)", QStringLiteral("a\u0085b"), Name::Refused},
        {"C1 control, last", QStringLiteral("a\u009F"), Name::Refused},
        {"no-break space", QStringLiteral("a\u00A0"), Name::Accepted},
        // 81 kana are 243 bytes in UTF-8.
        {"81 kana and a letter (244 bytes)", QString(81, QChar(u'あ')) + u'x', Name::Accepted},
        {"81 kana and two letters (245 bytes)", QString(81, QChar(u'あ')) + QStringLiteral("xy"),
         kBeyond255Bytes},
        {"82 kana (246 bytes)", QString(82, QChar(u'あ')), kBeyond255Bytes},
        {"300 characters", QString(300, QChar(u'あ')), Name::TooLong},
        {"300 characters and a slash", QString(300, QChar(u'あ')) + u'/', Name::Refused},
    };
    return rows;
}

// A score is stored as typed; it is refused when the summary could not read it back.
struct ScoreRow
{
    const char *row;
    QString score;
    bool accepted;
};

inline const QList<ScoreRow> &scores()
{
    static const QList<ScoreRow> rows{
        {"plain", QStringLiteral("120000"), true},
        {"one", QStringLiteral("1"), true},
        {"leading zeros", QStringLiteral("0300"), true},
        {"blank before", QStringLiteral(" 12"), true},
        {"exponent", QStringLiteral("1e5"), true},
        {"fraction", QStringLiteral("1234.5"), true},
        {"23 digits", QStringLiteral("20000000000000000000000"), true},
        {"subnormal", QStringLiteral("1e-310"), true},
        {"thousands separator", QStringLiteral("1,500"), false},
        {"letters behind", QStringLiteral("12abc"), false},
        {"letters", QStringLiteral("abc"), false},
        {"blank", QStringLiteral(" "), false},
        {"ideographic space", QStringLiteral("　"), false},
        {"full-width digits", QStringLiteral("１２"), false},
        {"beyond double", QStringLiteral("1e400"), false},
        {"too small for a double", QStringLiteral("2.5e-400"), false},
        {"infinity", QStringLiteral("inf"), false},
        {"empty", QString(), false},
    };
    return rows;
}

// The coins typed and the items ticked ('x' for each check box, in the item form's order)
// give the net coins of the record line, or the coins are refused (no net).
struct CoinRow
{
    const char *row;
    QString coins;
    QString ticked;
    std::optional<qint64> net;
};

inline const QList<CoinRow> &coins()
{
    const std::optional<qint64> refused;
    static const QList<CoinRow> rows{
        {"no item", QStringLiteral("3000"), QStringLiteral("......."), 3000},
        {"time and 5 to 4", QStringLiteral("5000"), QStringLiteral("...x.x."), 2200},
        {"all seven", QStringLiteral("3000"), QStringLiteral("xxxxxxx"), -4000},
        {"each cost", QStringLiteral("0"), QStringLiteral("x.x.x.x"), -3700},
        {"leading zeros", QStringLiteral("0300"), QStringLiteral("......."), 300},
        {"blank and sign before", QStringLiteral(" +42"), QStringLiteral("......."), 42},
        {"hexadecimal, one item", QStringLiteral("$FFFFFFFF"), QStringLiteral("x......"), -501},
        // Computed in 64 bits: no wrap-around beyond the 32-bit limits.
        {"smallest, all items", QStringLiteral("-2147483648"), QStringLiteral("xxxxxxx"),
         -2147483648LL - 7000},
        {"largest, one item", QStringLiteral("2147483647"), QStringLiteral("x......"),
         2147483647LL - 500},
        {"largest, bomb", QStringLiteral("2147483647"), QStringLiteral("....x.."),
         2147483647LL - 1500},
        {"largest, hexadecimal, all items", QStringLiteral("$7FFFFFFF"), QStringLiteral("xxxxxxx"),
         2147483647LL - 7000},
        {"just beyond 32 bits", QStringLiteral("2147483648"), QStringLiteral("......."), refused},
        {"beyond 32 bits", QStringLiteral("99999999999"), QStringLiteral("......."), refused},
        {"nine hex digits", QStringLiteral("$1FFFFFFFF"), QStringLiteral("......."), refused},
        {"eight hex digits, leading zeros", QStringLiteral("$00000010"), QStringLiteral("......."),
         16},
        {"nine hex digits, leading zeros", QStringLiteral("$000000010"), QStringLiteral("......."),
         refused},
        {"prefix without digits", QStringLiteral("0x"), QStringLiteral("......."), refused},
        {"sign alone", QStringLiteral("-"), QStringLiteral("......."), refused},
        {"decimal fraction", QStringLiteral("1.5"), QStringLiteral("......."), refused},
        {"letter behind", QStringLiteral("12a"), QStringLiteral("......."), refused},
        {"blank behind", QStringLiteral("12 "), QStringLiteral("......."), refused},
        {"only blanks", QStringLiteral("  "), QStringLiteral("......."), refused},
    };
    return rows;
}

// The check boxes (1 to 7) a row ticks.
inline QList<int> tickedBoxes(const QString &ticked)
{
    QList<int> boxes;
    for (int i = 0; i < ticked.size(); ++i) {
        if (ticked[i] == u'x')
            boxes.append(i + 1);
    }
    return boxes;
}

} // namespace RuleTables
