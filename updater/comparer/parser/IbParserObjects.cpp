// CREATE and ALTER INDEX, CREATE VIEW, CREATE and ALTER PROCEDURE and TRIGGER, DECLARE
// EXTERNAL FUNCTION, CREATE GENERATOR/SEQUENCE, CREATE ROLE, CREATE and ALTER EXCEPTION and
// GRANT.

#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/Objs.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/RolData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/UdfData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/parser/IbKeywordKinds.h"
#include "updater/comparer/parser/IbParser.h"

namespace comparer {

// Reads the statements that define or change objects other than tables and domains, and turns them
// into model objects and reported statements. A new object is built under a unique_ptr, filled
// token by token, reported, and then released to AddObject; a grant is moved to AddGrant instead.
// Names, parameters and types come from the shared readers ParseNameList, ParseColumn and
// ParseDataType, while ReadBody takes source text. The ALTER readers first look for the object in
// the structure, so what they find depends on the statements read before them.
void TIbParser::ParseCreateIndex()
{
    // Entered on the first word of the definition. The modifiers are optional but taken in a fixed
    // order: UNIQUE, then ASC or DESC, then INDEX.
    if (TokenKind != kw::kINDEX && TokenKind != kw::kUNIQUE && TokenKind != kw::kASC &&
        TokenKind != kw::kDESC)
        Error(QStringLiteral("Bad INDEX definition"));
    auto index = std::make_unique<TIdxData>(Objs);
    if (TokenKind == kw::kUNIQUE) {
        index->Unique = true;
        NextToken();
    }
    // Ascending is the default, so ASC is passed without leaving a trace in the object.
    if (TokenKind == kw::kASC)
        NextToken();
    if (TokenKind == kw::kDESC) {
        index->Descending = true;
        NextToken();
    }
    Expect(kw::kINDEX);
    NextAndExpect(tk::Ident);
    index->Name = TokenText;
    NextAndExpect(kw::kON);
    NextAndExpect(tk::Ident);
    index->TableName = TokenText;
    NextToken();
    if (TokenKind == kw::kCOMPUTED) {
        // A computed index has an expression in place of a column list, so no columns are added on
        // this path.
        NextAndExpect(kw::kBY);
        NextToken();
        Expect(tk::LParen);
        // The expression is parsed for what it uses; its text keeps its parentheses.
        ReadBody(index.get(), TokenStart);
    } else {
        QStringList names;
        ParseNameList(names);
        for (const QString& n : names)
            index->AddColumn(n);
    }
    // The message and the report both read the index, so they come before release() empties the
    // unique_ptr.
    DoMessage(QStringLiteral("Index: ") + index->CreateText());
    Report(index->Name, objtype::Index, action::Create);
    AddObject(index.release(), true);
    ExpectTerminatorAndNext();
}

void TIbParser::ParseAlterIndex()
{
    Expect(kw::kINDEX);
    NextAndExpect(tk::Ident);
    const QString name = TokenText;
    // Null without a structure or when the index is not in it. The clause is still checked and the
    // statement still reported; only the change of state is skipped.
    auto* index = Objs ? dynamic_cast<TIdxData*>(Objs->FindIndex(name)) : nullptr;
    NextToken();
    if (TokenKind == kw::kACTIVE) {
        if (index)
            index->Active = true;
    } else if (TokenKind == kw::kINACTIVE) {
        if (index)
            index->Active = false;
    } else {
        Error(QStringLiteral("Must be: ACTIVE/INACTIVE (ALTER INDEX... declaration)"));
    }
    if (index)
        DoMessage(QStringLiteral("Alter index: ") + index->CreateText());
    NextToken();
    // Kept as a statement so a loaded script runs it like the others.
    Report(name, objtype::Index, action::Alter);
    ExpectTerminatorAndNext();
}

// The column list is optional, and without one no columns are added here. Everything after AS is
// left to ReadBody as the view's source.
void TIbParser::ParseCreateView()
{
    Expect(kw::kVIEW);
    NextToken();
    auto view = std::make_unique<TViwData>(Objs);
    view->Name = TokenText;
    ExpectAndNext(tk::Ident);
    if (TokenKind == tk::LParen) {
        QStringList names;
        ParseNameList(names);
        for (const QString& n : names)
            view->AddColumn(n);
    }
    Expect(kw::kAS);
    DoMessage(QStringLiteral("View: ") + view->Name);
    // With -1 the source starts at the reader's position, which is already past AS, so the word
    // itself is not part of the text.
    ReadBody(view.get(), -1);
    Report(view->Name, objtype::View, action::Create);
    ExpectTerminatorAndNext();
    AddObject(view.release(), true);
}

// Shared by CREATE and ALTER. ALTER rewrites the procedure found in the structure in place; if
// there is none, the statement is read into a new procedure, which is added but still reported as
// an Alter.
void TIbParser::ParseProcedure(std::uint8_t operation)
{
    Expect(kw::kPROCEDURE);
    NextAndExpect(tk::Ident);
    const QString name = TokenText;
    std::unique_ptr<TPrcData> created;
    TPrcData* procedure = nullptr;
    std::uint8_t act = action::Create;
    if (operation == ibop::Alter) {
        act = action::Alter;
        procedure = Objs ? Objs->FindProcedure(name) : nullptr;
        if (procedure)
            procedure->Source.clear();
    }
    if (!procedure) {
        created = std::make_unique<TPrcData>(Objs);
        created->Name = name;
        procedure = created.get();
    }
    DoMessage(QStringLiteral("Procedure: ") + name);
    NextToken();
    // ParseParameters appends and numbers by list size, so without this an altered procedure would
    // keep its old parameters in front of the new ones.
    procedure->ClearParams();
    ParseParameters(*procedure);
    ReadBody(procedure, -1);
    Report(name, objtype::Procedure, act);
    // Only a newly built procedure is handed over; one found by ALTER is already in the structure.
    if (created)
        AddObject(created.release(), true);
    ExpectTerminatorAndNext();
}

// Reads the input list and the RETURNS list, both optional, and stops on AS without passing it, so
// that the caller's ReadBody starts right behind that word.
void TIbParser::ParseParameters(TPrcData& procedure)
{
    // Entered on the opening parenthesis and needs at least one parameter. Positions count from 0
    // in each list: (A INTEGER, B INTEGER) RETURNS (C INTEGER) gives A 0, B 1 and C 0.
    auto readList = [&](TFieldList& list) {
        NextAndExpect(tk::Ident);
        for (;;) {
            std::unique_ptr<TFldData> p = ParseColumn(&procedure);
            p->OwnerName = procedure.Name;
            p->OwnerObject = &procedure;
            p->Position = static_cast<int>(list.size());
            list.push_back(std::move(p));
            if (TokenKind != tk::Comma)
                break;
            NextToken();
        }
        ExpectAndNext(tk::RParen);
    };
    if (TokenKind == tk::LParen)
        readList(procedure.InputParams);
    if (TokenKind == kw::kRETURNS) {
        NextAndExpect(tk::LParen);
        readList(procedure.OutputParams);
    }
    Expect(kw::kAS);
}

// CREATE needs the full header, while ALTER may give just some clauses, and those left out keep
// the values of the trigger found. An ALTER of a trigger that the structure lacks builds a new one
// and reports it as a Create.
void TIbParser::ParseTrigger(std::uint8_t operation)
{
    Expect(kw::kTRIGGER);
    NextAndExpect(tk::Ident);
    const QString name = TokenText;
    std::unique_ptr<TTrgData> created;
    TTrgData* trigger = nullptr;
    std::uint8_t act = action::Create;
    if (operation == ibop::Alter) {
        trigger = Objs ? Objs->FindTrigger(name) : nullptr;
        if (trigger)
            act = action::Alter;
    }
    if (!trigger) {
        created = std::make_unique<TTrgData>(Objs);
        trigger = created.get();
    }
    trigger->Name = name;
    NextToken();
    // ALTER reads no FOR clause: an existing trigger keeps the relation it has.
    if (operation == ibop::Create) {
        if (TokenKind == kw::kFOR) {
            NextAndExpect(tk::Ident);
            trigger->SetRelationName(TokenText);
            if (Objs && trigger->Relation)
                AddDependency(trigger, trigger->Relation, QString());
            NextToken();
        } else {
            // A trigger without FOR belongs to the database as a whole, and this name takes the
            // place of a table.
            trigger->SetRelationName(QStringLiteral("DATABASE"));
        }
    }
    if (TokenKind == kw::kACTIVE) {
        trigger->Active = true;
        NextToken();
    } else if (TokenKind == kw::kINACTIVE) {
        trigger->Active = false;
        NextToken();
    }
    // CREATE must name BEFORE or AFTER unless an ON clause makes it a database trigger. For ALTER
    // the timing is optional, so the flag is raised only when one of the two words is really
    // there; otherwise the type and events stay as they were.
    bool timing = operation == ibop::Create;
    if (TokenKind == kw::kON) {
        timing = false;
        NextToken();
        if (IsWord(QStringLiteral("CONNECT"))) {
            trigger->EventText = QStringLiteral("CONNECT");
        } else if (IsWord(QStringLiteral("DISCONNECT"))) {
            trigger->EventText = QStringLiteral("DISCONNECT");
        } else if (IsWord(QStringLiteral("TRANSACTION"))) {
            NextToken();
            if (IsWord(QStringLiteral("START")))
                trigger->EventText = QStringLiteral("TRANSACTION START");
            else if (TokenKind == kw::kCOMMIT)
                trigger->EventText = QStringLiteral("TRANSACTION COMMIT");
            else if (IsWord(QStringLiteral("ROLLBACK")))
                trigger->EventText = QStringLiteral("TRANSACTION ROLLBACK");
            else
                Error(QStringLiteral("Unknown event for database trigger"));
        } else {
            Error(QStringLiteral("Unknown event for database trigger"));
        }
        NextToken();
    } else if (TokenKind == kw::kBEFORE || TokenKind == kw::kAFTER) {
        timing = true;
    }
    if (timing) {
        // The type number starts at 0 for BEFORE and 1 for AFTER, gains one code per event in the
        // order written, and loses 1 at the end. This is the numbering Firebird uses in its system
        // tables.
        trigger->TriggerType = 0;
        if (TokenKind == kw::kBEFORE) {
            trigger->Timing = 1;
        } else if (TokenKind == kw::kAFTER) {
            trigger->Timing = 2;
            trigger->TriggerType = 1;
        } else {
            Error(QStringLiteral("Must be: BEFORE / AFTER"));
        }
        NextToken();
        trigger->Events = 0;
        for (int i = 0;
             TokenKind == kw::kINSERT || TokenKind == kw::kUPDATE || TokenKind == kw::kDELETE;
             ++i) {
            const int code = TokenKind == kw::kINSERT ? 1 : TokenKind == kw::kUPDATE ? 2 : 3;
            // The set of events regardless of order: INSERT is 2, UPDATE 4 and DELETE 8, so INSERT
            // OR DELETE gives 10.
            trigger->Events |= static_cast<std::uint8_t>(1 << code);
            // Each event has two bits above the timing bit, so the shifts are 1, 3 and 5. BEFORE
            // INSERT OR UPDATE gives 0 + 2 + 16 - 1 = 17, and AFTER DELETE gives 1 + 6 - 1 = 6.
            // There are three such slots; a further event word is passed but adds nothing to the
            // number.
            if (i < 3)
                trigger->TriggerType += code << (2 * i + 1);
            NextToken();
            if (TokenKind == kw::kOR)
                NextToken();
        }
        trigger->TriggerType -= 1;
    }
    if (TokenKind == kw::kPOSITION) {
        NextAndExpect(tk::Integer);
        trigger->Position = IntValue;
        NextToken();
    }
    DoMessage(QStringLiteral("Trigger: ") + name);
    // ALTER TRIGGER may change the header alone, for example to INACTIVE; without AS the stored
    // source is left as it is. Starting at TokenStart makes the source begin with the word AS,
    // unlike that of procedures and views.
    if (TokenKind == kw::kAS)
        ReadBody(trigger, TokenStart);
    Report(name, objtype::Trigger, act);
    if (created)
        AddObject(created.release(), true);
    ExpectTerminatorAndNext();
}

void TIbParser::ParseExternalFunction()
{
    // The declaration becomes an external function of the structure, so a comparison can
    // declare, redeclare or drop it like a live one.
    NextAndExpect(tk::Ident);
    const QString name = TokenText;
    auto udf = std::make_unique<TUdfData>(Objs);
    udf->Name = name;
    // Taken before the reader moves on, because TokenKind then describes the next token. A
    // declaration without a name is still reported, but its object is dropped with the unique_ptr.
    const bool named = TokenKind == tk::Ident;
    NextToken();
    // The argument list has no parentheses, so a type word is what tells another argument from the
    // end of the list. RETURNS is not one, so a function without arguments skips the loop.
    auto isTypeWord = [this]() {
        switch (TokenKind) {
        case kw::kBLOB:
        case kw::kCHAR:
        case kw::kCSTRING:
        case kw::kDATE:
        case kw::kDECIMAL:
        case kw::kDOUBLE:
        case kw::kFLOAT:
        case kw::kINTEGER:
        case kw::kNUMERIC:
        case kw::kREAL:
        case kw::kSMALLINT:
        case kw::kTIME:
        case kw::kTIMESTAMP:
        case kw::kVARCHAR:
        case kw::kNCHAR:
        case kw::kBIGINT:
        case kw::kBOOLEAN:
            return true;
        default:
            return false;
        }
    };
    // BY VALUE / BY DESCRIPTOR after an argument's or the result's type.
    auto readMechanism = [this](TFldData& f) {
        // The option loop inside ParseDataType already handles a BY scanned as the keyword. This
        // takes one that is still there afterwards, as when BY was scanned as a plain word.
        if (TokenKind != kw::kBY && !IsWord(QStringLiteral("BY")))
            return;
        NextToken();
        if (IsWord(QStringLiteral("VALUE")))
            f.ByValue = true;
        else if (IsWord(QStringLiteral("DESCRIPTOR")))
            f.ByDescriptor = true;
        NextToken();
    };
    while (isTypeWord()) {
        TFldData* argument = udf->AddArgument();
        ParseDataType(*argument, nullptr);
        readMechanism(*argument);
        if (TokenKind == tk::Comma)
            NextToken();
    }
    ExpectAndNext(kw::kRETURNS);
    // RETURNS PARAMETER 2 stores 2: the result comes back through that argument, so no result type
    // is read.
    if (TokenKind == kw::kPARAMETER) {
        NextAndExpect(tk::Integer);
        udf->ReturnValue->ReturnsParameter = IntValue;
        NextToken();
    } else if (isTypeWord()) {
        ParseDataType(*udf->ReturnValue, nullptr);
        readMechanism(*udf->ReturnValue);
    }
    // Accepted both as a keyword and as a plain word, so it does not depend on how the scanner
    // classified it.
    if (TokenKind == kw::kFREE_IT || IsWord(QStringLiteral("FREE_IT"))) {
        udf->FreeIt = true;
        NextToken();
    }
    ExpectAndNext(kw::kENTRY_POINT);
    Expect(tk::String);
    udf->EntryPoint = StrValue;
    NextToken();
    ExpectAndNext(kw::kMODULE_NAME);
    Expect(tk::String);
    udf->ModuleName = StrValue;
    NextToken();
    DoMessage(QStringLiteral("External function: ") + name);
    Report(name, objtype::Function, action::Create);
    if (named)
        AddObject(udf.release(), true);
    ExpectTerminatorAndNext();
}

// Stops on the token after the name and, unlike the index and view readers, does not take the
// terminator itself.
void TIbParser::ParseCreateGenerator()
{
    NextAndExpect(tk::Ident);
    auto generator = std::make_unique<TGnrData>(Objs);
    generator->Name = TokenText;
    const bool named = TokenKind == tk::Ident;
    NextToken();
    DoMessage(QStringLiteral("Generator: ") + generator->Name);
    Report(generator->Name, objtype::Generator, action::Create);
    if (named) // a generator without a name would only stand in the way
        AddObject(generator.release(), true);
}

// Like the generator reader, leaves the terminator untouched and adds the role only if a name was
// read. ParseGrant later looks for these roles to tell a role from a user.
void TIbParser::ParseCreateRole()
{
    NextAndExpect(tk::Ident);
    auto role = std::make_unique<TRolData>(Objs);
    role->Name = TokenText;
    const bool named = TokenKind == tk::Ident;
    NextToken();
    Report(role->Name, objtype::Role, action::Create);
    if (named)
        AddObject(role.release(), true);
}

// Entered on the exception's name, not on the word before it. An existing exception gets the new
// message in place; null, or an object of another class, leads to a new exception that is added at
// the end.
void TIbParser::ParseException(TDbObj* existing)
{
    Expect(tk::Ident);
    auto* found = dynamic_cast<TExcData*>(existing);
    std::unique_ptr<TExcData> created;
    if (!found) {
        created = std::make_unique<TExcData>(Objs);
        found = created.get();
    }
    found->Name = TokenText;
    NextAndExpect(tk::String);
    found->Message = StrValue;
    NextToken();
    DoMessage(QStringLiteral("Exception: ") + found->Name);
    Report(found->Name, objtype::Exception, action::Create);
    if (created)
        AddObject(created.release(), true);
    ExpectTerminatorAndNext();
}

// Reads two forms, told apart by the first token: a privilege word starts a grant on an object,
// and anything else must be the name of a role being granted.
void TIbParser::ParseGrant()
{
    auto grant = std::make_unique<TGntData>(Objs);
    NextToken();
    auto privilegeBit = [this]() -> std::uint8_t {
        switch (TokenKind) {
        case kw::kINSERT:
            return priv::Insert;
        case kw::kUPDATE:
            return priv::Update;
        case kw::kDELETE:
            return priv::Delete;
        case kw::kSELECT:
            return priv::Select;
        case kw::kEXECUTE:
            return priv::Execute;
        case kw::kREFERENCES:
            return priv::References;
        case kw::kALL:
            return priv::AllTable;
        default:
            return 0;
        }
    };
    TObjs* objs = Structure();
    if (privilegeBit()) {
        // Privileges add up as bits, so SELECT, INSERT sets both. The word PRIVILEGES may follow,
        // as in ALL PRIVILEGES, and carries no bit.
        while (std::uint8_t bit = privilegeBit()) {
            grant->Privileges |= bit;
            NextToken();
            if (TokenKind == kw::kPRIVILEGES)
                NextToken();
            if (TokenKind != tk::Comma)
                break;
            NextToken();
        }
        ExpectAndNext(kw::kON);
        // -1 means that the statement did not say what kind of object follows; the structure is
        // then asked for the name.
        grant->ObjectType = -1;
        if (TokenKind == kw::kTABLE) {
            grant->ObjectType = 0;
            NextToken();
        } else if (TokenKind == kw::kVIEW) {
            grant->ObjectType = 1;
            NextToken();
        } else if (TokenKind == kw::kPROCEDURE) {
            grant->ObjectType = 5;
            NextToken();
        } else if (TokenKind == kw::kTRIGGER) {
            grant->ObjectType = 2;
            NextToken();
        }
        Expect(tk::Ident);
        grant->ObjectName = TokenText;
        // Tables are tried before views, and only objects already read can be found. A SELECT on
        // an RDB$ name counts as a table even when the structure has no such entry. Any other
        // unknown name keeps -1.
        if (grant->ObjectType == -1) {
            if (Objs && Objs->FindTable(grant->ObjectName))
                grant->ObjectType = 0;
            else if (Objs && Objs->FindView(grant->ObjectName))
                grant->ObjectType = 1;
            else if (grant->ObjectName.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive) &&
                     (grant->Privileges & priv::Select))
                grant->ObjectType = 0;
        }
        NextToken();
    } else {
        Expect(tk::Ident);
        if (TokenKind == tk::Ident) {
            grant->ObjectName = TokenText;
            // The role being granted takes the place of the object, with the same code 13 that
            // marks a role as grantee below.
            grant->ObjectType = 13;
            NextToken();
        }
    }
    ExpectAndNext(kw::kTO);
    // GrantClass is set here only when the statement spells out the kind of grantee; a bare name
    // gets just a type.
    grant->GranteeType = -1;
    if (TokenKind == kw::kPROCEDURE || TokenKind == kw::kTRIGGER || TokenKind == kw::kVIEW) {
        grant->GranteeType = TokenKind == kw::kPROCEDURE ? 5 : TokenKind == kw::kTRIGGER ? 2 : 1;
        grant->GrantClass = coObjGrant;
        NextToken();
    } else if (TokenKind == kw::kUSER) {
        grant->GranteeType = 8;
        grant->GrantClass = coUserGrant;
        NextToken();
    }
    Expect(tk::Ident);
    grant->Grantee = TokenText;
    // A bare name is a role only if the structure already holds a role of that name; otherwise it
    // is taken as a user. The result therefore depends on CREATE ROLE coming before the grant.
    if (grant->GranteeType == -1)
        grant->GranteeType = objs && objs->FindRole(grant->Grantee) ? 13 : 8;
    NextToken();
    if (TokenKind == kw::kWITH) {
        // WITH GRANT OPTION and WITH ADMIN OPTION are stored alike.
        grant->GrantOption = 1;
        NextToken();
        if (TokenKind != kw::kGRANT && TokenKind != kw::kADMIN)
            Error(QStringLiteral("Must be: with GRANT/ADMIN option"));
        NextAndExpect(kw::kOPTION);
        NextToken();
    }
    // Kept as a statement so a loaded script runs it like the others.
    Report(grant->ObjectName, objtype::Grant, action::Create);
    ExpectTerminatorAndNext();
    DoMessage(QStringLiteral("Grant: ") + grant->CreateText());
    // The statement has been reported by now, so a grant on an IBE$ object stays among the
    // statements and is only kept out of the structure.
    if (IgnoreIBEObjects() &&
        grant->ObjectName.startsWith(QLatin1String("IBE$"), Qt::CaseInsensitive))
        return;
    if (Objs)
        Objs->AddGrant(std::move(grant));
}

} // namespace comparer
