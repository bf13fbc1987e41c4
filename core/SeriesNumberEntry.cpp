#include "core/SeriesNumberEntry.h"

#include "core/DocumentSeries.h"

void SeriesNumberEntry::loadDefaultSeries(const QString& kindText)
{
    DefaultSeries = EvrSeri().defaultSeries(kindText).left(4);
}

bool SeriesNumberEntry::takesDefaultSeries(const QString& shownSeries) const
{
    return isNew() && shownSeries.isEmpty() && !DefaultSeries.isEmpty();
}

std::optional<qint64> SeriesNumberEntry::numberFor(const QString& series) const
{
    if (!isNew() || !nextNumber)
        return std::nullopt;
    return nextNumber(series);
}

std::optional<int> SeriesNumberEntry::otherDocument(const QString& series, double number) const
{
    if (!findByNumber)
        return std::nullopt;
    const std::optional<int> found = findByNumber(series, number);
    if (found && shownKey && *found == shownKey())
        return std::nullopt;
    return found;
}
