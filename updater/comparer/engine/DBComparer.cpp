/*
 * Extracts the two structures, matches their objects by list key and starts the steps that write
 * the difference to the executor. The target is extracted first, the master only if no error was
 * collected, and a recorded failure makes a later Compare return at once. Compare pairs and marks
 * the objects again, lets OnBeforeCompare run, readies the executor and then runs the steps.
 * Counterpart links and created marks live on the objects themselves, so pairing has to come
 * before marking.
 */
#include "updater/comparer/engine/DBComparer.h"

#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/SQLExec.h"

namespace comparer {

namespace {

// Pairing and marking both walk this table; a kind left out would get neither counterparts nor
// created marks.
constexpr TObjListKind kAllLists[] = {
    TObjListKind::Domains,    TObjListKind::Functions, TObjListKind::Triggers,
    TObjListKind::Procedures, TObjListKind::Tables,    TObjListKind::Exceptions,
    TObjListKind::Generators, TObjListKind::Indexes,   TObjListKind::Views,
    TObjListKind::Roles,      TObjListKind::Grants,    TObjListKind::Constraints};

// Every object of one side gets the same-keyed object of the other side as its counterpart,
// or none; run from both sides, so that pairs left from an earlier comparison are renewed.
void pairList(const TCustomObjs& from, const TCustomObjs& to, TObjListKind kind)
{
    for (const auto& e : from.List(kind).Entries()) {
        TDbObj* other = to.Find(kind, e.Obj->ListKey());
        e.Obj->SetCounterpart(other);
        if (other)
            other->SetCounterpart(e.Obj);
    }
}

void pairColumns(const TFieldList& from, const TFieldList* to)
{
    for (const auto& f : from) {
        // Without an opposite column list every column here loses its counterpart, which also
        // clears links from an earlier comparison.
        TFldData* other = to ? FindFieldIn(*to, f->Name) : nullptr;
        f->SetCounterpart(other);
        if (other)
            other->SetCounterpart(f.get());
    }
}

// The columns of a table or view; none for any other object.
const TFieldList* columnsOf(const TDbObj* obj)
{
    // A null object passes both casts as null, so an owner without a counterpart simply yields no
    // columns.
    if (auto* t = dynamic_cast<const TTblData*>(obj))
        return &t->Fields;
    if (auto* v = dynamic_cast<const TViwData*>(obj))
        return &v->Columns;
    return nullptr;
}

// The columns of every table and view of one side, each within its owner's counterpart.
void pairAllColumns(const TCustomObjs& from)
{
    // Reads the owners' Counterpart, so the tables and views must already be paired.
    for (TObjListKind kind : {TObjListKind::Tables, TObjListKind::Views})
        for (const auto& e : from.List(kind).Entries())
            if (const TFieldList* own = columnsOf(e.Obj))
                pairColumns(*own, columnsOf(e.Obj->Counterpart));
}

// The server keeps a view's text as it was written, so a template that closes with
// "with check option" in another letter case would otherwise make the view differ.
void alignCheckOption(const TCustomObjs& master)
{
    static const QString kCheckOption = QStringLiteral("WITH CHECK OPTION");
    const qsizetype n = kCheckOption.size();
    for (const auto& e : master.List(TObjListKind::Views).Entries()) {
        TDbObj* m = e.Obj;
        TDbObj* t = m->Counterpart;
        if (!t || !m->Source.endsWith(kCheckOption, Qt::CaseInsensitive) ||
            !t->Source.endsWith(kCheckOption, Qt::CaseInsensitive))
            continue;
        // Only the last 17 characters are replaced, and only in the target's text held in memory:
        // a target ending in "WITH CHECK OPTION" takes over the master's "with check option",
        // while the text before it still compares as written.
        if (t->Source.right(n) != m->Source.right(n))
            t->Source = t->Source.left(t->Source.size() - n) + m->Source.right(n);
    }
}

template <typename F> void forEachObject(const TCustomObjs& objs, F&& f)
{
    for (TObjListKind kind : kAllLists)
        for (const auto& e : objs.List(kind).Entries())
            f(*e.Obj);
}

} // namespace

void TDBComparer::notify(const TNotifyEvent& event)
{
    if (event)
        event(this);
}

void TDBComparer::reportMissing(const char* property)
{
    // For a comparer named Cmp and a missing ExtractorTarget this gives "TDBComparer(Cmp):
    // property ExtractorTarget not assigned."
    DoErrorMessage(ClassName() + QStringLiteral("(") + Name + QStringLiteral("): property ") +
                   QString::fromLatin1(property) + QStringLiteral(" not assigned."));
}

void TDBComparer::PairObjects()
{
    TCustomObjs* master = MasterObjs();
    TCustomObjs* target = TargetObjs();
    if (!master || !target)
        return;
    for (TObjListKind kind : kAllLists)
        pairList(*master, *target, kind);
    // The first pass reaches only target objects that have a match; this one also resets those the
    // master lacks.
    for (TObjListKind kind : kAllLists)
        pairList(*target, *master, kind);
    pairAllColumns(*master);
    pairAllColumns(*target);
    if (master->DatabaseType == dbInterBase && target->DatabaseType == dbInterBase)
        alignCheckOption(*master);
}

void TDBComparer::MarkCreated()
{
    TCustomObjs* master = MasterObjs();
    TCustomObjs* target = TargetObjs();
    if (!master || !target)
        return;
    // A master object counts as created when the target already has its counterpart. Table columns
    // are marked one by one, so a table present on both sides can still have columns waiting to be
    // created.
    forEachObject(*master, [](TDbObj& m) {
        m.SetCreated(m.Counterpart != nullptr);
        if (auto* t = dynamic_cast<TTblData*>(&m))
            for (const auto& f : t->Fields)
                f->SetCreated(f->Counterpart != nullptr);
    });
    forEachObject(*target, [](TDbObj& t) {
        t.SetCreated(true);
        if (auto* table = dynamic_cast<TTblData*>(&t))
            for (const auto& f : table->Fields)
                f->SetCreated(true);
    });
}

void TDBComparer::prepareObjects()
{
    Messages.Clear();
    PairObjects();
    // Taken after pairing, which may have changed the ending of a target view's Source. Both lists
    // must exist; Compare checks that first.
    MasterObjs()->SnapshotBodies();
    TargetObjs()->SnapshotBodies();
    MarkCreated();
}

void TDBComparer::prepareExecutor()
{
    TCustomSQLExec* ex = SQLExec();
    // Only the comparer's own executor gets its events; an assigned one keeps the handlers it came
    // with.
    if (UsesOwnSQLExec()) {
        ex->OnLogNextLine = OnLogNextLine;
        ex->OnProgressUpdate = OnProgressUpdate;
        ex->OnErrorMessage = OnErrorMessage;
    }
    ex->Reset();
    TCustomObjs* target = TargetObjs();
    // The script is meant for the target, so the executor works with the target's connection and
    // server options, not the master's.
    if (auto* sqlExec = dynamic_cast<TSQLExec*>(ex)) {
        sqlExec->ConnectionOptions.assign(target->ConnectionOptions);
        sqlExec->IBServerOptions.assign(target->IBServerOptions);
    }
    // Both sides share one executor and the comparer's compare options, so objects of either side
    // write to the same script under the same rules.
    for (TCustomObjs* side : {MasterObjs(), target}) {
        side->IBServerOptions.IBCompareOptions.assign(IBServerOptions.IBCompareOptions);
        side->SQLExec = ex;
    }
    ConnectionOptions.assign(target->ConnectionOptions);
}

void TDBComparer::Compare()
{
    if (DatabaseType != dbInterBase || !m_extractionSucceeded)
        return;
    if (!DBStructureTarget() || !TargetObjs()) {
        reportMissing("DBStructureTarget");
        return;
    }
    if (!DBStructureMaster() || !MasterObjs()) {
        reportMissing("DBStructureMaster");
        return;
    }
    prepareObjects();
    notify(OnBeforeCompare);
    // Comes after OnBeforeCompare, so a handler can still change the options or assign another
    // executor.
    prepareExecutor();
    DoLogNextLine(QStringLiteral("Comparing databases..."));
    runSteps();
    notify(OnAfterCompare);
}

bool TDBComparer::extractSide(TCustomExtract* extractor, TCustomDBStructure* structure,
                              const char* extractorProperty, const char* structureProperty)
{
    if (!extractor) {
        reportMissing(extractorProperty);
        return false;
    }
    if (!structure || !structure->Objs) {
        reportMissing(structureProperty);
        return false;
    }
    TCustomObjs* objs = structure->Objs;
    extractor->SetDBStructure(structure);
    extractor->ShowFullLog = ShowFullLog;
    objs->IBServerOptions.IBCompareOptions.assign(IBServerOptions.IBCompareOptions);
    DatabaseType = extractor->DatabaseType;
    // An empty set is handed over when extraction is not limited to the compared kinds.
    extractor->ExtractObjects = IBServerOptions.IBCompareOptions.ExtractOnlyComparedObjects
                                    ? CompareObjects
                                    : TCmpObjSetType();
    objs->CompareObjects = CompareObjects;
    // The result is not used here; failure is judged by the errors in the extractor's messages,
    // copied below.
    extractor->ExtractDatabase();
    ConnectionOptions.assign(objs->ConnectionOptions);
    IBServerOptions.IBDatabaseOptions.assign(objs->IBServerOptions.IBDatabaseOptions);
    Messages.AddFrom(extractor->GetMessages());
    return true;
}

// The structure must have its lists. Dialect, character set and database options are taken over
// for InterBase only.
void TDBComparer::takeDatabaseFacts(const TCustomDBStructure& structure)
{
    DatabaseType = structure.DatabaseType();
    ConnectionOptions.assign(structure.Objs->ConnectionOptions);
    if (DatabaseType != dbInterBase)
        return;
    const TIBServerOptions& from = structure.Objs->IBServerOptions;
    IBServerOptions.IBDatabaseOptions.assign(from.IBDatabaseOptions);
    IBServerOptions.SQLDialect = from.SQLDialect;
    IBServerOptions.setDBCharSet(from.DBCharSet());
}

bool TDBComparer::ExtractStructures()
{
    Messages.Clear();
    // Both flags are set again on each run, so a handler that wants a side skipped must clear its
    // flag every time.
    ExtractMaster = true;
    ExtractTarget = true;
    m_extractionSucceeded = true;
    notify(OnBeforeExtract);

    notify(OnBeforeExtractTarget);
    if (ExtractTarget) {
        if (!extractSide(ExtractorTarget(), DBStructureTarget(), "ExtractorTarget",
                         "DBStructureTarget"))
            return false;
        notify(OnAfterExtractTarget);
    }
    if (Messages.HasErrors())
        m_extractionSucceeded = false;

    // After a target error the master is not extracted at all, yet the code below still pairs what
    // is there and fires OnAfterExtract.
    if (m_extractionSucceeded) {
        notify(OnBeforeExtractMaster);
        if (ExtractMaster) {
            if (!extractSide(ExtractorMaster(), DBStructureMaster(), "ExtractorMaster",
                             "DBStructureMaster"))
                return false;
            notify(OnAfterExtractMaster);
        }
    }
    if (Messages.HasErrors())
        m_extractionSucceeded = false;

    // Extracting the master has overwritten the type and connection taken from the target, so they
    // are read again from the target, or from the master when the target was skipped.
    TCustomDBStructure* source = ExtractTarget ? DBStructureTarget() : DBStructureMaster();
    if (source && source->Objs)
        takeDatabaseFacts(*source);

    // Done already here, so that OnAfterExtract handlers find the objects paired and marked;
    // Compare repeats it.
    if (MasterObjs() && TargetObjs()) {
        PairObjects();
        MasterObjs()->SnapshotBodies();
        TargetObjs()->SnapshotBodies();
        MarkCreated();
    }
    notify(OnAfterExtract);
    return !Messages.HasErrors();
}

} // namespace comparer
