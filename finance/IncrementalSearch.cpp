/*
 * Scans a list from the top for the first text with the typed beginning, upper-casing both sides
 * by Turkish rules.
 */
#include "finance/IncrementalSearch.h"

#include "core/TurkishText.h"

namespace finance {

int incrementalMatch(const QStringList& texts, const QString& typed)
{
    if (typed.isEmpty())
        return -1;
    const QString wanted = core::TrUpperCase(typed);
    for (int i = 0; i < texts.size(); ++i) {
        if (core::TrUpperCase(texts.at(i)).startsWith(wanted))
            return i;
    }
    return -1;
}

} // namespace finance
