#pragma once
// A row written to an expense table (an accrual, a payment, a debit typed or made by a
// transfer voucher) names its expense group and item: both columns are required, so a row
// without them is refused in Turkish before anything is written.
#include "core/Refusal.h"

#include <optional>

namespace finance {

QString expenseGroupMissingMessage(); // "GİDER GRUBU SEÇİLMEDEN KAYIT YAPILAMAZ"
QString expenseItemMissingMessage();  // "GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ"

// The refusal of a row with group and item keys (0 or less: none chosen); nullopt when both
// are chosen. The item is asked first: choosing it brings its group.
std::optional<core::Refusal> expenseChoiceRefusal(int groupRefNo, int itemRefNo);

} // namespace finance
