/*
 * Adds to the update script what brings the target's generators in line with the master's: missing
 * ones are created, differing descriptions rewritten and surplus ones dropped. The steps walk the
 * user generators of one side and use Counterpart to tell matched from unmatched. Creation also
 * looks up the target tables whose triggers use the new generator, so that a block can lift it
 * above the keys they hold. A surplus generator that a kept table still needs is only noted.
 */
#include "updater/comparer/engine/GeneratorSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/engine/TableSteps.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <algorithm>

namespace comparer {

namespace {

// Callers rely on this for more than the selection: userGenerators and keyColumnsFedBy dereference
// the object lists without a null check of their own.
bool comparesGenerators(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coGenerator) && c.MasterObjs() && c.TargetObjs();
}

std::vector<TGnrData*> userGenerators(const TCustomObjs* objs)
{
    std::vector<TGnrData*> out;
    for (const auto& e : objs->List(TObjListKind::Generators).Entries())
        if (auto* g = dynamic_cast<TGnrData*>(e.Obj); g && g->SystemFlag == 0)
            out.push_back(g);
    return out;
}

// The single-column primary keys of the target tables whose triggers draw keys from the
// generator: the rows already there hold numbers a new generator must not give again.
using KeyColumns = std::vector<std::pair<QString, QString>>; // table, column

KeyColumns keyColumnsFedBy(const TCustomDBComparer& c, const TGnrData& g)
{
    KeyColumns out;
    // The triggers come from the master's generator, while tables and constraints are looked up in
    // the target by name. A table the target lacks has no rows to start above and is passed over.
    for (const auto& r : g.UsedBy) {
        const auto* trg = dynamic_cast<const TTrgData*>(r->LinkedObject);
        if (!trg || !c.TargetObjs()->FindTable(trg->RelationName))
            continue;
        for (const auto& e : c.TargetObjs()->List(TObjListKind::Constraints).Entries()) {
            const auto* k = dynamic_cast<const TCtrData*>(e.Obj);
            if (!k || k->ConstraintType != ctr::PrimaryKey || k->TableName != trg->RelationName ||
                k->Columns.size() != 1)
                continue;
            const std::pair key(k->TableName, k->Columns.front());
            // Two triggers on one table lead to the same key, which is kept once so that its MAX
            // is not queried twice.
            if (std::find(out.begin(), out.end(), key) == out.end())
                out.push_back(key);
        }
    }
    return out;
}

// Moves a generator just made above the keys its tables already hold.
QString startAboveKeysText(const TCustomDBComparer& c, const TGnrData& g, const KeyColumns& keys)
{
    const QString gen = c.QuoteName(g.Name);
    QString text = QStringLiteral("EXECUTE BLOCK AS") + kCrLf +
                   QStringLiteral("DECLARE TOP BIGINT = 0;") + kCrLf +
                   QStringLiteral("DECLARE N BIGINT;") + kCrLf + QStringLiteral("BEGIN") + kCrLf;
    // MAX over an empty table is NULL, so N > TOP is not true and TOP keeps its value. With maxima
    // of 120 and 45, TOP ends at 120; tables holding only negative keys leave it at 0.
    for (const auto& [table, column] : keys) {
        text += QStringLiteral("  SELECT MAX(") + c.QuoteName(column) + QStringLiteral(") FROM ") +
                c.QuoteName(table) + QStringLiteral(" INTO :N;") + kCrLf +
                QStringLiteral("  IF (N > TOP) THEN TOP = N;") + kCrLf;
    }
    // GEN_ID with step 0 reads the value without moving it. A generator at 0 with TOP at 120 is
    // moved by 120 - 0, so the next draw by 1 gives 121; one already at or above TOP is left
    // alone.
    text += QStringLiteral("  IF (TOP > GEN_ID(") + gen + QStringLiteral(", 0)) THEN") + kCrLf +
            QStringLiteral("    N = GEN_ID(") + gen + QStringLiteral(", TOP - GEN_ID(") + gen +
            QStringLiteral(", 0));") + kCrLf + QStringLiteral("END");
    return text;
}

} // namespace

void CreateGenerators(TCustomDBComparer& comparer)
{
    if (!comparesGenerators(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    bool added = false;
    for (TGnrData* m : userGenerators(comparer.MasterObjs())) {
        if (m->Counterpart || m->Created())
            continue;
        if (!added)
            script->AddComment(m->CommentLine(QStringLiteral("Create generator...")));
        added = true;
        script->AddStatement(m->CreateText(), TStatementKind::Statement, m->Name,
                             objtype::Generator, action::Create);
        const KeyColumns keys = keyColumnsFedBy(comparer, *m);
        // The block calls GEN_ID on the generator, so it has to follow the statement that creates
        // it. The heading names the first key only, but the block covers all of them.
        if (!keys.empty()) {
            script->AddComment(m->CommentLine(QStringLiteral("Start above the keys of ") +
                                              keys.front().first + QStringLiteral(".") +
                                              keys.front().second));
            script->AddStatement(startAboveKeysText(comparer, *m, keys), TStatementKind::Procedure,
                                 m->Name, objtype::Generator, action::Alter);
        }
        if (describe && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    if (added)
        script->AddComment(kCrLf);
}

void AlterGenerators(TCustomDBComparer& comparer)
{
    if (!comparesGenerators(comparer) || !comparer.CompareObjects.contains(coDescription))
        return;
    // A description emptied in the master also differs and is passed on, whereas CreateGenerators
    // skips empty ones.
    for (TGnrData* m : userGenerators(comparer.MasterObjs()))
        if (m->Counterpart && m->Description != m->Counterpart->Description)
            comparer.SQLExec()->AddDescription(m);
}

void DropGenerators(TCustomDBComparer& comparer)
{
    if (!comparesGenerators(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool dropped = false;
    for (TGnrData* t : userGenerators(comparer.TargetObjs())) {
        if (t->Counterpart || !t->Created())
            continue;
        // A table kept for its rows keeps what numbers them: part of the table left, which is
        // named as the difference, so only noted here.
        if (const QString table = KeptTableOnGenerator(comparer.TargetObjs(), *t);
            !table.isEmpty()) {
            // The two-argument arg fills %1 and %2 in one pass, so a % sign inside a generator
            // name is not taken for a placeholder.
            script->AddComment(
                t->CommentLine(QStringLiteral("Drop generator: %1 - \"%1\" üreteci, kayıt tuttuğu "
                                              "için silinmeyen \"%2\" tablosunu beslediği için "
                                              "silinmedi")
                                   .arg(t->Name, table)));
            continue;
        }
        // Only the first drop goes through CommentStep, which takes the heading together with the
        // step. Generators kept above do not set dropped, so they alone bring neither this heading
        // nor the closing blank.
        if (!dropped)
            script->CommentStep(t->CommentLine(QStringLiteral("Drop generator...")), t->Name,
                                [t] { t->DropStep(); });
        else
            t->DropStep();
        dropped = true;
    }
    if (dropped)
        script->AddComment(kCrLf);
}

} // namespace comparer
