/*
 * Parses the bodies of procedures, triggers, views, check constraints, computed columns and
 * expression indexes, and records which tables and columns they use. ParseObject reads a body from
 * an object's stored Source, ReadBody reads it in the middle of a script; both run parseBody,
 * which sets CurrentObject for the length of the body. A stack of select contexts tells columnRef
 * which tables a name can belong to. When a body raises errors, useEveryColumnNamed adds a broad
 * set of records drawn from its identifiers.
 */
#include "updater/comparer/parser/IbExParser.h"

#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/Objs.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/parser/IbKeywordKinds.h"

namespace comparer {

namespace {
// Deeper nesting than this is no body anyone writes; it only guards the stack.
constexpr int kMaxDepth = 200;

// A computed column and an expression index are read from their "(" on; every other body
// from the token after the one the reader stands on.
bool startsAtCurrentToken(const TDbObj* obj)
{
    return dynamic_cast<const TFldData*>(obj) || dynamic_cast<const TIdxData*>(obj);
}
} // namespace

TIbExParser::TIbExParser(TCustomObjs* objs, TIBSQLServerVersionType serverVersion)
    : TIbParser(objs, serverVersion), m_scratchField(std::make_unique<TFldData>(objs))
{
    ShowProgress = true;
}

TIbExParser::~TIbExParser() = default;

void TIbExParser::Error(const QString& text)
{
    ++m_errorCount;
    if (!CurrentObject) {
        TIbParser::Error(text);
        return;
    }
    QString prefix;
    TDbObj* o = CurrentObject;
    if (dynamic_cast<TPrcData*>(o))
        prefix = QStringLiteral("Procedure ") + o->Name;
    else if (dynamic_cast<TTrgData*>(o))
        prefix = QStringLiteral("Trigger ") + o->Name;
    else if (dynamic_cast<TViwData*>(o))
        prefix = QStringLiteral("View ") + o->Name;
    else if (dynamic_cast<TIdxData*>(o))
        prefix = QStringLiteral("Index ") + o->Name;
    else if (dynamic_cast<TCtrData*>(o))
        prefix = QStringLiteral("Check-constraint ") + o->Name;
    else if (auto* f = dynamic_cast<TFldData*>(o))
        prefix = QStringLiteral("Field ") + f->OwnerName + QLatin1Char('/') + f->Name;
    const QString message = prefix + QStringLiteral(": ") + text;
    // Must come before the message is added, which would make HasErrors true; only the first error
    // reaches the error event.
    if (!Messages.HasErrors())
        DoError(message + PositionText());
    if (!FileName.isEmpty())
        Messages.AddAt(message, FileName, Column - 1, Line, TMsgManager::kError);
    else
        Messages.AddFor(message, o, Column - 1, Line, TMsgManager::kError);
}

void TIbExParser::ExpectAndNext(std::uint8_t kind)
{
    // Inside a body the end of the statement is not stepped over: the missing token is reported
    // and the terminator stays current for the caller.
    if (CurrentObject && TokenKind != kind &&
        (TokenKind == tk::Terminator || TokenKind == tk::Eof)) {
        Expect(kind);
        return;
    }
    TIbParser::ExpectAndNext(kind);
}

void TIbExParser::beginObject()
{
    m_errorsAtObjectStart = m_errorCount;
    m_depth = 0;
}

void TIbExParser::ParseObject(TDbObj* obj)
{
    if (!obj) {
        Error(QStringLiteral("Expression / body parsing not implemented."));
        return;
    }
    if (obj->Source.trimmed().isEmpty())
        return;
    auto* check = dynamic_cast<TCtrData*>(obj);
    const bool accepted = dynamic_cast<TPrcData*>(obj) || dynamic_cast<TTrgData*>(obj) ||
                          dynamic_cast<TViwData*>(obj) || dynamic_cast<TIdxData*>(obj) ||
                          dynamic_cast<TFldData*>(obj) ||
                          (check && check->ConstraintType == ctr::Check);
    if (!accepted) {
        Error(QStringLiteral("Body parsing for DB-Obj: (") + obj->ClassName() +
              QStringLiteral(") not implemented."));
        return;
    }
    beginObject();
    // With "^" as terminator the semicolons between a body's statements come as Semicolon and do
    // not end it.
    SetTerminator(QStringLiteral("^"));
    SetSource(obj->Source);
    NextToken();
    parseBody(obj);
    if (objectHadErrors())
        useEveryColumnNamed(obj, obj->Source);
    ClearSource();
}

void TIbExParser::ReadBody(TDbObj* obj, int from)
{
    // Position - 1 is the place just after the current token, so it has to be taken before
    // NextToken moves on.
    if (from == -1)
        from = Position - 1;
    beginObject();
    if (!startsAtCurrentToken(obj))
        NextToken();
    const QString saved = Terminator;
    // Only ";" is replaced; a script that already set another terminator keeps it.
    if (Terminator == QLatin1String(";"))
        SetTerminator(QStringLiteral("^"));
    parseBody(obj);
    SetTerminator(saved);
    // A ";" read while "^" was in force came as Semicolon. For a view ended by ";" it is turned
    // into the Terminator that the restored setting would have given.
    if (TokenKind == tk::Semicolon)
        TokenKind = tk::Terminator;
    if (obj) {
        obj->Source = StatementText(from);
        if (objectHadErrors())
            useEveryColumnNamed(obj, obj->Source);
    }
}

void TIbExParser::ReadParenthesizedExpression(TDbObj* obj, QString& text)
{
    // Inside a body a variable's default is any value; in DDL a parenthesised one.
    if (TokenKind == tk::LParen || CurrentObject) {
        const int start = TokenStart;
        const bool parenthesized = TokenKind == tk::LParen;
        TDbObj* const saved = CurrentObject;
        // An enclosing body keeps its place, so names and errors in a default value are credited
        // to the procedure or trigger.
        if (!CurrentObject)
            CurrentObject = obj;
        if (parenthesized) {
            NextToken();
            parseCondition();
            // Taken while ")" is current, so both parentheses are included: "(A+1)" starting at 10
            // leaves Position at 16, and the length is 16 - 1 - 10 = 5.
            text = GetText(start, Position - 1 - start);
            Expect(tk::RParen);
            NextToken();
        } else {
            parseCondition();
            text = GetText(start, TokenStart - start).trimmed();
        }
        CurrentObject = saved;
        return;
    }
    TIbParser::ReadParenthesizedExpression(obj, text);
}

void TIbExParser::parseBody(TDbObj* obj)
{
    LocalNames.clear();
    CurrentObject = obj;
    if (dynamic_cast<TTrgData*>(obj)) {
        if (TokenKind == kw::kAS)
            NextToken();
        parseDeclarations();
        parseBlock();
    } else if (dynamic_cast<TPrcData*>(obj)) {
        parseDeclarations();
        parseBlock();
    } else if (dynamic_cast<TViwData*>(obj)) {
        if (TokenKind == kw::kWITH) {
            parseWithSelect();
        } else {
            Expect(kw::kSELECT);
            NextToken();
            parseSelectAfterKeyword();
        }
    } else if (obj) {
        // Here remain checks, computed columns and expression indexes, which have no FROM of their
        // own. A context holding their table, already marked resolved, lets columnRef find bare
        // column names.
        TSelectContext* c = pushContext();
        c->Tables << tableOfObject(obj);
        c->Aliases << QString();
        c->Resolved = true;
        ExpectAndNext(tk::LParen);
        parseCondition();
        ExpectAndNext(tk::RParen);
        popContext();
    }
    // From here on Error reports against the script again, no longer against the object.
    CurrentObject = nullptr;
    LocalNames.clear();
}

QString TIbExParser::tableOfObject(TDbObj* obj) const
{
    if (auto* f = dynamic_cast<TFldData*>(obj))
        return f->OwnerName;
    if (auto* i = dynamic_cast<TIdxData*>(obj))
        return i->TableName;
    if (auto* c = dynamic_cast<TCtrData*>(obj))
        return c->TableName;
    return QString();
}

void TIbExParser::useEveryColumnNamed(TDbObj* obj, const QString& source)
{
    // A body that could not be read counts as using every column of every table or view it
    // names, so no column it may use is dropped or retyped under it.
    if (!Objs || !obj)
        return;
    // A second scanner is used because this one may stand in the middle of a script. Its error
    // handler is empty, as the body's errors were already reported.
    TIbParser scanner(nullptr, ServerVersion);
    scanner.SQLDialect = SQLDialect;
    scanner.Events.OnError = [](TCustomParser*, const QString&) {};
    scanner.SetSource(source);
    QStringList seen;
    for (scanner.NextToken(); scanner.TokenKind != tk::Eof; scanner.NextToken()) {
        if (scanner.TokenKind != tk::Ident || seen.contains(scanner.TokenText))
            continue;
        seen << scanner.TokenText;
        if (scanner.TokenText.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive))
            continue;
        // The match is by name alone, so a variable or column that shares a table's name brings in
        // that table too, with one record for the table and one for each column.
        if (TTblData* t = Objs->FindTable(scanner.TokenText)) {
            AddDependency(obj, t, QString());
            for (const auto& f : t->Fields)
                AddDependency(obj, t, f->Name);
        } else if (TViwData* v = Objs->FindView(scanner.TokenText)) {
            AddDependency(obj, v, QString());
            for (const auto& f : v->Columns)
                AddDependency(obj, v, f->Name);
        }
    }
}

TSelectContext* TIbExParser::pushContext()
{
    // Held by unique_ptr, so the returned pointer stays valid while nested contexts are pushed,
    // until its own is popped.
    m_contexts.push_back(std::make_unique<TSelectContext>());
    return m_contexts.back().get();
}

void TIbExParser::popContext()
{
    if (!m_contexts.empty())
        m_contexts.pop_back();
}

TSelectContext* TIbExParser::innermost() const
{
    return m_contexts.empty() ? nullptr : m_contexts.back().get();
}

// Together with restoreState this lets a parser go back to an earlier token of the same source.
// Both must cover the same fields; TokenName is not saved, as it is rebuilt from TokenKind.
void TIbExParser::saveState(TSelectContext& c) const
{
    c.Line = Line;
    c.Column = Column;
    c.CurChar = CurChar;
    c.Position = Position;
    c.TokenKind = TokenKind;
    c.TokenStart = TokenStart;
    c.TokenText = TokenText;
    c.StrValue = StrValue;
    c.IntValue = IntValue;
    c.FloatValue = FloatValue;
    c.QuoteChar = QuoteChar;
}

void TIbExParser::restoreState(const TSelectContext& c)
{
    Line = c.Line;
    Column = c.Column;
    CurChar = c.CurChar;
    Position = c.Position;
    TokenKind = c.TokenKind;
    TokenStart = c.TokenStart;
    TokenText = c.TokenText;
    StrValue = c.StrValue;
    IntValue = c.IntValue;
    FloatValue = c.FloatValue;
    QuoteChar = c.QuoteChar;
    TokenName = TokenKindName(TokenKind);
}

TDbObj* TIbExParser::findRelation(const QString& name) const
{
    if (!Objs || name.isEmpty())
        return nullptr;
    if (TDbObj* t = Objs->FindTable(name))
        return t;
    // The table a CREATE TABLE is reading joins the structure only at its end.
    if (m_tableInCreation &&
        QString::compare(m_tableInCreation->Name, name, Qt::CaseInsensitive) == 0)
        return m_tableInCreation;
    if (TDbObj* v = Objs->FindView(name))
        return v;
    return Objs->FindProcedure(name);
}

bool TIbExParser::relationHasColumn(TDbObj* relation, const QString& column) const
{
    if (auto* t = dynamic_cast<TTblData*>(relation))
        return t->FindField(column) != nullptr;
    if (auto* v = dynamic_cast<TViwData*>(relation))
        return v->FindColumn(column) != nullptr;
    if (auto* p = dynamic_cast<TPrcData*>(relation))
        return FindFieldIn(p->OutputParams, column) != nullptr;
    return false;
}

void TIbExParser::columnRef(const QString& qualifier, const QString& column)
{
    TSelectContext* c = innermost();
    // With no tables in reach the name is a local variable or perhaps a generator; locals are
    // ruled out first so that they create no link.
    if (!c || (c->Resolved && c->Tables.isEmpty())) {
        if (!LocalNames.contains(column, Qt::CaseInsensitive))
            LinkDepend(CurrentObject, column, {kind::Generator});
        return;
    }
    if (!c->Resolved || column.isEmpty())
        return;
    auto relationOf = [this](const QString& q) -> TDbObj* {
        // Goes from the innermost query outwards, and within each one tries aliases before table
        // names. For FROM ORDERS O, the qualifier O gives ORDERS at the same index. The first
        // match decides, even when findRelation then returns null.
        for (auto it = m_contexts.rbegin(); it != m_contexts.rend(); ++it) {
            const TSelectContext& ctx = **it;
            for (int i = 0; i < ctx.Aliases.size(); ++i)
                if (!ctx.Aliases[i].isEmpty() &&
                    QString::compare(ctx.Aliases[i], q, Qt::CaseInsensitive) == 0)
                    return findRelation(ctx.Tables[i]);
            for (const QString& t : ctx.Tables)
                if (QString::compare(t, q, Qt::CaseInsensitive) == 0)
                    return findRelation(t);
        }
        return nullptr;
    };
    if (column != QLatin1String("*")) {
        if (!qualifier.isEmpty()) {
            if (TDbObj* rel = relationOf(qualifier))
                AddDependency(CurrentObject, rel, column);
            return;
        }
        // The nearest relation that has the column wins, so in a subquery a name its own tables
        // lack is credited to the outer query.
        for (auto it = m_contexts.rbegin(); it != m_contexts.rend(); ++it)
            for (const QString& t : (*it)->Tables) {
                TDbObj* rel = findRelation(t);
                if (rel && relationHasColumn(rel, column)) {
                    AddDependency(CurrentObject, rel, column);
                    return;
                }
            }
        return;
    }
    if (!qualifier.isEmpty()) {
        AddDependency(CurrentObject, relationOf(qualifier), QString());
        return;
    }
    for (const QString& t : c->Tables)
        AddDependency(CurrentObject, findRelation(t), QString());
}

void TIbExParser::newOldRef(const QString& column)
{
    // NEW and OLD name the row of the trigger's own table; a check constraint uses its table the
    // same way, and other objects record nothing.
    if (auto* trigger = dynamic_cast<TTrgData*>(CurrentObject)) {
        if (Objs && trigger->Relation)
            AddDependency(trigger, trigger->Relation, column);
    } else if (auto* check = dynamic_cast<TCtrData*>(CurrentObject)) {
        AddDependency(check, findRelation(check->TableName), column);
    }
}

// Looks ahead without moving the reader: for "GEN_ID (1" with GEN_ID current it returns "(". Past
// the end it works with a null character.
QChar TIbExParser::nextNonBlank() const
{
    // CurChar is the character after the current token.
    int pos = Position - 1;
    QChar c = CurChar;
    while (IsBlank(c)) {
        ++pos;
        c = GetText(pos, 1).isEmpty() ? QChar() : GetText(pos, 1).at(0);
    }
    return c;
}

bool TIbExParser::enter()
{
    // Level 200 is accepted and level 201 refused. On refusal the count is put back, so the caller
    // has nothing to undo, and one token is skipped so that parsing still advances.
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(QStringLiteral("Expression nested too deep."));
        NextToken();
        return false;
    }
    return true;
}

} // namespace comparer
