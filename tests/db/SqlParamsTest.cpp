/*
 * Feeds SQL text to db::parseNamedParameters and compares both results: the text with its named
 * markers turned into ?, and the names in marker order, in upper case. Quoted text and comments
 * must pass through unchanged. The first test runs a plain table of statements, and the
 * parameterized suite gives each colon rule a test of its own.
 */
#include "db/SqlParams.h"

#include <gtest/gtest.h>

TEST(SqlParams, MarkersOutsideQuotesAndComments)
{
    struct Case
    {
        const char* sql;
        const char* positional;
        QStringList names;
    };
    // The names run parallel to the question marks, so a repeated :X is listed twice. The doubled
    // quote in 'it''s :A' does not end the literal, which keeps :A inside it.
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b",
         "SELECT * FROM T WHERE A = ? AND B = ?",
         {"A", "B"}},
        {"WHERE A = :X OR B = :X", "WHERE A = ? OR B = ?", {"X", "X"}},
        {"SELECT ':A', \"x:B\" FROM T WHERE C = :C",
         "SELECT ':A', \"x:B\" FROM T WHERE C = ?",
         {"C"}},
        {"SELECT 'it''s :A' FROM T", "SELECT 'it''s :A' FROM T", {}},
        {"SELECT 1 /* :A */ FROM T -- :B\nWHERE D=:D",
         "SELECT 1 /* :A */ FROM T -- :B\nWHERE D=?",
         {"D"}},
        {"SELECT CAST('10:30' AS TIME) FROM T", "SELECT CAST('10:30' AS TIME) FROM T", {}},
        {"WHERE A = :A_1$", "WHERE A = ?", {"A_1$"}},
    };
    for (const Case& c : cases) {
        const db::ParsedSql p = db::parseNamedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

namespace {
struct ScanCase
{
    const char* label;
    const char* sql;
    const char* positional;
    QStringList names;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScanCase. Failures then show the label and not raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.label;
}

class SqlParamRules : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(SqlParamRules, Scan)
{
    const ScanCase& c = GetParam();
    const db::ParsedSql p = db::parseNamedParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.sql, QString::fromUtf8(c.positional));
    EXPECT_EQ(p.names, c.names);
}

// The scanner's rules: what a colon means by what stands around it.
const ScanCase kScanCases[] = {
    {"DoubledColonIsOneColon", "SELECT a::b FROM T", "SELECT a:b FROM T", {}},
    {"ColonInBackquotes",
     "SELECT `x:A` FROM T WHERE B = :B",
     "SELECT `x:A` FROM T WHERE B = ?",
     {"B"}},
    {"QuotedName", "WHERE A = :\"Ad\" AND B = :B", "WHERE A = ? AND B = ?", {"AD", "B"}},
    {"QuotedNameWithBlank", "WHERE A = :\"Ad Soyad\"", "WHERE A = ?", {"AD SOYAD"}},
    {"ColonBetweenLetters", "SELECT a:b FROM T", "SELECT a:b FROM T", {}},
    {"BareTimeAfterText", "SELECT 10:30 FROM T", "SELECT 10:30 FROM T", {}},
    {"DigitsOnlyBeforeColon", "10:A", "10?", {"A"}},
    {"ColonFirst", ":A = 1", ":A = 1", {}},
    {"ColonBeforeBlank", "WHERE A = : B", "WHERE A = : B", {}},
    {"ColonAtEnd", "WHERE A = :", "WHERE A = :", {}},
    {"NameEndsAtDelimiters", "VALUES (:A,:B||:C)", "VALUES (?,?||?)", {"A", "B", "C"}},
    {"TurkishLettersInName", "WHERE A = :ŞUBE", "WHERE A = ?", {"ŞUBE"}},
    {"ColonBeforeDelimiter", "WHERE A = :)", "WHERE A = :)", {}},
};

INSTANTIATE_TEST_SUITE_P(Rules, SqlParamRules, ::testing::ValuesIn(kScanCases),
                         [](const ::testing::TestParamInfo<ScanCase>& info) {
                             // The label becomes part of the test's name, so labels must be unique
                             // and hold just letters and digits.
                             return std::string(info.param.label);
                         });
} // namespace
