// Declarations, blocks and the PSQL statements of procedure and trigger bodies, Firebird
// 2.1 to 3 forms included (sub-routines, scrollable cursors, autonomous transactions).

#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/parser/IbExParser.h"
#include "updater/comparer/parser/IbKeywordKinds.h"

namespace comparer {

// Closes a statement. The terminator token is accepted but left unread, so the loops that stop at
// tk::Terminator still see it; an ordinary semicolon is consumed.
void TIbExParser::expectSemicolon()
{
    // A body read from a script that kept ";" as its terminator ends its last statement
    // with the terminator itself.
    if (TokenKind == tk::Terminator && Terminator == QLatin1String(";"))
        return;
    ExpectAndNext(tk::Semicolon);
}

// Reads the DECLARE section up to the first token that is not DECLARE: variables, cursors and
// sub-routines in any mix. Each variable or cursor name goes into LocalNames. An empty section
// reads nothing, so callers need not test for one.
void TIbExParser::parseDeclarations()
{
    while (TokenKind == kw::kDECLARE) {
        NextToken();
        if (TokenKind == kw::kVARIABLE)
            NextToken();
        if (TokenKind == kw::kPROCEDURE || TokenKind == kw::kFUNCTION) {
            // A sub-routine deals with its own closing semicolon, so the loop restarts here
            // instead of falling through to expectSemicolon(), which would ask for a second one.
            parseSubRoutine();
            continue;
        }
        Expect(tk::Ident);
        // The scratch field is overwritten by the next declaration, so nothing may count on its
        // contents after this pass; the name that lasts is the one in LocalNames.
        m_scratchField->Name = TokenText;
        LocalNames << TokenText;
        NextToken();
        // NO and SCROLL are optional words before CURSOR, as in DECLARE c NO SCROLL CURSOR FOR
        // (SELECT ...). They are matched by text and must be gone before the CURSOR test below.
        if (isWord("NO"))
            NextToken();
        if (isWord("SCROLL"))
            NextToken();
        if (TokenKind == kw::kCURSOR) {
            NextAndExpect(kw::kFOR);
            NextAndExpect(tk::LParen);
            NextToken();
            if (TokenKind == kw::kWITH) {
                parseWithSelect();
            } else {
                Expect(kw::kSELECT);
                NextToken();
                parseSelectAfterKeyword();
            }
            ExpectAndNext(tk::RParen);
        } else {
            // The token position shows whether ParseDataType read anything. If it has not moved,
            // as can happen with DECLARE x = 5, the type is reported missing, yet the initial
            // value after it is still parsed.
            const int before = TokenStart;
            ParseDataType(*m_scratchField, nullptr);
            if (TokenStart == before && TokenKind != tk::Semicolon)
                Error(QStringLiteral("Missing: data type"));
            if (TokenKind == tk::Equal || TokenKind == kw::kDEFAULT) {
                NextToken();
                parseCondition();
            }
        }
        expectSemicolon();
    }
}

void TIbExParser::parseSubRoutineParams()
{
    // Parameters of a sub-routine are names of the body like its variables.
    NextToken();
    while (TokenKind == tk::Ident) {
        // The parsed column lives only for this pass of the loop; its name is copied into
        // LocalNames before the pointer frees it.
        std::unique_ptr<TFldData> p = ParseColumn(nullptr);
        LocalNames << p->Name;
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
    ExpectAndNext(tk::RParen);
}

// Entered on PROCEDURE or FUNCTION. With AS it reads a complete nested body, calling
// parseDeclarations again, so sub-routine declarations are handled recursively.
void TIbExParser::parseSubRoutine()
{
    // Must be noted before the token advances, because RETURNS is read differently: a procedure
    // may give a bracketed parameter list, while a function gives a single data type.
    const bool function = TokenKind == kw::kFUNCTION;
    NextAndExpect(tk::Ident);
    NextToken();
    if (TokenKind == tk::LParen)
        parseSubRoutineParams();
    if (TokenKind == kw::kRETURNS) {
        NextToken();
        if (!function && TokenKind == tk::LParen) {
            parseSubRoutineParams();
        } else {
            ParseDataType(*m_scratchField, nullptr);
        }
    }
    if (TokenKind == kw::kAS) {
        NextToken();
        parseDeclarations();
        parseBlock();
        // The semicolon after the END of a sub-routine is optional here, unlike the one after a
        // forward declaration.
        if (TokenKind == tk::Semicolon)
            NextToken();
    } else {
        expectSemicolon(); // a forward declaration
    }
}

// Reads BEGIN, statements and END. Stopping at the terminator as well as at END keeps a block that
// lacks its END from running on into the next statement of the script.
void TIbExParser::parseBlock()
{
    ExpectAndNext(kw::kBEGIN);
    while (TokenKind != kw::kEND && TokenKind != tk::Eof && TokenKind != tk::Terminator) {
        // Remembered to detect a statement that consumed nothing, for instance when enter()
        // refuses in parseStatement. Without the forced step below, the loop would spin forever on
        // the same token.
        const int before = TokenStart;
        parseStatement();
        if (TokenStart == before && TokenKind != tk::Eof)
            NextToken(); // a statement that read nothing must not stop the block
    }
    ExpectAndNext(kw::kEND);
}

// Chooses the reader by the first token and recurses for nested bodies. Each branch leaves the
// switch with break so that control reaches leave(); a return from inside a case would leave the
// enter() call unpaired.
void TIbExParser::parseStatement()
{
    // When enter() refuses, nothing is read and leave() is not called; parseBlock then moves past
    // the token itself.
    if (!enter())
        return;
    switch (TokenKind) {
    case kw::kBEGIN:
        parseBlock();
        break;
    case tk::Semicolon:
        NextToken();
        break;
    case kw::kWITH:
        parseWithSelect();
        parseVariables();
        expectSemicolon();
        break;
    case kw::kFETCH:
        parseFetch();
        break;
    case kw::kOPEN:
    case kw::kCLOSE:
        // The name is a cursor of the body, not a database object, so no dependency is linked.
        NextAndExpect(tk::Ident);
        NextToken();
        expectSemicolon();
        break;
    case kw::kWHILE:
        NextToken();
        ExpectAndNext(tk::LParen);
        parseCondition();
        ExpectAndNext(tk::RParen);
        ExpectAndNext(kw::kDO);
        // No semicolon is expected after the nested statement, since that statement has already
        // read its own ending. The same holds for IF, FOR, WHEN and IN AUTONOMOUS TRANSACTION.
        parseStatement();
        break;
    case kw::kIF:
        NextToken();
        ExpectAndNext(tk::LParen);
        parseCondition();
        ExpectAndNext(tk::RParen);
        ExpectAndNext(kw::kTHEN);
        parseStatement();
        // An ELSE goes to the nearest IF, because the inner call tests for it before returning. In
        // IF (a) THEN IF (b) THEN x = 1; ELSE x = 2; the ELSE belongs to the test of b.
        if (TokenKind == kw::kELSE) {
            NextToken();
            parseStatement();
        }
        break;
    case kw::kFOR:
        parseFor();
        break;
    case kw::kSELECT:
        NextToken();
        parseSelectAfterKeyword();
        parseVariables();
        expectSemicolon();
        break;
    case kw::kINSERT:
        NextToken();
        parseInsert();
        break;
    case kw::kUPDATE:
        NextToken();
        // UPDATE OR INSERT is handed to parseInsert with the token just after INSERT, the same
        // position as in the plain INSERT case.
        if (TokenKind == kw::kOR) {
            NextAndExpect(kw::kINSERT);
            NextToken();
            parseInsert();
        } else {
            parseUpdate();
        }
        break;
    case kw::kDELETE:
        NextToken();
        parseDelete();
        break;
    case kw::kMERGE:
        NextToken();
        parseMerge();
        break;
    case kw::kEXECUTE:
        parseExecute();
        break;
    case kw::kEXCEPTION:
        NextToken();
        // The name is optional, since a bare EXCEPTION; re-raises the current error in a handler.
        // After a name come either USING with bracketed arguments, a single message value, or
        // nothing.
        if (TokenKind == tk::Ident) {
            LinkDepend(CurrentObject, TokenText, {7});
            NextToken();
            if (isWord("USING")) {
                NextToken();
                ExpectAndNext(tk::LParen);
                parseFunctionArgs(true, false);
                ExpectAndNext(tk::RParen);
            } else if (TokenKind != tk::Semicolon && TokenKind != tk::Terminator) {
                parseValue();
            }
        }
        expectSemicolon();
        break;
    case kw::kWHEN:
        parseWhen();
        break;
    case kw::kSUSPEND:
    case kw::kEXIT:
        NextToken();
        expectSemicolon();
        break;
    case kw::kPOST_EVENT:
        // The event expression is skipped unread, so names used inside it produce no dependencies.
        while (TokenKind != tk::Semicolon && TokenKind != tk::Terminator && TokenKind != tk::Eof)
            NextToken();
        expectSemicolon();
        break;
    case kw::kALTER:
        NextToken();
        if (isWord("SEQUENCE")) {
            NextAndExpect(tk::Ident);
            // ALTER SEQUENCE and SET GENERATOR are two spellings for the same kind of object, so
            // both must link it the same way.
            LinkDepend(CurrentObject, TokenText, {14});
            NextToken();
            ExpectWord(QStringLiteral("RESTART"));
            NextToken();
            if (TokenKind == kw::kWITH) {
                NextToken();
                parseValue();
            }
            expectSemicolon();
        } else {
            Error(QStringLiteral("Unknown ALTER-statement"));
            NextToken();
        }
        break;
    case kw::kSET:
        NextToken();
        if (TokenKind == kw::kGENERATOR) {
            NextAndExpect(tk::Ident);
            LinkDepend(CurrentObject, TokenText, {14});
            NextAndExpect(kw::kTO);
            NextToken();
            parseValue();
        } else if (TokenKind == kw::kSTATISTICS) {
            NextAndExpect(kw::kINDEX);
            NextAndExpect(tk::Ident);
            LinkDepend(CurrentObject, TokenText, {10});
            NextToken();
        } else {
            Error(QStringLiteral("Unknown SET-statement"));
            NextToken();
        }
        expectSemicolon();
        break;
    case kw::kIN:
        // IN AUTONOMOUS TRANSACTION DO statement
        NextToken();
        ExpectWord(QStringLiteral("AUTONOMOUS"));
        NextToken();
        ExpectWord(QStringLiteral("TRANSACTION"));
        NextToken();
        ExpectAndNext(kw::kDO);
        parseStatement();
        break;
    case tk::Ident:
        // These words arrive as plain identifiers, so they are tested before the label, call and
        // assignment forms; parseAssignment would otherwise take them for a target name.
        if (isWord("BREAK") || isWord("LEAVE") || isWord("CONTINUE")) {
            NextToken();
            // An optional label naming the loop to leave or continue.
            if (TokenKind == tk::Ident)
                NextToken();
            expectSemicolon();
        } else if (isWord("RETURN")) {
            NextToken();
            parseCondition();
            expectSemicolon();
        } else if (nextNonBlank() == QLatin1Char(':')) {
            NextToken(); // a label
            NextToken();
        } else if (nextNonBlank() == QLatin1Char('(')) {
            // A call of a function (an external one, or a sub-routine) as a statement.
            LinkDepend(CurrentObject, TokenText, {15});
            NextToken();
            NextToken();
            if (TokenKind != tk::RParen)
                parseFunctionArgs(true, false);
            ExpectAndNext(tk::RParen);
            expectSemicolon();
        } else {
            parseAssignment();
        }
        break;
    // These tokens belong to the caller: parseBlock tests them to decide that the block is over,
    // so they stay unread.
    case tk::Eof:
    case tk::Terminator:
    case kw::kEND:
        break;
    default:
        // A variable whose name has a keyword kind can arrive here; parseAssignment uses the
        // token's text and does not insist on an identifier.
        parseAssignment();
        break;
    }
    leave();
}

// Reads target = expression, where the target is a bare name, a qualified name, or a NEW. or OLD.
// column. It is also the fallback for statements that parseStatement does not recognise, hence the
// final error.
void TIbExParser::parseAssignment()
{
    const QString name = TokenText;
    const bool newOld =
        TokenKind == tk::Ident && (name == QLatin1String("NEW") || name == QLatin1String("OLD"));
    NextToken();
    if (TokenKind == tk::Dot) {
        NextToken();
        const QString column = TokenText;
        NextToken();
        if (newOld) {
            // NEW and OLD exist only in triggers, so the type of the object being parsed decides
            // between recording the column and reporting an error. A null CurrentObject also ends
            // in the error.
            if (dynamic_cast<TTrgData*>(CurrentObject))
                newOldRef(column);
            else
                Error(QStringLiteral("NEW./OLD. context variable is not into trigger body."));
        } else {
            columnRef(name, column);
        }
    } else if (innermost()) {
        columnRef(QString(), name);
    }
    if (TokenKind == tk::Equal) {
        NextToken();
        parseCondition();
    } else if (TokenKind == tk::Colon) {
        // Catches a label whose name has a keyword kind, since parseStatement handles identifier
        // labels itself. It returns early because no semicolon follows a label.
        NextToken();
        return;
    } else {
        Error(QStringLiteral("Invalid statement (? assignment)"));
    }
    expectSemicolon();
}

// Reads an optional INTO list. It returns without consuming anything when INTO is absent, so
// callers invoke it unconditionally.
void TIbExParser::parseVariables()
{
    if (TokenKind != kw::kINTO)
        return;
    NextToken();
    for (;;) {
        if (TokenKind == tk::Colon)
            NextToken();
        const QString name = TokenText;
        const bool newOld = name == QLatin1String("NEW") || name == QLatin1String("OLD");
        Expect(tk::Ident);
        NextToken();
        if (TokenKind == tk::Dot) {
            NextToken();
            // Only NEW and OLD columns are recorded; for another qualified name both parts are
            // read and dropped.
            if (newOld)
                newOldRef(TokenText);
            NextToken();
        }
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
    if (TokenKind == kw::kAS) {
        NextAndExpect(kw::kCURSOR);
        NextAndExpect(tk::Ident);
        NextToken();
    }
}

// Reads the row source, the INTO list and then the loop body as one statement. The source is a
// query, with or without WITH, or the text given to EXECUTE STATEMENT.
void TIbExParser::parseFor()
{
    NextToken();
    if (TokenKind == kw::kSELECT || TokenKind == kw::kWITH) {
        if (TokenKind == kw::kWITH) {
            parseWithSelect();
        } else {
            NextToken();
            parseSelectAfterKeyword();
        }
        parseVariables();
    } else if (TokenKind == kw::kEXECUTE) {
        NextToken();
        ExpectWord(QStringLiteral("STATEMENT"));
        NextToken();
        // The SQL text is a value computed at run time, so only names in the expression itself can
        // be seen, not those inside the text.
        parseValue();
        if (TokenKind == tk::LParen) {
            NextToken();
            parseFunctionArgs(true, false);
            ExpectAndNext(tk::RParen);
        }
        // Connection and transaction options of the statement name no object.
        while (TokenKind != kw::kINTO && TokenKind != kw::kDO && TokenKind != tk::Eof &&
               TokenKind != tk::Terminator && TokenKind != tk::Semicolon)
            NextToken();
        parseVariables();
    } else {
        Error(QStringLiteral("Must be: FOR SELECT / FOR EXECUTE STATEMENT"));
    }
    ExpectAndNext(kw::kDO);
    parseStatement();
}

// Handles EXECUTE PROCEDURE and EXECUTE STATEMENT. Any other form is reported and skipped up to
// its semicolon, so that parsing resumes at a statement boundary.
void TIbExParser::parseExecute()
{
    NextToken();
    if (TokenKind == kw::kPROCEDURE) {
        NextAndExpect(tk::Ident);
        LinkDepend(CurrentObject, TokenText, {5});
        NextToken();
        auto list = [this]() {
            if (TokenKind == tk::LParen) {
                NextToken();
                if (TokenKind != tk::RParen)
                    parseFunctionArgs(true, false);
                ExpectAndNext(tk::RParen);
            } else {
                // Without brackets the arguments are values separated by commas only.
                while (TokenKind != tk::Semicolon && TokenKind != kw::kRETURNING_VALUES &&
                       TokenKind != tk::Terminator && TokenKind != tk::Eof) {
                    parseCondition();
                    if (TokenKind != tk::Comma)
                        break;
                    NextToken();
                }
            }
        };
        list();
        if (TokenKind == kw::kRETURNING_VALUES) {
            NextToken();
            // Brackets around the output list are optional, so a closing one is demanded only if
            // an opening one was read.
            const bool paren = TokenKind == tk::LParen;
            if (paren)
                NextToken();
            for (;;) {
                if (TokenKind == tk::Colon)
                    NextToken();
                const bool newOld =
                    TokenText == QLatin1String("NEW") || TokenText == QLatin1String("OLD");
                NextToken();
                if (TokenKind == tk::Dot) {
                    NextToken();
                    if (newOld)
                        newOldRef(TokenText);
                    NextToken();
                }
                if (TokenKind != tk::Comma)
                    break;
                NextToken();
            }
            if (paren)
                ExpectAndNext(tk::RParen);
        }
        expectSemicolon();
    } else if (isWord("STATEMENT")) {
        NextToken();
        parseValue();
        if (TokenKind == tk::LParen) {
            NextToken();
            parseFunctionArgs(true, false);
            ExpectAndNext(tk::RParen);
        }
        // Skips the options between the statement and INTO. Unlike the similar loop in parseFor it
        // does not stop at DO, because no body follows.
        while (TokenKind != kw::kINTO && TokenKind != tk::Semicolon && TokenKind != tk::Eof &&
               TokenKind != tk::Terminator)
            NextToken();
        parseVariables();
        expectSemicolon();
    } else {
        Error(QStringLiteral("Must be: PROCEDURE / STATEMENT."));
        while (TokenKind != tk::Semicolon && TokenKind != tk::Eof && TokenKind != tk::Terminator)
            NextToken();
        expectSemicolon();
    }
}

// FROM is required only after a direction word; the plain form FETCH c INTO :a goes straight to
// the cursor name.
void TIbExParser::parseFetch()
{
    NextToken();
    // Scrollable cursors: FETCH NEXT | PRIOR | FIRST | LAST | ABSOLUTE n | RELATIVE n FROM c
    if (isWord("NEXT") || isWord("PRIOR") || isWord("FIRST") || isWord("LAST")) {
        NextToken();
        ExpectAndNext(kw::kFROM);
    } else if (isWord("ABSOLUTE") || isWord("RELATIVE")) {
        NextToken();
        parseValue();
        ExpectAndNext(kw::kFROM);
    }
    Expect(tk::Ident);
    NextToken();
    parseVariables();
    expectSemicolon();
}

// Reads a list of conditions and the handler statement, as in WHEN SQLCODE -803, EXCEPTION E_DUP
// DO ... ANY stands alone and takes no list.
void TIbExParser::parseWhen()
{
    NextToken();
    if (TokenKind == kw::kANY) {
        NextToken();
    } else if (TokenKind == kw::kEXCEPTION || TokenKind == kw::kSQLCODE ||
               TokenKind == kw::kGDSCODE || isWord("SQLSTATE")) {
        for (;;) {
            if (TokenKind == kw::kEXCEPTION) {
                NextAndExpect(tk::Ident);
                LinkDepend(CurrentObject, TokenText, {7});
                NextToken();
            } else if (TokenKind == kw::kSQLCODE) {
                NextToken();
                // The code may carry a minus sign, so it is read as a value and not as a single
                // token.
                parseValue();
            } else if (TokenKind == kw::kGDSCODE || isWord("SQLSTATE")) {
                NextToken();
                NextToken(); // the error's name or code names no object
            } else {
                break;
            }
            if (TokenKind != tk::Comma)
                break;
            NextToken();
        }
    } else {
        // Only WHEN has been consumed at this point; parseBlock carries on with the token after it
        // as a new statement.
        return;
    }
    ExpectAndNext(kw::kDO);
    parseStatement();
}

} // namespace comparer
