/*
 * Writes the index part of the update script by walking the index lists of the template and the
 * target, which are paired through Counterpart. A target index without a partner is dropped, a
 * template index without one is created, and a pair is compared by its CREATE text and then by its
 * active state. Created() carries the effect of earlier steps into these. Each step writes a
 * heading and a closing blank only if it has something to change.
 */
#include "updater/comparer/engine/IndexSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/engine/TableSteps.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

bool comparesIndexes(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coIndex) && c.MasterObjs() && c.TargetObjs();
}

std::vector<TIdxData*> indexesOf(const TCustomObjs* objs)
{
    std::vector<TIdxData*> out;
    // The cast also passes over empty entries, so callers need no null test.
    for (const auto& e : objs->List(TObjListKind::Indexes).Entries())
        if (auto* i = dynamic_cast<TIdxData*>(e.Obj))
            out.push_back(i);
    return out;
}

// Adds a comment once, before the first statement of a step.
class StepComment
{
public:
    StepComment(TCustomSQLExec* script, const char* text) : m_script(script), m_text(text) {}
    void once(const TDbObj& obj)
    {
        if (!m_added)
            m_script->AddComment(obj.CommentLine(QString::fromLatin1(m_text)));
        m_added = true;
    }
    void closeWithBlank()
    {
        if (m_added)
            m_script->AddComment(kCrLf);
    }

private:
    TCustomSQLExec* m_script;
    const char* m_text;
    bool m_added = false;
};

void setActive(TCustomSQLExec* script, const QString& name, const QString& quoted, bool active)
{
    script->AddStatement(QStringLiteral("ALTER INDEX ") + quoted +
                             (active ? QStringLiteral(" ACTIVE") : QStringLiteral(" INACTIVE")),
                         TStatementKind::Statement, name, objtype::Index, action::Alter);
}

} // namespace

void DropIndexes(TCustomDBComparer& comparer)
{
    if (!comparesIndexes(comparer))
        return;
    StepComment comment(comparer.SQLExec(), "Drop Index...");
    for (TIdxData* t : indexesOf(comparer.TargetObjs())) {
        // Skips indexes that have a partner in the template, and those already gone, for which a
        // second drop would fail.
        if (t->Counterpart || !t->Created())
            continue;
        // The index of a table or column kept for its data stays with it.
        QStringList columns;
        for (const auto& c : t->Columns)
            columns << c->Name;
        if (StandsOnKeptData(comparer.TargetObjs(), t->TableName, columns))
            continue;
        comment.once(*t);
        t->DropStep();
    }
    comment.closeWithBlank();
}

void CreateIndexes(TCustomDBComparer& comparer)
{
    if (!comparesIndexes(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    StepComment comment(script, "Create index...");
    for (TIdxData* m : indexesOf(comparer.MasterObjs())) {
        // Two cases go on from here: an index the target never had, and one that has a partner but
        // is marked as not created because an earlier step removed it.
        if (m->Counterpart && m->Created())
            continue;
        comment.once(*m);
        m->CreateStep();
        // The inactive state needs a statement of its own after the index exists.
        if (!m->Active)
            setActive(script, m->Name, comparer.QuoteName(m->Name), false);
        if (describe && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    comment.closeWithBlank();
}

void AlterIndexes(TCustomDBComparer& comparer)
{
    if (!comparesIndexes(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    StepComment comment(script, "Alter index (Drop, Create)...");
    for (TIdxData* m : indexesOf(comparer.MasterObjs())) {
        auto* t = dynamic_cast<TIdxData*>(m->Counterpart);
        if (!t)
            continue;
        // ALTER INDEX can only switch the state, so any other difference takes a drop and a new
        // create.
        if (m->CreateText() != t->CreateText()) {
            comment.once(*m);
            t->DropStep();
            m->CreateStep();
        } else if (m->Active != t->Active) {
            // With equal texts, an index active in the template and inactive in the target gives
            // just ALTER INDEX with ACTIVE.
            comment.once(*m);
            setActive(script, m->Name, m->FullName(), m->Active);
            // Keeps the target's model in line with what the script has done by this point.
            t->Active = m->Active;
        }
        // Compared rather than tested for empty, so a description that the template no longer has
        // is passed on as well.
        if (describe && m->Description != t->Description)
            script->AddDescription(m);
    }
    comment.closeWithBlank();
}

} // namespace comparer
