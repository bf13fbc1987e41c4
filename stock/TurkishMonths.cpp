/*
 * Turns a month number into its name through a table indexed from 0, so month 12 reads entry 11.
 */
#include "stock/TurkishMonths.h"

namespace stock {

QString turkishMonthName(int month)
{
    static const char* const names[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                        "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(names[month - 1]);
}

} // namespace stock
