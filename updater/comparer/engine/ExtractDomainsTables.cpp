// Extraction of external functions, domains, tables and their columns: the kinds whose
// content is mostly field descriptions.

#include "updater/comparer/connection/DBCCustomConnection.h"
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/ExtractDecoding.h"
#include "updater/comparer/engine/ExtractRows.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/UdfData.h"

#include <exception>

namespace comparer {

using rows::col;
using rows::number;
using rows::text;

// Walks the functions in m_query and reads the arguments of each through a second query, since the
// first is still open. One argument row can fill the return value, an argument or both, depending
// on its position and the function's return argument.
void TIBDBExtract::ExtractFunctions()
{
    std::unique_ptr<TDBCQuery> args = newQuery();
    DoLogNextLine(QStringLiteral("Extracting functions..."));
    // Only legacy declarations outside packages are external functions; Firebird 3 keeps
    // PSQL and packaged functions in the same table.
    TDBCQuery& q = *m_query;
    q.SQL = QStringList{QString::fromLatin1(kExternalFunctionsQuery)};
    QStringList argLines{
        QStringLiteral("select A.Rdb$Field_Type, A.Rdb$Field_Length, A.Rdb$Field_Scale, "
                       "A.Rdb$Field_Sub_Type, A.Rdb$Character_Set_ID, A.Rdb$Mechanism, "
                       "A.Rdb$Argument_Position,")};
    // The column is selected only where the flag says the server has it, and the loop tests the
    // same flag before reading it.
    if (HasArgumentPrecision)
        argLines << QStringLiteral(" A.Rdb$Field_Precision,");
    argLines << QStringLiteral(" (Select C.Rdb$Character_Set_Name from Rdb$Character_Sets C "
                               "where C.Rdb$Character_Set_ID = A.Rdb$Character_Set_ID) "
                               "RDB$Character_Set_Name,")
             << QStringLiteral(" (Select C.Rdb$Bytes_Per_Character from Rdb$Character_Sets C "
                               "where C.Rdb$Character_Set_ID = A.Rdb$Character_Set_ID) "
                               "RDB$Bytes_Per_Character")
             << QStringLiteral(" from Rdb$Function_Arguments A")
             << QStringLiteral(" where A.Rdb$Function_Name = :FUNCTION_NAME"
                               " and A.Rdb$Package_Name is null")
             << QStringLiteral(" order by A.Rdb$Argument_Position");
    args->SQL = argLines;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* udf = new TUdfData(&objs());
        udf->Name = text(q, "RDB$FUNCTION_NAME");
        udf->EntryPoint = text(q, "RDB$ENTRYPOINT");
        udf->ModuleName = text(q, "RDB$MODULE_NAME");
        udf->Description = col(q, "RDB$DESCRIPTION").toString();
        // Holds the position of the row that describes the result. It is 0 for a function with a
        // separate result and the number of an argument when that argument is what the function
        // returns.
        const int returnArgument = number(q, "RDB$RETURN_ARGUMENT");
        // Fills a field from the current row of args, for the return value and for arguments
        // alike. fieldType goes first because the string test and the numeric decoding build on
        // the type it sets.
        auto fill = [&](TFldData& f) {
            const TDBCQuery& a = *args;
            fieldType(f, col(a, "RDB$FIELD_TYPE"));
            f.FieldLength = number(a, "RDB$FIELD_LENGTH");
            // The byte length stands in for the character length and is divided for strings: 40
            // bytes in a character set of 4 bytes per character give 10.
            f.CharLength = f.FieldLength;
            if (f.IsString())
                f.CharLength = CharLengthOf(f.FieldLength, number(a, "RDB$BYTES_PER_CHARACTER"));
            decodeNumeric(f, col(a, "RDB$FIELD_TYPE"), col(a, "RDB$FIELD_SUB_TYPE"),
                          HasArgumentPrecision ? col(a, "RDB$FIELD_PRECISION") : QVariant(),
                          col(a, "RDB$FIELD_SCALE"), HasArgumentPrecision);
            f.SubType = number(a, "RDB$FIELD_SUB_TYPE");
            // The argument query selects no collation, hence the 0 and the empty name.
            f.SetCharSet(number(a, "RDB$CHARACTER_SET_ID"), text(a, "RDB$CHARACTER_SET_NAME"), 0,
                         QString());
            f.OwnerObject = udf;
            f.OwnerName = udf->Name;
        };
        args->ParamByName(QStringLiteral("FUNCTION_NAME"), col(q, "RDB$FUNCTION_NAME"));
        for (args->Open(); !args->Eof(); args->Next()) {
            const int position = number(*args, "RDB$ARGUMENT_POSITION");
            const int mechanism = number(*args, "RDB$MECHANISM");
            // With return argument 2, the row at position 2 fills ReturnValue, sets
            // ReturnsParameter to 2 and is then added as an argument as well. With return argument
            // 0, the row at position 0 fills the return value alone.
            if (position == returnArgument) {
                TFldData& result = *udf->ReturnValue;
                fill(result);
                // Mechanism -1 marks a result the server has to free, 0 one passed by value and 2
                // one passed by descriptor. Another value, such as 1 for by reference, leaves the
                // three flags as they were.
                if (mechanism == -1)
                    udf->FreeIt = true;
                else if (mechanism == 0)
                    result.ByValue = true;
                else if (mechanism == 2)
                    result.ByDescriptor = true;
                if (returnArgument != 0)
                    result.ReturnsParameter = returnArgument;
            }
            // Position 0 is the result and is no argument. The rows come ordered by position, so
            // the arguments are added in the order of their declaration.
            if (position != 0) {
                TFldData* argument = udf->AddArgument();
                fill(*argument);
                if (mechanism == 2)
                    argument->ByDescriptor = true;
            }
        }
        args->Close();
        if (ShowFullLog)
            DoLogNextLine(QStringLiteral("---") + udf->Name);
        objs().AddObject(udf);
    }
    q.Close();
    q.SQL.clear();
}

// Reads the domains that users created, in one query with the character set and collation names
// looked up by subselects. It should run before the tables are read, because readTableColumns
// looks up each user domain in the structure and reports those it cannot find.
void TIBDBExtract::ExtractDomains()
{
    DoLogNextLine(QStringLiteral("Extracting domains..."));
    TDBCQuery& q = *m_query;
    // The system flag may be NULL for user objects, and NULL<>1 is not true in SQL, so NULL is
    // accepted separately. The name test leaves out the RDB$ domains that the server creates for
    // columns declared with a plain type.
    q.SQL = QStringList{QStringLiteral(
        "select F.*, (Select C.Rdb$Character_Set_Name from Rdb$Character_Sets C where "
        "C.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) RDB$CHARACTER_SET_NAME, (Select "
        "C1.Rdb$Collation_Name from Rdb$Collations C1 where "
        "C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID and "
        "C1.Rdb$Collation_ID=F.Rdb$Collation_ID) RDB$COLLATION_NAME from RDB$fields F where "
        "(F.rdb$system_flag<>1 or F.rdb$system_flag is null) and (F.rdb$field_name not like "
        "'RDB$%') order by F.rdb$field_name ")};
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* domain = new TDmnData(&objs());
        domain->SetCreated(true);
        domain->Rename(text(q, "RDB$FIELD_NAME"));
        TFldData& f = *domain->Field;
        // The type is set first because decodeNumeric works on it further down.
        fieldType(f, col(q, "RDB$FIELD_TYPE"));
        f.DefaultSource = CleanDefaultSource(text(q, "RDB$DEFAULT_SOURCE"));
        f.FieldLength = number(q, "RDB$FIELD_LENGTH");
        f.CharLength = number(q, "RDB$CHARACTER_LENGTH");
        f.Source = text(q, "RDB$COMPUTED_SOURCE");
        // The flag is 1 for NOT NULL; both 0 and NULL mean that the domain accepts nulls.
        f.Nullable = number(q, "RDB$NULL_FLAG") == 0;
        // Without the precision column a null value is passed, and the last argument tells the
        // decoding that there was no column, so that it works from the scale instead.
        decodeNumeric(f, col(q, "RDB$FIELD_TYPE"), col(q, "RDB$FIELD_SUB_TYPE"),
                      HasFieldPrecision ? col(q, "RDB$FIELD_PRECISION") : QVariant(),
                      col(q, "RDB$FIELD_SCALE"), HasFieldPrecision);
        f.SubType = number(q, "RDB$FIELD_SUB_TYPE");
        if (f.SubType == 1)
            f.SubTypeName = QStringLiteral("TEXT");
        else if (f.SubType == 2)
            f.SubTypeName = QStringLiteral("BLR");
        f.SegmentLength = number(q, "RDB$SEGMENT_LENGTH");
        f.SetCharSet(number(q, "RDB$CHARACTER_SET_ID"), text(q, "RDB$CHARACTER_SET_NAME"),
                     number(q, "RDB$COLLATION_ID"), text(q, "RDB$COLLATION_NAME"));
        f.CheckSource = CleanDomainCheck(text(q, "RDB$VALIDATION_SOURCE"));
        domain->Description = col(q, "RDB$DESCRIPTION").toString();
        // The name is copied before the object goes to the structure, so the progress call does
        // not need the domain afterwards.
        const QString name = domain->Name;
        objs().AddObject(domain);
        objectDone(name, 0, -1);
    }
    q.Close();
    q.SQL.clear();
}

// Reads the tables, the columns of each and whether it holds rows. It belongs after the domains,
// which its columns refer to, and before the primary and foreign keys, which look up their tables
// in the structure.
void TIBDBExtract::ExtractTables()
{
    std::unique_ptr<TDBCQuery> tables = newQuery();
    std::unique_ptr<TDBCQuery> columns = newQuery();
    // The count and the select share these conditions, so the progress total fits the rows read. A
    // relation with a view BLR is a view and is left out.
    const QStringList where{QStringLiteral(" from rdb$relations "),
                            QStringLiteral(" where (rdb$system_flag <> 1 or Rdb$System_Flag is "
                                           "null) "),
                            QStringLiteral(" and Rdb$View_BLR is null "),
                            ibeLine(QStringLiteral("rdb$relation_name"))};
    const int count = countObjects(QStringList{QStringLiteral(" select Count(*)")} + where,
                                   QStringLiteral("Tables"));
    DoLogNextLine(QStringLiteral("Extracting tables..."));
    QStringList lines{QStringLiteral(" select rdb$Relation_Name, Rdb$Description, "
                                     "rdb$External_File,")};
    if (HasRelationType)
        lines << QStringLiteral(" rdb$Relation_Type, ");
    lines << QStringLiteral(" rdb$System_Flag, rdb$View_BLR") << where
          << QStringLiteral(" order by rdb$relation_name ");
    tables->SQL = lines;

    // R is the column as the table declares it and F the domain behind it. Both have a default, a
    // description of their own and similar names, so the domain's columns mostly carry an F_
    // alias, and readTableColumns reads them by these names.
    QStringList c{
        QStringLiteral("Select R.Rdb$Field_Name, R.rdb$field_position,"),
        QStringLiteral("R.Rdb$default_Value,R.Rdb$default_source,"),
        QStringLiteral(" R.Rdb$null_flag, R.Rdb$collation_ID,"),
        // Firebird 3 marks identity columns here.
        QStringLiteral(" R.Rdb$Identity_Type,"),
        QStringLiteral("F.Rdb$Character_Set_ID F_Character_Set_ID,"),
        QStringLiteral("R.Rdb$DESCRIPTION,"), QStringLiteral("F.Rdb$field_name F_Fld_Name,"),
        QStringLiteral("F.Rdb$field_type,"), QStringLiteral("F.Rdb$field_length F_Fld_length,"),
        QStringLiteral("F.Rdb$character_length F_chr_length,"),
        QStringLiteral("F.Rdb$field_sub_type F_Fld_sub_type,"),
        QStringLiteral("F.Rdb$Segment_Length F_Segment_Length,"),
        QStringLiteral("F.Rdb$VALIDATION_Source F_VALIDATION_SOURCE,"),
        QStringLiteral("F.Rdb$default_Value F_DEFAULT_VALUE,"),
        QStringLiteral("F.Rdb$default_Source F_DEFAULT_SOURCE,"),
        QStringLiteral("F.Rdb$COMPUTED_Source,")};
    if (HasFieldPrecision)
        c << QStringLiteral("F.RDB$FIELD_PRECISION,");
    c << QStringLiteral("F.Rdb$Field_Scale F_Field_Scale,") << QStringLiteral("F.Rdb$Dimensions,")
      << QStringLiteral("(Select C1.Rdb$Collation_Name from Rdb$Collations C1")
      << QStringLiteral("where C1.Rdb$Collation_ID=R.Rdb$Collation_ID")
      << QStringLiteral("and C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) Rdb$Collation_Name,")
      << QStringLiteral("(Select C2.Rdb$Character_Set_Name from Rdb$Character_Sets C2")
      << QStringLiteral("where C2.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) "
                        "Rdb$Character_Set_Name")
      << QStringLiteral("from rdb$Relation_Fields R, RDB$FIELDS F")
      << QStringLiteral("where R.Rdb$Relation_Name = :NAME and "
                        "F.rdb$field_name=R.Rdb$field_source")
      << QStringLiteral("order by R.rdb$field_position, R.rdb$field_name");
    columns->SQL = c;
    // Prepared once and opened again for each table with another NAME; readTableColumns closes it
    // after each use.
    columns->Prepare();

    // This counter hides rows::number inside the function, which is why the relation type below is
    // read through IntOf and col.
    int number = 0;
    for (tables->Open(); !tables->Eof(); tables->Next()) {
        const TDBCQuery& t = *tables;
        auto* table = new TTblData(&objs());
        table->Name = text(t, "RDB$RELATION_NAME");
        const QString description = col(t, "RDB$DESCRIPTION").toString();
        if (!description.isEmpty())
            table->Description = description;
        table->ExternalFile = col(t, "RDB$EXTERNAL_FILE").toString();
        // Firebird 3 gives the relation type as a number (4 and 5 global temporary).
        if (HasRelationType)
            table->SetRelationType(IntOf(col(t, "RDB$RELATION_TYPE")));
        // The table joins the structure before its columns are read. The columns keep a pointer to
        // it, so the object must stay at the same address.
        objs().AddObject(table);
        columns->ParamByName(QStringLiteral("NAME"), table->Name);
        readTableColumns(*columns, *table);
        // An external table would have its file opened, and the rows of a global temporary table
        // belong to a session or transaction, so neither is asked. SetRelationType must have run
        // by now for the temporary flag to count.
        if (table->ExternalFile.isEmpty() && !table->GlobalTemporary)
            table->HoldsRows = holdsRows(table->Name);
        objectDone(table->Name, ++number, count);
    }
    columns->Close();
    columns->SQL.clear();
    tables->Close();
    tables->SQL.clear();
}

// Whether the table has a row: a NOT NULL column without a default can join an empty table
// at once. The name comes from the database's own catalogue.
bool TIBDBExtract::holdsRows(const QString& table)
{
    // Quotes inside the name are doubled, so A"B is written as "A""B". The quoted form also keeps
    // lower case letters and blanks in names intact.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    std::unique_ptr<TDBCQuery> q = newQuery();
    // One row is enough for the answer, so the server can stop at the first it finds instead of
    // counting the table.
    q->SQL = QStringList{QStringLiteral("select first 1 1 as R from \"%1\"").arg(quoted)};
    try {
        q->Open();
        const bool any = !q->Eof();
        q->Close();
        return any;
    } catch (const std::exception&) {
        return true; // unreadable: taken as holding rows, the careful way
    }
}

// Asked only of a column the comparison would drop: a whole scan of the table at worst. The
// extraction has closed its attachment by then: one is opened for the question and closed
// again, so that whoever shares the connection finds it as it was.
bool TIBDBExtract::HoldsValues(const QString& table, const QString& column)
{
    // Takes its argument by value, so the doubling of quotes works on a copy and the caller's name
    // stays as it was.
    const auto quoted = [](QString name) {
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + name + QLatin1Char('"');
    };
    // Without a connection the question cannot be asked, and the answer is the same careful one as
    // after an error.
    if (!m_connection)
        return true;
    // Remembered so that the end closes the connection only if this call opened it.
    const bool wasOpen = m_connection->Connected();
    bool any = true; // unreadable: taken as holding values, the careful way
    try {
        if (!wasOpen)
            m_connection->SetConnected(true);
        // If the connection is still closed after the attempt, no query runs and any keeps its
        // careful starting value. The query object lives in this inner block, so it is destroyed
        // before the connection is closed below, also when Open throws.
        if (m_connection->Connected()) {
            std::unique_ptr<TDBCQuery> q = newQuery();
            q->SQL =
                QStringList{QStringLiteral("select first 1 1 as R from %1 where %2 is not null")
                                .arg(quoted(table), quoted(column))};
            q->Open();
            any = !q->Eof();
            q->Close();
        }
    } catch (const std::exception&) {
        any = true;
    }
    // Stands after the try block so that it runs after a failed query as well.
    if (!wasOpen && m_connection->Connected())
        m_connection->SetConnected(false);
    return any;
}

// Expects q with its NAME already bound and leaves it closed for the next table. For each row it
// decodes the full type first, then replaces the type with a reference when the column stands on a
// user domain.
void TIBDBExtract::readTableColumns(TDBCQuery& q, TTblData& table)
{
    std::unique_ptr<TDBCQuery> dimensions;
    int position = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto field = std::make_unique<TFldData>(&objs());
        TFldData& f = *field;
        f.Name = text(q, "RDB$FIELD_NAME");
        f.AltName = text(q, "F_FLD_NAME");
        f.OwnerName = table.Name;
        f.OwnerObject = &table;
        // The stored positions can have gaps after columns were dropped, while Position counts the
        // rows: stored positions 0, 2 and 5 become 0, 1 and 2.
        f.StoredPosition = number(q, "RDB$FIELD_POSITION");
        f.Position = position++;
        fieldType(f, col(q, "RDB$FIELD_TYPE"));
        f.Description = col(q, "RDB$DESCRIPTION").toString();
        // The column's own default wins. When it has none, the domain's default is taken, which
        // matters for a column on a built-in domain, where the type is written out in full.
        f.DefaultSource = CleanDefaultSource(col(q, "RDB$DEFAULT_VALUE").isNull()
                                                 ? text(q, "F_DEFAULT_SOURCE")
                                                 : text(q, "RDB$DEFAULT_SOURCE"));
        f.Nullable = number(q, "RDB$NULL_FLAG") == 0;
        // Whatever kind of identity is stored, a value that is not NULL marks the column; the kind
        // itself is not kept.
        f.Identity = !col(q, "RDB$IDENTITY_TYPE").isNull();
        decodeNumeric(f, col(q, "RDB$FIELD_TYPE"), col(q, "F_FLD_SUB_TYPE"),
                      HasFieldPrecision ? col(q, "RDB$FIELD_PRECISION") : QVariant(),
                      col(q, "F_FIELD_SCALE"), HasFieldPrecision);
        f.CheckSource = text(q, "F_VALIDATION_SOURCE");
        f.Source = text(q, "RDB$COMPUTED_SOURCE");
        f.SubType = number(q, "F_FLD_SUB_TYPE");
        f.SegmentLength = number(q, "F_SEGMENT_LENGTH");
        f.SetCharSet(number(q, "F_CHARACTER_SET_ID"), text(q, "RDB$CHARACTER_SET_NAME"),
                     number(q, "RDB$COLLATION_ID"), text(q, "RDB$COLLATION_NAME"));
        f.FieldLength = number(q, "F_FLD_LENGTH");
        f.CharLength = number(q, "F_CHR_LENGTH");
        // A NULL character length reads as 0; for a string the byte length is then taken in its
        // place.
        if (f.IsString() && f.CharLength == 0)
            f.CharLength = f.FieldLength;
        // Cuts the leading word CHECK: CHECK (VALUE > 0) becomes (VALUE > 0). A text of five
        // characters or fewer stays as it is.
        if (f.CheckSource.size() > 5)
            f.CheckSource = f.CheckSource.mid(5).trimmed();
        // The system's own domains (RDB$, and SEC$ for user names) are in no list: a column
        // on one carries the type itself.
        const bool builtIn =
            f.AltName.startsWith(QLatin1String("RDB$")) ||
            (f.AltName.startsWith(QLatin1String("SEC$")) && !objs().FindDomain(f.AltName));
        // The domain carries the type and the check of such a column, so both are dropped from the
        // column below. Length, precision and scale keep the decoded values.
        if (!builtIn) {
            f.DomainName = f.AltName;
            if (const TDmnData* domain = objs().FindDomain(f.DomainName)) {
                // A default equal to the domain's comes from the domain or merely repeats it, so
                // it is not kept as the column's own. A differing default stays.
                if (!f.DefaultText().isEmpty() && f.DefaultText() == domain->Field->DefaultText())
                    f.DefaultSource.clear();
            } else {
                // The missing domain is reported and the column is still kept, with its reference
                // to that domain.
                DoErrorMessage(QStringLiteral("Domain: ") + f.DomainName +
                               QStringLiteral(" not found for: ") + table.Name +
                               QStringLiteral("(") + f.Name + QStringLiteral(")."));
            }
            f.DataType = dt::DomainRef;
            f.CheckSource.clear();
        }
        // A value here marks an array column. The bounds are stored in another table, one row for
        // each dimension.
        if (!col(q, "RDB$DIMENSIONS").isNull()) {
            // Created at the first array column and reused for later ones of the same table, so a
            // table without arrays costs no extra query.
            if (!dimensions) {
                dimensions = newQuery();
                dimensions->SQL = QStringList{
                    QStringLiteral("Select dm.*"), QStringLiteral("from rdb$field_dimensions dm"),
                    QStringLiteral("where dm.rdb$field_name = :field_name"),
                    QStringLiteral("order by dm.rdb$dimension")};
            }
            f.Dimensions.clear();
            // The bounds are filed under the name of the domain, not of the column, hence
            // F_FLD_NAME. A column declared INTEGER [1:10] gets the single pair 1 and 10.
            dimensions->ParamByName(QStringLiteral("FIELD_NAME"), col(q, "F_FLD_NAME"));
            for (dimensions->Open(); !dimensions->Eof(); dimensions->Next())
                f.Dimensions.emplace_back(number(*dimensions, "RDB$LOWER_BOUND"),
                                          number(*dimensions, "RDB$UPPER_BOUND"));
            dimensions->Close();
        }
        // The table takes ownership at the end of the loop body; if something above throws, the
        // unfinished field is freed and the table does not receive it.
        table.Fields.push_back(std::move(field));
    }
    q.Close();
}

} // namespace comparer
