/*
 * Runs the SQL scanner over short sources and compares the result with compact expected strings.
 * scan() pulls tokens until the end of input and describe() flattens them into "kind:text " pairs,
 * so one string comparison checks a whole token stream. The later tests call the parser directly
 * for error reports, expectations, parenthesised text and statement reports. Errors reach a test
 * through Events.OnError or the Messages list; without a handler they land in the global shown
 * texts.
 */
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/parser/CustomSQLParser.h"
#include "updater/comparer/parser/IbParser.h"

#include <cctype>
#include <gtest/gtest.h>

using namespace comparer;

namespace {

struct Tok
{
    int kind;
    QString text; // identifier text, string content or number text
};

std::vector<Tok> scan(TCustomParser& p, const QString& source)
{
    p.SetSource(source);
    std::vector<Tok> out;
    // The cap makes a scanner that fails to advance end in a failed comparison instead of a hang;
    // a source of more than 100 tokens would be cut short.
    for (int guard = 0; guard < 100; ++guard) {
        p.NextToken();
        if (p.TokenKind == tk::Eof)
            break;
        QString text;
        // Operators and punctuation keep an empty text, which is why a dot appears as "15: " in
        // the expected strings.
        if (p.TokenKind == tk::Ident || p.TokenKind >= tk::FirstKeyword)
            text = p.TokenText;
        else if (p.TokenKind == tk::String || p.TokenKind == tk::Integer ||
                 p.TokenKind == tk::Float)
            text = p.StrValue;
        out.push_back({p.TokenKind, text});
    }
    return out;
}

std::string describe(const std::vector<Tok>& toks)
{
    std::string s;
    for (const auto& t : toks)
        s += std::to_string(t.kind) + ":" + t.text.toStdString() + " ";
    return s;
}

struct TokenCase
{
    const char* source;
    const char* expected; // "kind:text " per token
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    // Control characters such as \x1a are printed as underscores. The cast is needed because
    // isalnum is undefined for negative char values.
    for (const char* p = c.source; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class TokenTable : public ::testing::TestWithParam<TokenCase>
{
};

} // namespace

TEST_P(TokenTable, ScansTokens)
{
    TCustomSQLParser p;
    p.Events.OnError = [](TCustomParser*, const QString&) {};
    EXPECT_EQ(describe(scan(p, QString::fromUtf8(GetParam().source))), GetParam().expected);
}

// An exponent alone leaves 1E5 an integer (kind 4), while the point in 1.5E+3 makes it a float
// (kind 2). A bare \n does not end a -- comment, so b and c are swallowed; \r\n does end it. The
// \x1a literal is split in two because the b would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Parser, TokenTable,
    ::testing::Values(TokenCase{"", ""}, TokenCase{"a.b", "1:A 15: 1:B "}, TokenCase{".5", "2:.5 "},
                      TokenCase{"1.5E+3", "2:1.5E+3 "}, TokenCase{"1E5", "4:1E5 "},
                      TokenCase{"'It''s'", "3:It's "}, TokenCase{"a || b", "1:A 17: 1:B "},
                      TokenCase{"x;", "1:X 12: "},
                      TokenCase{"<= >= <> != == < > =", "20: 21: 22: 22: 23: 18: 19: 14: "},
                      TokenCase{"(1,2)", "5: 4:1 7: 4:2 6: "},
                      TokenCase{"a /* note */ b -- rest\r\nc", "1:A 1:B 1:C "},
                      TokenCase{"a -- runs on\nb\nc", "1:A "},
                      TokenCase{"a\x1a"
                                "b",
                                "1:A 1:B "},
                      TokenCase{"name$1 _x", "1:NAME$1 1:X "}, TokenCase{"a ! b", "1:A "},
                      TokenCase{"\"Mixed Case\"", "3:Mixed Case "}));

TEST(Parser, TerminatorSwitchMakesSemicolonOrdinary)
{
    TCustomSQLParser p;
    p.SetTerminator(QStringLiteral("^"));
    // With ^ as the terminator it gets kind 12, and the semicolon becomes the ordinary kind 13.
    EXPECT_EQ(describe(scan(p, QStringLiteral("a; b^"))), "1:A 13: 1:B 12: ");
}

TEST(Parser, InvalidCharacterIsAnErrorAndSkipped)
{
    TCustomSQLParser p;
    QStringList errors;
    p.Events.OnError = [&](TCustomParser*, const QString& t) { errors << t; };
    p.FileName = QStringLiteral("s.sql");
    EXPECT_EQ(describe(scan(p, QStringLiteral("a | b"))), "1:A 1:B ");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("Invalid char in source text: \"|\".\r\nScript: s.sql "
                                        "Line:1 Pos:4\r\n"));
    ASSERT_EQ(p.Messages.Count(), 1);
    EXPECT_EQ(p.Messages.Item(0).Line, 1);
    EXPECT_EQ(p.Messages.Item(0).Column, 3);
}

TEST(Parser, OnlyTheFirstErrorReachesTheEventButAllAreListed)
{
    TCustomSQLParser p;
    int events = 0;
    p.Events.OnError = [&](TCustomParser*, const QString&) { ++events; };
    // Both # and ? are invalid here, giving two list entries but one event.
    scan(p, QStringLiteral("# a ? b"));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(p.Messages.Count(), 2);
    EXPECT_TRUE(p.Messages.HasErrors());
}

TEST(Parser, ErrorWithoutHandlerIsShownWithPrefix)
{
    clearShownTexts();
    TCustomSQLParser p;
    scan(p, QStringLiteral("#"));
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("Error: Invalid char")));
    clearShownTexts();
}

TEST(Parser, ExpectReportsMissingKindWithCurrentToken)
{
    TIbParser p;
    QStringList errors;
    p.Events.OnError = [&](TCustomParser*, const QString& t) { errors << t; };
    p.SetSource(QStringLiteral("NAME"));
    p.NextToken();
    // Expect does not advance on a mismatch: the message names NAME as the current token, and the
    // NextToken below is what reaches the end of input.
    p.Expect(tk::RParen);
    p.NextToken();
    p.Expect(tk::Terminator);
    ASSERT_EQ(p.Messages.Count(), 2);
    EXPECT_EQ(p.Messages.Item(0).Text, QStringLiteral("Missing: <)> (<Ident>: NAME)"));
    EXPECT_EQ(p.Messages.Item(1).Text, QStringLiteral("Missing: <TERM> (<EOF>)"));
}

TEST(Parser, WordsAndKindNames)
{
    TIbParser p;
    p.SetSource(QStringLiteral("sequence char"));
    p.NextToken();
    EXPECT_TRUE(p.IsWord(QStringLiteral("Sequence")));
    p.ExpectWord(QStringLiteral("generator"));
    EXPECT_EQ(p.Messages.Item(0).Text, QStringLiteral("Must be: GENERATOR"));
    p.NextToken();
    EXPECT_GE(p.TokenKind, tk::FirstKeyword);
    EXPECT_EQ(p.TokenName, QStringLiteral("CHARACTER")); // synonyms show the last word
    EXPECT_EQ(p.TokenKindName(tk::Eof), QStringLiteral("<EOF>"));
    EXPECT_EQ(p.TokenKindName(254), QStringLiteral("<?\?\?>"));
}

TEST(Parser, ReadParenthesizedReturnsBalancedText)
{
    TCustomSQLParser p;
    p.SetSource(QStringLiteral("  (a + (b)) rest"));
    QString text;
    // No token is read first: the call skips the leading blanks itself, counts the nested pair and
    // leaves the scanner just behind the outer closing parenthesis.
    p.ReadParenthesized(text);
    EXPECT_EQ(text, QStringLiteral("(a + (b))"));
    p.NextToken();
    EXPECT_EQ(p.TokenText, QStringLiteral("REST"));
}

TEST(Parser, StatementReportCarriesTrimmedText)
{
    TCustomSQLParser p;
    QString seen;
    p.Events.OnStatement = [&](TCustomParser*, const QString& text, TStatementKind, const QString&,
                               std::uint8_t, std::uint8_t, const QString&, int& handle) {
        seen = text;
        handle = 7;
    };
    p.SetSource(QStringLiteral("  CREATE TABLE T (A INTEGER);"));
    p.StatementStart = 1;
    // The terminator is the loop's only exit, so the source must contain one.
    do
        p.NextToken();
    while (p.TokenKind != tk::Terminator);
    int handle = -1;
    p.ReportStatement(TStatementKind::Statement, QStringLiteral("T"), 1, 1, QString(), handle);
    EXPECT_EQ(seen, QStringLiteral("CREATE TABLE T (A INTEGER)"));
    EXPECT_EQ(handle, 7);
}
