#pragma once
// The account lists the finance windows offer in their boxes, by name, beside the company's
// master lists (core/MasterLookups.h).
#include "core/MasterLookups.h"

class Transaction;

namespace finance {

namespace FinanceLookups {

NamedKeys accountTypes(Transaction& tr);  // CRTIP.TIPI, by name
NamedKeys accountGroups(Transaction& tr); // CRGRP.GRUPADI, by name

} // namespace FinanceLookups

} // namespace finance
