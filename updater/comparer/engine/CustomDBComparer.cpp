/*
 * Holds the master and target structures, their extractors and the executor, and cross-links the
 * two object lists so that each can reach the other. Setting a structure marks its side and tries
 * the link again, which needs both lists present. The components handed in are not owned: free
 * notifications clear the pointers when one goes away, and only the fallback executor belongs to
 * the comparer.
 */
#include "updater/comparer/engine/CustomDBComparer.h"

#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/CustomExtract.h"
#include "updater/comparer/script/SQLExec.h"

namespace comparer {

TCustomDBComparer::TCustomDBComparer() = default;

TCustomDBComparer::~TCustomDBComparer()
{
    // The structures are not destroyed with the comparer, so the cross links are taken out of
    // their lists here.
    for (TCustomDBStructure* s : {m_master, m_target})
        if (s && s->Objs)
            s->Objs->OtherObjs = nullptr;
}

void TCustomDBComparer::Execute()
{
    if (ExtractStructures())
        Compare();
}

void TCustomDBComparer::setStructure(TCustomDBStructure*& field, TCustomDBStructure* value,
                                     std::uint8_t side)
{
    if (field && field != value && field->Objs)
        field->Objs->OtherObjs = nullptr;
    setRef(field, value);
    if (value) {
        // The comparer adopts the database type of the structure's extractor; if the two sides
        // differ, the one set last counts.
        if (value->Extractor) {
            value->Extractor->ShowFullLog = ShowFullLog;
            DatabaseType = value->Extractor->DatabaseType;
        }
        if (value->Objs)
            value->Objs->SetSide(side);
    }
    LinkStructures();
}

void TCustomDBComparer::SetDBStructureMaster(TCustomDBStructure* value)
{
    setStructure(m_master, value, 1);
}

void TCustomDBComparer::SetDBStructureTarget(TCustomDBStructure* value)
{
    setStructure(m_target, value, 2);
}

void TCustomDBComparer::LinkStructures()
{
    // Either structure may be assigned first; the link is made by the call that completes the
    // pair.
    if (!m_master || !m_target || !m_master->Objs || !m_target->Objs)
        return;
    m_master->Objs->SetSide(1);
    m_target->Objs->SetSide(2);
    m_master->Objs->OtherObjs = m_target->Objs;
    m_target->Objs->OtherObjs = m_master->Objs;
}

void TCustomDBComparer::SetShowFullLog(bool value)
{
    ShowFullLog = value;
    for (TCustomDBStructure* s : {m_master, m_target})
        if (s && s->Extractor)
            s->Extractor->ShowFullLog = value;
}

TCustomSQLExec* TCustomDBComparer::SQLExec()
{
    if (m_sqlExecRef)
        return m_sqlExecRef;
    // Made once and then kept, so clearing an assigned executor falls back to the same instance.
    if (!m_ownSQLExec)
        m_ownSQLExec = std::make_unique<TIBSQLExec>();
    return m_ownSQLExec.get();
}

void TCustomDBComparer::SetSQLExec(TCustomSQLExec* value)
{
    setRef(m_sqlExecRef, value);
}

TCustomObjs* TCustomDBComparer::MasterObjs() const
{
    return m_master ? m_master->Objs : nullptr;
}

TCustomObjs* TCustomDBComparer::TargetObjs() const
{
    return m_target ? m_target->Objs : nullptr;
}

QString TCustomDBComparer::QuoteName(const QString& name) const
{
    // The qualification is needed: the member of the same name hides the free function that takes
    // the type and options.
    return comparer::QuoteName(name, DatabaseType, IBServerOptions);
}

void TCustomDBComparer::DoLogNextLine(const QString& text)
{
    if (OnLogNextLine)
        OnLogNextLine(this, text);
}

void TCustomDBComparer::DoErrorMessage(const QString& text)
{
    if (OnErrorMessage)
        OnErrorMessage(this, text);
    else
        ShowText(text);
}

// The tests are separate rather than chained because one component may fill two fields, such as
// one extractor serving both sides.
void TCustomDBComparer::Notification(TComponent* removed)
{
    // The remaining structure must not keep pointing at the lists of the one going away.
    if (removed == m_master) {
        m_master = nullptr;
        if (m_target && m_target->Objs)
            m_target->Objs->OtherObjs = nullptr;
    }
    if (removed == m_target) {
        m_target = nullptr;
        if (m_master && m_master->Objs)
            m_master->Objs->OtherObjs = nullptr;
    }
    if (removed == m_sqlExecRef)
        m_sqlExecRef = nullptr;
    if (removed == m_extractorMaster)
        m_extractorMaster = nullptr;
    if (removed == m_extractorTarget)
        m_extractorTarget = nullptr;
}

} // namespace comparer
