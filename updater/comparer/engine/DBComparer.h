#pragma once
// The structure comparison driver: pairs the objects of a master (wanted) and a target
// (present) structure by name and runs the drop, create and alter steps of every object kind
// in one fixed order, so that the executor's script turns the target into the master. It can
// also drive both extractions first. It never touches a database itself.

#include "updater/comparer/base/MsgManager.h"
#include "updater/comparer/engine/CustomDBComparer.h"

#include <functional>

namespace comparer {

using TNotifyEvent = std::function<void(TComponent* sender)>;

class TDBComparer : public TCustomDBComparer
{
public:
    QString ClassName() const override { return QStringLiteral("TDBComparer"); }

    // True when both extractions succeeded (no error in Messages).
    bool ExtractStructures() override;
    // Fills the executor's script with the difference; nothing when a previous extraction
    // failed or a structure is missing. The objects keep what the comparison found (views left
    // in a ring, steps withheld, dependencies seen to): compare again only over structures
    // extracted anew.
    void Compare() override;

    // Steps and preparation of Compare, public for the updater and the tests.
    void AddScriptHeader();
    void CompareDatabaseCharset();
    void PairObjects();
    void MarkCreated();

    bool ExtractionSucceeded() const { return m_extractionSucceeded; }

    // Cleared by an OnBeforeExtractMaster/OnBeforeExtractTarget handler to skip that side.
    bool ExtractMaster = true;
    bool ExtractTarget = true;
    TMsgManager Messages;

    TNotifyEvent OnBeforeExtract;
    TNotifyEvent OnAfterExtract;
    TNotifyEvent OnBeforeExtractMaster;
    TNotifyEvent OnAfterExtractMaster;
    TNotifyEvent OnBeforeExtractTarget;
    TNotifyEvent OnAfterExtractTarget;
    TNotifyEvent OnBeforeCompare;
    TNotifyEvent OnAfterCompare;

private:
    // The steps of the comparison in their fixed order (DBComparerSteps.cpp).
    void runSteps();
    void prepareExecutor();
    void prepareObjects();
    // One side of ExtractStructures; false when its extractor or structure is missing.
    bool extractSide(TCustomExtract* extractor, TCustomDBStructure* structure,
                     const char* extractorProperty, const char* structureProperty);
    void takeDatabaseFacts(const TCustomDBStructure& structure);
    void reportMissing(const char* property);
    void notify(const TNotifyEvent& event);

    bool m_extractionSucceeded = true;
};

} // namespace comparer
