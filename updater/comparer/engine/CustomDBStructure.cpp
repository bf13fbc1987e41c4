/*
 * Forwards clearing and the database type to the object lists, doing nothing without them, and
 * keeps the link with the extractor consistent when either side is destroyed.
 */
#include "updater/comparer/engine/CustomDBStructure.h"

#include "updater/comparer/engine/CustomExtract.h"

namespace comparer {

TCustomDBStructure::~TCustomDBStructure()
{
    // An extractor already moved to another structure is left alone.
    if (Extractor && Extractor->DBStructure() == this)
        Extractor->SetDBStructure(nullptr);
}

void TCustomDBStructure::ClearStructure()
{
    if (Objs)
        Objs->Clear();
}

void TCustomDBStructure::SetDatabaseType(TDatabaseType value)
{
    if (Objs)
        Objs->SetDatabaseType(value);
}

void TCustomDBStructure::Notification(TComponent* removed)
{
    if (removed == Extractor)
        Extractor = nullptr;
}

} // namespace comparer
