// How the parsers turn references into dependency records: one reference at a time while a
// body is parsed (LinkDepend, AddDependency), and the whole structure once all bodies are
// parsed (LinkDependencies). The comparer orders its statements by these records.

#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/parser/IbParser.h"

namespace comparer {

namespace {

// The lists a name is sought in, in this order, with the codes that select each.
struct SearchList
{
    TObjListKind list;
    int typeCode;  // Firebird object type, -1 when none selects the list
    int kindCode;  // object kind code, -1 when none selects the list
    int ownedKind; // kind of the objects the list holds
};

// The first list that holds the name wins, so a table is preferred to a view or procedure of the
// same name. Type codes and kind codes lie in separate ranges, which lets one TLinkKinds carry
// both; -1 matches nothing because contains() refuses negative codes.
constexpr SearchList kSearchOrder[] = {
    {TObjListKind::Tables, 0, kind::Table, kind::Table},
    {TObjListKind::Views, 1, kind::View, kind::View},
    {TObjListKind::Procedures, 5, -1, kind::Procedure},
    {TObjListKind::Triggers, 2, -1, kind::Trigger},
    {TObjListKind::Generators, 14, kind::Generator, kind::Generator},
    {TObjListKind::Indexes, 10, kind::Index, kind::Index},
    {TObjListKind::Exceptions, 7, -1, kind::Exception},
    {TObjListKind::Domains, -1, kind::Domain, kind::Domain},
    {TObjListKind::Functions, 15, kind::Function, kind::Function},
};

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The joined text serves as a comparison key, so column order counts: "A, B" and "B, A" are
// different lists.
QString columnsText(const QStringList& columns)
{
    return columns.join(QStringLiteral(", "));
}

QString columnsText(const TIdxData& index)
{
    QStringList names;
    for (const auto& c : index.Columns)
        names << c->Name;
    return columnsText(names);
}

// Returns a separate vector of borrowed pointers, so a caller may free an object while walking it.
// Entries of another class than T are skipped.
template <typename T> std::vector<T*> objectsOf(const TCustomObjs& objs, TObjListKind k)
{
    std::vector<T*> out;
    for (const auto& e : objs.List(k).Entries())
        if (auto* o = dynamic_cast<T*>(e.Obj))
            out.push_back(o);
    return out;
}

bool isKey(const TCtrData& c)
{
    return c.ConstraintType == ctr::PrimaryKey || c.ConstraintType == ctr::Unique;
}

} // namespace

void TCustomParser::LinkDepend(TDbObj* dependent, const QString& name, TLinkKinds kinds)
{
    if (!Objs || !dependent)
        return;
    if (DatabaseType == dbInterBase && name.left(4).toUpper() == QLatin1String("RDB$"))
        return; // system objects are never linked
    // kinds is a by-value copy, so codes can be struck out here. A procedure P that calls P with
    // code 5 loses that code and gets no record, while a table named P could still be found if
    // code 0 was given too.
    if (sameName(dependent->Name, name)) {
        // An object never links to itself through its own kind, whichever code names it.
        for (const SearchList& s : kSearchOrder) {
            if (s.ownedKind != dependent->KindCode)
                continue;
            kinds.remove(s.typeCode);
            kinds.remove(s.kindCode);
        }
    }
    for (const SearchList& s : kSearchOrder) {
        if (!kinds.contains(s.typeCode) && !kinds.contains(s.kindCode))
            continue;
        if (TDbObj* found = Objs->Find(s.list, name)) {
            AddDependency(dependent, found, QString());
            return;
        }
    }
}

// Ignores null and self references, so callers can pass the result of a lookup unchecked. A record
// is identified by object and field name together: a table may be recorded once with an empty name
// and once more for each column read.
void TCustomParser::AddDependency(TDbObj* dependent, TDbObj* referred, const QString& fieldName)
{
    if (!dependent || !referred || dependent == referred)
        return;
    for (const auto& r : dependent->DependsOn)
        if (r->LinkedObject == referred && r->FieldName == fieldName)
            return;
    RecordDependency(Objs, dependent, referred, fieldName, Column, Line);
    // The nested call below passes a domain and an empty field name, so it returns before reaching
    // the loop and the recursion ends after one level.
    auto* view = dynamic_cast<TViwData*>(dependent);
    auto* table = dynamic_cast<TTblData*>(referred);
    if (!view || !table || fieldName.isEmpty() || !Objs)
        return;
    // A view reading a column also depends on the domains of that table's columns.
    for (const auto& f : table->Fields)
        if (!f->DomainName.isEmpty())
            if (TDbObj* domain = Objs->FindDomain(f->DomainName))
                AddDependency(dependent, domain, QString());
}

void TCustomSQLParser::LinkDependencies()
{
    if (!Objs)
        return;
    Objs->RekeyGrants();

    for (TIdxData* index : objectsOf<TIdxData>(*Objs, TObjListKind::Indexes)) {
        TTblData* table = Objs->FindTable(index->TableName);
        if (!table)
            continue;
        AddDependency(index, table, QString());
        for (const auto& c : index->Columns)
            AddDependency(index, table->FindField(c->Name), QString());
    }

    const std::vector<TCtrData*> constraints =
        objectsOf<TCtrData>(*Objs, TObjListKind::Constraints);
    for (TCtrData* c : constraints) {
        if (TTblData* table = Objs->FindTable(c->TableName)) {
            AddDependency(c, table, QString());
            for (const QString& name : c->Columns)
                AddDependency(c, table->FindField(name), QString());
        }
        if (c->ConstraintType != ctr::ForeignKey)
            continue;
        if (TTblData* ref = Objs->FindTable(c->RefTableName)) {
            AddDependency(c, ref, QString());
            for (const QString& name : c->RefColumns)
                AddDependency(c, ref->FindField(name), QString());
        }
    }

    for (TCtrData* fk : constraints) {
        if (fk->ConstraintType != ctr::ForeignKey)
            continue;
        // Ties the foreign key to the key it relies on, so the statement order can respect it.
        // Columns must agree in number and order: a reference to T (ID) finds a primary key on
        // (ID) but not a unique constraint on (ID, CODE).
        for (TCtrData* key : constraints)
            if (isKey(*key) && sameName(key->TableName, fk->RefTableName) &&
                sameName(columnsText(key->Columns), columnsText(fk->RefColumns)))
                AddDependency(fk, key, QString());
    }

    for (TGntData* g : objectsOf<TGntData>(*Objs, TObjListKind::Grants)) {
        // One record for the thing granted and one for who receives it; a lookup that gives null
        // adds none.
        AddDependency(g, FindGrantObject(*Objs, g->ObjectName, g->ObjectType), QString());
        AddDependency(g, FindGrantObject(*Objs, g->Grantee, g->GranteeType), QString());
    }
}

void TIbParser::LinkDependencies()
{
    if (!Objs)
        return;

    // Gives each plain grant its final class before the base pass re-keys the grants. Classes set
    // earlier are left alone.
    for (TGntData* g : objectsOf<TGntData>(*Objs, TObjListKind::Grants)) {
        if (g->GrantClass != coGrant)
            continue;
        // The order decides for a shared name: the lookup with type 13 comes first, then tables,
        // views, procedures and triggers, and a grantee found in none of them is taken as a user.
        if (FindGrantObject(*Objs, g->Grantee, 13))
            g->GrantClass = coRoleGrant;
        else if (Objs->FindTable(g->Grantee) || Objs->FindView(g->Grantee) ||
                 Objs->FindProcedure(g->Grantee) || Objs->FindTrigger(g->Grantee))
            g->GrantClass = coObjGrant;
        else
            g->GrantClass = coUserGrant;
    }

    // An index that only repeats a key constraint would be created twice.
    const std::vector<TCtrData*> constraints =
        objectsOf<TCtrData>(*Objs, TObjListKind::Constraints);
    const std::vector<TIdxData*> indexes = objectsOf<TIdxData>(*Objs, TObjListKind::Indexes);
    // Done before the base pass, so no dependency is recorded for an index that is about to go.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        TIdxData* index = *it;
        for (TCtrData* c : constraints) {
            // Name, table and ordered columns must all agree; an index on the same columns under
            // another name stays.
            if (c->ConstraintType == ctr::Check || !sameName(c->Name, index->Name) ||
                !sameName(c->TableName, index->TableName) ||
                !sameName(columnsText(c->Columns), columnsText(*index)))
                continue;
            // The text is built first, since index must not be used once FreeObject has run; the
            // break ends the inner loop for the same reason.
            DoMessage(QStringLiteral("Remove index: ") + index->CreateText() + kCrLf +
                      QStringLiteral("for constraint: ") + c->CreateText());
            Objs->FreeObject(index);
            break;
        }
    }

    TCustomSQLParser::LinkDependencies();

    // Each column on a domain depends on it, and so does every view that reads the column.
    for (TTblData* table : objectsOf<TTblData>(*Objs, TObjListKind::Tables)) {
        for (const auto& f : table->Fields) {
            TDmnData* domain = f->DomainName.isEmpty() ? nullptr : Objs->FindDomain(f->DomainName);
            if (!domain)
                continue;
            AddDependency(f.get(), domain, QString());
            // A view can reach the column by a record on the column itself or by one on its table
            // carrying the column's name. It may be listed twice here, but AddDependency keeps
            // only one record.
            std::vector<TViwData*> readers;
            for (const auto& r : f->UsedBy)
                if (auto* v = dynamic_cast<TViwData*>(r->LinkedObject))
                    readers.push_back(v);
            for (const auto& r : table->UsedBy)
                if (auto* v = dynamic_cast<TViwData*>(r->LinkedObject);
                    v && sameName(r->FieldName, f->Name))
                    readers.push_back(v);
            for (TViwData* v : readers)
                AddDependency(v, domain, f->Name);
        }
    }
}

} // namespace comparer
