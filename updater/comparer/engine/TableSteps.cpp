#include "updater/comparer/engine/TableSteps.h"

#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/engine/ColumnAlteration.h"
#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/engine/CustomExtract.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <algorithm>
#include <exception>

namespace comparer {

namespace {

bool comparesTables(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coTable) && c.MasterObjs() && c.TargetObjs();
}

template <typename F> void forEachTable(TCustomObjs* objs, F&& f)
{
    for (const auto& e : objs->List(TObjListKind::Tables).Entries())
        if (auto* t = dynamic_cast<TTblData*>(e.Obj))
            f(*t);
}

void describeColumns(TCustomSQLExec* script, const TTblData& m)
{
    for (const auto& f : m.Fields)
        if (!f->Description.isEmpty())
            script->AddDescription(f.get());
}

// The column order of a table once the script so far has run: the live columns by their
// positions (a new table's as created), less those it drops, with those it adds at the end
// in the order it adds them.
QStringList orderAfterScript(const TCustomSQLExec& script, const TTblData& m)
{
    QStringList added;
    for (const auto& st : script.Statements)
        if (st->ObjType == objtype::Field && st->ParentName == m.Name &&
            st->Action == action::Create)
            added << st->ObjName;
    QStringList order;
    if (!m.Counterpart) {
        // A new table: the columns its CREATE held, then those added to it.
        for (const auto& f : m.Fields)
            if (!added.contains(f->Name))
                order << f->Name;
    } else if (const auto* t = dynamic_cast<const TTblData*>(m.Counterpart)) {
        std::vector<const TFldData*> live;
        for (const auto& f : t->Fields)
            live.push_back(f.get());
        std::stable_sort(live.begin(), live.end(), [](const TFldData* a, const TFldData* b) {
            return a->Position < b->Position;
        });
        for (const TFldData* f : live)
            order << f->Name;
    }
    for (const auto& st : script.Statements) {
        if (st->ObjType != objtype::Field || st->ParentName != m.Name)
            continue;
        if (st->Action == action::Drop) {
            order.removeAll(st->ObjName);
        } else if (st->Action == action::Create) {
            order.removeAll(st->ObjName);
            order << st->ObjName;
        }
    }
    return order;
}

void addMissingColumns(TTblData& m)
{
    for (const auto& f : m.Fields) {
        if (f->Created() || f->AwaitsAProcedure())
            continue;
        try {
            f->CreateStep();
            m.SetFieldOrderChanged(true);
        } catch (const std::exception& e) {
            ShowText(QStringLiteral("Create field: ") + f->OwnerName + QStringLiteral("/") +
                     f->Name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}

// Whether the live table's rows outlive a commit in the database file: those of a global
// temporary table do not, and an external table's are in a file of their own.
bool keepsRowsInTheDatabase(const TTblData& t)
{
    return t.HoldsRows && !t.GlobalTemporary && t.ExternalFile.isEmpty();
}

// The template makes a view of the table's name: the name is redefined on purpose, the table
// goes to make way for it.
bool madeAViewInTheMaster(const TCustomDBComparer& comparer, const TTblData& t)
{
    return comparer.MasterObjs() && comparer.MasterObjs()->FindView(t.Name);
}

} // namespace

void MatchTables(TCustomDBComparer& comparer)
{
    if (!comparer.MasterObjs())
        return;
    KeepData(comparer);
    forEachTable(comparer.MasterObjs(), [](TTblData& m) {
        auto* t = dynamic_cast<TTblData*>(m.Counterpart);
        if (!t)
            return;
        m.SetCreated(true);
        for (const auto& mf : m.Fields)
            if (TFldData* tf = t->FindField(mf->Name)) {
                mf->SetCreated(true);
                tf->SetCreated(true);
            }
    });
}

void KeepData(TCustomDBComparer& comparer)
{
    // Read from the database itself: a drop never takes data as a side effect of bringing a
    // structure up to another. A table that holds rows or a column that holds values the
    // template lacks is left as it is, named as a difference left (the update is not done and
    // says which); an empty one goes. Without the live database nothing can be told and the
    // drops are written as the comparison asks.
    TCustomExtract* live = comparer.ExtractorTarget();
    if (!live || !comparesTables(comparer))
        return;
    forEachTable(comparer.TargetObjs(), [&](TTblData& t) {
        if (!keepsRowsInTheDatabase(t))
            return;
        const auto* m = dynamic_cast<const TTblData*>(t.Counterpart);
        if (!m) {
            if (!madeAViewInTheMaster(comparer, t))
                t.Withheld = true;
            return;
        }
        for (const auto& c : t.Fields)
            if (!m->FindField(c->Name) && !c->IsComputed())
                if (live->HoldsValues(t.Name, c->Name))
                    c->Withheld = true;
    });
}

bool StandsOnKeptData(const TCustomObjs* target, const QString& table, const QStringList& columns)
{
    const TTblData* t = target ? target->FindTable(table) : nullptr;
    if (!t)
        return false;
    if (t->Withheld)
        return true;
    for (const QString& name : columns)
        if (const TFldData* c = t->FindField(name); c && c->Withheld)
            return true;
    return false;
}

QString KeptColumnOnDomain(const TCustomObjs* target, const QString& domain)
{
    if (!target)
        return {};
    QString found;
    forEachTable(const_cast<TCustomObjs*>(target), [&](const TTblData& t) {
        for (const auto& c : t.Fields)
            if (found.isEmpty() && (t.Withheld || c->Withheld) && c->DataType == dt::DomainRef &&
                c->DomainName == domain)
                found = t.Name + QLatin1Char('.') + c->Name;
    });
    return found;
}

QString KeptTableOnGenerator(const TCustomObjs* target, const TDbObj& generator)
{
    if (!target)
        return {};
    const QString suffix = QStringLiteral("_REFGEN");
    if (generator.Name.endsWith(suffix))
        if (const TTblData* t = target->FindTable(generator.Name.chopped(suffix.size()));
            t && t->Withheld)
            return t->Name;
    for (const auto& r : generator.UsedBy)
        if (const auto* trg = dynamic_cast<const TTrgData*>(r->LinkedObject))
            if (const TTblData* t = target->FindTable(trg->RelationName); t && t->Withheld)
                return t->Name;
    return {};
}

void CreateTables(TCustomDBComparer& comparer)
{
    if (!comparesTables(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    bool any = false;
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        if (m.Created())
            return;
        if (!any)
            script->AddComment(m.CommentLine(QStringLiteral("Create Table...")));
        any = true;
        m.SetDeferComputed(true);
        m.CreateStep();
        m.SetDeferComputed(false);
        m.CreateStep();
        if (describe) {
            if (!m.Description.isEmpty())
                script->AddDescription(&m);
            describeColumns(script, m);
        }
    });
    if (any)
        script->AddComment(kCrLf);
}

void CreateColumns(TCustomDBComparer& comparer)
{
    if (!comparesTables(comparer))
        return;
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        if (!m.Counterpart)
            return;
        m.SetDeferComputed(true);
        addMissingColumns(m);
    });
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        m.SetDeferComputed(false);
        addMissingColumns(m);
    });
}

void CompareTables(TCustomDBComparer& comparer)
{
    if (!comparesTables(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        auto* t = dynamic_cast<TTblData*>(m.Counterpart);
        if (!t)
            return;
        if (describe && m.Description != t->Description)
            script->AddDescription(&m);
        // Recreating the table would throw its rows away; Firebird 3 has no form to turn a
        // table temporary or permanent in place.
        if (m.GlobalTemporary != t->GlobalTemporary)
            script->AddWithheld(m.CommentLine(
                QStringLiteral("Alter Table: ") + comparer.QuoteName(m.Name) +
                QStringLiteral(" - change between GLOBAL TEMPORARY and permanent table not "
                               "supported")));
    });
    AlterColumns(comparer);
    // Computed columns dropped to make way for a change come back after it.
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        if (m.Counterpart)
            addMissingColumns(m);
    });
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        auto* t = dynamic_cast<TTblData*>(m.Counterpart);
        if (!t || t->Fields.size() != m.Fields.size())
            return;
        for (const auto& mf : m.Fields) {
            const TFldData* tf = t->FindField(mf->Name);
            if (!tf)
                return;
            if (tf->Position != mf->Position) {
                m.SetFieldOrderChanged(true);
                return;
            }
        }
    });
}

void DropColumnsAndTables(TCustomDBComparer& comparer)
{
    if (!comparesTables(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool anyColumn = false;
    forEachTable(comparer.TargetObjs(), [&](TTblData& t) {
        auto* m = dynamic_cast<TTblData*>(t.Counterpart);
        if (!m)
            return;
        // Index loop: a drop may mark others but never removes a column object.
        for (std::size_t i = 0; i < t.Fields.size(); ++i) {
            TFldData* c = t.Fields[i].get();
            if (m->FindField(c->Name) || !c->Created())
                continue;
            if (c->Withheld) {
                script->AddWithheld(c->CommentLine(
                    QStringLiteral("Drop field: %1.%2 - \"%1\" tablosunun \"%2\" alanı değer "
                                   "tuttuğu için silinmedi")
                        .arg(t.Name, c->Name)));
                continue;
            }
            // The heading stands before the first column's drop, after the views and
            // computed columns that drop made way by dropping.
            if (!anyColumn)
                script->CommentStep(t.CommentLine(QStringLiteral("Drop table-fields...")), c->Name,
                                    [c] { c->DropStep(); });
            else
                c->DropStep();
            anyColumn = true;
            m->SetFieldOrderChanged(true);
        }
    });
    if (anyColumn)
        script->AddComment(kCrLf);
    bool anyTable = false;
    forEachTable(comparer.TargetObjs(), [&](TTblData& t) {
        if (t.Counterpart || !t.Created())
            return;
        if (t.Withheld) {
            script->AddWithheld(t.CommentLine(
                QStringLiteral("Drop table: %1 - \"%1\" tablosu kayıt tuttuğu için silinmedi")
                    .arg(t.Name)));
            return;
        }
        if (!anyTable) {
            script->AddConnect();
            script->CommentStep(t.CommentLine(QStringLiteral("Drop tables...")), t.Name,
                                [&t] { t.DropStep(); });
        } else {
            t.DropStep();
        }
        anyTable = true;
    });
    if (anyTable)
        script->AddComment(kCrLf);
}

void UpdateFieldPositions(TCustomDBComparer& comparer)
{
    if (!comparesTables(comparer) || comparer.DatabaseType != dbInterBase ||
        !comparer.IBServerOptions.IBCompareOptions.UpdateFieldPosition)
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    forEachTable(comparer.MasterObjs(), [&](TTblData& m) {
        if (!m.FieldOrderChanged)
            return;
        QStringList order = orderAfterScript(*script, m);
        for (std::size_t i = 0; i < m.Fields.size(); ++i) {
            const TFldData& f = *m.Fields[i];
            const auto at = order.indexOf(f.Name);
            const auto to = std::min<qsizetype>(static_cast<qsizetype>(i), order.size());
            // A column the script does not hold at this point cannot be moved.
            if (at == static_cast<qsizetype>(i) || at < 0)
                continue;
            order.move(at, std::min(to, order.size() - 1));
            script->AddStatement(QStringLiteral("ALTER TABLE ") + comparer.QuoteName(m.Name) +
                                     QStringLiteral(" ALTER COLUMN ") + comparer.QuoteName(f.Name) +
                                     QStringLiteral(" POSITION ") + QString::number(i + 1),
                                 TStatementKind::Statement, f.Name, objtype::Field, action::Alter,
                                 m.Name);
        }
        m.SetFieldOrderChanged(false);
    });
}

} // namespace comparer
