/*
 * Reads an InterBase/Firebird script token by token and turns its statements into reports carrying
 * a kind, name, object type and action, while storing descriptions and server options in the
 * object collection behind Objs. ParseStatements picks a handler from the first token of a
 * statement; the handler pulls further tokens, looks up objects where needed, and reports through
 * ReportKind. One current token is shared by these methods, so a handler has to copy a name or
 * text before it moves on, and should end on the token after its terminator. SQLDialect and
 * Terminator can change in mid-script and alter how the text after them is scanned.
 */
#include "updater/comparer/parser/IbParser.h"

#include "db/IntCount.h"
#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/Objs.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/parser/IbKeywordKinds.h"
#include "updater/comparer/parser/IbKeywords.h"

namespace comparer {

namespace {
// Action code reported by parseDatabase and by the parseSet branches other than SET GENERATOR,
// which reports an alter, and SET TERM, which reports nothing.
constexpr std::uint8_t kActionSetting = 8;
constexpr std::uint8_t kObjConstraint = 14;
} // namespace

TIbParser::TIbParser(TCustomObjs* objs, TIBSQLServerVersionType serverVersion)
    : TCustomSQLParser(objs), ServerVersion(serverVersion)
{
    // The base constructor could only reach the base word list.
    ResWords.Clear();
    // Inside this constructor the call reaches the override below, so the list is rebuilt with
    // both the base words and the InterBase ones; the Clear before it keeps the base words from
    // being added twice.
    FillResWords();
}

void TIbParser::FillResWords()
{
    // The base words go in first and the dialect's table is added on top of them, whatever the
    // server version. The version is applied later, per token, in KeywordKind.
    TCustomSQLParser::FillResWords();
    for (const auto& e : IbKeywordTable())
        ResWords.AddWord(e.Word, e.Kind);
}

// Turns a keyword that ServerVersion does not reserve back into a plain identifier, so a script
// for that version may use it as a name. This is why several handlers test a word twice, once by
// its kw kind and once with IsWord: ROLE, for example, can arrive either way.
std::uint8_t TIbParser::KeywordKind()
{
    const std::uint8_t kind = TCustomSQLParser::KeywordKind();
    if (kind >= tk::FirstKeyword && !IsKindReserved(kind, ServerVersion))
        return tk::Ident;
    return kind;
}

// The result depends on SQLDialect at the moment of the call, so the same name may be quoted
// differently before and after a SET SQL DIALECT statement.
QString TIbParser::QuoteIdent(const QString& name) const
{
    return QuoteName(name, dbInterBase, ServerVersion, SQLDialect);
}

// Adds two dialect rules around the base scanner: character set introducers are caught before it
// runs, and double-quoted texts are reclassified after it.
void TIbParser::ScanToken()
{
    // The second character must be an identifier character other than an underscore, so _WIN1254
    // is taken here, while a lone underscore or a name such as __X goes to the base scanner.
    if (CurChar == QLatin1Char('_') && IsIdentChar(PeekChar()) && PeekChar() != QLatin1Char('_')) {
        // A character set introducer: _WIN1254 'abc'.
        TokenStart = Position - 1;
        // The base scanner is bypassed on this path, so token start, text and kind all have to be
        // set by hand.
        ReadIdent();
        TokenText = TokenText.toUpper();
        TokenKind = kw::kCharsetIntroducer;
        return;
    }
    TCustomSQLParser::ScanToken();
    // In dialect 3 double quotes delimit names, so "Order" becomes an identifier with the text
    // Order, its case kept. In dialect 1 it stays a string, and an empty pair of quotes stays a
    // string in both.
    if (TokenKind == tk::String && QuoteChar == QLatin1Char('"') && !StrValue.isEmpty() &&
        SQLDialect == 3) {
        TokenKind = tk::Ident;
        TokenText = StrValue;
    }
}

// Gives null when there is no collection or when it is not a TObjs. The role, field and procedure
// parameter lookups go through this pointer, so callers must test it separately from Objs.
TObjs* TIbParser::Structure() const
{
    return dynamic_cast<TObjs*>(Objs);
}

// Without an object collection there are no options to ask, and the answer is false.
bool TIbParser::IgnoreIBEObjects() const
{
    return Objs && Objs->IBServerOptions.IBCompareOptions.IgnoreIBEObjects;
}

void TIbParser::Parse(const QStringList& lines, TCustomObjs* objs)
{
    // These defaults must be set before the base Parse runs, because SET AUTODDL and SET SQL
    // DIALECT overwrite them along the way. A script that names no dialect is therefore read as
    // dialect 1.
    AutoDDL = true;
    SQLDialect = 1;
    TCustomSQLParser::Parse(lines, objs);
    // The options are copied after the run, when the script has had its say: dialect and version
    // are always written, while character set and page size leave the stored options alone if they
    // are empty or zero.
    if (Objs) {
        Objs->IBServerOptions.SQLServerVersion = ServerVersion;
        Objs->IBServerOptions.SQLDialect = SQLDialect;
        if (!DBCharSet.isEmpty())
            Objs->IBServerOptions.setDBCharSet(DBCharSet);
        if (PageSize)
            Objs->IBServerOptions.IBDatabaseOptions.PageSize = PageSize;
    }
}

// Common exit of Report, SkipAndReport and the handlers that need a kind of their own; it adds
// StatementHandle to what they pass. The handlers here call it after reading their statement but
// before stepping past its terminator.
void TIbParser::ReportKind(TStatementKind kind, const QString& name, std::uint8_t objectType,
                           std::uint8_t action, const QString& subName)
{
    ReportStatement(kind, name, objectType, action, subName, StatementHandle);
}

void TIbParser::Report(const QString& name, std::uint8_t objectType, std::uint8_t action,
                       const QString& subName)
{
    ReportKind(TStatementKind::Statement, name, objectType, action, subName);
}

// Used for statements whose remaining text is not analysed. It reports while the end of the
// statement is current and then steps over it, so callers must not expect a terminator afterwards.
void TIbParser::SkipAndReport(TStatementKind kind, const QString& name, std::uint8_t objectType,
                              std::uint8_t action)
{
    while (!AtStatementEnd())
        NextToken();
    ReportKind(kind, name, objectType, action);
    NextToken();
}

// Main loop over the script. Each pass starts with the first token of a statement as the current
// one, so a handler has to leave the token after its terminator behind.
void TIbParser::ParseStatements()
{
    NextToken();
    StatementStart = TokenStart;
    while (TokenKind != tk::Eof) {
        StatementStart = TokenStart;
        // Kept to notice a handler that returns without having moved; the check after the switch
        // then skips one token.
        const int before = TokenStart;
        switch (TokenKind) {
        case kw::kCREATE:
            parseCreate();
            break;
        case kw::kALTER:
            parseAlter();
            break;
        case kw::kDECLARE:
            NextAndExpect(kw::kEXTERNAL);
            NextAndExpect(kw::kFUNCTION);
            ParseExternalFunction();
            break;
        case kw::kDROP:
            parseDrop();
            break;
        case kw::kGRANT:
            ParseGrant();
            break;
        case kw::kREVOKE:
            parseRevoke();
            break;
        case kw::kSET:
            parseSet();
            break;
        case kw::kCOMMIT:
            // COMMIT and COMMIT WORK are both accepted and passed over without a report.
            NextToken();
            if (TokenKind == kw::kWORK)
                NextToken();
            ExpectTerminatorAndNext();
            break;
        case kw::kDESCRIBE:
            parseDescribe();
            break;
        case kw::kINSERT:
        case kw::kUPDATE:
        case kw::kDELETE:
        case kw::kSELECT:
            parseDml();
            break;
        // These statement words are compared as text because they reach the parser as identifiers.
        // DESCRIBE is also handled as a keyword above, since its kind depends on the server
        // version.
        case tk::Ident:
            if (IsWord(QStringLiteral("CONNECT"))) {
                // The word DATABASE is optional here; parseDatabase needs the database name string
                // as the current token in either case.
                NextToken();
                if (TokenKind == kw::kDATABASE)
                    NextToken();
                parseDatabase(false);
            } else if (IsWord(QStringLiteral("RECONNECT"))) {
                NextToken();
                ReportKind(TStatementKind::ReConnect, QString(), objtype::None, 0);
                ExpectTerminatorAndNext();
            } else if (IsWord(QStringLiteral("DESCRIBE"))) {
                parseDescribe();
            } else if (IsWord(QStringLiteral("COMMENT"))) {
                parseComment();
            } else if (IsWord(QStringLiteral("REINSERT"))) {
                // REINSERT is skipped up to its terminator and not reported.
                while (!AtStatementEnd())
                    NextToken();
                ExpectTerminatorAndNext();
            } else {
                Error(QStringLiteral("Unknown statement: ") + TokenName);
                NextToken();
            }
            break;
        default:
            Error(QStringLiteral("Missing/unknown: DDL-statement: ") + TokenName);
            NextToken();
            break;
        }
        // A handler that read nothing would loop for ever on the same token.
        if (TokenStart == before && TokenKind != tk::Eof)
            NextToken();
    }
}

// Chooses the CREATE handler from the word after CREATE. The generator and role branches consume
// the terminator here; the other branches leave that to the method they call.
void TIbParser::parseCreate()
{
    NextToken();
    switch (TokenKind) {
    case kw::kTABLE:
        ParseCreateTable(false);
        return;
    case kw::kGLOBAL:
        NextAndExpect(kw::kTEMPORARY);
        NextAndExpect(kw::kTABLE);
        ParseCreateTable(true);
        return;
    case kw::kDOMAIN:
        ParseCreateDomain();
        return;
    // UNIQUE, ASC and DESC may stand before INDEX, so any of them leads to the index parser. The
    // word is left as the current token so that ParseCreateIndex can still see it.
    case kw::kUNIQUE:
    case kw::kASC:
    case kw::kDESC:
    case kw::kINDEX:
        ParseCreateIndex();
        return;
    case kw::kVIEW:
        ParseCreateView();
        return;
    case kw::kPROCEDURE:
        ParseProcedure(ibop::Create);
        return;
    case kw::kTRIGGER:
        ParseTrigger(ibop::Create);
        return;
    case kw::kEXCEPTION:
        NextToken();
        // A null argument means there is no existing exception to change; parseAlter passes the
        // one it found. In both cases the exception's name is the current token on entry.
        ParseException(nullptr);
        return;
    case kw::kGENERATOR:
        ParseCreateGenerator();
        ExpectTerminatorAndNext();
        return;
    case kw::kROLE:
        ParseCreateRole();
        ExpectTerminatorAndNext();
        return;
    case kw::kDATABASE:
        NextToken();
        parseDatabase(true);
        return;
    default:
        break;
    }
    // Reached for words that are not keywords here or that KeywordKind turned back into
    // identifiers. SEQUENCE is handled exactly like GENERATOR.
    if (IsWord(QStringLiteral("SEQUENCE"))) {
        ParseCreateGenerator();
        ExpectTerminatorAndNext();
    } else if (IsWord(QStringLiteral("ROLE"))) {
        ParseCreateRole();
        ExpectTerminatorAndNext();
    } else if (TokenKind == tk::Ident) {
        Error(QStringLiteral("Unknown CREATE statement."));
        while (!AtStatementEnd())
            NextToken();
        ExpectTerminatorAndNext();
    } else {
        Error(QStringLiteral("Unknown CREATE-statement"));
    }
}

void TIbParser::parseAlter()
{
    NextToken();
    switch (TokenKind) {
    case kw::kTABLE:
        ParseAlterTable();
        return;
    case kw::kINDEX:
        ParseAlterIndex();
        return;
    case kw::kPROCEDURE:
        ParseProcedure(ibop::Alter);
        return;
    case kw::kTRIGGER:
        ParseTrigger(ibop::Alter);
        return;
    case kw::kEXCEPTION: {
        NextAndExpect(tk::Ident);
        // When the exception is unknown or there is no collection, this passes null, the same
        // argument that CREATE EXCEPTION uses.
        ParseException(Objs ? Objs->FindException(TokenText) : nullptr);
        return;
    }
    case kw::kDOMAIN:
    case tk::Ident: {
        // DOMAIN and SEQUENCE share this branch, so the difference is recorded before the next
        // token replaces TokenKind. What follows the name is skipped, and the report says that the
        // object was altered, not how.
        const bool domain = TokenKind == kw::kDOMAIN;
        if (!domain && !IsWord(QStringLiteral("SEQUENCE"))) {
            Error(QStringLiteral("Unknown ALTER-statement."));
            return;
        }
        NextAndExpect(tk::Ident);
        const QString name = TokenText;
        while (!AtStatementEnd())
            NextToken();
        Report(name, domain ? objtype::Domain : objtype::Generator, action::Alter);
        NextToken();
        return;
    }
    default:
        Error(QStringLiteral("Unknown ALTER statement."));
    }
}

// Handles both CREATE DATABASE and CONNECT, which share the option list and differ in the kind
// reported. The caller must have made the database name string the current token. For 'a.gdb'
// PAGE_SIZE = 4096 the loop sets PageSize to 4096, which Parse later copies to the database
// options.
void TIbParser::parseDatabase(bool creating)
{
    Expect(tk::String);
    const QString name = StrValue;
    ConnectionOptions.DatabaseName = name;
    DoMessage(QStringLiteral("Database connect: ") + name);
    NextToken();
    while (!AtStatementEnd()) {
        if (TokenKind == kw::kPAGE_SIZE) {
            NextToken();
            // The equals sign is optional, so PAGE_SIZE 4096 and PAGE_SIZE = 4096 give the same
            // result.
            if (TokenKind == tk::Equal)
                NextToken();
            Expect(tk::Integer);
            PageSize = IntValue;
        } else if (TokenKind == kw::kDEFAULT) {
            NextAndExpect(kw::kCHAR);
            NextAndExpect(kw::kSET);
            NextToken();
            DBCharSet = TokenText.toUpper();
        } else if (TokenKind == kw::kUSER) {
            NextAndExpect(tk::String);
            ConnectionOptions.UserName = StrValue;
        } else if (TokenKind == kw::kPASSWORD) {
            NextAndExpect(tk::String);
            ConnectionOptions.Password = StrValue;
        } else if (TokenKind == kw::kROLE || IsWord(QStringLiteral("ROLE"))) {
            NextAndExpect(tk::String);
            ConnectionOptions.RoleName = StrValue;
        } else {
            // An unknown option ends the handler early: one token is skipped, no connect or create
            // is reported, and ParseStatements carries on from there.
            Error(QStringLiteral("Unknown token in DB-declaration."));
            NextToken();
            return;
        }
        // Every option branch above stops on its last token, so this single step moves on to the
        // next option or to the end. A new branch has to keep to that.
        NextToken();
    }
    // A statement that runs into the end of the script without a terminator is not reported.
    if (TokenKind == tk::Terminator)
        ReportKind(creating ? TStatementKind::CreateDb : TStatementKind::Connect, name,
                   objtype::None, kActionSetting);
    NextToken();
}

// Session settings are applied while the script is being read, so they affect the statements that
// follow. SET forms not recognised here are still reported, with their text skipped.
void TIbParser::parseSet()
{
    NextToken();
    if (TokenKind == tk::Ident && IsWord(QStringLiteral("AUTODDL"))) {
        NextToken();
        if (TokenKind == kw::kON)
            AutoDDL = true;
        else if (IsWord(QStringLiteral("OFF")))
            AutoDDL = false;
        else
            Error(QStringLiteral("Missing: ON/OFF in \"SET AUTODDL...\""));
        NextToken();
        ReportKind(TStatementKind::Set, QString(), objtype::None, kActionSetting);
        ExpectTerminatorAndNext();
    } else if (IsWord(QStringLiteral("SQL"))) {
        NextToken();
        ExpectWord(QStringLiteral("DIALECT"));
        NextToken();
        if (TokenKind == tk::Equal)
            NextToken();
        Expect(tk::Integer);
        const int dialect = IntValue;
        NextToken();
        // Only 1 and 3 change the dialect; SET SQL DIALECT 2 leaves it as it was but is still
        // reported with the number 2. The assignment must come before the terminator is stepped
        // over, because that step already scans the first token of the next statement, which may
        // be a quoted name.
        if (dialect == 1 || dialect == 3)
            SQLDialect = dialect;
        ReportKind(TStatementKind::SqlDialect, QString::number(dialect), objtype::None,
                   kActionSetting);
        ExpectTerminatorAndNext();
    } else if (IsWord(QStringLiteral("BLOBFILE"))) {
        NextAndExpect(tk::String);
        const QString file = StrValue;
        NextToken();
        ReportKind(TStatementKind::BlobFile, file, objtype::None, kActionSetting);
        ExpectTerminatorAndNext();
    } else if (TokenKind == kw::kNAMES) {
        NextToken();
        Expect(tk::Ident);
        // The character set is stored in upper case for the server options, while the report
        // carries it as the script wrote it.
        DBCharSet = TokenText.toUpper();
        const QString charSet = TokenText;
        NextToken();
        ReportKind(TStatementKind::SetNames, charSet, objtype::None, kActionSetting);
        ExpectTerminatorAndNext();
    } else if (IsWord(QStringLiteral("TERM"))) {
        parseSetTerm();
    } else if (TokenKind == kw::kGENERATOR) {
        NextAndExpect(tk::Ident);
        const QString name = TokenText;
        DoMessage(QStringLiteral("Generator: ") + name);
        NextAndExpect(kw::kTO);
        NextToken();
        // A leading sign is a token of its own and is stepped over, so that -5 passes the integer
        // check below.
        if (TokenKind == tk::Minus || TokenKind == tk::Plus)
            NextToken();
        // Only the statement is kept: a generator's value is never compared nor stored.
        Expect(tk::Integer);
        NextToken();
        Report(name, objtype::Generator, action::Alter);
        ExpectTerminatorAndNext();
    } else if (TokenKind == kw::kSTATISTICS) {
        NextAndExpect(kw::kINDEX);
        NextAndExpect(tk::Ident);
        const QString name = TokenText;
        NextToken();
        Report(name, objtype::Index, kActionSetting);
        ExpectTerminatorAndNext();
    } else {
        SkipAndReport(TStatementKind::Set, QString(), objtype::None, kActionSetting);
    }
}

// Entered with TERM as the current token and CurChar just behind it. For SET TERM ^ ; the text
// read is ^, and the semicolon is then expected as the terminator still in force.
void TIbParser::parseSetTerm()
{
    // The new terminator is read character by character: it may be any run of characters.
    if (IsBlank(CurChar)) {
        while (!AtEnd() && IsBlank(CurChar))
            NextChar();
    } else {
        ReadComment();
    }
    QString next;
    const QChar first = Terminator.isEmpty() ? QChar() : Terminator.at(0);
    // Stopping at the first character of the old terminator as well as at a blank lets SET TERM ^;
    // work without a space in between.
    while (!AtEnd() && !IsBlank(CurChar) && CurChar != first) {
        next += CurChar;
        NextChar();
    }
    // The statement itself is closed by the old terminator, so SetTerminator may not be called
    // before this token has been read.
    NextAndExpect(tk::Terminator);
    NextToken();
    if (next.isEmpty())
        Error(QStringLiteral("Missing: terminator in \"SET TERM...\""));
    else
        SetTerminator(next);
}

// Maps the word after DROP to an object type and then reads one name. EXTERNAL FUNCTION is the one
// type written with two words, so FUNCTION is checked first to leave the name as the next token
// for all types.
void TIbParser::parseDrop()
{
    NextToken();
    std::uint8_t type = objtype::None;
    switch (TokenKind) {
    case kw::kDOMAIN:
        type = objtype::Domain;
        break;
    case kw::kEXTERNAL:
        NextAndExpect(kw::kFUNCTION);
        type = objtype::Function;
        break;
    case kw::kEXCEPTION:
        type = objtype::Exception;
        break;
    case kw::kINDEX:
        type = objtype::Index;
        break;
    case kw::kPROCEDURE:
        type = objtype::Procedure;
        break;
    case kw::kROLE:
        type = objtype::Role;
        break;
    case kw::kTABLE:
        type = objtype::Table;
        break;
    case kw::kTRIGGER:
        type = objtype::Trigger;
        break;
    case kw::kVIEW:
        type = objtype::View;
        break;
    case kw::kGENERATOR:
        type = objtype::Generator;
        break;
    default:
        if (IsWord(QStringLiteral("ROLE")))
            type = objtype::Role;
        else if (IsWord(QStringLiteral("SEQUENCE")))
            type = objtype::Generator;
        else
            Error(QStringLiteral("Unknown DROP statement"));
    }
    NextAndExpect(tk::Ident);
    const QString name = TokenText;
    NextToken();
    Report(name, type, action::Drop);
    ExpectTerminatorAndNext();
}

// A REVOKE counts as dropping a grant. Neither the rights nor the object are read, so the report
// has no name.
void TIbParser::parseRevoke()
{
    SkipAndReport(TStatementKind::Statement, QString(), objtype::Grant, action::Drop);
}

// Reads just far enough to find the target table and skips the rest. INSERT INTO CUST VALUES (1)
// is reported as an insert on CUST; a SELECT is reported without a name, with object type None and
// action 0.
void TIbParser::parseDml()
{
    const std::uint8_t first = TokenKind;
    QString name;
    TStatementKind kind = TStatementKind::Select;
    std::uint8_t objectType = objtype::Table;
    std::uint8_t act = 0;
    if (first == kw::kINSERT) {
        NextAndExpect(kw::kINTO);
        NextAndExpect(tk::Ident);
        name = TokenText;
        kind = TStatementKind::Insert;
        act = action::Insert;
    } else if (first == kw::kUPDATE) {
        NextAndExpect(tk::Ident);
        name = TokenText;
        kind = TStatementKind::Update;
        act = action::Update;
    } else if (first == kw::kDELETE) {
        NextAndExpect(kw::kFROM);
        NextAndExpect(tk::Ident);
        name = TokenText;
        kind = TStatementKind::Delete;
        act = action::Delete;
    } else {
        objectType = objtype::None;
    }
    SkipAndReport(kind, name, objectType, act);
}

// A null object is accepted, so a description for something the collection does not hold is
// ignored here but still reported by the caller.
void TIbParser::setDescription(TDbObj* obj, const QString& text)
{
    if (obj)
        obj->SetDescription(text);
}

// Reads DESCRIBE type name 'text', sets the description on the object if it is found, and reports
// the statement either way. For fields and parameters the member comes first and its owner second:
// FIELD NAME TABLE CUST gives name NAME and subName CUST.
void TIbParser::parseDescribe()
{
    NextToken();
    std::uint8_t type = objtype::None;
    QString name, subName;
    TDbObj* obj = nullptr;
    TObjs* objs = Structure();
    // Expects the name directly after the current token, so a branch must call it while the type
    // word is still current.
    auto takeName = [&]() {
        NextAndExpect(tk::Ident);
        name = TokenText;
    };
    switch (TokenKind) {
    case kw::kDOMAIN:
        type = objtype::Domain;
        takeName();
        obj = Objs ? Objs->FindDomain(name) : nullptr;
        break;
    case kw::kEXCEPTION:
        type = objtype::Exception;
        takeName();
        obj = Objs ? Objs->FindException(name) : nullptr;
        break;
    case kw::kFUNCTION:
        type = objtype::Function;
        takeName();
        obj = Objs ? Objs->FindFunction(name) : nullptr;
        break;
    case kw::kGENERATOR:
        type = objtype::Generator;
        takeName();
        obj = Objs ? Objs->FindGenerator(name) : nullptr;
        break;
    case kw::kINDEX:
        type = objtype::Index;
        takeName();
        obj = Objs ? Objs->FindIndex(name) : nullptr;
        break;
    case kw::kPROCEDURE:
        type = objtype::Procedure;
        takeName();
        obj = Objs ? Objs->FindProcedure(name) : nullptr;
        break;
    case kw::kROLE:
        type = objtype::Role;
        takeName();
        obj = objs ? objs->FindRole(name) : nullptr;
        break;
    case kw::kTABLE:
        type = objtype::Table;
        takeName();
        obj = Objs ? Objs->FindTable(name) : nullptr;
        break;
    case kw::kTRIGGER:
        type = objtype::Trigger;
        takeName();
        obj = Objs ? Objs->FindTrigger(name) : nullptr;
        break;
    case kw::kVIEW:
        type = objtype::View;
        takeName();
        obj = Objs ? Objs->FindView(name) : nullptr;
        break;
    case kw::kPARAMETER:
        type = objtype::Parameter;
        takeName();
        NextAndExpect(kw::kPROCEDURE);
        NextAndExpect(tk::Ident);
        subName = TokenText;
        obj = objs ? objs->FindProcedureParameter(subName, name) : nullptr;
        break;
    default:
        if (IsWord(QStringLiteral("ROLE"))) {
            type = objtype::Role;
            takeName();
            obj = objs ? objs->FindRole(name) : nullptr;
        } else if (IsWord(QStringLiteral("SEQUENCE"))) {
            type = objtype::Generator;
            takeName();
            obj = Objs ? Objs->FindGenerator(name) : nullptr;
        } else if (IsWord(QStringLiteral("FIELD"))) {
            type = objtype::Field;
            takeName();
            NextToken();
            if (TokenKind == kw::kTABLE || TokenKind == kw::kVIEW) {
                // Recorded before the owner's name is read, because that step replaces TokenKind
                // and the choice between table and view would be lost.
                const bool table = TokenKind == kw::kTABLE;
                NextAndExpect(tk::Ident);
                subName = TokenText;
                if (objs)
                    obj = table ? objs->FindTableField(subName, name)
                                : objs->FindViewField(subName, name);
            } else {
                Error(QStringLiteral("Unknown DESCRIBE statement."));
            }
        } else {
            Error(QStringLiteral("Unknown DESCRIBE statement."));
        }
    }
    NextAndExpect(tk::String);
    const QString text = StrValue;
    setDescription(obj, text);
    NextToken();
    // ReportKind has no parameter for the text, so it is left in this member before the report is
    // made.
    DescriptionValue = text;
    ReportKind(TStatementKind::Description, name, type, action::Description, subName);
    ExpectTerminatorAndNext();
}

// Reads the COMMENT ON form of a description. It ends like parseDescribe but differs in its
// grammar: owner and member are joined by a dot with the owner first, IS precedes the text, and
// NULL is allowed in place of a string.
void TIbParser::parseComment()
{
    NextAndExpect(kw::kON);
    NextToken();
    std::uint8_t type = objtype::None;
    QString name, subName;
    TDbObj* obj = nullptr;
    TObjs* objs = Structure();
    auto takeName = [&]() {
        NextAndExpect(tk::Ident);
        name = TokenText;
    };
    // rel.col and proc.param
    auto takeDotted = [&]() {
        // For COLUMN CUST.NAME this gives subName CUST and name NAME, the same assignment that
        // parseDescribe makes from its reversed word order.
        NextAndExpect(tk::Ident);
        subName = TokenText;
        NextAndExpect(tk::Dot);
        NextAndExpect(tk::Ident);
        name = TokenText;
    };
    switch (TokenKind) {
    case kw::kINDEX:
        type = objtype::Index;
        takeName();
        obj = Objs ? Objs->FindIndex(name) : nullptr;
        break;
    case kw::kEXCEPTION:
        type = objtype::Exception;
        takeName();
        obj = Objs ? Objs->FindException(name) : nullptr;
        break;
    case kw::kDOMAIN:
        type = objtype::Domain;
        takeName();
        obj = Objs ? Objs->FindDomain(name) : nullptr;
        break;
    case kw::kEXTERNAL:
        NextAndExpect(kw::kFUNCTION);
        type = objtype::Function;
        takeName();
        obj = Objs ? Objs->FindFunction(name) : nullptr;
        break;
    case kw::kGENERATOR:
        type = objtype::Generator;
        takeName();
        obj = Objs ? Objs->FindGenerator(name) : nullptr;
        break;
    case kw::kTABLE:
        type = objtype::Table;
        takeName();
        obj = Objs ? Objs->FindTable(name) : nullptr;
        break;
    case kw::kPROCEDURE:
        type = objtype::Procedure;
        takeName();
        obj = Objs ? Objs->FindProcedure(name) : nullptr;
        break;
    case kw::kROLE:
        type = objtype::Role;
        takeName();
        obj = objs ? objs->FindRole(name) : nullptr;
        break;
    case kw::kTRIGGER:
        type = objtype::Trigger;
        takeName();
        obj = Objs ? Objs->FindTrigger(name) : nullptr;
        break;
    case kw::kVIEW:
        type = objtype::View;
        takeName();
        obj = Objs ? Objs->FindView(name) : nullptr;
        break;
    case kw::kCOLUMN:
        type = objtype::Field;
        takeDotted();
        if (objs) {
            // The syntax does not say whether the owner is a table or a view, so tables are
            // searched first and views only when that finds nothing.
            obj = objs->FindTableField(subName, name);
            if (!obj)
                obj = objs->FindViewField(subName, name);
        }
        break;
    case kw::kPARAMETER:
        type = objtype::Parameter;
        takeDotted();
        obj = objs ? objs->FindProcedureParameter(subName, name) : nullptr;
        break;
    default:
        if (IsWord(QStringLiteral("ROLE"))) {
            type = objtype::Role;
            takeName();
            obj = objs ? objs->FindRole(name) : nullptr;
        } else if (IsWord(QStringLiteral("SEQUENCE"))) {
            type = objtype::Generator;
            takeName();
            obj = Objs ? Objs->FindGenerator(name) : nullptr;
        } else if (IsWord(QStringLiteral("COLUMN"))) {
            // Same steps as the keyword branch above, for server versions where COLUMN arrives as
            // an identifier. A change to one has to be made in both.
            type = objtype::Field;
            takeDotted();
            if (objs) {
                obj = objs->FindTableField(subName, name);
                if (!obj)
                    obj = objs->FindViewField(subName, name);
            }
        } else {
            Error(QStringLiteral("Unknown Comment-statement"));
        }
    }
    NextAndExpect(kw::kIS);
    NextToken();
    QString text;
    // NULL leaves the text empty, so IS NULL sets an empty description on the object.
    if (TokenKind == tk::String)
        text = StrValue;
    else if (TokenKind != kw::kNULL)
        Error(QStringLiteral("Invalid comment text"));
    NextToken();
    setDescription(obj, text);
    DescriptionValue = text;
    // Kept as a statement so a loaded script runs it like the others.
    ReportKind(TStatementKind::Description, name, type, action::Description, subName);
    ExpectTerminatorAndNext();
}

// Takes over the raw text that follows the current token, working on characters rather than tokens
// so that layout and comments survive in Source. With a null obj the body is passed over without
// being stored. Afterwards the terminator, or the end of the script, is the current token.
void TIbParser::ReadBody(TDbObj* obj, int from)
{
    Q_UNUSED(from);
    // Copies up to the next terminator outside comments and quoted texts.
    const int start = Position - 1;
    while (!AtEnd()) {
        // Quoted text is skipped whole so that a terminator inside it does not end the body. A
        // doubled quote needs no case of its own: in 'it''s' the second quote closes one text and
        // the third opens another at once.
        if (CurChar == QLatin1Char('\'') || CurChar == QLatin1Char('"')) {
            const QChar quote = CurChar;
            // The opening line is remembered because by the time the missing quote is noticed the
            // reader is at the end of the script.
            const int startLine = Line;
            NextChar();
            while (!AtEnd() && CurChar != quote)
                NextChar();
            if (AtEnd())
                Error(QStringLiteral("Unterminated string (from line %1)").arg(startLine));
            NextChar();
            continue;
        }
        if ((CurChar == QLatin1Char('/') && PeekChar() == QLatin1Char('*')) ||
            (CurChar == QLatin1Char('-') && PeekChar() == QLatin1Char('-'))) {
            // Comments are passed over as a unit, so neither a terminator nor a single apostrophe
            // inside one affects the search.
            ReadComment();
            continue;
        }
        // The whole terminator is compared, not just its first character, so a single ! does not
        // end a body when the terminator is !!. With an empty terminator the body runs to the end
        // of the script.
        if (!Terminator.isEmpty() &&
            GetText(Position - 1, counts::asInt(Terminator.size())) == Terminator)
            break;
        NextChar();
    }
    // CurChar sits at offset Position - 1, on the terminator's first character, so the terminator
    // is left out. With start 10 and Position 31 the length is 31 - 1 - 10 = 20, covering offsets
    // 10 to 29.
    if (obj)
        obj->Source = GetText(start, Position - 1 - start).trimmed();
    NextToken();
}

// Reads one value whose first token is current and returns it in text exactly as written, quotes
// included, by copying the source instead of joining tokens. It ends on the token after the value;
// for an unsupported token the text stays empty.
void TIbParser::ReadParenthesizedExpression(TDbObj* obj, QString& text)
{
    Q_UNUSED(obj);
    text.clear();
    const int start = TokenStart;
    // Copies from the first token up to where the reader stands at the time of the call, so
    // calling it again after reading more gives a longer text.
    auto sourceToHere = [&]() { return GetText(start, Position - 1 - start); };
    switch (TokenKind) {
    case tk::Ident:
    case tk::Integer:
    case tk::Float:
    case tk::String:
    case kw::kCURRENT_DATE:
    case kw::kNULL:
    case kw::kUSER:
        text = sourceToHere();
        break;
    case tk::Minus:
    case tk::Plus:
        // The sign and its operand are separate tokens; reading the second before copying keeps
        // them together, so -1 comes back as -1.
        NextToken();
        text = sourceToHere();
        break;
    case kw::kCharsetIntroducer:
        // The introducer belongs to the string behind it, so _WIN1254 'abc' is returned as one
        // value.
        NextAndExpect(tk::String);
        text = sourceToHere();
        break;
    case kw::kCURRENT_TIME:
    case kw::kCURRENT_TIMESTAMP: {
        // Copied before the blanks are skipped, so a value without parentheses gets no trailing
        // blanks. If a non-empty parenthesised part follows, the text is taken again and includes
        // it, as in CURRENT_TIMESTAMP (3).
        text = sourceToHere();
        while (!AtEnd() && IsBlank(CurChar))
            NextChar();
        if (CurChar == QLatin1Char('(')) {
            QString inner;
            ReadParenthesized(inner);
            if (!inner.isEmpty())
                text = sourceToHere();
        }
        break;
    }
    default:
        Error(QStringLiteral("DEFAUT <value> error..."));
        break;
    }
    NextToken();
}

} // namespace comparer
