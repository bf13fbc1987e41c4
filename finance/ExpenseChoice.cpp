/*
 * Checks that an expense row names its item and group, and holds the texts shown when one is
 * missing.
 */
#include "finance/ExpenseChoice.h"

namespace finance {

QString expenseGroupMissingMessage()
{
    return QStringLiteral("GİDER GRUBU SEÇİLMEDEN KAYIT YAPILAMAZ");
}

QString expenseItemMissingMessage()
{
    return QStringLiteral("GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ");
}

std::optional<core::Refusal> expenseChoiceRefusal(int groupRefNo, int itemRefNo)
{
    const QString dikkat = QStringLiteral("DİKKAT");
    // With 0 for both, the item's message is returned; group 0 with item 5 gives the group's.
    if (itemRefNo <= 0)
        return core::Refusal{expenseItemMissingMessage(), dikkat};
    if (groupRefNo <= 0)
        return core::Refusal{expenseGroupMissingMessage(), dikkat};
    return std::nullopt;
}

} // namespace finance
