#pragma once
// The constraint steps of a comparison: drop the live constraints the template lacks or
// that differ from it (every foreign key first, so none is left referencing a dropped key),
// then add the template's missing ones group by group: primary keys, unique constraints,
// foreign keys and checks.

#include "updater/comparer/model/CtrData.h"

namespace comparer {

class TCustomDBComparer;

void DropConstraints(TCustomDBComparer& comparer);
// `types` is a set of ctr:: type bits: only those types are added.
void CreateConstraints(TCustomDBComparer& comparer, unsigned types = ctr::AllTypes);

} // namespace comparer
