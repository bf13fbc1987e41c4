/*
 * Checks how a word is judged for a given server version and how that decides whether a name is
 * written in quotes. KeywordForVersion looks a word up and gives 1 when it is no keyword for that
 * version, and TIbParser's token kinds follow the same split. IsReservedName answers a separate
 * question, whether a name must be quoted, so a word can pass one test and fail the other.
 * QuoteName and QuoteIdent turn that answer into text, and in dialect 1 they leave names bare.
 */
#include "updater/comparer/parser/IbKeywords.h"
#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/parser/IbParser.h"

#include <cctype>
#include <gtest/gtest.h>

using namespace comparer;

// The entry count is fixed on purpose: adding or removing a keyword must be matched here. Synonyms
// share a kind, so a grammar rule can test for one value whichever spelling was used, and the
// lower-case "char" shows that lookup ignores case.
TEST(IbKeywords, TableHoldsAllEntriesWithSharedSynonymKinds)
{
    const auto& t = IbKeywordTable();
    EXPECT_EQ(t.size(), 195u);
    auto kindOf = [](const char* w) {
        return KeywordForVersion(QString::fromLatin1(w), st_InterBase_75);
    };
    EXPECT_EQ(kindOf("INT"), kindOf("INTEGER"));
    EXPECT_EQ(kindOf("char"), kindOf("CHARACTER"));
    EXPECT_EQ(kindOf("DEC"), kindOf("DECIMAL"));
    EXPECT_NE(kindOf("ASC"), kindOf("DESC"));
    EXPECT_EQ(kindOf("SEQUENCE"), 1);
    // Keeps the table's kinds clear of 1, the result for a word that is no keyword. A lower kind
    // could be mistaken for that result or for another token.
    for (const auto& e : t)
        EXPECT_GE(e.Kind, 30);
}

// The two flags are independent. For st_FireBird_2x, DAY is no keyword but needs quotes, while
// ACTIVE is a keyword and needs none.
struct ReservedCase
{
    const char* name;
    TIBSQLServerVersionType version;
    bool keyword;  // KeywordForVersion != 1
    bool reserved; // IsReservedName
};

// The version is appended because the same word occurs under several versions, as USING and ROLE
// do. Other characters become underscores, so "NAME_1$" prints as NAME_1__ followed by the version
// number.
void PrintTo(const ReservedCase& c, std::ostream* os)
{
    // The cast is needed because isalnum is undefined for negative values, which the bytes of a
    // non-ASCII letter can be where char is signed.
    for (const char* p = c.name; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    *os << '_' << int(c.version);
}

class ReservedTable : public ::testing::TestWithParam<ReservedCase>
{
};

TEST_P(ReservedTable, KeywordAndQuoting)
{
    const auto& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(KeywordForVersion(name, c.version) != 1, c.keyword) << c.name;
    EXPECT_EQ(IsReservedName(name, c.version), c.reserved) << c.name;
}

// Beyond the keyword rows, these fix the shape of a name that can stay bare. A lower-case letter
// (Name1), a leading digit (1ABC), a leading underscore (_ABC) or a non-ASCII letter calls for
// quotes. NAME_1$ does not, and neither does the empty name.
INSTANTIATE_TEST_SUITE_P(IbKeywords, ReservedTable,
                         ::testing::Values(ReservedCase{"ROLE", st_FireBird_2x, false, false},
                                           ReservedCase{"TYPE", st_FireBird_2x, false, false},
                                           ReservedCase{"ROWS", st_FireBird_2x, true, true},
                                           ReservedCase{"USING", st_FireBird_2x, true, true},
                                           ReservedCase{"DAY", st_FireBird_2x, false, true},
                                           ReservedCase{"BOOLEAN", st_FireBird_2x, false, true},
                                           ReservedCase{"RETURN", st_FireBird_2x, false, true},
                                           ReservedCase{"ACTIVE", st_FireBird_2x, true, false},
                                           ReservedCase{"CUSTOMERS", st_FireBird_2x, false, false},
                                           ReservedCase{"USING", st_InterBase_6x, false, false},
                                           ReservedCase{"YEAR", st_InterBase_6x, true, true},
                                           ReservedCase{"TIME", st_InterBase_4x, false, false},
                                           ReservedCase{"ROLE", st_InterBase_75, true, true},
                                           ReservedCase{"Name1", st_FireBird_2x, false, true},
                                           ReservedCase{"NAME_1$", st_FireBird_2x, false, false},
                                           ReservedCase{"1ABC", st_FireBird_2x, false, true},
                                           ReservedCase{"_ABC", st_FireBird_2x, false, true},
                                           ReservedCase{"MÜŞTERİ", st_FireBird_2x, false, true},
                                           ReservedCase{"", st_FireBird_2x, false, false}));

// The same word gives different tokens by version: "role" is an identifier for st_FireBird_2x and
// a keyword for st_InterBase_75. An identifier's text is folded to upper case. NextToken must run
// before TokenKind and TokenText are read.
TEST(IbKeywords, ParserKeywordKindFollowsVersion)
{
    TIbParser fb2(nullptr, st_FireBird_2x);
    fb2.SetSource(QStringLiteral("role rows"));
    fb2.NextToken();
    EXPECT_EQ(fb2.TokenKind, tk::Ident);
    EXPECT_EQ(fb2.TokenText, QStringLiteral("ROLE"));
    fb2.NextToken();
    EXPECT_GE(fb2.TokenKind, tk::FirstKeyword);
    EXPECT_EQ(fb2.TokenText, QStringLiteral("rows")); // a keyword keeps its text as written

    TIbParser ib75(nullptr, st_InterBase_75);
    ib75.SetSource(QStringLiteral("role"));
    ib75.NextToken();
    EXPECT_GE(ib75.TokenKind, tk::FirstKeyword);
}

// The first two checks use the dialect that a new parser starts with. Setting dialect 1 afterwards
// must switch quoting off, even for a word that was quoted a moment before.
TEST(IbKeywords, QuoteIdentOnlyInDialect3)
{
    TIbParser p;
    EXPECT_EQ(p.QuoteIdent(QStringLiteral("DAY")), QStringLiteral("\"DAY\""));
    EXPECT_EQ(p.QuoteIdent(QStringLiteral("NAME")), QStringLiteral("NAME"));
    p.SQLDialect = 1;
    EXPECT_EQ(p.QuoteIdent(QStringLiteral("DAY")), QStringLiteral("DAY"));
}

struct QuoteCase
{
    const char* name;
    TDatabaseType type;
    int dialect;
    const char* expected;
};

void PrintTo(const QuoteCase& c, std::ostream* os)
{
    for (const char* p = c.name; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    *os << '_' << c.dialect;
}

class QuoteTable : public ::testing::TestWithParam<QuoteCase>
{
};

// The server version is the same for every row, so a difference between rows comes from the name,
// the database type or the dialect.
TEST_P(QuoteTable, QuoteName)
{
    const auto& c = GetParam();
    EXPECT_EQ(QuoteName(QString::fromUtf8(c.name), c.type, st_FireBird_2x, c.dialect),
              QString::fromUtf8(c.expected));
}

// A quote inside a name is doubled, so A"B becomes "A""B". Dialect 1 leaves even SELECT bare, as
// double quotes do not mark names there, and a dbAbstract database leaves DAY bare in dialect 3.
INSTANTIATE_TEST_SUITE_P(ObjectNames, QuoteTable,
                         ::testing::Values(QuoteCase{"DAY", dbInterBase, 3, "\"DAY\""},
                                           QuoteCase{"CUSTOMERS", dbInterBase, 3, "CUSTOMERS"},
                                           QuoteCase{"Musteri", dbInterBase, 3, "\"Musteri\""},
                                           QuoteCase{"DAY", dbInterBase, 1, "DAY"},
                                           QuoteCase{"SELECT", dbInterBase, 1, "SELECT"},
                                           QuoteCase{"DAY", dbAbstract, 3, "DAY"},
                                           QuoteCase{"A\"B", dbInterBase, 3, "\"A\"\"B\""},
                                           QuoteCase{"Müşteri Adı", dbInterBase, 3,
                                                     "\"Müşteri Adı\""}));

// A structure keeps the version it was created with until the extraction sets it; a
// database of on-disk structure 12 is served by Firebird 3 and quotes as Firebird 3 does.
TEST(ObjectNames, OnDiskStructure12QuotesAsFirebird3)
{
    TIBServerOptions o;
    // Fixes the starting version, since the bare ROW below depends on it.
    ASSERT_EQ(o.SQLServerVersion, st_FireBird_15);
    EXPECT_EQ(QuoteName(QStringLiteral("ROW"), dbInterBase, o), QStringLiteral("ROW"));
    // The value just below the limit, which must change nothing.
    o.IBDatabaseOptions.ODSMajor = 11;
    EXPECT_EQ(QuoteName(QStringLiteral("ROW"), dbInterBase, o), QStringLiteral("ROW"));
    o.IBDatabaseOptions.ODSMajor = 12;
    EXPECT_EQ(QuoteName(QStringLiteral("ROW"), dbInterBase, o), QStringLiteral("\"ROW\""));
    EXPECT_EQ(QuoteName(QStringLiteral("LOCALTIMESTAMP"), dbInterBase, o),
              QStringLiteral("\"LOCALTIMESTAMP\""));
    // SQLServerVersion is not touched in this test, so the quoting version has to come from
    // ODSMajor.
    EXPECT_EQ(QuotingVersion(o), st_FireBird_2x);
}
