// CREATE TABLE, ALTER TABLE and CREATE DOMAIN, and the readers they share: columns, data
// types, column and domain options, default values and constraint clauses.

#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/Objs.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/parser/IbKeywordKinds.h"
#include "updater/comparer/parser/IbParser.h"

#include <exception>

namespace comparer {

namespace {
// Reads table and domain definitions into model objects, and supplies the column, type, option and
// constraint readers that procedure parameters and external functions also draw on. Table items go
// to ParseColumn or ParseConstraint; ParseColumn calls ParseDataType, which normally ends in
// ParseFieldOptions, and that calls ParseConstraint again for constraints written on a column.
// During a CREATE TABLE, m_inCreateTable and m_tableConstraints tell ParseConstraint not to report
// its clauses and to note what it added. The helper here matches the IBE$ prefix in any letter
// case, and its callers combine it with IgnoreIBEObjects.
bool startsWithIBE(const QString& name)
{
    return name.startsWith(QLatin1String("IBE$"), Qt::CaseInsensitive);
}
} // namespace

// The table stays in a local unique_ptr until the closing clauses are read, while its constraints
// join the structure one by one. That is why the readers get the table as a pointer and do not
// look it up by name.
void TIbParser::ParseCreateTable(bool globalTemporary)
{
    Expect(kw::kTABLE);
    NextAndExpect(tk::Ident);
    auto table = std::make_unique<TTblData>(Objs);
    table->Name = TokenText;
    table->GlobalTemporary = globalTemporary;
    DoMessage(QStringLiteral("Table: ") + table->Name);
    NextToken();
    if (TokenKind == kw::kEXTERNAL) {
        NextToken();
        if (TokenKind == kw::kFILE)
            NextToken();
        Expect(tk::String);
        table->ExternalFile = StrValue;
        NextToken();
    }
    // Constraints made here go to the structure at once; they are taken out again when the
    // table itself is not kept.
    m_tableConstraints.clear();
    // From here until the flag is cleared, ParseConstraint leaves reporting to this method and
    // records each constraint it adds.
    m_inCreateTable = true;
    m_tableInCreation = table.get();
    ExpectAndNext(tk::LParen);
    for (;;) {
        if (TokenKind == tk::Ident || TokenKind == tk::String) {
            std::unique_ptr<TFldData> column = ParseColumn(table.get());
            // Taken before the push, so the first column gets position 0.
            column->Position = static_cast<int>(table->Fields.size());
            // The raw pointer stays usable after the unique_ptr has moved into Fields, because the
            // column object itself does not move.
            TFldData* col = column.get();
            table->Fields.push_back(std::move(column));
            if (!col->DomainName.isEmpty() && Objs)
                AddDependency(col, Objs->FindDomain(col->DomainName), QString());
        } else if (TokenKind == kw::kPRIMARY || TokenKind == kw::kUNIQUE ||
                   TokenKind == kw::kFOREIGN || TokenKind == kw::kCHECK) {
            // Table-level clauses are read as ALTER TABLE ... ADD reads them, so every form
            // the server takes there (CHECK, rules, USING) is taken here too.
            ParseConstraint(nullptr, nullptr, table.get(), table->Name);
        } else if (TokenKind == kw::kCONSTRAINT) {
            ParseNamedConstraint(nullptr, table.get(), table->Name);
        } else {
            // Anything that is neither a column nor a constraint ends the list, and the check for
            // the closing parenthesis below decides whether that was right.
            break;
        }
        if (TokenKind != tk::Comma)
            break;
        NextToken();
    }
    m_inCreateTable = false;
    // Cleared before the table is released or destroyed, so the member does not outlive the object
    // it points to.
    m_tableInCreation = nullptr;
    ExpectAndNext(tk::RParen);
    // ON COMMIT DELETE ROWS stores 1 and ON COMMIT PRESERVE ROWS stores 2; without the clause the
    // field keeps its initial value.
    if (TokenKind == kw::kON) {
        NextAndExpect(kw::kCOMMIT);
        NextToken();
        if (TokenKind == kw::kDELETE)
            table->OnCommitAction = 1;
        else if (TokenKind == kw::kPRESERVE)
            table->OnCommitAction = 2;
        else
            Error(QStringLiteral("Must be: DELETE ROWS / PRESERVE ROWS."));
        NextAndExpect(kw::kROWS);
        NextToken();
    }
    // Reported before the IBE$ test, so the statement itself is kept even when the table is not.
    Report(table->Name, objtype::Table, action::Create);
    if (IgnoreIBEObjects() && startsWithIBE(table->Name)) {
        // Nothing made for the table stays: its constraints and every record pointing at it.
        for (TCtrData* c : m_tableConstraints)
            if (Objs)
                Objs->FreeObject(c);
        // These fields are still owned by the local table and are destroyed with it on return, so
        // the records that other objects hold about them are removed while both ends exist.
        for (const auto& f : table->Fields)
            ReleaseRecords(f.get());
        ReleaseRecords(table.get());
    } else {
        AddObject(table.release(), true);
    }
    ExpectTerminatorAndNext();
}

// A dependency is stored twice: if a key depends on a table, the key's DependsOn names the table
// and the table's UsedBy names the key. Call this before destroying an object that may have such
// records, or the partner keeps a pointer to it.
void TIbParser::ReleaseRecords(TDbObj* obj)
{
    // Drops the records of both sides of each dependency the object takes part in.
    auto dropFrom = [obj](TDependList& list) {
        // erase returns the element after the removed one, so the iterator is advanced only when
        // nothing was erased.
        for (auto it = list.begin(); it != list.end();)
            it = (*it)->LinkedObject == obj ? list.erase(it) : it + 1;
    };
    for (const auto& r : obj->DependsOn)
        if (r->LinkedObject)
            dropFrom(r->LinkedObject->UsedBy);
    for (const auto& r : obj->UsedBy)
        if (r->LinkedObject)
            dropFrom(r->LinkedObject->DependsOn);
    // Cleared last, because these lists are what leads to the partners handled above.
    obj->DependsOn.clear();
    obj->UsedBy.clear();
}

// Works without a structure or with an unknown table: the clauses are still read and reported
// under tableName, and a new column is discarded when there is no table to hold it.
void TIbParser::ParseAlterTable()
{
    Expect(kw::kTABLE);
    NextAndExpect(tk::Ident);
    const QString tableName = TokenText;
    TTblData* table = Objs ? Objs->FindTable(tableName) : nullptr;
    for (;;) {
        // Steps over TABLE's name on the first pass and over the comma between clauses on later
        // ones, so each branch must stop on the token after its clause.
        NextToken();
        if (TokenKind == kw::kADD) {
            NextToken();
            if (TokenKind == tk::Ident) {
                std::unique_ptr<TFldData> column = ParseColumn(table);
                // ParseColumn sets no owner when the table is null, so the name is filled in here
                // for both cases.
                column->OwnerName = tableName;
                // Copied because the column may be moved into the table before the report needs
                // its name.
                const QString name = column->Name;
                if (table) {
                    column->Position = static_cast<int>(table->Fields.size());
                    table->Fields.push_back(std::move(column));
                }
                Report(name, objtype::Field, action::Create, tableName);
                Expect(tk::Terminator);
            } else if (TokenKind == kw::kPRIMARY || TokenKind == kw::kUNIQUE ||
                       TokenKind == kw::kFOREIGN || TokenKind == kw::kCHECK) {
                ParseConstraint(nullptr, nullptr, table, tableName);
            } else if (TokenKind == kw::kCONSTRAINT) {
                ParseNamedConstraint(nullptr, table, tableName);
            }
        } else if (TokenKind == kw::kALTER) {
            NextToken();
            if (!IsWord(QStringLiteral("COLUMN")))
                Expect(kw::kCOLUMN);
            NextAndExpect(tk::Ident);
            const QString column = TokenText;
            // What follows the column's name is skipped, not interpreted; the change is kept as a
            // reported statement.
            while (!AtStatementEnd())
                NextToken();
            Report(column, objtype::Field, action::Alter, tableName);
            Expect(tk::Terminator);
        } else if (TokenKind == kw::kDROP) {
            NextToken();
            if (TokenKind == tk::Ident) {
                const QString column = TokenText;
                NextToken();
                Report(column, objtype::Field, action::Drop, tableName);
                Expect(tk::Terminator);
            } else if (TokenKind == kw::kCONSTRAINT) {
                NextAndExpect(tk::Ident);
                const QString name = TokenText;
                NextToken();
                Report(name, 14, action::Drop, tableName);
                Expect(tk::Terminator);
            } else {
                Error(QStringLiteral("Unknown ALTER TABLE <table-name> DROP statement"));
            }
        } else {
            Error(QStringLiteral("Unknown symbol"));
        }
        // The end of the text closes the statement just as the terminator does. On anything else
        // the loop goes round and looks for another clause.
        if (AtStatementEnd()) {
            NextToken();
            return;
        }
    }
}

// Entered on the word before the name. The domain's type and options are stored in its Field, by
// the same reader that columns use.
void TIbParser::ParseCreateDomain()
{
    NextAndExpect(tk::Ident);
    auto domain = std::make_unique<TDmnData>(Objs);
    domain->Rename(TokenText);
    NextToken();
    if (TokenKind == kw::kAS)
        NextToken();
    try {
        // The domain pointer does more than name a target: being non-null, it makes
        // ParseFieldOptions keep a CHECK as text in the field and not build a constraint object.
        ParseDataType(*domain->Field, domain.get());
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    DoMessage(QStringLiteral("Domain: ") + domain->Name);
    Report(domain->Name, objtype::Domain, action::Create);
    AddObject(domain.release(), true);
    ExpectTerminatorAndNext();
}

// Reads one name with its type and options, for table columns and, with the procedure as owner,
// for parameters. The caller sets the position and stores the result.
std::unique_ptr<TFldData> TIbParser::ParseColumn(TDbObj* table)
{
    Expect(tk::Ident);
    auto column = std::make_unique<TFldData>(Objs);
    // For a string token the name is the string's value, not the token text.
    column->Name = TokenKind == tk::String ? StrValue : TokenText;
    // The owner must be known before the type is read: a constraint written on the column takes
    // its table name from OwnerName.
    if (table) {
        column->OwnerName = table->Name;
        column->OwnerObject = table;
    }
    NextToken();
    ParseDataType(*column, nullptr);
    return column;
}

// Entered on the token after OF. For a domain the type reader is called again and takes the name
// as a domain reference, so TYPE OF D gives TypeOf set and DomainName D.
void TIbParser::parseTypeOf(TFldData& field, TDmnData* domain)
{
    field.TypeOf = true;
    if (TokenKind != kw::kCOLUMN && !IsWord(QStringLiteral("COLUMN"))) {
        ParseDataType(field, domain);
        return;
    }
    // TYPE OF COLUMN <table>.<column>, as a variable or parameter takes a column's type.
    NextAndExpect(tk::Ident);
    field.TypeOfRelation = TokenText;
    NextAndExpect(tk::Dot);
    NextAndExpect(tk::Ident);
    field.TypeOfColumn = TokenText;
    NextToken();
    if (TokenKind == kw::kCOLLATE) {
        NextAndExpect(tk::Ident);
        field.CollationName = TokenText;
        NextToken();
    }
}

void TIbParser::ParseDataType(TFldData& field, TDmnData* domain)
{
    // For this server version type words can arrive as plain identifiers. They are turned back
    // into the keyword kinds the switch below tests, with aliases mapped to one word, such as
    // CHARACTER to CHAR. A word that ResWords does not hold stays an identifier and is read as a
    // domain name.
    if (ServerVersion == st_Yaffil_1x && TokenKind == tk::Ident) {
        static const char* const typeWords[][2] = {{"BIGINT", "BIGINT"},
                                                   {"REAL", "REAL"},
                                                   {"FLOAT", "FLOAT"},
                                                   {"NUMERIC", "NUMERIC"},
                                                   {"NUM", "NUMERIC"},
                                                   {"DECIMAL", "DECIMAL"},
                                                   {"DEC", "DEC"},
                                                   {"BLOB", "BLOB"},
                                                   {"CHAR", "CHAR"},
                                                   {"CHARACTER", "CHAR"},
                                                   {"INT", "INT"},
                                                   {"INTEGER", "INTEGER"},
                                                   {"SMALLINT", "SMALLINT"},
                                                   {"CSTRING", "CSTRING"},
                                                   {"TIME", "TIME"},
                                                   {"DATE", "DATE"},
                                                   {"TIMESTAMP", "TIMESTAMP"},
                                                   {"NCHAR", "NCHAR"}};
        for (const auto& w : typeWords)
            if (IsWord(QLatin1String(w[0]))) {
                const int idx = ResWords.IndexOf(QLatin1String(w[1]));
                if (idx >= 0)
                    TokenKind = ResWords.KindAt(idx);
                break;
            }
    }
    // Most types leave the switch with break and share the tail below: array bounds, character
    // set, identity and options. A token that starts no type is left in place for that tail.
    switch (TokenKind) {
    case kw::kINTEGER:
        field.DataType = dt::Integer;
        NextToken();
        break;
    case kw::kSMALLINT:
        field.DataType = dt::SmallInt;
        NextToken();
        break;
    case kw::kBIGINT:
        field.DataType = dt::BigInt;
        NextToken();
        break;
    case kw::kBOOLEAN:
        field.DataType = dt::Boolean;
        NextToken();
        break;
    case kw::kFLOAT:
        field.DataType = dt::Float;
        NextToken();
        break;
    case kw::kREAL:
        field.DataType = dt::Real;
        NextToken();
        break;
    case kw::kDOUBLE:
        field.DataType = dt::Double;
        NextAndExpect(kw::kPRECISION);
        NextToken();
        break;
    case kw::kDATE:
        field.DataType = dt::Date;
        NextToken();
        break;
    case kw::kTIME:
        field.DataType = dt::Time;
        NextToken();
        break;
    case kw::kTIMESTAMP:
        field.DataType = dt::TimeStamp;
        NextToken();
        break;
    case kw::kVARCHAR:
        field.DataType = dt::VarChar;
        NextToken();
        ParseLength(field);
        break;
    case kw::kCHAR:
        field.DataType = dt::Char;
        NextToken();
        // CHAR VARYING is another spelling of VARCHAR.
        if (TokenKind == kw::kVARYING) {
            field.DataType = dt::VarChar;
            NextToken();
        }
        ParseLength(field);
        break;
    case kw::kNCHAR:
        field.DataType = dt::Char;
        // NCHAR is CHAR with a fixed character set. The comparison with DBCharSet below runs only
        // for a written CHARACTER SET clause, so this name stays even if it equals the database's
        // own.
        field.CharSetName = QStringLiteral("ISO8859_1");
        NextToken();
        if (TokenKind == kw::kVARYING) {
            field.DataType = dt::VarChar;
            NextToken();
        }
        ParseLength(field);
        break;
    case kw::kCSTRING:
        field.DataType = dt::CString;
        NextToken();
        ParseLength(field);
        break;
    case kw::kNUMERIC:
        field.DataType = dt::Numeric;
        // ParseSize is called while the reader is still on the type word, whereas ParseLength
        // expects to be on the token after it.
        ParseSize(field);
        break;
    case kw::kDECIMAL:
        field.DataType = dt::Decimal;
        ParseSize(field);
        break;
    case kw::kBLOB:
        parseBlob(field);
        break;
    case kw::kCOMPUTED:
        NextToken();
        if (TokenKind == kw::kBY)
            NextToken();
        Expect(tk::LParen);
        // The column's type is not written in this form, so DataType is not set here. Starting at
        // the parenthesis keeps it in the stored source.
        ReadBody(&field, TokenStart);
        break;
    case kw::kTYPE:
        NextAndExpect(kw::kOF);
        NextToken();
        parseTypeOf(field, domain);
        // Returns rather than breaks, because the nested ParseDataType call for a domain has
        // already read the bounds and options that follow.
        return;
    case tk::Ident:
    case tk::String:
        if (IsWord(QStringLiteral("BOOLEAN"))) {
            // BOOLEAN is a type also where the server version takes it as a name.
            field.DataType = dt::Boolean;
            NextToken();
            break;
        }
        // TYPE may also be scanned as a plain word. It has to be tested before the domain case,
        // which would take it for the name of a domain.
        if (IsWord(QStringLiteral("TYPE"))) {
            NextAndExpect(kw::kOF);
            NextToken();
            parseTypeOf(field, domain);
            return;
        }
        field.DataType = dt::DomainRef;
        field.DomainName = TokenKind == tk::String ? StrValue : TokenText;
        NextToken();
        break;
    default:
        break;
    }
    ParseArrayBounds(field);
    // After a type this token is the word CHARACTER of CHARACTER SET, which shares its kind with
    // CHAR.
    if (TokenKind == kw::kCHAR) {
        NextAndExpect(kw::kSET);
        NextAndExpect(tk::Ident);
        field.CharSetName = TokenText;
        // A set equal to the database default is dropped, so a column that spells it out matches
        // one that leaves it out. With DBCharSet UTF8, CHARACTER SET utf8 stores an empty name.
        if (field.CharSetName.toUpper() == DBCharSet.toUpper())
            field.CharSetName.clear();
        NextToken();
    }
    if (IsWord(QStringLiteral("GENERATED"))) {
        // Firebird 3: GENERATED BY DEFAULT AS IDENTITY [(START WITH n)]
        NextAndExpect(kw::kBY);
        NextAndExpect(kw::kDEFAULT);
        NextAndExpect(kw::kAS);
        NextToken();
        ExpectWord(QStringLiteral("IDENTITY"));
        NextToken();
        field.Identity = true;
        if (TokenKind == tk::LParen) {
            // The start value is skipped, not stored. The test for the statement's end stops the
            // loop when the closing parenthesis is absent.
            while (TokenKind != tk::RParen && !AtStatementEnd())
                NextToken();
            ExpectAndNext(tk::RParen);
        }
    }
    ParseFieldOptions(field, domain != nullptr);
}

void TIbParser::parseBlob(TFldData& field)
{
    field.DataType = dt::Blob;
    // Firebird's default segment size, kept unless one of the forms below gives another.
    field.SegmentLength = 80;
    NextToken();
    if (TokenKind == kw::kSUB_TYPE) {
        NextToken();
        if (IsWord(QStringLiteral("BINARY"))) {
            field.SubType = 0;
        } else if (IsWord(QStringLiteral("TEXT"))) {
            field.SubType = 1;
        } else if (IsWord(QStringLiteral("BLR"))) {
            field.SubType = 2;
        } else {
            // The sign is a token of its own, so it is read first and applied to the number:
            // SUB_TYPE -5 gives sign -1 and value 5, stored as -5.
            int sign = 1;
            if (TokenKind == tk::Minus || TokenKind == tk::Plus) {
                sign = TokenKind == tk::Minus ? -1 : 1;
                NextToken();
            }
            if (TokenKind == tk::Integer)
                field.SubType = sign * IntValue;
            else
                Error(QStringLiteral("Unknown blob-subtype."));
        }
        NextToken();
    }
    if (TokenKind == kw::kSEGMENT) {
        NextAndExpect(kw::kSIZE);
        NextAndExpect(tk::Integer);
        field.SegmentLength = IntValue;
        NextToken();
    }
    // The short form gives the segment size first and the subtype second, so BLOB(100, 1) means
    // size 100 and subtype 1. With one number the subtype is not changed.
    if (TokenKind == tk::LParen) {
        NextAndExpect(tk::Integer);
        field.SegmentLength = IntValue;
        NextToken();
        if (TokenKind == tk::Comma) {
            NextToken();
            Expect(tk::Integer);
            field.SubType = IntValue;
            NextToken();
        }
        ExpectAndNext(tk::RParen);
    }
}

void TIbParser::ParseLength(TFldData& field)
{
    // A character type without a length holds one character, so CHAR is read like CHAR(1).
    // VARCHAR(20) sets both fields to 20.
    field.FieldLength = 1;
    field.CharLength = 1;
    if (TokenKind != tk::LParen)
        return;
    NextAndExpect(tk::Integer);
    field.FieldLength = IntValue;
    field.CharLength = IntValue;
    NextAndExpect(tk::RParen);
    NextToken();
}

// Each dimension becomes a pair. [1:3, 5] gives (1, 3) and (5, 0): a single number goes into
// first, and second stays 0.
void TIbParser::ParseArrayBounds(TFldData& field)
{
    if (TokenKind != tk::LBracket)
        return;
    field.Dimensions.clear();
    for (;;) {
        NextToken();
        field.Dimensions.emplace_back(0, 0);
        Expect(tk::Integer);
        field.Dimensions.back().first = IntValue;
        NextToken();
        if (TokenKind == tk::Colon) {
            NextAndExpect(tk::Integer);
            field.Dimensions.back().second = IntValue;
            NextToken();
        }
        if (TokenKind != tk::Comma)
            break;
    }
    ExpectAndNext(tk::RBracket);
}

// Options may come in any order. The tests in the loop are not exclusive, so one pass can take a
// DEFAULT, a NOT NULL and a COLLATE in a row, and further passes pick up what was written in
// another order.
void TIbParser::ParseFieldOptions(TFldData& field, bool isDomain)
{
    auto isOption = [this]() {
        switch (TokenKind) {
        case tk::Equal:
        case kw::kBY:
        case kw::kCHECK:
        case kw::kCOLLATE:
        case kw::kCONSTRAINT:
        case kw::kDEFAULT:
        case kw::kFOREIGN:
        case kw::kNOT:
        case kw::kNULL:
        case kw::kPRIMARY:
        case kw::kUNIQUE:
            return true;
        default:
            return false;
        }
    };
    while (isOption()) {
        // Remembered so that the end of the pass can tell whether anything was read.
        const int before = TokenStart;
        if (TokenKind == kw::kDEFAULT || TokenKind == tk::Equal) {
            NextToken();
            QString text;
            ReadParenthesizedExpression(&field, text);
            field.DefaultSource = text;
            // A default that only repeats the domain's is dropped: with domain D DEFAULT 0, a
            // column D DEFAULT 0 keeps no default of its own. DefaultSource has to be set first,
            // since DefaultText is compared on both sides. The domain must already be in the
            // structure.
            if (!field.DomainName.isEmpty() && Objs)
                if (const TDmnData* d = Objs->FindDomain(field.DomainName))
                    if (!field.DefaultText().isEmpty() &&
                        field.DefaultText() == d->Field->DefaultText())
                        field.DefaultSource.clear();
        }
        if (TokenKind == kw::kNOT) {
            NextAndExpect(kw::kNULL);
            field.Nullable = false;
            NextToken();
        }
        // An explicit NULL is passed over and does not touch Nullable.
        if (TokenKind == kw::kNULL)
            NextToken();
        if (TokenKind == kw::kCOLLATE) {
            NextAndExpect(tk::Ident);
            if (TokenKind == tk::Ident) {
                field.CollationName = TokenText;
                NextToken();
            }
        }
        // This form belongs to the arguments and results of external functions, which are read
        // through ParseDataType as well.
        if (TokenKind == kw::kBY) {
            NextToken();
            if (TokenKind == kw::kDESCRIPTOR || IsWord(QStringLiteral("DESCRIPTOR"))) {
                field.ByDescriptor = true;
                NextToken();
            } else if (TokenKind == kw::kVALUE) {
                field.ByValue = true;
                NextToken();
            } else {
                Error(QStringLiteral("Must be: BY DESCRIPTOR / BY VALUE"));
            }
        }
        if (TokenKind == kw::kCONSTRAINT) {
            // In a domain the word must be followed by CHECK, which the next pass then reads as
            // the domain's condition.
            if (isDomain) {
                NextAndExpect(kw::kCHECK);
                continue;
            }
            // No table is passed for a constraint on a column; ParseConstraint takes both the
            // column and the table name from the field.
            ParseNamedConstraint(&field, nullptr, QString());
            continue;
        }
        if (TokenKind == kw::kFOREIGN || TokenKind == kw::kPRIMARY || TokenKind == kw::kUNIQUE) {
            ParseConstraint(nullptr, &field, nullptr, QString());
            continue;
        }
        if (TokenKind == kw::kCHECK) {
            // A domain keeps its condition as text in the field, while on a column CHECK becomes a
            // constraint object of its own.
            if (isDomain) {
                // The condition is copied as written, parentheses included.
                ReadParenthesized(field.CheckSource);
                NextToken();
            } else {
                ParseConstraint(nullptr, &field, nullptr, QString());
            }
            continue;
        }
        // Without this test, an option that no branch can read would keep the loop running on the
        // same token.
        if (TokenStart == before && isOption())
            break; // nothing could be read: the option is malformed
    }
}

void TIbParser::ParseNamedConstraint(TFldData* column, TTblData* table, const QString& tableName)
{
    Expect(kw::kCONSTRAINT);
    auto c = std::make_unique<TCtrData>(Objs);
    NextAndExpect(tk::Ident);
    c->Name = TokenText;
    NextToken();
    // Ownership passes to ParseConstraint through the raw pointer. It is released only here, so an
    // exception while the name is read still frees the object.
    TCtrData* raw = c.release();
    ParseConstraint(raw, column, table, tableName);
}

// Reads one constraint clause, starting on its first keyword, and adds the result to the
// structure. It owns the constraint passed in, or creates an unnamed one for null, so a given
// pointer must not be used after the call: the object may have been destroyed.
void TIbParser::ParseConstraint(TCtrData* constraint, TFldData* column, TTblData* table,
                                const QString& tableName)
{
    std::unique_ptr<TCtrData> owned(constraint ? constraint : new TCtrData(Objs));
    TCtrData& c = *owned;
    if (table)
        c.TableName = table->Name;
    else if (!tableName.isEmpty())
        c.TableName = tableName;
    // A constraint on a column covers that column alone, and the table name comes from its owner,
    // replacing whatever was set above.
    if (column) {
        c.Columns << column->Name;
        c.TableName = column->OwnerName;
    }
    std::uint8_t objectType = 0;
    bool duplicateKey = false;
    switch (TokenKind) {
    case kw::kCHECK:
        c.ConstraintType = ctr::Check;
        if (table)
            c.TableName = table->Name;
        // The blanks between CHECK and its condition are kept apart in CheckGap, so the source
        // that ReadBody takes starts with the condition and the spacing is not lost.
        while (IsBlank(CurChar)) {
            c.CheckGap += CurChar;
            NextChar();
        }
        ReadBody(&c, -1);
        DoMessage(QStringLiteral("Check: ") + c.CreateText());
        objectType = objtype::Check;
        break;
    case kw::kFOREIGN:
        if (table)
            c.TableName = table->Name;
        ParseForeignKey(table, c);
        // Only a warning: unlike a second primary key, this does not set duplicateKey, so the
        // constraint goes on to AddObject.
        if (Objs && Objs->List(TObjListKind::Constraints).Find(c.ListKey())) {
            Warning(QStringLiteral("Duplicate Foreign Key:"));
            Warning(c.CreateText());
            Warning(QString());
        }
        DoMessage(QStringLiteral("Foreign key 2: ") + c.CreateText());
        objectType = objtype::ForeignKey;
        break;
    case kw::kPRIMARY:
        c.ConstraintType = ctr::PrimaryKey;
        NextAndExpect(kw::kKEY);
        NextToken();
        // A key written on a column has no list; its column was entered above.
        if (TokenKind == tk::LParen)
            ParseNameList(c.Columns);
        if (table)
            c.TableName = table->Name;
        if (TokenKind == kw::kUSING || IsWord(QStringLiteral("USING")))
            ParseUsingIndex(c);
        if (Objs) {
            for (const auto& e : Objs->List(TObjListKind::Constraints).Entries()) {
                auto* other = dynamic_cast<TCtrData*>(e.Obj);
                // The second test looks at the constraint being read. Once the type has been
                // changed below it fails for the remaining entries, so the warnings appear once.
                if (!other || other->ConstraintType != ctr::PrimaryKey ||
                    c.ConstraintType != ctr::PrimaryKey || other->TableName != c.TableName)
                    continue;
                Warning(QStringLiteral("Duplicate Primary Key, Table: ") + QuoteIdent(c.TableName) +
                        QStringLiteral(" (convert to Unique)"));
                Warning(other->CreateText());
                Warning(c.CreateText());
                c.ConstraintType = ctr::Unique;
                Warning(c.CreateText());
                Warning(QString());
                duplicateKey = true;
            }
        }
        DoMessage(QStringLiteral("Primary key: ") + c.CreateText());
        objectType = objtype::PrimaryKey;
        break;
    case kw::kUNIQUE:
        c.ConstraintType = ctr::Unique;
        if (table)
            c.TableName = table->Name;
        NextToken();
        if (TokenKind == tk::LParen)
            ParseNameList(c.Columns);
        if (TokenKind == kw::kUSING || IsWord(QStringLiteral("USING")))
            ParseUsingIndex(c);
        DoMessage(QStringLiteral("Unique: ") + c.CreateText());
        objectType = objtype::Unique;
        break;
    default:
        break;
    }
    // Foreign keys are linked in ParseForeignKey, so only the two other kinds of key are tied to
    // their table here.
    if (table && (c.ConstraintType == ctr::PrimaryKey || c.ConstraintType == ctr::Unique))
        AddDependency(&c, table, QString());
    // A clause of a CREATE TABLE or of a column is reported with its table or column.
    if (!column && objectType && !m_inCreateTable)
        Report(c.Name, objectType, action::Create);
    if (duplicateKey ||
        (IgnoreIBEObjects() && (startsWithIBE(c.Name) || startsWithIBE(c.TableName)))) {
        // The links made above must go before owned destroys the constraint on return, or the
        // table would keep records of it.
        ReleaseRecords(&c);
        return;
    }
    // Non-owning pointers, kept so that ParseCreateTable can free these constraints if it gives up
    // the table.
    if (m_inCreateTable)
        m_tableConstraints.push_back(&c);
    AddObject(owned.release(), true);
}

// Reads the clause from FOREIGN to the optional index, and links the constraint to both its own
// table and the referenced one.
void TIbParser::ParseForeignKey(TTblData* table, TCtrData& constraint)
{
    constraint.ConstraintType = ctr::ForeignKey;
    NextAndExpect(kw::kKEY);
    NextToken();
    ParseNameList(constraint.Columns);
    ExpectAndNext(kw::kREFERENCES);
    constraint.RefTableName = TokenText;
    // Null if the referenced table comes later in the script or is the one still being created,
    // since that one is not in the structure yet. RefTableName keeps the name in either case.
    TTblData* ref = Objs ? Objs->FindTable(constraint.RefTableName) : nullptr;
    ExpectAndNext(tk::Ident);
    // The referenced columns may be left out, in which case SQL means the primary key of the
    // referenced table and RefColumns stays empty.
    if (TokenKind == tk::LParen)
        ParseNameList(constraint.RefColumns);
    AddDependency(&constraint, table, QString());
    AddDependency(&constraint, ref, QString());
    while (TokenKind == kw::kON) {
        NextToken();
        const bool update = TokenKind == kw::kUPDATE;
        if (TokenKind != kw::kUPDATE && TokenKind != kw::kDELETE)
            Error(QStringLiteral("Missing: UPDATE/DELETE"));
        NextToken();
        // NO ACTION is stored as 0, CASCADE as 2, SET DEFAULT as 3 and SET NULL as 4. ON DELETE
        // CASCADE ON UPDATE SET NULL thus gives DeleteRule 2 and UpdateRule 4, in whichever order
        // the two are written.
        std::uint8_t rule = 0;
        bool ok = true;
        if (TokenKind == kw::kNO) {
            NextToken();
            if (TokenKind != kw::kACTION && !IsWord(QStringLiteral("ACTION")))
                Error(QStringLiteral("Must be: ACTION"));
            NextToken();
        } else if (TokenKind == kw::kCASCADE || IsWord(QStringLiteral("CASCADE"))) {
            NextToken();
            rule = 2;
        } else if (TokenKind == kw::kSET) {
            NextToken();
            if (TokenKind == kw::kDEFAULT)
                rule = 3;
            else if (TokenKind == kw::kNULL)
                rule = 4;
            else
                Error(QStringLiteral("Missing: DEFAULT/NULL"));
            NextToken();
        } else {
            Error(QStringLiteral("Unknown action into UPDATE/DELETE rule."));
            ok = false;
        }
        if (update)
            constraint.UpdateRule = rule;
        else
            constraint.DeleteRule = rule;
        if (!ok && TokenKind != kw::kON)
            break;
    }
    if (TokenKind == kw::kUSING || IsWord(QStringLiteral("USING")))
        ParseUsingIndex(constraint);
    DoMessage(QStringLiteral("Foreign key 1: ") + constraint.CreateText());
}

// Entered on USING. USING DESC INDEX IX_A sets IndexDescending and the name IX_A; ASC is the
// default and leaves the flag alone.
void TIbParser::ParseUsingIndex(TCtrData& constraint)
{
    NextToken();
    if (TokenKind == kw::kASC) {
        NextToken();
    } else if (TokenKind == kw::kDESC) {
        constraint.IndexDescending = true;
        NextToken();
    }
    ExpectAndNext(kw::kINDEX);
    Expect(tk::Ident);
    constraint.IndexName = TokenText;
    NextToken();
}

// Entered on the opening parenthesis and left on the token after the closing one. At least one
// name is required, and names are appended to what the list already holds.
void TIbParser::ParseNameList(QStringList& list)
{
    Expect(tk::LParen);
    do {
        NextAndExpect(tk::Ident);
        if (TokenKind == tk::Ident)
            list << TokenText;
        NextToken();
    } while (TokenKind == tk::Comma);
    ExpectAndNext(tk::RParen);
}

} // namespace comparer
