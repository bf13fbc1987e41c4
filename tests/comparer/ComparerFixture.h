#pragma once
// A comparer over two hand-built structures, linked and paired by name as a comparison pairs
// them, with every step writing into the comparer's own script.

#include "StructureBuilder.h"
#include "updater/comparer/engine/DBComparer.h"
#include "updater/comparer/script/SQLExec.h"

namespace comparer::test {

struct ComparerPair
{
    ComparerPair() : mb(master.Lists()), tb(target.Lists())
    {
        for (TObjs* o : {&master.Lists(), &target.Lists()})
            o->IBServerOptions.setDBCharSet(QStringLiteral("WIN1254"));
        comparer.DatabaseType = dbInterBase;
        comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
        comparer.SetDBStructureMaster(&master);
        comparer.SetDBStructureTarget(&target);
        master.Lists().SQLExec = comparer.SQLExec();
        target.Lists().SQLExec = comparer.SQLExec();
    }

    // Pairs same-named objects of both sides, and the columns of paired tables, and marks
    // what the master lacks as not yet created.
    void pair()
    {
        for (auto k : {TObjListKind::Domains, TObjListKind::Tables, TObjListKind::Views,
                       TObjListKind::Constraints}) {
            for (const auto& e : master.Lists().List(k).Entries()) {
                TDbObj* t = target.Lists().Find(k, e.Obj->ListKey());
                e.Obj->SetCounterpart(t);
                if (t)
                    t->SetCounterpart(e.Obj);
                e.Obj->SetCreated(t != nullptr);
            }
        }
        for (const auto& e : master.Lists().List(TObjListKind::Tables).Entries()) {
            auto* m = static_cast<TTblData*>(e.Obj);
            auto* t = static_cast<TTblData*>(m->Counterpart);
            for (const auto& f : m->Fields) {
                TFldData* tf = t ? t->FindField(f->Name) : nullptr;
                f->SetCounterpart(tf);
                if (tf)
                    tf->SetCounterpart(f.get());
                f->SetCreated(tf != nullptr);
            }
        }
    }

    // Steps write into this executor (one that can run the script) instead.
    void useExecutor(TCustomSQLExec* ex)
    {
        comparer.SetSQLExec(ex);
        master.Lists().SQLExec = ex;
        target.Lists().SQLExec = ex;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& st : script().Statements)
            out << st->Text();
        return out;
    }
    // The statements that would run (comments left out).
    QStringList runnable() const
    {
        QStringList out;
        for (const auto& st : script().Statements)
            if (st->Kind != TStatementKind::Comment)
                out << st->Text();
        return out;
    }
    TCustomSQLExec& script() const { return *const_cast<TDBComparer&>(comparer).SQLExec(); }

    TDBStructure master;
    TDBStructure target;
    TDBComparer comparer;
    StructureBuilder mb;
    StructureBuilder tb;
};

} // namespace comparer::test
