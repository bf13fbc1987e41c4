#pragma once
// The account lists the finance windows offer in their boxes, by name, beside the company's
// master lists (core/MasterLookups.h).
#include "core/MasterLookups.h"

namespace db {
class Transaction;
}

namespace finance {

namespace FinanceLookups {

core::NamedKeys accountTypes(db::Transaction& tr);  // CRTIP.TIPI, by name
core::NamedKeys accountGroups(db::Transaction& tr); // CRGRP.GRUPADI, by name

} // namespace FinanceLookups

} // namespace finance
