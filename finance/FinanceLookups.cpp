/*
 * Reads account types and account groups as key and name pairs, each query giving its name column
 * the alias TEXT and sorting by that name.
 */
#include "finance/FinanceLookups.h"

namespace finance {

namespace FinanceLookups {

core::NamedKeys accountTypes(db::Transaction& tr)
{
    return lookups::namedKeys(tr, QStringLiteral("select REFNO, TIPI as TEXT from CRTIP "
                                                 "order by TIPI"));
}

core::NamedKeys accountGroups(db::Transaction& tr)
{
    return lookups::namedKeys(tr, QStringLiteral("select REFNO, GRUPADI as TEXT from CRGRP "
                                                 "order by GRUPADI"));
}

} // namespace FinanceLookups

} // namespace finance
