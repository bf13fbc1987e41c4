#pragma once
// The domain steps of a comparison: creating the domains the target lacks, altering those
// that differ (through the Firebird 3 ALTER DOMAIN forms, or a "not supported" comment where
// a change has no form or would damage stored values) and dropping those only the target has.

#include <QString>

namespace comparer {

class TCustomDBComparer;
class TDmnData;

void CreateDomains(TCustomDBComparer& comparer);
void AlterDomains(TCustomDBComparer& comparer);
// Every change of one domain pair: M (master, wanted) against T (target, present).
void AlterDomain(TCustomDBComparer& comparer, TDmnData& m, TDmnData& t);
void DropDomains(TCustomDBComparer& comparer);

} // namespace comparer
