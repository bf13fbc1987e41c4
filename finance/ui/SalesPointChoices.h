#pragma once
// The points of sale of the company in use, read from the system database of the data
// module: (REFNO, SANOKADI) by name; none when the company has no points of sale.
#include "finance/ui/KeyChoices.h"

KeyChoices companySalesPoints();
