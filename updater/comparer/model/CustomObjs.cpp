/*
 * Keeps the objects of one database structure: m_owned holds them for their whole life, while one
 * list per kind holds plain pointers for lookup by key. An object enters through AddObject or
 * AddGrant and leaves through FreeObject or FreeObjects, which take it out of the lists before it
 * is freed. Grants are merged as they arrive, so RekeyGrants has to run after the last of them.
 * Messages go to the extractor of the linked structure and are lost when there is none.
 */
#include "updater/comparer/model/CustomObjs.h"

#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/CustomExtract.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"

#include <algorithm>

namespace comparer {

TCustomObjs::TCustomObjs()
{
    // The password is the installation's setting; the embedded engine needs none.
    ConnectionOptions.UserName = QStringLiteral("SYSDBA");
}

TCustomObjs::~TCustomObjs()
{
    Terminator.clear();
    ConnectionOptions.UserName.clear();
    ConnectionOptions.Password.clear();
    // Members are destroyed in reverse order of declaration, which would free the objects while
    // the lists still point at them; the explicit call empties the lists first.
    FreeObjects();
}

// Empties the lists but leaves m_owned alone, so objects referenced from elsewhere live on until
// FreeObjects. The side, the links and the connection options are kept too.
void TCustomObjs::Clear()
{
    for (auto& l : m_lists)
        l.Clear();
    ScriptLines.clear();
    IBServerOptions.IBDatabaseOptions.clear();
    Terminator = QStringLiteral(";");
}

void TCustomObjs::FreeObjects()
{
    for (auto& l : m_lists)
        l.Clear();
    m_owned.clear();
}

// Both sides get the same answer: a master linked to a target of version 11 returns 11, as the
// target itself does. The result is 0 when neither side is the target, and callers have to read
// that as unknown.
int TCustomObjs::TargetODSMajor() const
{
    if (Side == 2)
        return IBServerOptions.IBDatabaseOptions.ODSMajor;
    if (OtherObjs && OtherObjs->Side == 2)
        return OtherObjs->IBServerOptions.IBDatabaseOptions.ODSMajor;
    return 0;
}

// Maps a kind code to its list index, or -1 for a kind that has no list, such as a column, which
// is kept by its table.
int TCustomObjs::listFor(const TDbObj* obj)
{
    TObjListKind k;
    switch (obj->KindCode) {
    case kind::Function:
        k = TObjListKind::Functions;
        break;
    case kind::Domain:
        k = TObjListKind::Domains;
        break;
    case kind::Table:
        k = TObjListKind::Tables;
        break;
    case kind::View:
        k = TObjListKind::Views;
        break;
    case kind::Procedure:
        k = TObjListKind::Procedures;
        break;
    case kind::Trigger:
        k = TObjListKind::Triggers;
        break;
    case kind::Index:
        k = TObjListKind::Indexes;
        break;
    case kind::Generator:
        k = TObjListKind::Generators;
        break;
    case kind::Exception:
        k = TObjListKind::Exceptions;
        break;
    case kind::Grant:
        k = TObjListKind::Grants;
        break;
    case kind::Role:
        k = TObjListKind::Roles;
        break;
    default:
        // Primary key, unique, foreign key, check and the general constraint code share one list.
        if (!kind::isConstraint(obj->KindCode))
            return -1;
        k = TObjListKind::Constraints;
    }
    return static_cast<int>(k);
}

bool TCustomObjs::AddObject(TDbObj* obj, bool freeIfRejected)
{
    if (!obj)
        return false;
    const int list = listFor(obj);
    if (list < 0) {
        ReportError(QStringLiteral("Unknown DbObject to add (") + obj->ClassName() +
                    QStringLiteral(")"));
        // With freeIfRejected false the caller still owns the object after this failure. In the
        // other failure, a duplicate key, ownership has already passed to m_owned.
        if (freeIfRejected)
            delete obj;
        return false;
    }
    // Ownership is taken before filing, so an object turned away as a duplicate is still freed
    // with the rest.
    m_owned.emplace_back(obj);
    QString key = obj->ListKey();
    if (auto* ctr = dynamic_cast<TCtrData*>(obj); ctr && ctr->Name.isEmpty()) {
        // Raises Copy until the key is free. A third identical check finds the plain text taken,
        // then the text with " #2", and is filed with " #3". A named constraint does not come
        // here, so a repeated name ends in the warning below.
        while (m_lists[list].Find(key)) {
            ++ctr->Copy;
            key = ctr->ListKey();
        }
    }
    if (!m_lists[list].Add(key, obj)) {
        ReportWarning(QStringLiteral("Duplicate DbObject not added (") + obj->ClassName() +
                      QStringLiteral("): ") + key);
        return false;
    }
    return true;
}

// A null result means that nothing was added: either no grant was passed or it was merged into one
// already held, and the passed one is then freed on return.
TGntData* TCustomObjs::AddGrant(std::unique_ptr<TGntData> grant)
{
    if (!grant)
        return nullptr;
    for (TGntData* e : List(TObjListKind::Grants).Objects<TGntData>()) {
        if (e->Grantee != grant->Grantee || e->ObjectName != grant->ObjectName ||
            e->GrantOption != grant->GrantOption)
            continue;
        // Two grants on the whole object join their privileges: SELECT already held and UPDATE
        // arriving become one grant of both.
        if (e->Columns.isEmpty() && grant->Columns.isEmpty()) {
            e->Privileges |= grant->Privileges;
            return nullptr;
        }
        // Grants on columns join only when their privileges are equal, as the column list applies
        // to all of them. Columns A, B meeting b, C give A, B, C. A grant on columns and one on
        // the whole object stay separate.
        if (!e->Columns.isEmpty() && !grant->Columns.isEmpty() &&
            e->Privileges == grant->Privileges) {
            for (const QString& c : grant->Columns)
                if (!e->Columns.contains(c, Qt::CaseInsensitive))
                    e->Columns << c;
            return nullptr;
        }
    }
    TGntData* g = grant.release();
    // Grant keys change while grants merge; RekeyGrants sorts them once all are read.
    m_owned.emplace_back(g);
    List(TObjListKind::Grants).Add(g->ListKey(), g);
    return g;
}

void TCustomObjs::RekeyGrants()
{
    // The key stored at filing time goes stale once a merge has changed the grant, so each entry
    // is keyed again from its present content.
    List(TObjListKind::Grants).Rekey([](const TDbObj* o) { return o->ListKey(); });
}

namespace {

// Erases every record that links to obj, not just the first; the list owns its records, so erasing
// frees them.
void eraseRecordsOf(TDependList& records, const TDbObj* obj)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [obj](const auto& r) { return r->LinkedObject == obj; }),
                  records.end());
}

} // namespace

void TCustomObjs::FreeObject(TDbObj* obj)
{
    if (!obj)
        return;
    const int list = listFor(obj);
    if (list >= 0)
        m_lists[list].Remove(obj);
    // A dependency is recorded at both ends: what obj depends on lists it in UsedBy, and what uses
    // obj lists it in DependsOn. Both ends must be cleared while obj is still alive, because its
    // own records lead to them.
    for (const auto& r : obj->DependsOn)
        if (r->LinkedObject)
            eraseRecordsOf(r->LinkedObject->UsedBy, obj);
    for (const auto& r : obj->UsedBy)
        if (r->LinkedObject)
            eraseRecordsOf(r->LinkedObject->DependsOn, obj);
    // The link is cut only if it points back here; a counterpart that has since been paired with
    // another object keeps that pairing.
    if (obj->Counterpart && obj->Counterpart->Counterpart == obj)
        obj->Counterpart->Counterpart = nullptr;
    auto it = std::find_if(m_owned.begin(), m_owned.end(),
                           [obj](const auto& o) { return o.get() == obj; });
    // Erasing the owner entry is what frees obj, so it comes last. An object that is not owned
    // here is unlinked but not freed.
    if (it != m_owned.end())
        m_owned.erase(it);
}

void TCustomObjs::ReportError(const QString& text)
{
    if (Structure && Structure->Extractor)
        Structure->Extractor->DoErrorMessage(text);
}

void TCustomObjs::ReportWarning(const QString& text)
{
    if (Structure && Structure->Extractor) {
        Structure->Extractor->DoLogNextLine(text);
        Structure->Extractor->Messages.Add(text, TMsgManager::kWarning);
    }
}

void TCustomObjs::LogToExtractor(const QString& text)
{
    if (Structure && Structure->Extractor)
        Structure->Extractor->DoLogNextLine(text);
}

void TCustomObjs::ProgressToExtractor(int value, int maxValue)
{
    if (Structure && Structure->Extractor)
        Structure->Extractor->DoProgressUpdate(value, maxValue);
}

// The typed lookups return null both when the name is not filed and when the object found is of
// another class.
TDmnData* TCustomObjs::FindDomain(const QString& name) const
{
    return dynamic_cast<TDmnData*>(Find(TObjListKind::Domains, name));
}

TTblData* TCustomObjs::FindTable(const QString& name) const
{
    return dynamic_cast<TTblData*>(Find(TObjListKind::Tables, name));
}

TViwData* TCustomObjs::FindView(const QString& name) const
{
    return dynamic_cast<TViwData*>(Find(TObjListKind::Views, name));
}

TPrcData* TCustomObjs::FindProcedure(const QString& name) const
{
    return dynamic_cast<TPrcData*>(Find(TObjListKind::Procedures, name));
}

TTrgData* TCustomObjs::FindTrigger(const QString& name) const
{
    return dynamic_cast<TTrgData*>(Find(TObjListKind::Triggers, name));
}

TDbObj* TCustomObjs::FindGenerator(const QString& name) const
{
    return Find(TObjListKind::Generators, name);
}

TDbObj* TCustomObjs::FindException(const QString& name) const
{
    return Find(TObjListKind::Exceptions, name);
}

TDbObj* TCustomObjs::FindIndex(const QString& name) const
{
    return Find(TObjListKind::Indexes, name);
}

TDbObj* TCustomObjs::FindFunction(const QString& name) const
{
    return Find(TObjListKind::Functions, name);
}

} // namespace comparer
