// Conditions, values and factors, with the functions of Firebird 2.1 to 3 (LEFT and RIGHT,
// DATEADD and DATEDIFF, window functions with OVER, IS [NOT] TRUE/FALSE/UNKNOWN).

#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/parser/IbExParser.h"
#include "updater/comparer/parser/IbKeywordKinds.h"

namespace comparer {

namespace {
// parsePredicate() reads a right-hand operand, or a quantified subquery, after every kind listed
// here, so adding a kind gives it that grammar at once.
bool isComparison(std::uint8_t kind)
{
    return kind == tk::Equal || kind == tk::Less || kind == tk::Greater || kind == tk::LessEqual ||
           kind == tk::GreaterEqual || kind == tk::NotEqual || kind == tk::DoubleEqual;
}

// The five kinds form a single class without precedence, which is enough for parseValue() because
// no tree is built. Plus and Minus double as signs; parseValue() tells the two apart by position.
bool isOperator(std::uint8_t kind)
{
    return kind == tk::Plus || kind == tk::Minus || kind == tk::Star || kind == tk::Slash ||
           kind == tk::Concat;
}
} // namespace

// Reads predicates joined by AND and OR in one flat loop. Precedence is ignored since only the
// names inside matter: a = 1 OR b = 2 AND c = 3 is simply three predicates in a row. When enter()
// refuses, the method returns without consuming a token and without leave(); after a successful
// enter() the two calls must stay paired.
void TIbExParser::parseCondition()
{
    if (!enter())
        return;
    for (;;) {
        while (TokenKind == kw::kNOT)
            NextToken();
        parsePredicate();
        // An AND seen here is a logical one, because the AND of a BETWEEN has already been
        // consumed inside parsePredicate().
        if (TokenKind != kw::kAND && TokenKind != kw::kOR)
            break;
        NextToken();
    }
    leave();
}

// Used where the grammar demands a subquery, as after EXISTS or ALL. Callers that may also meet a
// plain expression or list consume the parenthesis themselves and then choose, so they can't call
// this method.
void TIbExParser::parseSubquery()
{
    // At "(": ( SELECT ... )
    ExpectAndNext(tk::LParen);
    if (TokenKind == kw::kWITH) {
        parseWithSelect();
    } else {
        Expect(kw::kSELECT);
        NextToken();
        parseSelectAfterKeyword();
    }
    ExpectAndNext(tk::RParen);
}

// Reads one operand and then as many tests as follow it, so that a = b IS NULL passes as two tests
// on the first operand. The loop ends at the first token that starts no test, which is left for
// the caller.
void TIbExParser::parsePredicate()
{
    // The trigger event words are complete predicates, so they return before an operand is read;
    // as factors they would be taken for column names.
    if (isWord("INSERTING") || isWord("UPDATING") || isWord("DELETING")) {
        NextToken();
        return;
    }
    if (TokenKind == kw::kEXISTS || TokenKind == kw::kSINGULAR) {
        NextToken();
        parseSubquery();
        return;
    }
    parseValue();
    for (;;) {
        if (isComparison(TokenKind)) {
            NextToken();
            // ALL, ANY and SOME must be followed by a parenthesized select, whereas a plain
            // comparison takes a value, which may itself be a select in parentheses.
            if (TokenKind == kw::kALL || TokenKind == kw::kANY || TokenKind == kw::kSOME) {
                NextToken();
                parseSubquery();
            } else {
                parseValue();
            }
            continue;
        }
        if (TokenKind == kw::kIS) {
            NextToken();
            if (TokenKind == kw::kNOT)
                NextToken();
            if (TokenKind == kw::kNULL || isWord("TRUE") || isWord("FALSE") || isWord("UNKNOWN")) {
                NextToken();
            } else if (TokenKind == kw::kDISTINCT) {
                NextAndExpect(kw::kFROM);
                NextToken();
                parseValue();
            } else {
                Error(QStringLiteral("Must be: NULL/DISTINCT FROM."));
            }
            continue;
        }
        // NOT is consumed before the test is known, and the flag remembers it. Without the flag, a
        // NOT followed by none of the tests below would end the predicate quietly instead of being
        // reported.
        const bool negated = TokenKind == kw::kNOT;
        if (negated)
            NextToken();
        if (TokenKind == kw::kIN) {
            NextToken();
            ExpectAndNext(tk::LParen);
            // The opening parenthesis is already behind, so the select is entered directly rather
            // than through parseSubquery(). Otherwise the list is read as values up to the closing
            // parenthesis.
            if (TokenKind == kw::kSELECT) {
                NextToken();
                parseSelectAfterKeyword();
            } else {
                parseFunctionArgs(false, false);
            }
            ExpectAndNext(tk::RParen);
        } else if (TokenKind == kw::kLIKE || TokenKind == kw::kCONTAINING) {
            NextToken();
            parseValue();
            if (TokenKind == kw::kESCAPE) {
                NextToken();
                parseValue();
            }
        } else if (isWord("SIMILAR")) {
            NextAndExpect(kw::kTO);
            NextToken();
            parseValue();
            if (TokenKind == kw::kESCAPE) {
                NextToken();
                parseValue();
            }
        } else if (TokenKind == kw::kBETWEEN) {
            // Both bounds are read with parseValue(), which stops at AND. In x BETWEEN 1 AND 5 AND
            // y = 2 the first AND is taken here, the second falls through to parseCondition().
            // Reading a bound as a condition would swallow the separator.
            NextToken();
            parseValue();
            ExpectAndNext(kw::kAND);
            parseValue();
        } else if (TokenKind == kw::kSTARTING) {
            NextToken();
            if (TokenKind == kw::kWITH)
                NextToken();
            parseValue();
        } else if (negated) {
            Error(
                QStringLiteral("Must be: IS/IN/EXISTS/SINGULAR/LIKE/BETWEEN/STARTING/CONTAINING."));
            return;
        } else {
            return;
        }
    }
}

// Reads factors separated by operators, left to right and without precedence. Signs may precede
// each factor, so a + -b * 2 is read as a, then + and a skipped sign, b, then * and 2.
void TIbExParser::parseValue()
{
    if (!enter())
        return;
    while (TokenKind == tk::Minus || TokenKind == tk::Plus)
        NextToken();
    parseFactor();
    while (isOperator(TokenKind)) {
        NextToken();
        while (TokenKind == tk::Minus || TokenKind == tk::Plus)
            NextToken();
        parseFactor();
    }
    leave();
}

// The closing bracket is left to the caller, and an empty list returns at once. In (s FROM 1 FOR
// 3) the loop reads s, skips FROM, reads 1, skips FOR, reads 3 and stops at the parenthesis. With
// conditions set, an argument may be a comparison such as a > b.
void TIbExParser::parseFunctionArgs(bool conditions, bool inSeparates)
{
    // Arguments of a call: values separated by "," or by the words functions use between
    // their arguments (FROM, FOR, TO, IN, PLACING, SIMILAR, ESCAPE), with the unit and trim
    // words standing alone.
    static const char* const standalone[] = {
        "LEADING", "TRAILING", "BOTH",        "YEAR", "MONTH",   "DAY",    "HOUR",
        "MINUTE",  "SECOND",   "MILLISECOND", "WEEK", "WEEKDAY", "YEARDAY"};
    for (;;) {
        // Remembered to detect a round that consumed nothing. parseValue() and parseCondition()
        // return without reading when enter() refuses, and the loop would then never end.
        const int before = TokenStart;
        if (TokenKind == tk::RParen || TokenKind == tk::RBracket || TokenKind == tk::Eof ||
            TokenKind == tk::Terminator || TokenKind == tk::Semicolon)
            return;
        if (TokenKind == tk::Comma || TokenKind == kw::kFROM || TokenKind == kw::kFOR ||
            TokenKind == kw::kTO || (inSeparates && TokenKind == kw::kIN) ||
            TokenKind == kw::kESCAPE || isWord("PLACING") || isWord("SIMILAR")) {
            NextToken();
            continue;
        }
        bool word = false;
        // A unit or trim word stands alone unless "(" or "." follows. DAY in (DAY, 1, d) is
        // skipped, while DAY(d) is read as a call and DAY.x as a qualified column, so their
        // references are still recorded.
        if (TokenKind == tk::Ident || TokenKind == kw::kYEAR || TokenKind == kw::kYEARDAY) {
            for (const char* w : standalone)
                if ((TokenKind == tk::Ident && isWord(w)) ||
                    (TokenKind != tk::Ident && TokenText.toUpper() == QLatin1String(w)))
                    word = nextNonBlank() != QLatin1Char('(') && nextNonBlank() != QLatin1Char('.');
        }
        if (word) {
            NextToken();
            continue;
        }
        if (conditions)
            parseCondition();
        else
            parseValue();
        if (TokenStart == before)
            return; // nothing an argument can start with
    }
}

// Does nothing unless OVER is the current word, so callers may invoke it after any call. Both
// lists go through parseList(), which also takes the ASC, DESC and NULLS suffixes of the ordering.
void TIbExParser::parseOver()
{
    // agg(...) OVER ([PARTITION BY list] [ORDER BY list])
    if (!isWord("OVER"))
        return;
    NextToken();
    ExpectAndNext(tk::LParen);
    if (isWord("PARTITION")) {
        NextAndExpect(kw::kBY);
        NextToken();
        parseList();
    }
    if (TokenKind == kw::kORDER) {
        NextAndExpect(kw::kBY);
        NextToken();
        parseList();
    }
    ExpectAndNext(tk::RParen);
}

// Covers both forms: CASE x WHEN 1 THEN ... has an operand before the first WHEN, CASE WHEN x = 1
// THEN ... has none. parseCondition() fits either kind of WHEN, since a bare value is also
// accepted as a condition.
void TIbExParser::parseCase()
{
    NextToken();
    if (TokenKind != kw::kWHEN)
        parseValue();
    while (TokenKind == kw::kWHEN) {
        NextToken();
        parseCondition();
        ExpectAndNext(kw::kTHEN);
        parseCondition();
    }
    if (TokenKind == kw::kELSE) {
        NextToken();
        parseCondition();
    }
    ExpectAndNext(kw::kEND);
}

// Reads one operand and records the columns, generators and functions it names. The cases end with
// break rather than return, so that the COLLATE suffix and the leave() at the end are reached from
// each of them.
void TIbExParser::parseFactor()
{
    if (!enter())
        return;
    // Must be called while the function's name is still the current token, because it moves on to
    // the parenthesis itself. It ends on the token after the closing one.
    auto call = [this](bool conditions, bool inSeparates) {
        NextAndExpect(tk::LParen);
        NextToken();
        parseFunctionArgs(conditions, inSeparates);
        ExpectAndNext(tk::RParen);
    };
    switch (TokenKind) {
    case tk::Colon:
        NextToken();
        if (TokenKind == tk::Ident) {
            // A variable such as :v records nothing. With :NEW.col or :OLD.col the column is
            // passed to newOldRef(); the test has to come before NextToken(), which replaces
            // TokenText.
            const bool newOld =
                TokenText == QLatin1String("NEW") || TokenText == QLatin1String("OLD");
            NextToken();
            if (TokenKind == tk::Dot) {
                NextToken();
                if (newOld)
                    newOldRef(TokenText);
                NextToken();
            }
        } else {
            Expect(tk::Ident);
        }
        break;
    case tk::LParen:
        NextToken();
        if (TokenKind == kw::kSELECT) {
            NextToken();
            parseSelectAfterKeyword();
        } else if (TokenKind == kw::kWITH) {
            parseWithSelect();
        } else {
            // Parentheses may hold a whole condition, as in (a = 1 OR b = 2) AND c = 3. The group
            // comes back to parsePredicate() as an ordinary operand.
            parseCondition();
        }
        ExpectAndNext(tk::RParen);
        break;
    case kw::kCAST:
        NextAndExpect(tk::LParen);
        NextToken();
        parseCondition();
        ExpectAndNext(kw::kAS);
        // The parsed type goes into a scratch field that none of the expression code reads; the
        // call is needed to get past the type.
        ParseDataType(*m_scratchField, nullptr);
        ExpectAndNext(tk::RParen);
        break;
    case kw::kGEN_ID:
        NextAndExpect(tk::LParen);
        NextToken();
        // Linked before ExpectAndNext() moves on, since TokenText then holds the next token.
        LinkDepend(CurrentObject, TokenText, {14});
        ExpectAndNext(tk::Ident);
        ExpectAndNext(tk::Comma);
        parseValue();
        ExpectAndNext(tk::RParen);
        break;
    case kw::kUPPER:
        call(false, false);
        break;
    case kw::kPOSITION:
        // The arguments are read as values, which stop at IN, so the argument loop can skip the IN
        // in (a IN b) as a separator.
        call(false, true);
        break;
    // These kinds also begin outer joins. Where an operand is due they are functions;
    // parseJoinedRelation() meets them between relations and reads a join.
    case kw::kLEFT:
    case kw::kRIGHT:
        call(false, false);
        break;
    case kw::kCASE:
        parseCase();
        break;
    case kw::kCOUNT:
    case kw::kSUM:
    case kw::kAVG:
    case kw::kMIN:
    case kw::kMAX:
        NextAndExpect(tk::LParen);
        NextToken();
        if (TokenKind == kw::kALL || TokenKind == kw::kDISTINCT)
            NextToken();
        // The star of COUNT(*) is skipped here. Passed on to parseFactor() it would make a
        // columnRef() call for "*", as the star of a select list does.
        if (TokenKind == tk::Star)
            NextToken();
        else
            parseCondition();
        ExpectAndNext(tk::RParen);
        parseOver();
        break;
    case tk::Star:
        columnRef(QString(), QStringLiteral("*"));
        NextToken();
        break;
    case kw::kEXTRACT: {
        NextAndExpect(tk::LParen);
        NextToken();
        static const char* const parts[] = {"SECOND", "MINUTE",  "HOUR",    "DAY",  "MONTH",
                                            "YEAR",   "WEEKDAY", "YEARDAY", "WEEK", "MILLISECOND"};
        bool known = false;
        for (const char* p : parts)
            known = known || TokenText.toUpper() == QLatin1String(p);
        // The part is compared by its text, whatever its token kind, because some of these words,
        // YEAR among them, have keyword kinds of their own.
        if (!known)
            Error(QStringLiteral("Invalid <part> in EXTRACT(part FROM value) function."));
        NextToken();
        ExpectAndNext(kw::kFROM);
        parseValue();
        ExpectAndNext(tk::RParen);
        break;
    }
    case kw::kCURRENT_TIME:
    case kw::kCURRENT_TIMESTAMP:
        NextToken();
        if (TokenKind == tk::LParen) {
            NextToken();
            parseValue();
            ExpectAndNext(tk::RParen);
        }
        break;
    case kw::kCharsetIntroducer:
    case kw::kDISTINCT:
        NextToken();
        parseFactor();
        break;
    case tk::Integer:
    case tk::Float:
    case tk::String:
    case kw::kCURRENT_DATE:
    case kw::kGDSCODE:
    case kw::kNULL:
    case kw::kRDB_DB_KEY:
    case kw::kSQLCODE:
    case kw::kUSER:
    case kw::kVALUE: // the value a domain check tests
        NextToken();
        break;
    case tk::Ident: {
        static const char* const plainWords[] = {"CURRENT_USER",
                                                 "CURRENT_ROLE",
                                                 "CURRENT_CONNECTION",
                                                 "CURRENT_TRANSACTION",
                                                 "TRANSACTION_ID",
                                                 "CONNECTION_ID",
                                                 "ROWS_AFFECTED",
                                                 "ROW_COUNT",
                                                 "TRUE",
                                                 "FALSE",
                                                 "UNKNOWN",
                                                 "LOCALTIME",
                                                 "LOCALTIMESTAMP",
                                                 "SQLSTATE"};
        bool plain = false;
        for (const char* w : plainWords)
            plain = plain || isWord(w);
        // These words reach the parser as identifiers, so without this test they would be passed
        // to columnRef(). One followed by "(" is treated as a function call instead.
        if (plain && nextNonBlank() != QLatin1Char('(')) {
            NextToken();
            break;
        }
        const QString name = TokenText;
        // The next letter decides: NEXT VALUE FOR g goes this way and links g, while a column
        // called NEXT that is followed by a comma is handled below as a name.
        if (isWord("NEXT") && nextNonBlank().toUpper() == QLatin1Char('V')) {
            NextAndExpect(kw::kVALUE);
            NextAndExpect(kw::kFOR);
            NextToken();
            LinkDepend(CurrentObject, TokenText, {14});
            ExpectAndNext(tk::Ident);
            break;
        }
        if (nextNonBlank() == QLatin1Char('(')) {
            // A function: an external one of the structure, or one built in.
            LinkDepend(CurrentObject, name, {15});
            const bool position = isWord("POSITION");
            call(true, position);
            parseOver();
            break;
        }
        NextToken();
        if (TokenKind == tk::Dot) {
            NextToken();
            if (TokenKind == tk::Star) {
                columnRef(name, QStringLiteral("*"));
            } else if (TokenKind != kw::kRDB_DB_KEY) {
                const QString column = TokenText;
                const bool newOld = name == QLatin1String("NEW") || name == QLatin1String("OLD");
                // NEW and OLD denote row versions only in triggers and check constraints. In other
                // objects they are ordinary qualifiers, such as a table alias, and go through
                // columnRef().
                if (newOld && (dynamic_cast<TTrgData*>(CurrentObject) ||
                               dynamic_cast<TCtrData*>(CurrentObject)))
                    newOldRef(column);
                else
                    columnRef(name, column);
            }
            // An array element such as a[i, j]: the indexes are read first, recording what they
            // use, and then the column itself under the name saved above.
            NextToken();
        } else if (TokenKind == tk::LBracket) {
            NextToken();
            parseFunctionArgs(false, false);
            ExpectAndNext(tk::RBracket);
            columnRef(QString(), name);
        } else {
            columnRef(QString(), name);
        }
        break;
    }
    default:
        Error(QStringLiteral("Invalid factor in expression (") + TokenName + QLatin1Char(')'));
        // Consuming the bad token lets the calling loops make progress. The terminator is left in
        // place, because reading past it would run into the next statement.
        if (TokenKind != tk::Terminator)
            NextToken();
        break;
    }
    if (TokenKind == kw::kCOLLATE) {
        NextToken();
        NextToken();
    }
    leave();
}

} // namespace comparer
