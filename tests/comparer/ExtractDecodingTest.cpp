// The rules that turn system-table values into object fields: NUMERIC/DECIMAL decoding,
// default and check texts, line breaks, key index naming, trigger timing, foreign key rules
// and privilege letters.

#include "updater/comparer/engine/ExtractDecoding.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/Objs.h"

#include <gtest/gtest.h>

namespace comparer::test {
namespace {

// Runs the decoding functions on fixed inputs and compares the results; no database is opened.
// Each of the three table-driven suites pairs a case struct with a PrintTo, a fixture, one test
// body and an array of rows, and the instantiation turns a row into a test named after it. A new
// case is therefore a new row, whose name must be unique in its array and made of letters, digits
// and underscores, as GoogleTest demands. The plain tests at the end call the functions directly.
struct NumericCase
{
    const char* name;
    int rawType;
    int subType;
    // A QVariant, so that a null column can be told from a stored 0; the rows expect the same
    // result for both.
    QVariant precision;
    // Given as the system tables hold it, zero or negative: -2 stands for two decimal places, and
    // the decoded Scale is expected as 2.
    int scale;
    bool hasPrecisionColumn;
    std::uint8_t dataType;
    std::uint8_t baseDataType;
    int expectedPrecision;
    int expectedScale;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the struct's raw
// bytes, so it has to stay in the struct's namespace.
void PrintTo(const NumericCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumericDecoding : public ::testing::TestWithParam<NumericCase>
{
};

TEST_P(NumericDecoding, GivesTypePrecisionAndScale)
{
    const NumericCase& c = GetParam();
    TObjs objs;
    TFldData f(&objs);
    f.RawType = c.rawType;
    // DataType is filled before decoding because the decoder leaves it alone when no NUMERIC or
    // DECIMAL applies: the row with sub type 0 and scale 0 keeps the Integer that MapRawType gave.
    f.DataType = f.MapRawType(c.rawType);
    DecodeNumericPrecision(f, c.rawType, c.subType, c.precision, c.scale, c.hasPrecisionColumn,
                           true);
    EXPECT_EQ(f.DataType, c.dataType);
    EXPECT_EQ(f.BaseDataType, c.baseDataType);
    EXPECT_EQ(f.Precision, c.expectedPrecision);
    EXPECT_EQ(f.Scale, c.expectedScale);
}

// Precision helps decide whether a scaled integer changes type: sub type 1 with precision 9 and
// scale -2 becomes Numeric with base Integer, while precision 0 leaves Integer with no base type,
// yet still reports 9 and 2. Sub type 0 with a scale becomes Numeric even with precision 0. A
// SMALLINT declared with 6 digits is cut to 4.
const NumericCase kNumericCases[] = {
    {"IntegerNumeric9_2", 8, 1, 9, -2, true, dt::Numeric, dt::Integer, 9, 2},
    {"IntegerWithoutPrecisionStaysInteger", 8, 1, 0, -2, true, dt::Integer, 0, 9, 2},
    {"IntegerWithoutPrecisionColumnStaysInteger", 8, 1, QVariant(), -2, false, dt::Integer, 0, 9,
     2},
    {"NullPrecisionCountsAsZero", 8, 1, QVariant(), -2, true, dt::Integer, 0, 9, 2},
    {"SubTypeZeroWithScaleBecomesNumeric", 8, 0, 0, -2, true, dt::Numeric, dt::Integer, 9, 2},
    {"SmallIntDecimalIsCapped", 7, 2, 6, 0, true, dt::Decimal, dt::SmallInt, 4, 0},
    {"BigIntNumeric15_2", 16, 1, 15, -2, true, dt::Numeric, dt::BigInt, 15, 2},
    {"PlainInteger", 8, 0, QVariant(), 0, true, dt::Integer, 0, 0, 0},
    {"DoubleWithoutScale", 27, 0, QVariant(), 0, true, dt::Double, 0, 0, 0},
    {"VarcharIsLeftAlone", 37, 0, QVariant(), 0, true, dt::VarChar, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, NumericDecoding, ::testing::ValuesIn(kNumericCases),
                         [](const ::testing::TestParamInfo<NumericCase>& info) {
                             return std::string(info.param.name);
                         });

struct TextCase
{
    const char* name;
    // A plain function pointer, so that one table can test four functions of the same signature.
    QString (*rule)(const QString&);
    const char* input;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextRules : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextRules, GiveTheStoredText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(c.rule(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
}

// LF CR counts as one line break but LF LF as two, so the latter gives two CR LF pairs.
const TextCase kTextCases[] = {
    {"DefaultQuoted", CleanDefaultSource, "DEFAULT 'X'", "'X'"},
    {"DefaultLowerCaseWithBlanks", CleanDefaultSource, "default  0", "0"},
    {"DefaultWithEqualSign", CleanDefaultSource, "= 'A'", "'A'"},
    {"DefaultEmpty", CleanDefaultSource, "", ""},
    {"DefaultTurkish", CleanDefaultSource, "DEFAULT 'ĞÜŞİÖÇ'", "'ĞÜŞİÖÇ'"},
    {"LineBreakLf", NormalizeLineBreaks, "a\nb", "a\r\nb"},
    {"LineBreakCr", NormalizeLineBreaks, "a\rb", "a\r\nb"},
    {"LineBreakCrLf", NormalizeLineBreaks, "a\r\nb", "a\r\nb"},
    {"LineBreakLfCr", NormalizeLineBreaks, "a\n\rb", "a\r\nb"},
    {"LineBreakTwoLf", NormalizeLineBreaks, "a\n\nb", "a\r\n\r\nb"},
    {"DomainCheck", CleanDomainCheck, "CHECK (VALUE > 0)", "(VALUE > 0)"},
    {"DomainCheckNamed", CleanDomainCheck, "constraint check (VALUE > 0)", "(VALUE > 0)"},
    {"ViewWithCheck", CompleteCheckOption, "SELECT A FROM T WHERE A > 0 with check",
     "SELECT A FROM T WHERE A > 0 WITH CHECK OPTION"},
    {"ViewWithCheckOption", CompleteCheckOption, "SELECT A FROM T WITH CHECK OPTION",
     "SELECT A FROM T WITH CHECK OPTION"},
    {"ViewWithoutCheck", CompleteCheckOption, "SELECT A FROM T", "SELECT A FROM T"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextRules, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

struct KeyIndexCase
{
    const char* name;
    const char* constraint;
    const char* index;
    int indexType;
    const char* expectedIndex;
    bool expectedDescending;
};

void PrintTo(const KeyIndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyIndexNamingRule : public ::testing::TestWithParam<KeyIndexCase>
{
};

TEST_P(KeyIndexNamingRule, RecordsOnlyWhatTheUserChose)
{
    const KeyIndexCase& c = GetParam();
    const TKeyIndexNaming n = KeyIndexNaming(QString::fromLatin1(c.constraint),
                                             QString::fromLatin1(c.index), c.indexType);
    EXPECT_EQ(n.IndexName, QString::fromLatin1(c.expectedIndex));
    EXPECT_EQ(n.Descending, c.expectedDescending);
}

// An index name is kept when it differs from the constraint's and is not one the server made, such
// as RDB$PRIMARY5. An equal name is dropped for an ascending index but kept for a descending one:
// PK_X with index type 1 gives PK_X and true.
const KeyIndexCase kKeyIndexCases[] = {
    {"ServerNamedIndex", "PK_X", "RDB$PRIMARY5", 0, "", false},
    {"UserNamedAscending", "PK_X", "PK_X_IDX", 0, "PK_X_IDX", false},
    {"SameNameAscending", "PK_X", "PK_X", 0, "", false},
    {"SameNameDescending", "PK_X", "PK_X", 1, "PK_X", true},
    {"UnnamedConstraintUserIndex", "", "X_IDX", 0, "X_IDX", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyIndexNamingRule, ::testing::ValuesIn(kKeyIndexCases),
                         [](const ::testing::TestParamInfo<KeyIndexCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ExtractDecoding, TriggerTypesOneToSixSetTimingAndEvents)
{
    // Odd types give timing 1 and even types 2, while the event value doubles with each pair: 2,
    // 4, 8. So type 5 gives {1, 8}. Types outside 1 to 6, such as 17 and 8192, give zeros.
    const std::pair<int, TTriggerTiming> cases[] = {{1, {1, 2}},  {2, {2, 2}}, {3, {1, 4}},
                                                    {4, {2, 4}},  {5, {1, 8}}, {6, {2, 8}},
                                                    {17, {0, 0}}, {0, {0, 0}}, {8192, {0, 0}}};
    for (const auto& [type, expected] : cases) {
        const TTriggerTiming t = TriggerTimingOf(type);
        EXPECT_EQ(t.Timing, expected.Timing) << type;
        EXPECT_EQ(t.Events, expected.Events) << type;
    }
}

TEST(ExtractDecoding, ForeignKeyRulesKnowOnlyTheActingTexts)
{
    // Trailing blanks, as a fixed-width CHAR column pads its values, must not hide the rule.
    EXPECT_EQ(ForeignKeyRule(QStringLiteral("CASCADE    ")), 2);
    EXPECT_EQ(ForeignKeyRule(QStringLiteral("SET DEFAULT")), 3);
    EXPECT_EQ(ForeignKeyRule(QStringLiteral("SET NULL")), 4);
    EXPECT_EQ(ForeignKeyRule(QStringLiteral("RESTRICT")), 0);
    EXPECT_EQ(ForeignKeyRule(QStringLiteral("NO ACTION")), 0);
    EXPECT_EQ(ForeignKeyRule(QString()), 0);
}

TEST(ExtractDecoding, PrivilegeLettersMapToPrivileges)
{
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('S')), priv::Select);
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('I')), priv::Insert);
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('U')), priv::Update);
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('D')), priv::Delete);
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('X')), priv::Execute);
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('R')), priv::References);
    EXPECT_EQ(PrivilegesFromLetter(QLatin1Char('M')), 0);
}

TEST(ExtractDecoding, CharLengthDividesByBytesPerCharacterAtLeastOne)
{
    // 90 bytes at 3 per character are 30 characters; a divisor of 0 counts as 1, so nothing is
    // divided by zero.
    EXPECT_EQ(CharLengthOf(90, 3), 30);
    EXPECT_EQ(CharLengthOf(90, 0), 90);
    EXPECT_EQ(CharLengthOf(90, 1), 90);
}

TEST(ExtractDecoding, NullValuesReadAsZeroAndEmpty)
{
    EXPECT_EQ(IntOf(QVariant()), 0);
    // A null variant that still carries a type must read as 0, like an untyped one.
    EXPECT_EQ(IntOf(QVariant(QMetaType(QMetaType::Int))), 0);
    EXPECT_EQ(IntOf(QVariant(7)), 7);
    EXPECT_EQ(TrimmedText(QVariant()), QString());
    EXPECT_EQ(TrimmedText(QVariant(QStringLiteral(" A  "))), QStringLiteral("A"));
}

} // namespace
} // namespace comparer::test
