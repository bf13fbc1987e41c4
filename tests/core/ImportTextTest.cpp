// The reader both text importers share: the amount rule, the code page, the line splitting.
#include "core/ImportText.h"
#include "db/Cp1254.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The bytes code page 1254 leaves undefined.
const QByteArray kUndefinedBytes("\x81\x8D\x8E\x8F\x90\x9D\x9E");

// One row of the table below. The value is compared only when the state is Number; the other rows
// carry "0" there as filler.
struct AmountCase
{
    const char* name;
    const char* text;
    core::AmountState state;
    const char* value; // the exact value as C text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AmountCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const AmountCase& c, std::ostream* os)
{
    *os << c.name << " \"" << c.text << "\"";
}

// Holds no state of its own; it exists to give TEST_P the row type that GetParam() returns.
class AmountRule : public ::testing::TestWithParam<AmountCase>
{
};

// Runs once for each row. The text goes through fromUtf8 because one row holds digits outside
// ASCII, which must be refused although Unicode counts them as digits.
TEST_P(AmountRule, ReadsOnlyWhatIsUnambiguous)
{
    const AmountCase& c = GetParam();
    const core::ImportAmount a = core::readImportAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(a.state, c.state);
    if (c.state == core::AmountState::Number) {
        EXPECT_EQ(a.value, db::Decimal::fromCText(QString::fromLatin1(c.value)).value());
    }
}

// With two kinds of mark the last one is the decimal mark and the earlier one groups thousands, so
// "1,200.00" and "1.200,00" are both 1200. A mark that repeats groups thousands. A lone comma is a
// decimal mark, but "1,200" is refused because it could be 1200 or 1.2, while "0,500" can only be
// 0.5. Fourteen whole digits pass and fifteen do not; a fifth decimal passes only when it is zero.
const AmountCase AmountCases[] = {
    {"PointDecimalsCommaThousands", "1,200.00", core::AmountState::Number, "1200"},
    {"CommaDecimalsPointThousands", "1.200,00", core::AmountState::Number, "1200"},
    {"WholeNumber", "1200", core::AmountState::Number, "1200"},
    {"DecimalComma", "1200,5", core::AmountState::Number, "1200.5"},
    // A lone point is a thousands separator in the boxes and a decimal mark elsewhere: refused.
    {"DecimalPoint", "1200.50", core::AmountState::Invalid, "0"},
    {"PointAfterZero", "0.500", core::AmountState::Invalid, "0"},
    {"PointAfterZeros", "00.250", core::AmountState::Invalid, "0"},
    {"OneDigitAfterPoint", "1.2", core::AmountState::Invalid, "0"},
    {"ZeroFirstGroupOfThousands", "0.500.000", core::AmountState::Invalid, "0"},
    {"ZeroFirstGroupBeforeComma", "0.500,25", core::AmountState::Invalid, "0"},
    {"CommaAfterZero", "0,500", core::AmountState::Number, "0.5"},
    {"ThreeDecimalsAfterZero", "0,125", core::AmountState::Number, "0.125"},
    {"NoWholePart", ",5", core::AmountState::Number, "0.5"},
    {"NoWholePartPoint", ".5", core::AmountState::Invalid, "0"},
    {"SeveralThousandsPoints", "1.200.000", core::AmountState::Number, "1200000"},
    {"SeveralThousandsCommas", "1,200,000.75", core::AmountState::Number, "1200000.75"},
    {"Negative", "-1.234,5", core::AmountState::Number, "-1234.5"},
    {"SpacesAround", "  12 ", core::AmountState::Number, "12"},
    {"Empty", "", core::AmountState::Empty, "0"},
    {"Blank", "   ", core::AmountState::Empty, "0"},
    {"PointThousandOrDecimal", "1.200", core::AmountState::Invalid, "0"},
    {"CommaThousandOrDecimal", "1,200", core::AmountState::Invalid, "0"},
    {"TwoDigitWholeAmbiguous", "12.345", core::AmountState::Invalid, "0"},
    {"CurrencyText", "12 TL", core::AmountState::Invalid, "0"},
    {"Exponent", "1e3", core::AmountState::Invalid, "0"},
    {"DecimalMarkTwice", "1.2.3,4", core::AmountState::Invalid, "0"},
    {"BadGroupBeforeDecimals", "1,2.30", core::AmountState::Invalid, "0"},
    {"ShortThousandsGroup", "1.20.000", core::AmountState::Invalid, "0"},
    {"TrailingMark", "12.", core::AmountState::Invalid, "0"},
    {"LoneMark", ",", core::AmountState::Invalid, "0"},
    {"LoneMinus", "-", core::AmountState::Invalid, "0"},
    {"DoubleMinus", "--1", core::AmountState::Invalid, "0"},
    {"InnerSpace", "1 200", core::AmountState::Invalid, "0"},
    {"NonAsciiDigits", "\xd9\xa1\xd9\xa2", core::AmountState::Invalid, "0"},
    {"FourteenDigits", "99999999999999", core::AmountState::Number, "99999999999999"},
    {"FifteenWholeDigits", "999999999999999", core::AmountState::Invalid, "0"},
    {"FifteenSignificantWithDecimals", "1.234.567.890.123,45", core::AmountState::Number,
     "1234567890123.45"},
    {"ZerosAroundDoNotCount", "0000,012300", core::AmountState::Number, "0.0123"},
    {"FifteenDecimalsRefusedNotRounded", "0000,00012345678901234500", core::AmountState::Invalid,
     "0"},
    // A fifth decimal is never rounded away (it had been: 0,00015 stored as 0,0002).
    {"FifthDecimal", "0,00015", core::AmountState::Invalid, "0"},
    {"FifthDecimalNegative", "-0,00015", core::AmountState::Invalid, "0"},
    {"FifthDecimalZero", "0,12340", core::AmountState::Number, "0.1234"},
    {"TwentyNines", "99999999999999999999", core::AmountState::Invalid, "0"},
    {"SixteenWholeDigits", "1000000000000000", core::AmountState::Invalid, "0"},
    {"SixteenSignificantDigits", "1234567890123,456", core::AmountState::Invalid, "0"},
    {"NegativeTwentyNines", "-99999999999999999999", core::AmountState::Invalid, "0"},
};

// The row names become part of the test names, so a new row needs a unique name made of ASCII
// letters and digits only. Without this function the rows would be known by their index alone.
INSTANTIATE_TEST_SUITE_P(Table, AmountRule, ::testing::ValuesIn(AmountCases),
                         [](const ::testing::TestParamInfo<AmountCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ImportFile, ReadsCodePage1254UnlessItStartsWithTheUtf8Mark)
{
    const QString turkish = QStringLiteral("ŞİŞLİ ÇİĞDEM ığüşöç");
    EXPECT_EQ(core::decodeImportFile(cp1254::encode(turkish)), turkish);
    // The three mark bytes choose the encoding and are not part of the result: the decoded text
    // equals the original with nothing in front of it.
    EXPECT_EQ(core::decodeImportFile(QByteArray("\xEF\xBB\xBF") + turkish.toUtf8()), turkish);
    // UTF-8 without the mark is taken as code page 1254, as the spreadsheet program writes.
    EXPECT_NE(core::decodeImportFile(turkish.toUtf8()), turkish);
}

// Bytes that are no UTF-8 in a file marked as UTF-8 reject their line, as other bad lines
// do, instead of importing a replacement character.
TEST(ImportFile, AUtf8LineWithInvalidBytesIsAnErrorOfItsLine)
{
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + "BAŞLIK;X\r\n" + QStringLiteral("ŞİŞE;1\r\n").toUtf8() +
        "K\xFFPAK;2\r\n" + "\xC3(;3\r\n" + "\xE2\x82;4\r\n" + QStringLiteral("ÇAY;5\r\n").toUtf8();
    const core::ImportTable t = core::splitImportText(core::decodeImportFile(bytes), 2);
    ASSERT_EQ(t.lines.size(), 2);
    EXPECT_EQ(t.lines[0].number, 2);
    EXPECT_EQ(t.lines[0].fields, (QStringList{QStringLiteral("ŞİŞE"), QStringLiteral("1")}));
    // The number counts lines of the file, not accepted lines: the three rejected ones still
    // count, so the second good line is number 6.
    EXPECT_EQ(t.lines[1].number, 6);
    ASSERT_EQ(t.errors.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.errors[i].line, 3 + i);
        EXPECT_EQ(t.errors[i].message, QStringLiteral("okunamayan karakter var (geçersiz UTF-8)"));
    }
    // Every byte code page 1254 defines is a character of it: a line of them all is read
    // whole.
    QByteArray all("A;B\r\n");
    // The loop starts at 0x20 because control characters are rejected. The semicolon and the
    // double quote are left out since they would split or quote the field, and the undefined bytes
    // since they are errors of their own.
    for (int b = 0x20; b < 0x100; ++b)
        if (b != ';' && b != '"' && !kUndefinedBytes.contains(char(b)))
            all += char(b);
    const core::ImportTable whole = core::splitImportText(core::decodeImportFile(all), 2);
    EXPECT_TRUE(whole.errors.isEmpty());
    ASSERT_EQ(whole.lines.size(), 1);
    // mid(5) skips the heading "A;B" with its line end. The first byte added was the space 0x20,
    // which the reader trims from the field, so trimmed() takes it off the expected bytes too.
    EXPECT_EQ(cp1254::encode(whole.lines[0].fields[0]), all.mid(5).trimmed());
}

// A byte code page 1254 leaves undefined is no character a database of that code page keeps
// (it would be dropped: "AB\x81CD" stored as "ABCD"); nor is a character of a UTF-8 file that
// the code page lacks. Either rejects its line, naming the code, instead of losing it.
TEST(ImportFile, ACharacterTheCodePageLacksIsAnErrorOfItsLine)
{
    // Each undefined byte gets a file of its own, so one that slipped through could not hide
    // behind the error of another.
    for (const char b : kUndefinedBytes) {
        // The heading's Ş is C5 9E in UTF-8, and 9E is itself an undefined byte here. Still only
        // one error is expected below, so the heading line is skipped without being checked.
        const QByteArray bytes = QByteArray("BAŞLIK;X\r\nAB") + b + "CD;1\r\nEF;2\r\n";
        const core::ImportTable t = core::splitImportText(core::decodeImportFile(bytes), 2);
        ASSERT_EQ(t.lines.size(), 1) << int(static_cast<unsigned char>(b));
        EXPECT_EQ(t.lines[0].number, 3);
        ASSERT_EQ(t.errors.size(), 1);
        // The code is shown as upper-case hex. The cast to unsigned char matters where char is
        // signed: 0x81 would otherwise be formatted as a negative number.
        EXPECT_EQ(core::importErrorText(t.errors[0]),
                  QStringLiteral("2. satır: 1254 (Türkçe) kod sayfasında karşılığı olmayan "
                                 "karakter var (kod %1)")
                      .arg(QString::number(static_cast<unsigned char>(b), 16).toUpper()));
    }
    // Both letters are valid UTF-8, but only Ç has a place in code page 1254. For Ω the message
    // names the Unicode code point, 3A9, because there is no single byte to name.
    const QByteArray utf8 =
        QByteArray("\xEF\xBB\xBF") + "A;B\r\n" + QStringLiteral("ÇAY;1\r\nΩMEGA;2\r\n").toUtf8();
    const core::ImportTable t = core::splitImportText(core::decodeImportFile(utf8), 2);
    ASSERT_EQ(t.lines.size(), 1);
    ASSERT_EQ(t.errors.size(), 1);
    EXPECT_EQ(t.errors[0].line, 3);
    EXPECT_TRUE(t.errors[0].message.endsWith(QStringLiteral("(kod 3A9)")))
        << t.errors[0].message.toStdString();
}

TEST(ImportFile, SplitsLinesIntoFieldsWithTheirLineNumbers)
{
    const QString text = QStringLiteral("BAŞLIK;YOK SAYILIR\r\n"
                                        "A;B;C\r\n"
                                        "\r\n"
                                        " ; ;\n"
                                        "\"X;Y\";\"he said \"\"hi\"\"\";\n"
                                        "ONLY\n"
                                        "1;2;3;;;\n"
                                        "1;2;3;4\n"
                                        "\"open;2;3\n"
                                        "\"a\"b;2\n"
                                        "tab\there;x;\n"
                                        "bell\x07\n");
    // The 3 is the number of fields every returned line has: shorter lines are filled up to it,
    // and a value beyond it is an error.
    const core::ImportTable t = core::splitImportText(text, 3);
    ASSERT_EQ(t.lines.size(), 5);
    EXPECT_EQ(t.lines[0].number, 2);
    EXPECT_EQ(t.lines[0].fields, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(t.lines[1].number, 5);
    // Inside quotes a semicolon is text and a doubled quote stands for one. The closing semicolon
    // leaves an empty third field.
    EXPECT_EQ(t.lines[1].fields, (QStringList{"X;Y", "he said \"hi\"", ""}));
    EXPECT_EQ(t.lines[2].number, 6);
    EXPECT_EQ(t.lines[2].fields, (QStringList{"ONLY", "", ""})); // missing fields are empty
    EXPECT_EQ(t.lines[3].number, 7);                             // empty extras are dropped
    EXPECT_EQ(t.lines[3].fields, (QStringList{"1", "2", "3"}));
    ASSERT_EQ(t.errors.size(), 4);
    EXPECT_EQ(t.errors[0].line, 8); // a fourth value
    EXPECT_EQ(t.errors[1].line, 9); // an unclosed quote
    // Text after a closing quote, as in "a"b, is an error rather than being joined to the field.
    EXPECT_EQ(t.errors[2].line, 10);
    EXPECT_EQ(t.errors[3].line, 12); // a control character; a tab is fine
    EXPECT_EQ(t.lines[4].number, 11);
    // The message gives the count found and then the limit: "1;2;3;4" has 4 fields where 3 are
    // allowed.
    EXPECT_EQ(core::importErrorText(t.errors[0]),
              QStringLiteral("8. satır: 4 alan var, en çok 3 olabilir"));
}

TEST(ImportFile, ListsAtMostTheFirstErrors)
{
    QVector<core::ImportLineError> errors;
    for (int i = 2; i < 20; ++i)
        errors.append({i, QStringLiteral("hata")});
    // The entries are joined by a bare carriage return, so splitting on a newline would give one
    // long entry.
    const QStringList lines = core::importErrorsText(errors, 3).split(QLatin1Char('\r'));
    EXPECT_EQ(lines, (QStringList{"2. satır: hata", "3. satır: hata", "4. satır: hata",
                                  "... ve 15 hatalı satır daha"}));
}

} // namespace
