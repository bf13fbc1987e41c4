// Extraction of views, generators, procedures, triggers and exceptions, and the last step,
// which parses every body read and links what the bodies use.

#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/ExtractDecoding.h"
#include "updater/comparer/engine/ExtractRows.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/ParameterForms.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/parser/IbExParser.h"

#include <QVariantMap>

namespace comparer {

using rows::col;
using rows::number;
using rows::text;

// Reads each view with its columns and works out from the columns' field sources which domains and
// tables the view depends on. Three queries are needed because the column and lookup queries run
// again inside the open walk over the views. Domains and tables have to be in the structure
// already: FindDomain and FindTable search what has been loaded so far, and a name they do not
// find records no dependency.
void TIBDBExtract::ExtractViews()
{
    std::unique_ptr<TDBCQuery> views = newQuery();
    std::unique_ptr<TDBCQuery> columns = newQuery();
    std::unique_ptr<TDBCQuery> lookup = newQuery();
    DoLogNextLine(QStringLiteral("Extracting views..."));
    // A view is known by its view BLR alone; Firebird 3 keeps no flag for it.
    views->SQL = QStringList{
        QStringLiteral("select R.Rdb$Relation_Name, R.Rdb$View_Source, R.Rdb$Description "),
        QStringLiteral("from Rdb$Relations R "),
        QStringLiteral("where (R.Rdb$System_Flag <> 1 or R.Rdb$System_Flag is Null) "),
        QStringLiteral("and not R.Rdb$View_BLR is null "),
        ibeLine(QStringLiteral("R.Rdb$relation_name")),
        QStringLiteral("Order by R.Rdb$Relation_Name ")};
    // Columns are added in the order of the rows, so the sort by position gives the view its
    // column order; the name settles equal positions.
    columns->SQL = QStringList{
        QStringLiteral("Select R.Rdb$Field_Name, R.Rdb$Field_Position, R.Rdb$Field_Source, "
                       "R.Rdb$Description"),
        QStringLiteral("from Rdb$Relation_Fields R"),
        QStringLiteral("where R.Rdb$Relation_Name = :NAME"),
        QStringLiteral("order by R.Rdb$Field_Position, R.Rdb$Field_Name")};
    lookup->SQL = QStringList{QStringLiteral("Select Rdb$Relation_Name, Rdb$Field_Name"),
                              QStringLiteral("from Rdb$Relation_Fields"),
                              QStringLiteral("where Rdb$Field_Source = :FIELD_SOURCE")};
    for (views->Open(); !views->Eof(); views->Next()) {
        const TDBCQuery& v = *views;
        auto* view = new TViwData(&objs());
        view->Name = text(v, "RDB$RELATION_NAME");
        view->Description = col(v, "RDB$DESCRIPTION").toString();
        view->Source = CompleteCheckOption(NormalizeLineBreaks(text(v, "RDB$VIEW_SOURCE")));
        if (ShowFullLog)
            DoLogNextLine(QStringLiteral("---") + view->Name);
        columns->ParamByName(QStringLiteral("NAME"), view->Name);
        for (columns->Open(); !columns->Eof(); columns->Next()) {
            TFldData* column = view->AddColumn(text(*columns, "RDB$FIELD_NAME"));
            column->Description = col(*columns, "RDB$DESCRIPTION").toString();
            const QString source = text(*columns, "RDB$FIELD_SOURCE");
            // Firebird names the domains it generates itself with RDB$, so any other source is a
            // user domain. A column with source D_NAME is linked to that domain and is finished,
            // while one with source RDB$57 goes on to the lookup below.
            if (!source.contains(QLatin1String("RDB$"))) {
                if (TDmnData* domain = objs().FindDomain(source))
                    RecordDependency(&objs(), view, domain, column->Name, 0, 0);
                continue;
            }
            // A view column taken straight from a table column shares that column's field source,
            // which leads back to the table. Only the first row returned is used, and the
            // dependency is recorded with the column name from that row, and only if the relation
            // is a table of the structure.
            lookup->ParamByName(QStringLiteral("FIELD_SOURCE"), source);
            lookup->Open();
            if (!lookup->Eof()) {
                if (TTblData* table = objs().FindTable(text(*lookup, "RDB$RELATION_NAME")))
                    RecordDependency(&objs(), view, table, text(*lookup, "RDB$FIELD_NAME"), 0, 0);
            }
            // Closed on each pass that opened it, since the next such column sets another
            // FIELD_SOURCE and opens it again. The domain branch above leaves before the query is
            // opened.
            lookup->Close();
        }
        columns->Close();
        objs().AddObject(view);
        KeepResponsive();
    }
    views->Close();
    views->SQL.clear();
    columns->SQL.clear();
    lookup->SQL.clear();
}

void TIBDBExtract::ExtractGenerators()
{
    DoLogNextLine(QStringLiteral("Extracting generators..."));
    // Only user generators: Firebird 3 flags the sequences behind identity columns as system
    // objects of their own (flag 6), and they are no generator of the structure's.
    const QStringList where{
        QStringLiteral("where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null) "),
        ibeLine(QStringLiteral("rdb$generator_name"))};
    // The count and the read share the same conditions, so the total passed to objectDone for the
    // progress matches the rows walked.
    const int count = countObjects(
        QStringList{QStringLiteral("select Count(*)"), QStringLiteral("from rdb$generators")} +
            where,
        QStringLiteral("Generators"));
    TDBCQuery& q = *m_query;
    q.SQL = QStringList{QStringLiteral("select * from rdb$generators ")} + where +
            QStringList{QStringLiteral("order by rdb$generator_name ")};
    int n = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* generator = new TGnrData(&objs());
        generator->Name = text(q, "RDB$GENERATOR_NAME");
        // The query lets through both 0 and NULL as the system flag; both are stored as 0.
        generator->SystemFlag = 0;
        // The description column is read only where the server is known to have it, as the select
        // takes whatever columns the table offers.
        if (HasGeneratorDescription)
            generator->Description = col(q, "RDB$DESCRIPTION").toString();
        // The name is copied beforehand, so the object need not be touched once AddObject has it.
        const QString name = generator->Name;
        objs().AddObject(generator);
        objectDone(name, ++n, count);
    }
    // m_query is a member used by several extraction steps, so it is left closed and without text
    // for the next one.
    q.Close();
    q.SQL.clear();
}

// Reads each procedure and, through a second query bound to its name, its parameters. The
// parameter's own row gives its name, direction, default and other forms, while the joined field
// row gives the type. The procedure is added to the structure once its parameter lists are filled.
// The body is only stored here; ParseBodies takes it apart later, when the other objects are
// known.
void TIBDBExtract::ExtractProcedures()
{
    DoLogNextLine(QStringLiteral("Extracting procedures..."));
    std::unique_ptr<TDBCQuery> procedures = newQuery();
    std::unique_ptr<TDBCQuery> params = newQuery();
    // Procedures of packages belong to their package, not to the structure.
    procedures->SQL = QStringList{
        QStringLiteral(" Select rdb$Procedure_Name, rdb$System_Flag, rdb$Description, "),
        QStringLiteral(" rdb$Procedure_Source, rdb$Procedure_BLR "),
        QStringLiteral(" from rdb$procedures "),
        QStringLiteral(" where (Rdb$System_Flag <> 1 or Rdb$System_Flag is Null) "),
        QStringLiteral(" and rdb$package_name is null "),
        ibeLine(QStringLiteral("rdb$procedure_name")),
        QStringLiteral(" order by rdb$procedure_name ")};
    // The select list is put together in pieces because some columns depend on the server. Each
    // optional piece brings its own trailing comma, so leaving it out keeps the statement valid.
    // The F_ and P_ aliases keep apart values that both joined tables hold, such as the collation.
    QStringList p{QStringLiteral("select P.RDB$PARAMETER_NAME,"),
                  QStringLiteral("P.RDB$PARAMETER_TYPE,"),
                  QStringLiteral("P.RDB$PARAMETER_NUMBER,"),
                  QStringLiteral("P.RDB$DESCRIPTION,"),
                  QStringLiteral("P.RDB$FIELD_SOURCE,"),
                  QStringLiteral("F.RDB$FIELD_TYPE F_FLD_TYPE,"),
                  QStringLiteral("F.RDB$FIELD_LENGTH F_FLD_LENGTH,"),
                  QStringLiteral("F.RDB$CHARACTER_LENGTH F_CHR_LENGTH,"),
                  QStringLiteral("F.RDB$FIELD_SUB_TYPE F_FLD_SUB_TYPE,"),
                  QStringLiteral("F.RDB$SEGMENT_LENGTH F_SEGMENT_LENGTH,")};
    if (HasFieldPrecision)
        p << QStringLiteral("F.RDB$FIELD_PRECISION F_FLD_PRECISION,");
    if (HasParameterMechanism)
        p << QStringLiteral("P.Rdb$Parameter_Mechanism,");
    // Firebird 3 keeps a parameter's default, NOT NULL and TYPE OF COLUMN in its own row.
    p << QString::fromLatin1(kParameterFormColumns)
      << QStringLiteral("F.RDB$FIELD_SCALE F_FLD_SCALE,")
      << QStringLiteral("F.RDB$Character_Set_ID,")
      << QStringLiteral("F.RDB$Collation_ID, F.RDB$DEFAULT_SOURCE,")
      << QStringLiteral("(Select C1.Rdb$Collation_Name from Rdb$Collations C1")
      << QStringLiteral("where C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID")
      << QStringLiteral("and C1.Rdb$Collation_ID=F.Rdb$Collation_ID) Rdb$Collation_Name,")
      // Firebird 3 keeps a parameter's own COLLATE in its row, as a table keeps a column's.
      << QStringLiteral("P.RDB$COLLATION_ID P_COLLATION_ID,")
      << QStringLiteral("(Select C3.Rdb$Collation_Name from Rdb$Collations C3")
      << QStringLiteral("where C3.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID")
      << QStringLiteral("and C3.Rdb$Collation_ID=P.Rdb$Collation_ID) P_COLLATION_NAME,")
      << QStringLiteral("(Select C2.Rdb$Character_Set_Name from Rdb$Character_Sets C2")
      << QStringLiteral("where C2.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) "
                        "Rdb$Character_Set_Name")
      << QStringLiteral("from rdb$procedure_parameters P, rdb$fields F")
      << QStringLiteral("where P.rdb$procedure_name = :RDB$PROCEDURE_NAME and F.rdb$field_name "
                        "= P.rdb$field_source")
      << QStringLiteral("and P.rdb$package_name is null")
      << QStringLiteral("Order by P.rdb$parameter_type, P.rdb$parameter_number");
    params->SQL = p;
    for (procedures->Open(); !procedures->Eof(); procedures->Next()) {
        const TDBCQuery& r = *procedures;
        auto* procedure = new TPrcData(&objs());
        procedure->Name = text(r, "RDB$PROCEDURE_NAME");
        procedure->Description = col(r, "RDB$DESCRIPTION").toString();
        // Line breaks are brought to one form and outer blanks removed, so that bodies differing
        // only in these do not count as different.
        procedure->Source =
            NormalizeLineBreaks(col(r, "RDB$PROCEDURE_SOURCE").toString()).trimmed();
        // Keeps the text as it was read, even if Source is replaced later.
        procedure->SavedSource = procedure->Source;
        params->ParamByName(QStringLiteral("RDB$PROCEDURE_NAME"), col(r, "RDB$PROCEDURE_NAME"));
        for (params->Open(); !params->Eof(); params->Next()) {
            const TDBCQuery& a = *params;
            // The pointer owns the parameter until it is moved into one of the procedure's lists;
            // a row that fits neither list is freed at the end of its pass.
            auto f = std::make_unique<TFldData>(&objs());
            f->Name = text(a, "RDB$PARAMETER_NAME");
            f->OwnerName = procedure->Name;
            f->OwnerObject = procedure;
            f->Description = col(a, "RDB$DESCRIPTION").toString();
            fieldType(*f, col(a, "F_FLD_TYPE"));
            f->FieldLength = number(a, "F_FLD_LENGTH");
            f->CharLength = number(a, "F_CHR_LENGTH");
            f->SubType = number(a, "F_FLD_SUB_TYPE");
            f->SegmentLength = number(a, "F_SEGMENT_LENGTH");
            f->DefaultSource = CleanDefaultSource(text(a, "RDB$DEFAULT_SOURCE"));
            const QString source = text(a, "RDB$FIELD_SOURCE");
            // A source outside the RDB$ names is a user domain, and the type decoded above gives
            // way to a reference to it. Source D_MONEY gives DataType DomainRef and DomainName
            // D_MONEY, while RDB$214 keeps the type set by fieldType. The lengths and the subtype
            // stay filled in both cases.
            if (!source.startsWith(QLatin1String("RDB$"))) {
                f->DataType = dt::DomainRef;
                f->DomainName = source;
            }
            // Without precision support the alias F_FLD_PRECISION is not in the select list, so a
            // null value is passed in its place and the last argument tells decodeNumeric so.
            decodeNumeric(*f, col(a, "F_FLD_TYPE"), col(a, "F_FLD_SUB_TYPE"),
                          HasFieldPrecision ? col(a, "F_FLD_PRECISION") : QVariant(),
                          col(a, "F_FLD_SCALE"), HasFieldPrecision);
            // The test is for NULL and not for zero, because 0 is a valid collation id. With
            // P_COLLATION_ID NULL and a field collation of 3, the parameter gets 3 and the field's
            // collation name; with P_COLLATION_ID 0 it gets 0 and the name from P_COLLATION_NAME.
            // The id and the name must come from the same side, or they would describe two
            // collations.
            const bool ownCollation = !col(a, "P_COLLATION_ID").isNull();
            f->SetCharSet(number(a, "RDB$CHARACTER_SET_ID"), text(a, "RDB$CHARACTER_SET_NAME"),
                          number(a, ownCollation ? "P_COLLATION_ID" : "RDB$COLLATION_ID"),
                          text(a, ownCollation ? "P_COLLATION_NAME" : "RDB$COLLATION_NAME"));
            f->OwnCollation = ownCollation;
            // Collects the values of the parameter's own row under their column names.
            // ApplyParameterForms is called after type, domain and character set are in place, so
            // it works on a field that is otherwise complete. The mechanism is added only where
            // the query selected it.
            QVariantMap forms;
            for (const char* key :
                 {"P_DEFAULT_SOURCE", "P_NULL_FLAG", "P_RELATION_NAME", "P_FIELD_NAME"})
                forms.insert(QString::fromLatin1(key), col(a, key));
            if (HasParameterMechanism)
                forms.insert(QStringLiteral("RDB$PARAMETER_MECHANISM"),
                             col(a, "RDB$PARAMETER_MECHANISM"));
            ApplyParameterForms(*f, forms);
            const int type = number(a, "RDB$PARAMETER_TYPE");
            // Type 0 is an input and 1 an output parameter; any other value gives no list and the
            // row is passed over.
            TFieldList* list = type == 0   ? &procedure->InputParams
                               : type == 1 ? &procedure->OutputParams
                                           : nullptr;
            if (list) {
                // The position is the size of the list before the parameter joins it, so the third
                // input gets 2 whatever number is stored in the row. This follows the declared
                // order because the query sorts by type and then by number.
                f->Position = static_cast<int>(list->size());
                list->push_back(std::move(f));
            }
        }
        params->Close();
        if (ShowFullLog)
            DoLogNextLine(QStringLiteral("---") + procedure->Name);
        objs().AddObject(procedure);
        KeepResponsive();
    }
    params->SQL.clear();
    procedures->Close();
    procedures->SQL.clear();
}

// Reads the triggers in one query and ties each to its table or view. The inner join keeps only
// triggers that have a relation, so database-level triggers do not appear. The relations have to
// be extracted earlier, or there is nothing to tie the trigger to.
void TIBDBExtract::ExtractTriggers()
{
    DoLogNextLine(QStringLiteral("Extracting triggers..."));
    // Used for both the count and the read. It leaves out triggers that carry out a CHECK
    // constraint, which come in as constraints, and the sourceless CHECK_ triggers the server
    // makes for a view's WITH CHECK OPTION. A trigger of such a name on a view stays in when it
    // has source text.
    const QStringList from{
        QStringLiteral(" from rdb$triggers T "),
        QStringLiteral(" join rdb$relations R on R.rdb$relation_name = T.rdb$relation_name"),
        QStringLiteral(" where (R.rdb$system_flag <> 1 or R.rdb$system_flag is Null) "),
        QStringLiteral(" and NOT EXISTS (SELECT * FROM RDB$CHECK_CONSTRAINTS CHK WHERE "),
        QStringLiteral(" T.RDB$TRIGGER_NAME = CHK.RDB$TRIGGER_NAME) "),
        QStringLiteral(" and not (R.rdb$view_blr is not null"),
        QStringLiteral(" and T.rdb$trigger_name like 'CHECK_%' "),
        QStringLiteral(" and T.rdb$trigger_source is null)"),
        ibeLine(QStringLiteral("T.rdb$trigger_name"))};
    const int count = countObjects(QStringList{QStringLiteral(" select Count(*)")} + from,
                                   QStringLiteral("Triggers"));
    TDBCQuery& q = *m_query;
    q.SQL = QStringList{QStringLiteral(" select T.RDB$TRIGGER_NAME, T.RDB$RELATION_NAME, "
                                       "T.RDB$TRIGGER_SOURCE, T.RDB$DESCRIPTION,"),
                        QStringLiteral(" T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_BLR, "
                                       "T.RDB$TRIGGER_SEQUENCE, T.RDB$TRIGGER_INACTIVE,"),
                        QStringLiteral(" T.RDB$SYSTEM_FLAG ")} +
            from + QStringList{QStringLiteral(" order by T.rdb$trigger_name ")};
    int n = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* trigger = new TTrgData(&objs());
        trigger->Name = text(q, "RDB$TRIGGER_NAME");
        // Must come before the test of Relation below. When Relation is null the trigger is still
        // added, only without a dependency.
        trigger->SetRelationName(text(q, "RDB$RELATION_NAME"));
        // A trigger belongs to its table or view, as in a structure read from a script.
        if (trigger->Relation)
            RecordDependency(&objs(), trigger, trigger->Relation, QString(), 0, 0);
        trigger->Position = number(q, "RDB$TRIGGER_SEQUENCE");
        trigger->Source = NormalizeLineBreaks(text(q, "RDB$TRIGGER_SOURCE"));
        trigger->SavedSource = trigger->Source;
        // The column states inactivity, so 0 means the trigger is active.
        trigger->Active = number(q, "RDB$TRIGGER_INACTIVE") == 0;
        trigger->Description = col(q, "RDB$DESCRIPTION").toString();
        trigger->TriggerType = number(q, "RDB$TRIGGER_TYPE");
        const TTriggerTiming timing = TriggerTimingOf(trigger->TriggerType);
        // A zero Timing means the type gave no usable timing, and Timing and Events then keep
        // their initial values; TriggerType holds the stored number either way.
        if (timing.Timing != 0) {
            trigger->Timing = timing.Timing;
            trigger->Events = timing.Events;
        }
        const QString name = trigger->Name;
        objs().AddObject(trigger);
        objectDone(name, ++n, count);
    }
    q.Close();
    q.SQL.clear();
}

void TIBDBExtract::ExtractExceptions()
{
    // The connection reads in UTF8, which keeps every message exactly as stored; it is not
    // switched to another character set for the messages.
    DoLogNextLine(QStringLiteral("Extracting exceptions..."));
    TDBCQuery& q = *m_query;
    q.SQL = QStringList{QStringLiteral("select * from rdb$exceptions"),
                        QStringLiteral("where (rdb$system_flag = 0 or rdb$system_flag is null)"),
                        QStringLiteral("order by rdb$exception_name")};
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* exception = new TExcData(&objs());
        exception->Name = text(q, "RDB$EXCEPTION_NAME");
        // Taken through col and not through text, as the description is, so the message stays as
        // the query returns it.
        exception->Message = col(q, "RDB$MESSAGE").toString();
        exception->Description = col(q, "RDB$DESCRIPTION").toString();
        const QString name = exception->Name;
        objs().AddObject(exception);
        // No count is run for exceptions, so there is no running number or total to give: 0 and -1
        // are passed in their place.
        objectDone(name, 0, -1);
    }
    q.Close();
    q.SQL.clear();
}

// Has to run after the other extraction steps, because a body can name objects of any kind and
// these must be in the structure to be found. One parser goes through procedures, triggers, views,
// indexes, computed columns and check constraints in turn, and the links are made at the end.
void TIBDBExtract::ParseBodies()
{
    DoLogNextLine(QStringLiteral("Parsing bodies..."));
    TCustomObjs& o = objs();
    const TIBServerOptions& so = o.IBServerOptions;
    TIbExParser parser(&o, so.SQLServerVersion);
    // Dialect and character set are set before the first body is parsed, since the dialect decides
    // how text is read: double quotes enclose a string in dialect 1 and a name in dialect 3.
    parser.SQLDialect = so.SQLDialect;
    parser.DBCharSet = so.DBCharSet();
    // Parser errors are forwarded to the extractor's own handler with the extractor as the sender.
    // Capturing this is enough, because the parser is local and ends with this method.
    if (OnErrorMessage)
        parser.Events.OnError = [this](TCustomParser*, const QString& t) {
            OnErrorMessage(this, t);
        };
    parser.ShowProgress = false;

    for (TPrcData* p : o.List(TObjListKind::Procedures).Objects<TPrcData>())
        parser.ParseObject(p);
    for (TTrgData* t : o.List(TObjListKind::Triggers).Objects<TTrgData>())
        parser.ParseObject(t);
    for (TViwData* v : o.List(TObjListKind::Views).Objects<TViwData>())
        parser.ParseObject(v);
    for (TIdxData* i : o.List(TObjListKind::Indexes).Objects<TIdxData>())
        if (!i->Source.isEmpty())
            parser.ParseObject(i);
    for (TTblData* t : o.List(TObjListKind::Tables).Objects<TTblData>())
        for (const auto& f : t->Fields)
            if (f->IsComputed())
                parser.ParseObject(f.get());
    for (const auto& e : o.List(TObjListKind::Constraints).Entries()) {
        auto* c = dynamic_cast<TCtrData*>(e.Obj);
        // The list holds constraints of several types; only a check with a condition has text to
        // parse here.
        if (c && c->ConstraintType == ctr::Check && !c->Source.isEmpty())
            parser.ParseObject(c);
    }
    DoLogNextLine(QStringLiteral("Linking dependencies..."));
    // Linking waits until the last body has been parsed, since a body may use an object whose own
    // body comes later in the order above.
    parser.LinkDependencies();
    // The parser is destroyed on return, so its messages are taken over here.
    Messages.AddFrom(&parser.Messages);
}

} // namespace comparer
