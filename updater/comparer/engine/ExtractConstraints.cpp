// Extraction of indexes and of the keys and checks of user tables. Indexes that back a key
// are described by the key, so the index step reads only the others.

#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/ExtractDecoding.h"
#include "updater/comparer/engine/ExtractRows.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/TblData.h"

namespace comparer {

using rows::col;
using rows::number;
using rows::text;

namespace {

// Firebird 3 keeps unique constraints of its own on its system tables; keys are read only
// for user tables.
const QString kUserTableLine =
    QStringLiteral(" and not exists (select 1 from Rdb$Relations SR where SR.Rdb$Relation_Name "
                   "= C.Rdb$Relation_Name and SR.Rdb$System_Flag = 1) ");

// A name the server generated (INTEG_n) is no name of the constraint's own: it becomes the
// alternate name, so the constraint is matched by its text.
void nameConstraint(TCtrData& c, const QString& name)
{
    // INTEG_12 ends up with AltName INTEG_12 and an empty Name, while PK_ORDERS stays in Name and
    // leaves AltName alone. The index naming compares against Name, so this has to run before
    // nameKeyIndex.
    c.Name = name;
    if (name.startsWith(QLatin1String("INTEG_"))) {
        c.AltName = name;
        c.Name.clear();
    }
}

void nameKeyIndex(TCtrData& c, const QVariant& indexName, const QVariant& indexType)
{
    // c.Name takes part in the comparison, so nameConstraint must have run. Once a generated name
    // has been cleared, an index with a name given by the user differs from the empty Name and is
    // recorded. A NULL index type reads as 0, which is ascending.
    const TKeyIndexNaming n = KeyIndexNaming(c.Name, TrimmedText(indexName), IntOf(indexType));
    if (!n.IndexName.isEmpty())
        c.IndexName = n.IndexName;
    if (n.Descending)
        c.IndexDescending = true;
}

// Appends the segment columns the open query gives, recording the dependency on each
// column of the table when the table is known.
void readSegments(TDBCQuery& q, QStringList& columns, TCustomObjs& objs, TDbObj* dependent,
                  TTblData* table)
{
    // The caller binds the index name and orders the query by field position. The columns are
    // appended as the rows arrive, so without that order a key on (B, A) could come out as (A, B).
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString column = text(q, "RDB$FIELD_NAME");
        columns << column;
        if (table)
            RecordDependency(&objs, dependent, table, column, 0, 0);
    }
    // Closing here lets the caller bind the next key's index and open the same query again.
    q.Close();
}

} // namespace

// Reads the indexes through one query and their segments through a second one, which is opened
// again for each index that has segments while the first is still open. That is why the step needs
// two query objects.
void TIBDBExtract::ExtractIndexes()
{
    DoLogNextLine(QStringLiteral("Extracting indices..."));
    std::unique_ptr<TDBCQuery> indexes = newQuery();
    std::unique_ptr<TDBCQuery> segments = newQuery();
    indexes->SQL = QStringList{QStringLiteral("Select I.* from RDB$Indices I "),
                               QStringLiteral("where Not Exists "),
                               QStringLiteral("(select RC.Rdb$Constraint_Name from "
                                              "Rdb$Relation_Constraints RC "),
                               QStringLiteral("where RC.Rdb$Index_Name=I.Rdb$Index_Name) "),
                               QStringLiteral("and I.rdb$index_name not like 'RDB$%' "),
                               ibeLine(QStringLiteral("I.rdb$index_name")),
                               QStringLiteral("Order By I.rdb$index_name ")};
    segments->SQL = QStringList{QStringLiteral("select * from rdb$index_segments"),
                                QStringLiteral("where rdb$index_name=:RDB$INDEX_NAME"),
                                QStringLiteral("order by rdb$field_position")};
    // The raw index name from the open row becomes the parameter of the segment query, so the
    // outer row must stay current until its segments have been read.
    for (indexes->Open(); !indexes->Eof(); indexes->Next()) {
        const TDBCQuery& i = *indexes;
        auto* index = new TIdxData(&objs());
        index->Name = text(i, "RDB$INDEX_NAME");
        index->Unique = IntOf(col(i, "RDB$UNIQUE_FLAG")) != 0;
        index->TableName = text(i, "RDB$RELATION_NAME");
        index->Description = col(i, "RDB$DESCRIPTION").toString();
        // The stored flag means inactive, so 0 and NULL both give an active index and 1 gives
        // Active false.
        index->Active = IntOf(col(i, "RDB$INDEX_INACTIVE")) == 0;
        // Type 1 is descending; 0 and NULL both read as ascending.
        index->Descending = IntOf(col(i, "RDB$INDEX_TYPE")) == 1;
        index->Source = text(i, "RDB$EXPRESSION_SOURCE");
        index->SegmentCount = IntOf(col(i, "RDB$SEGMENT_COUNT"));
        // The index joins the structure before its columns are read and is still filled through
        // this pointer afterwards, so AddObject has to keep this very object alive.
        objs().AddObject(index);
        // An expression index is described by Source and not by segments. A count of 0, which NULL
        // also reads as, skips the second query and leaves the column list as it was.
        if (index->SegmentCount > 0) {
            segments->ParamByName(QStringLiteral("RDB$INDEX_NAME"), col(i, "RDB$INDEX_NAME"));
            for (segments->Open(); !segments->Eof(); segments->Next())
                index->AddColumn(text(*segments, "RDB$FIELD_NAME"));
            segments->Close();
        }
        // Nothing was counted beforehand, hence 0 and -1 where ExtractTables passes a running
        // number and a total.
        objectDone(index->Name, 0, -1);
    }
    segments->SQL.clear();
    indexes->Close();
    indexes->SQL.clear();
}

// Walks the keys in m_query and fetches the columns of each through a second query. Tables should
// be extracted first: they are looked up in the structure, and a key whose table is not found
// still gets its columns but no dependencies.
void TIBDBExtract::ExtractPrimaryKeys()
{
    DoLogNextLine(QStringLiteral("Extracting primary keys..."));
    // The same FROM and WHERE lines serve the count and the select, so the progress total counts
    // the rows the loop walks. kUserTableLine refers to the alias C, which must therefore stay.
    // The left join keeps a key whose index row is absent; its index type then reads as 0.
    QStringList from{QStringLiteral("from Rdb$Relation_Constraints C"),
                     QStringLiteral("Left Join Rdb$Indices I on I.RDB$Index_Name = "
                                    "C.Rdb$Index_Name"),
                     QStringLiteral("where C.Rdb$Constraint_Type='PRIMARY KEY'"), kUserTableLine};
    if (ignoreIBEObjects())
        from << ibeLine(QStringLiteral("C.rdb$constraint_name"))
             << ibeLine(QStringLiteral("C.rdb$Relation_Name"));
    const int count = countObjects(QStringList{QStringLiteral("Select Count(*)")} + from,
                                   QStringLiteral("Primary keys"));
    std::unique_ptr<TDBCQuery> segments = newQuery();
    segments->SQL = QStringList{QStringLiteral("Select * from Rdb$index_segments"),
                                QStringLiteral("where rdb$index_name=:INDEX"),
                                QStringLiteral("Order By rdb$field_position")};
    TDBCQuery& q = *m_query;
    q.SQL = QStringList{QStringLiteral("Select C.*, I.Rdb$Index_Type")} + from +
            QStringList{QStringLiteral("Order by C.rdb$relation_name")};
    // This counter hides rows::number inside the function, so a numeric column has to be read here
    // through col and IntOf.
    int number = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* c = new TCtrData(&objs());
        c->SetConstraintType(ctr::PrimaryKey);
        c->TableName = text(q, "RDB$RELATION_NAME");
        // The dependency recorded here is on the table itself and names no column; readSegments
        // then adds one for each column of the key.
        TTblData* table = objs().FindTable(c->TableName);
        if (table)
            RecordDependency(&objs(), c, table, QString(), 0, 0);
        segments->ParamByName(QStringLiteral("INDEX"), text(q, "RDB$INDEX_NAME"));
        readSegments(*segments, c->Columns, objs(), c, table);
        nameConstraint(*c, text(q, "RDB$CONSTRAINT_NAME"));
        nameKeyIndex(*c, col(q, "RDB$INDEX_NAME"), col(q, "RDB$INDEX_TYPE"));
        // Both texts are built once the columns and names are filled in and before the object goes
        // to the structure. Nothing below reads c after AddObject.
        const QString caption = c->Caption();
        const QString createText = c->CreateText();
        objs().AddObject(c);
        // A negative count means there is no total to measure against, so the progress steps are
        // left out.
        if (count >= 0)
            DoStepProgress(1, caption, ++number, count);
        if (ShowFullLog)
            DoLogNextLine(QStringLiteral("---") + createText);
        KeepResponsive();
    }
    q.Close();
    q.SQL.clear();
}

// The roles are the reverse of those in ExtractPrimaryKeys: the constraints have a query of their
// own and m_query reads the segments. Code called inside the loop must not rely on the text or
// rows of m_query, because both change with every constraint.
void TIBDBExtract::ExtractUniques()
{
    std::unique_ptr<TDBCQuery> constraints = newQuery();
    DoLogNextLine(QStringLiteral("Extracting unique constraints..."));
    constraints->SQL = QStringList{
        QStringLiteral("Select C.Rdb$Constraint_Name, C.Rdb$Relation_Name, C.Rdb$Index_Name, "),
        QStringLiteral("I.Rdb$Index_Type "),
        QStringLiteral("from Rdb$Relation_Constraints C "),
        QStringLiteral("left Join rdb$indices I on I.Rdb$Index_Name = C.Rdb$Index_Name "),
        QStringLiteral("where C.Rdb$Constraint_Type = 'UNIQUE' "),
        kUserTableLine,
        ibeLine(QStringLiteral("C.rdb$constraint_name")),
        QStringLiteral("order by C.Rdb$Constraint_Name")};
    TDBCQuery& segments = *m_query;
    for (constraints->Open(); !constraints->Eof(); constraints->Next()) {
        const TDBCQuery& r = *constraints;
        auto* c = new TCtrData(&objs());
        c->SetConstraintType(ctr::Unique);
        // The name is settled before nameKeyIndex compares it with the index name.
        nameConstraint(*c, text(r, "RDB$CONSTRAINT_NAME"));
        c->TableName = text(r, "RDB$RELATION_NAME");
        nameKeyIndex(*c, col(r, "RDB$INDEX_NAME"), col(r, "RDB$INDEX_TYPE"));
        segments.SQL = QStringList{QStringLiteral("Select * from Rdb$index_segments"),
                                   QStringLiteral("where rdb$index_name=:INDEX_NAME"),
                                   QStringLiteral("Order By rdb$field_position")};
        segments.ParamByName(QStringLiteral("INDEX_NAME"), text(r, "RDB$INDEX_NAME"));
        // With no table passed, the columns are listed without dependencies. This step does not
        // look the table up, so it works the same whether or not tables were extracted before.
        readSegments(segments, c->Columns, objs(), c, nullptr);
        segments.SQL.clear();
        if (ShowFullLog)
            DoLogNextLine(c->CreateText());
        objs().AddObject(c);
        KeepResponsive();
    }
    constraints->Close();
    constraints->SQL.clear();
}

// Joins a constraint to its own index I1 and, through the foreign key name stored with I1, to the
// index I2 of the key it refers to. These are inner joins, so a constraint lacking one of the rows
// is left out. Both tables are looked up in the structure, so tables should be extracted first.
void TIBDBExtract::ExtractForeignKeys()
{
    DoLogNextLine(QStringLiteral("Extracting foreign keys..."));
    std::unique_ptr<TDBCQuery> constraints = newQuery();
    std::unique_ptr<TDBCQuery> own = newQuery();
    std::unique_ptr<TDBCQuery> referenced = newQuery();
    const QString from = QStringLiteral("from Rdb$Relation_Constraints C, rdb$ref_constraints R, "
                                        "rdb$indices I1, rdb$indices I2 "
                                        "where C.Rdb$Constraint_Type='FOREIGN KEY' "
                                        "and I1.Rdb$index_name = C.Rdb$index_name "
                                        "and I2.Rdb$index_name=I1.Rdb$foreign_key "
                                        "and R.rdb$constraint_name=C.rdb$constraint_name ") +
                         kUserTableLine + ibeLine(QStringLiteral("C.rdb$constraint_name"));
    // The value -1 stands for not counted. The extra query runs when a progress handler is set,
    // and the loop reports steps only for a count of 0 or more.
    int count = -1;
    if (OnStepProgress) {
        // The count borrows the query object of the main select, so it is closed and cleared
        // before that select is assigned.
        TDBCQuery& cq = *constraints;
        cq.SQL = QStringList{QStringLiteral("Select Count(*) ") + from};
        cq.Open();
        count = cq.Eof() ? 0 : IntOf(cq.Field(0));
        cq.Close();
        cq.SQL.clear();
        DoStepProgress(1, QStringLiteral("Foreign keys"), 0, count);
    }
    // Both sides have a relation name, an index name and an index type. The FK_ aliases mark the
    // referring side and the PK_ aliases the referenced one, and the loop reads the columns by
    // these aliases.
    QString select = QStringLiteral("Select C.rdb$constraint_name, C.rdb$constraint_type, "
                                    "C.rdb$relation_name FK_RELATION_NAME, C.rdb$index_name "
                                    "FK_INDEX_NAME, ");
    // The rule columns are selected under the same flags that guard their reading in the loop. The
    // two places must change together, or the loop would ask for a column the result does not
    // have.
    if (HasUpdateRule)
        select += QStringLiteral("R.rdb$UPDATE_RULE, ");
    if (HasDeleteRule)
        select += QStringLiteral("R.rdb$DELETE_RULE, ");
    select += QStringLiteral("I2.rdb$relation_name PK_RELATION_NAME, I2.RDB$Index_Name "
                             "PK_INDEX_NAME, I1.RDB$Index_Type FK_INDEX_TYPE, I2.RDB$Index_Type "
                             "PK_INDEX_TYPE ");
    constraints->SQL = QStringList{
        select + from + QStringLiteral("Order by C.rdb$relation_name, C.rdb$constraint_name ")};
    // This query and the next are prepared once and then run for each constraint with a new
    // INDEX_NAME.
    own->SQL = QStringList{QStringLiteral("Select * from Rdb$index_segments"),
                           QStringLiteral("where rdb$index_name = :INDEX_NAME"),
                           QStringLiteral("Order By rdb$field_position")};
    own->Prepare();
    // Starts from the foreign key's own index and follows it to the referenced one, so both
    // segment queries take the same parameter value.
    referenced->SQL =
        QStringList{QStringLiteral("Select S.Rdb$field_name"),
                    QStringLiteral("from rdb$indices I1, Rdb$indices I2, Rdb$index_segments S"),
                    QStringLiteral("where I1.rdb$Index_name = :INDEX_NAME"),
                    QStringLiteral("and I2.rdb$Index_name=I1.rdb$foreign_key"),
                    QStringLiteral("and S.rdb$Index_name=I2.rdb$Index_name"),
                    QStringLiteral("order by S.rdb$field_position")};
    referenced->Prepare();
    int number = 0;
    for (constraints->Open(); !constraints->Eof(); constraints->Next()) {
        const TDBCQuery& r = *constraints;
        auto* c = new TCtrData(&objs());
        c->SetConstraintType(ctr::ForeignKey);
        c->TableName = text(r, "FK_RELATION_NAME");
        TTblData* table = objs().FindTable(c->TableName);
        if (table)
            RecordDependency(&objs(), c, table, QString(), 0, 0);
        c->RefTableName = text(r, "PK_RELATION_NAME");
        // When a table refers to itself, both lookups give the same table and the dependency is
        // recorded for each role.
        TTblData* refTable = objs().FindTable(c->RefTableName);
        if (refTable)
            RecordDependency(&objs(), c, refTable, QString(), 0, 0);
        nameConstraint(*c, text(r, "RDB$CONSTRAINT_NAME"));
        nameKeyIndex(*c, col(r, "FK_INDEX_NAME"), col(r, "FK_INDEX_TYPE"));
        own->ParamByName(QStringLiteral("INDEX_NAME"), col(r, "FK_INDEX_NAME"));
        readSegments(*own, c->Columns, objs(), c, table);
        referenced->ParamByName(QStringLiteral("INDEX_NAME"), col(r, "FK_INDEX_NAME"));
        // Both lists are ordered by segment position, so they pair up by place: with Columns (A,
        // B) and RefColumns (X, Y), A refers to X and B to Y.
        readSegments(*referenced, c->RefColumns, objs(), c, refTable);
        if (HasUpdateRule)
            c->UpdateRule = ForeignKeyRule(text(r, "RDB$UPDATE_RULE"));
        if (HasDeleteRule)
            c->DeleteRule = ForeignKeyRule(text(r, "RDB$DELETE_RULE"));
        if (count >= 0)
            DoStepProgress(1, c->Caption(), ++number, count);
        if (ShowFullLog)
            DoLogNextLine(QStringLiteral("---") + c->CreateText());
        objs().AddObject(c);
        KeepResponsive();
    }
    own->SQL.clear();
    referenced->SQL.clear();
    constraints->Close();
    constraints->SQL.clear();
}

// Firebird stores a check constraint as triggers that carry its text, one for insert and one for
// update. Taking type 1, before insert, yields one row for each constraint; without that condition
// the same check would be added twice.
void TIBDBExtract::ExtractChecks()
{
    DoLogNextLine(QStringLiteral("Extracting check constraints..."));
    TDBCQuery& q = *m_query;
    QStringList lines{QStringLiteral("select C.Rdb$Constraint_Name, C.Rdb$Trigger_Name, "),
                      QStringLiteral("T.Rdb$Trigger_Source, T.Rdb$Relation_Name "),
                      QStringLiteral("from Rdb$Check_Constraints C, "),
                      QStringLiteral("Rdb$Triggers T "),
                      QStringLiteral("where T.Rdb$Trigger_Name = C.Rdb$Trigger_Name "),
                      QStringLiteral("and T.Rdb$Trigger_Type = 1 "),
                      QStringLiteral("and T.Rdb$Trigger_Name like 'CHECK_%' ")};
    if (ignoreIBEObjects())
        lines << ibeLine(QStringLiteral("C.rdb$constraint_name"))
              << ibeLine(QStringLiteral("T.rdb$Relation_name"));
    lines << QStringLiteral("Order by C.Rdb$Constraint_Name ");
    q.SQL = lines;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* c = new TCtrData(&objs());
        c->SetConstraintType(ctr::Check);
        c->TableName = text(q, "RDB$RELATION_NAME");
        // The first five characters are the word CHECK. Line breaks are normalized before the
        // split, so the condition and the gap hold the same kind of break.
        const QString source = NormalizeLineBreaks(text(q, "RDB$TRIGGER_SOURCE").mid(5));
        c->Source = source.trimmed();
        // Keeps what stood between CHECK and the condition, which the trim above drops. CHECK (A >
        // 0) leaves a blank followed by (A > 0): Source is (A > 0) and CheckGap is the one blank.
        c->CheckGap = source.left(source.indexOf(c->Source));
        nameConstraint(*c, text(q, "RDB$CONSTRAINT_NAME"));
        if (ShowFullLog)
            DoLogNextLine(c->CreateText());
        objs().AddObject(c);
        KeepResponsive();
    }
    q.Close();
    q.SQL.clear();
}

} // namespace comparer
