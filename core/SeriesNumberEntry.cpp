/*
 * Decides what the series and number boxes of a document header receive, using look-ups the window
 * hands in. numberFollowingSeries asks the remembered proposal first, then fetches through
 * numberFor and remembers the result, so a later change of series can tell a proposed number from
 * a typed one. Without nextNumber or findByNumber the answer is no value; isNew must be set before
 * the calls that ask it.
 */
#include "core/SeriesNumberEntry.h"

#include "core/DocumentSeries.h"

namespace core {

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

std::optional<qint64> SeriesNumberEntry::numberFollowingSeries(const QString& series,
                                                               const QVariant& shown)
{
    if (!Proposal.proposesFor(series, shown))
        return std::nullopt;
    const std::optional<qint64> next = numberFor(series);
    if (next)
        Proposal.remember(series, *next);
    return next;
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

bool ProposedNumber::proposesFor(const QString& series, const QVariant& shown) const
{
    if (shown.isNull() || shown.toString().trimmed().isEmpty())
        return true;
    bool whole = false;
    const qint64 number = shown.toString().trimmed().toLongLong(&whole);
    // With 57 proposed for series A, going to B while 57 is still shown proposes again; a shown
    // 58, or staying on A, does not.
    return has_ && series != series_ && whole && number == number_;
}

void ProposedNumber::remember(const QString& series, qint64 number)
{
    series_ = series;
    number_ = number;
    has_ = true;
}

} // namespace core
