#pragma once
// The series and number of a document, as the clerk types them into the header of its
// window: entering the empty series box of a new document gives it the default series of its
// kind, a new document set to a series gets the next number of that series, and a typed series
// and number open the stored document they name. The window hands in its own look-ups; the
// boxes themselves are core/ui/SeriesNumberEdits.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace core {

// The number the program proposed for a new document, so that the proposal follows the series:
// when the series changes, the number box is given the next number of the new series unless
// it holds a number the clerk typed himself.
class ProposedNumber
{
public:
    // Whether a number is proposed for `series` while the number box holds `shown`: the box is
    // empty, or it still holds the number proposed for another series.
    bool proposesFor(const QString& series, const QVariant& shown) const;
    void remember(const QString& series, qint64 number);
    // A stored document shown, or a new one started: nothing was proposed.
    void forget() { has_ = false; }

private:
    QString series_;
    qint64 number_ = 0;
    bool has_ = false;
};

class SeriesNumberEntry
{
public:
    // Whether the document shown is not stored yet: only such a document takes the default
    // series and a proposed number.
    std::function<bool()> isNew;
    // The key of the document shown; a typed number naming it opens nothing.
    std::function<int()> shownKey;
    // The next number of a series; throws what the database throws.
    std::function<qint64(const QString& series)> nextNumber;
    // The stored document of a series and number; throws what the database throws.
    std::function<std::optional<int>(const QString& series, double number)> findByNumber;

    QString DefaultSeries; // at most 4 characters
    // The number last proposed, so that a change of series proposes again.
    ProposedNumber Proposal;

    // The default series of the kind from the session's series (core/DocumentSeries).
    void loadDefaultSeries(const QString& kindText);

    // Whether entering the series box that shows `shownSeries` fills in the default series.
    bool takesDefaultSeries(const QString& shownSeries) const;
    // The number proposed for the series: none for a stored document, which keeps its own.
    std::optional<qint64> numberFor(const QString& series) const;
    // The number proposed when the series of a new document is set while the number box holds
    // `shown`: the next number of the series unless the box holds a number the clerk typed.
    std::optional<qint64> numberFollowingSeries(const QString& series, const QVariant& shown);
    // The stored document the series and number name, unless it is the one shown.
    std::optional<int> otherDocument(const QString& series, double number) const;
};

} // namespace core
