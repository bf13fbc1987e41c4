// Selects (with their two passes: the first collects the relations of the FROM clause, the
// second resolves the select list's columns against them), FROM lists, plans and the data
// statements INSERT, UPDATE, DELETE and MERGE.

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/parser/IbExParser.h"
#include "updater/comparer/parser/IbKeywordKinds.h"

namespace comparer {

// Expects WITH as the current token and reads through the main select that ends the clause.
void TIbExParser::parseWithSelect()
{
    // WITH [RECURSIVE] name [(columns)] AS (select) {, ...} SELECT ...
    NextToken();
    if (isWord("RECURSIVE"))
        NextToken();
    for (;;) {
        Expect(tk::Ident);
        // The name is registered before its select is read, so that a recursive query naming
        // itself is already known as local. parseRelation() then makes no dependency on a database
        // object of that name.
        LocalNames << TokenText;
        NextToken();
        if (TokenKind == tk::LParen) {
            QStringList columns;
            ParseNameList(columns);
        }
        ExpectAndNext(kw::kAS);
        ExpectAndNext(tk::LParen);
        Expect(kw::kSELECT);
        NextToken();
        parseSelectAfterKeyword();
        ExpectAndNext(tk::RParen);
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
    Expect(kw::kSELECT);
    NextToken();
    parseSelectAfterKeyword();
}

// Starts on the token after SELECT. The select list precedes the FROM clause that gives its
// columns their meaning, so both are read once to collect the relations and again to resolve the
// columns. A select nested in this list is itself read twice per pass, so its own list is read
// four times in an error-free object.
void TIbExParser::parseSelectAfterKeyword()
{
    if (!enter())
        return;
    if (TokenKind == kw::kDISTINCT || TokenKind == kw::kALL)
        NextToken();
    if (ServerVersion >= st_FireBird_1x) {
        if (isWord("FIRST")) {
            NextToken();
            // The count is a single factor, not a value. In SELECT FIRST 5 * FROM t, parseValue()
            // would take the star for a multiplication and then look for an operand at FROM.
            parseFactor();
        }
        if (isWord("SKIP")) {
            NextToken();
            parseFactor();
        }
        // DISTINCT or ALL is accepted after the row limits as well as before them.
        if (TokenKind == kw::kDISTINCT || TokenKind == kw::kALL)
            NextToken();
    }
    // Nested selects push and pop their own contexts while this pointer is in use. It stays valid
    // because the vector holds the contexts through unique_ptr, so growing it doesn't move them.
    TSelectContext* c = pushContext();
    saveState(*c);
    parseList();
    ExpectAndNext(kw::kFROM);
    parseFromList();
    // An error anywhere earlier in the object also cancels the second pass. Rereading text that
    // failed would meet the same error again.
    if (!objectHadErrors()) {
        // Set before the reread, since parseRelation() adds relations as long as the flag is false
        // and would otherwise enter each of them twice.
        c->Resolved = true;
        restoreState(*c);
        parseList();
        ExpectAndNext(kw::kFROM);
        parseFromList();
    }
    // The tail is read once, with the relations already known, and before popContext() so that
    // WHERE, GROUP BY and ORDER BY columns can still be resolved against them.
    parseSelectTail();
    popContext();
    leave();
}

// Tests each clause once in a fixed order, so a clause out of place is left for the caller to trip
// over.
void TIbExParser::parseSelectTail()
{
    if (TokenKind == kw::kWHERE) {
        NextToken();
        parseCondition();
    }
    if (TokenKind == kw::kGROUP) {
        NextAndExpect(kw::kBY);
        NextToken();
        parseList();
    }
    if (TokenKind == kw::kHAVING) {
        NextToken();
        parseCondition();
    }
    if (TokenKind == kw::kPLAN)
        parsePlan();
    if (TokenKind == kw::kUNION) {
        NextToken();
        if (TokenKind == kw::kALL || TokenKind == kw::kDISTINCT)
            NextToken();
        Expect(kw::kSELECT);
        NextToken();
        // The recursive call reads the next select with its own tail. For a UNION b ORDER BY 1,
        // the ORDER BY is therefore consumed with b, and the test below finds nothing left.
        parseSelectAfterKeyword();
    }
    if (TokenKind == kw::kORDER) {
        NextAndExpect(kw::kBY);
        NextToken();
        parseList();
    }
    parseRowsClauses();
    if (TokenKind == kw::kFOR) {
        // FOR UPDATE [OF columns]; a FOR that starts a statement is not this select's.
        if (nextNonBlank().toUpper() == QLatin1Char('U')) {
            NextAndExpect(kw::kUPDATE);
            NextToken();
            if (TokenKind == kw::kOF) {
                NextToken();
                parseList();
            }
        }
    }
    if (TokenKind == kw::kWITH) {
        NextToken();
        if (isWord("LOCK")) {
            NextToken();
        } else if (TokenKind == kw::kCHECK) {
            NextAndExpect(kw::kOPTION);
            NextToken();
        } else {
            Error(QStringLiteral("Must be: WITH LOCK / WITH CHECK OPTION"));
        }
    }
}

// Shared by SELECT, UPDATE and DELETE. Takes the ROWS m TO n form first and then OFFSET and FETCH;
// when none is present, nothing is consumed.
void TIbExParser::parseRowsClauses()
{
    if (TokenKind == kw::kROWS) {
        NextToken();
        parseValue();
        if (TokenKind == kw::kTO) {
            NextToken();
            parseValue();
        }
        if (TokenKind == kw::kBY) {
            NextToken();
            parseValue();
        }
        if (TokenKind == kw::kPERCENT)
            NextToken();
        // The peek at the letter T keeps WITH LOCK and WITH CHECK OPTION intact for
        // parseSelectTail(), which tests for WITH after this method returns.
        if (TokenKind == kw::kWITH && nextNonBlank().toUpper() == QLatin1Char('T')) {
            NextToken();
            NextToken(); // TIES
        }
    }
    // OFFSET n ROWS and FETCH FIRST | NEXT [n] ROWS ONLY.
    if (isWord("OFFSET")) {
        NextToken();
        parseValue();
        if (TokenKind == kw::kROWS || isWord("ROW") || isWord("ROWS"))
            NextToken();
    }
    if (TokenKind == kw::kFETCH) {
        NextToken();
        if (isWord("FIRST") || isWord("NEXT"))
            NextToken();
        // The count may be missing, as in FETCH FIRST ROW ONLY. With OFFSET 10 ROWS FETCH NEXT 5
        // ROWS ONLY, 10 and 5 are read as values and the words around them are skipped.
        if (TokenKind != kw::kROWS && !isWord("ROW") && !isWord("ROWS"))
            parseValue();
        if (TokenKind == kw::kROWS || isWord("ROW") || isWord("ROWS"))
            NextToken();
        ExpectWord(QStringLiteral("ONLY"));
        NextToken();
    }
}

// Serves select lists, GROUP BY, ORDER BY, PARTITION BY and RETURNING alike, so it accepts aliases
// and sort suffixes in all of them without checking which list it is in.
void TIbExParser::parseList()
{
    for (;;) {
        // Entered and left per item, so the number of items doesn't add to the nesting depth.
        if (!enter())
            return;
        parseCondition();
        leave();
        if (TokenKind == kw::kAS)
            NextToken();
        // NULLS and OFFSET arrive as identifiers too. In ORDER BY a NULLS LAST, treating NULLS as
        // an alias would leave LAST behind as a stray word.
        if (TokenKind == tk::Ident && !isWord("NULLS") && !isWord("OFFSET"))
            NextToken(); // an alias
        if (TokenKind == kw::kASC || TokenKind == kw::kDESC)
            NextToken();
        if (isWord("NULLS")) {
            NextToken();
            if (isWord("FIRST") || isWord("LAST"))
                NextToken();
            else
                Error(QStringLiteral("Must be: NULLS FIRST / NULLS LAST (order by clause)."));
        }
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
}

void TIbExParser::parseFromList()
{
    for (;;) {
        parseJoinedRelation();
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
}

// Reads a chain of joins in a loop: in a LEFT JOIN b ON ... JOIN c ON ..., each round takes one
// join with its relation. The loop ends at a token that can't begin a join, such as a comma or
// WHERE.
void TIbExParser::parseJoinedRelation()
{
    if (!enter())
        return;
    parseRelation();
    for (;;) {
        if (TokenKind == kw::kNATURAL)
            NextToken();
        if (TokenKind == kw::kINNER || TokenKind == kw::kCROSS) {
            NextToken();
        } else if (TokenKind == kw::kLEFT || TokenKind == kw::kRIGHT || TokenKind == kw::kFULL) {
            NextToken();
            if (TokenKind == kw::kOUTER)
                NextToken();
        } else if (TokenKind != kw::kJOIN) {
            break;
        }
        ExpectAndNext(kw::kJOIN);
        parseRelation();
        // Neither ON nor USING is demanded, since CROSS and NATURAL joins have no such clause.
        // Names listed in USING are read but not recorded.
        if (TokenKind == kw::kON) {
            NextToken();
            parseCondition();
        } else if (TokenKind == kw::kUSING) {
            QStringList columns;
            NextToken();
            ParseNameList(columns);
        }
    }
    leave();
}

// Handles a derived table, a join in parentheses, and a named relation with optional arguments, as
// selectable procedures take. A join in parentheses opens no context, so its relations land in the
// same lists as those around it.
void TIbExParser::parseRelation()
{
    TSelectContext* c = innermost();
    if (TokenKind == tk::LParen) {
        NextToken();
        if (TokenKind == kw::kSELECT || TokenKind == kw::kWITH) {
            if (TokenKind == kw::kWITH) {
                parseWithSelect();
            } else {
                NextToken();
                parseSelectAfterKeyword();
            }
            // The alias and column names of a derived table are read past without being added to
            // Tables or Aliases.
            ExpectAndNext(tk::RParen);
            if (TokenKind == kw::kAS)
                NextToken();
            if (TokenKind == tk::Ident)
                NextToken();
            if (TokenKind == tk::LParen) {
                QStringList columns;
                ParseNameList(columns);
            }
        } else {
            parseJoinedRelation();
            ExpectAndNext(tk::RParen);
        }
        return;
    }
    const QString name = TokenText;
    // Names introduced by WITH are not database objects, so they get no link. They are still added
    // to Tables below, like other named relations.
    if (!LocalNames.contains(name, Qt::CaseInsensitive))
        LinkDepend(CurrentObject, name, {0, 1, 5});
    ExpectAndNext(tk::Ident);
    if (TokenKind == tk::LParen) {
        NextToken();
        if (TokenKind != tk::RParen)
            parseFunctionArgs(true, false);
        ExpectAndNext(tk::RParen);
    }
    if (TokenKind == kw::kAS)
        NextToken();
    QString alias;
    // Both words can open a row limit directly after the relation, as in FROM t OFFSET 5 ROWS, and
    // must not be consumed as its alias.
    if (TokenKind == tk::Ident && !isWord("ROWS") && !isWord("OFFSET")) {
        alias = TokenText;
        NextToken();
    }
    // The two lists run in parallel: an entry is added to Aliases even when there is no alias, so
    // that index i in both refers to the same relation. On the second pass the flag prevents
    // duplicates.
    if (c && !c->Resolved) {
        c->Tables << name;
        c->Aliases << alias;
    }
}

void TIbExParser::parsePlan()
{
    NextToken();
    parsePlanItem();
}

// Plan items nest, so this calls itself through the lambda below. PLAN JOIN (a NATURAL, b INDEX
// (i1, i2)) enters once for JOIN, once for a and once for b, and records i1 and i2. Relation names
// are skipped here.
void TIbExParser::parsePlanItem()
{
    if (!enter())
        return;
    auto items = [this]() {
        ExpectAndNext(tk::LParen);
        for (;;) {
            parsePlanItem();
            if (TokenKind != tk::Comma)
                break;
            NextToken();
        }
        ExpectAndNext(tk::RParen);
    };
    // Has to run while the index name is the current token, that is, before the ExpectAndNext()
    // that follows each call. Without a structure in Objs there is nothing to look the index up
    // in.
    auto indexDependency = [this]() {
        if (Objs && TokenKind == tk::Ident)
            AddDependency(CurrentObject, Objs->FindIndex(TokenText), QString());
    };
    if (TokenKind == kw::kJOIN || TokenKind == kw::kSORT || TokenKind == kw::kMERGE) {
        NextToken();
        items();
    } else if (TokenKind == tk::LParen) {
        items();
    } else if (TokenKind == tk::Ident) {
        NextToken();
        while (TokenKind == tk::Ident) // the relation's alias, or a chain of them
            NextToken();
        if (TokenKind == kw::kNATURAL) {
            NextToken();
        } else if (TokenKind == kw::kORDER) {
            NextToken();
            indexDependency();
            ExpectAndNext(tk::Ident);
            // An access by ORDER may be followed by an INDEX list for filtering, so both parts are
            // recorded for the same relation.
            if (TokenKind == kw::kINDEX) {
                NextToken();
                ExpectAndNext(tk::LParen);
                for (;;) {
                    indexDependency();
                    ExpectAndNext(tk::Ident);
                    if (TokenKind != tk::Comma)
                        break;
                    NextToken();
                }
                ExpectAndNext(tk::RParen);
            }
        } else if (TokenKind == kw::kINDEX) {
            NextToken();
            ExpectAndNext(tk::LParen);
            for (;;) {
                indexDependency();
                ExpectAndNext(tk::Ident);
                if (TokenKind != tk::Comma)
                    break;
                NextToken();
            }
            ExpectAndNext(tk::RParen);
        }
    } else {
        Error(QStringLiteral("Invalid symbol in PLAN-expression: ") + TokenName);
        NextToken();
    }
    leave();
}

// Returns the name and alias so that the caller can fill its context; alias is empty if there is
// none. The words excluded below arrive as identifiers and start the next clause: in DELETE FROM t
// RETURNING id, RETURNING is not an alias of t.
void TIbExParser::parseTargetRelation(QString& name, QString& alias)
{
    name = TokenText;
    ExpectAndNext(tk::Ident);
    if (TokenKind == kw::kAS)
        NextToken();
    alias.clear();
    if (TokenKind == tk::Ident && !isWord("MATCHING") && !isWord("RETURNING") && !isWord("USING")) {
        alias = TokenText;
        NextToken();
    }
    LinkDepend(CurrentObject, name, {0, 1});
}

// Callers run this before popContext(), so the returned columns are resolved against the
// statement's target.
void TIbExParser::parseReturning()
{
    if (!isWord("RETURNING"))
        return;
    NextToken();
    parseList();
    parseVariables();
}

void TIbExParser::parseInsert()
{
    ExpectAndNext(kw::kINTO);
    QString name, alias;
    parseTargetRelation(name, alias);
    TSelectContext* c = pushContext();
    c->Tables << name;
    c->Aliases << alias;
    // The target is known before any column is read, so the context starts out resolved and no
    // second pass is needed.
    c->Resolved = true;
    if (TokenKind == tk::LParen) {
        NextToken();
        for (;;) {
            QString column = TokenText;
            QString qualifier;
            ExpectAndNext(tk::Ident);
            if (TokenKind == tk::Dot) {
                qualifier = column;
                NextToken();
                column = TokenText;
                NextToken();
            }
            columnRef(qualifier, column);
            if (TokenKind != tk::Comma)
                break;
            NextToken();
        }
        ExpectAndNext(tk::RParen);
    }
    // A select used as the source pushes its own context above the target's and pops it again, so
    // the MATCHING and RETURNING columns below meet the target as innermost level.
    if (TokenKind == kw::kVALUES) {
        NextToken();
        ExpectAndNext(tk::LParen);
        parseFunctionArgs(true, false);
        ExpectAndNext(tk::RParen);
    } else if (TokenKind == kw::kSELECT) {
        NextToken();
        parseSelectAfterKeyword();
    } else if (TokenKind == kw::kWITH) {
        parseWithSelect();
    } else if (TokenKind == kw::kDEFAULT) {
        NextToken();
        ExpectAndNext(kw::kVALUES);
    } else {
        Error(QStringLiteral("Must be: VALUES / SELECT"));
    }
    // MATCHING belongs to UPDATE OR INSERT, whose remaining syntax is that of an insert.
    if (isWord("MATCHING")) {
        NextToken();
        QStringList columns;
        ParseNameList(columns);
        for (const QString& col : columns)
            columnRef(QString(), col);
    }
    parseReturning();
    popContext();
    expectSemicolon();
}

// Assigned columns and the columns they are computed from take separate routes. For SET a = b + 1,
// a is recorded directly on the target relation, while b goes through parseCondition() and
// columnRef().
void TIbExParser::parseUpdate()
{
    QString name, alias;
    parseTargetRelation(name, alias);
    TSelectContext* c = pushContext();
    c->Tables << name;
    c->Aliases << alias;
    c->Resolved = true;
    TDbObj* relation = findRelation(name);
    ExpectAndNext(kw::kSET);
    for (;;) {
        QString column = TokenText;
        ExpectAndNext(tk::Ident);
        if (TokenKind == tk::Dot) {
            NextToken();
            // The qualifier is dropped, because a column on the left of SET can belong only to the
            // target.
            column = TokenText;
            NextToken();
        }
        AddDependency(CurrentObject, relation, column);
        ExpectAndNext(tk::Equal);
        parseCondition();
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
    if (TokenKind == kw::kWHERE) {
        NextToken();
        // WHERE CURRENT OF names a cursor, which is read past without a dependency.
        // NextAndExpect() leaves the checked token current, hence the final NextToken().
        if (TokenKind == kw::kCURRENT) {
            NextAndExpect(kw::kOF);
            NextAndExpect(tk::Ident);
            NextToken();
        } else {
            parseCondition();
        }
    }
    if (TokenKind == kw::kPLAN)
        parsePlan();
    if (TokenKind == kw::kORDER) {
        NextAndExpect(kw::kBY);
        NextToken();
        parseList();
    }
    parseRowsClauses();
    parseReturning();
    popContext();
    expectSemicolon();
}

// Follows parseUpdate() without the SET list. The context has to stay open through RETURNING and
// is closed before the semicolon is demanded.
void TIbExParser::parseDelete()
{
    ExpectAndNext(kw::kFROM);
    QString name, alias;
    parseTargetRelation(name, alias);
    TSelectContext* c = pushContext();
    c->Tables << name;
    c->Aliases << alias;
    c->Resolved = true;
    if (TokenKind == kw::kWHERE) {
        NextToken();
        if (TokenKind == kw::kCURRENT) {
            NextAndExpect(kw::kOF);
            NextAndExpect(tk::Ident);
            NextToken();
        } else {
            parseCondition();
        }
    }
    if (TokenKind == kw::kPLAN)
        parsePlan();
    if (TokenKind == kw::kORDER) {
        NextAndExpect(kw::kBY);
        NextToken();
        parseList();
    }
    parseRowsClauses();
    parseReturning();
    popContext();
    expectSemicolon();
}

void TIbExParser::parseMerge()
{
    ExpectAndNext(kw::kINTO);
    QString name, alias;
    parseTargetRelation(name, alias);
    TDbObj* relation = findRelation(name);
    // USING is accepted as a keyword kind or as a plain word. If neither is there, Expect() is
    // called so that the missing word is reported.
    if (TokenKind == kw::kUSING || isWord("USING"))
        NextToken();
    else
        Expect(kw::kUSING);
    if (TokenKind == tk::LParen) {
        NextToken();
        Expect(kw::kSELECT);
        NextToken();
        parseSelectAfterKeyword();
        ExpectAndNext(tk::RParen);
    } else {
        LinkDepend(CurrentObject, TokenText, {0, 1});
        ExpectAndNext(tk::Ident);
    }
    if (TokenKind == kw::kAS)
        NextToken();
    if (TokenKind == tk::Ident)
        NextToken();
    ExpectAndNext(kw::kON);
    parseCondition();
    // Demands at least one WHEN branch, since the loop alone would accept a MERGE without any.
    Expect(kw::kWHEN);
    while (TokenKind == kw::kWHEN) {
        NextToken();
        if (TokenKind == kw::kNOT)
            NextToken();
        ExpectWord(QStringLiteral("MATCHED"));
        NextToken();
        if (TokenKind == kw::kAND) {
            NextToken();
            parseCondition();
        }
        ExpectAndNext(kw::kTHEN);
        if (TokenKind == kw::kINSERT) {
            NextToken();
            if (TokenKind == tk::LParen) {
                QStringList columns;
                ParseNameList(columns);
                // The listed columns belong to the target, so they are linked to it directly and
                // not searched for among the relations of a context.
                for (const QString& col : columns)
                    AddDependency(CurrentObject, relation, col);
            }
            ExpectAndNext(kw::kVALUES);
            ExpectAndNext(tk::LParen);
            parseFunctionArgs(true, false);
            ExpectAndNext(tk::RParen);
        } else if (TokenKind == kw::kUPDATE) {
            NextAndExpect(kw::kSET);
            NextToken();
            for (;;) {
                QString column = TokenText;
                ExpectAndNext(tk::Ident);
                if (TokenKind == tk::Dot) {
                    NextToken();
                    column = TokenText;
                    NextToken();
                }
                AddDependency(CurrentObject, relation, column);
                ExpectAndNext(tk::Equal);
                parseCondition();
                if (TokenKind != tk::Comma)
                    break;
                NextToken();
            }
        } else if (TokenKind == kw::kDELETE) {
            // The DELETE branch is a single word: the row to remove is the one that matched.
            NextToken();
        } else {
            Error(QStringLiteral("Must be: INSERT / UPDATE / DELETE"));
            break;
        }
    }
    expectSemicolon();
}

} // namespace comparer
