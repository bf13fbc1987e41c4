#include "core/ui/SeriesNumberEdits.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/ui/EnterMovesOn.h"

#include <QEvent>
#include <QLineEdit>

namespace {

template <class Lookup> auto toldLookup(Lookup&& lookup) -> decltype(lookup())
{
    try {
        return lookup();
    } catch (const std::exception& e) {
        core::showError(e);
        return std::nullopt;
    }
}

} // namespace

SeriesNumberEdits::SeriesNumberEdits(QLineEdit* series, QWidget* window)
    : QObject(window), series_(series)
{
    series_->installEventFilter(this);
}

bool SeriesNumberEdits::enterSeries()
{
    if (!takesDefaultSeries(shownSeries ? shownSeries() : series_->text()))
        return false;
    if (takeSeries)
        takeSeries(DefaultSeries);
    series_->selectAll();
    return true;
}

std::optional<qint64> SeriesNumberEdits::proposeNumber(const QString& series)
{
    return toldLookup([&] { return numberFor(series); });
}

std::optional<qint64> SeriesNumberEdits::proposeNumber(const QString& series, const QString& shown)
{
    return toldLookup([&] { return numberFollowingSeries(series, shown); });
}

std::optional<int> SeriesNumberEdits::storedDocument(const QString& series, double number)
{
    return toldLookup([&] { return otherDocument(series, number); });
}

bool SeriesNumberEdits::lookUp(const std::function<void()>& work)
{
    return toldLookup([&]() -> std::optional<bool> {
               work();
               return true;
           })
        .has_value();
}

void SeriesNumberEdits::followBoxes(QLineEdit* number,
                                    std::function<void(const QString& series)> seriesLeft,
                                    std::function<void(const QString& number)> numberLeft,
                                    std::function<bool()> filling)
{
    // Enter moves on from both, whichever edit the window built for the number.
    moveOnWithEnter(series_);
    moveOnWithEnter(number);
    const auto byClerk = [filling] { return !filling || !filling(); };
    connect(series_, &QLineEdit::editingFinished, this,
            [this, byClerk, left = std::move(seriesLeft)] {
                if (byClerk())
                    left(series_->text());
            });
    connect(number, &QLineEdit::editingFinished, this,
            [number, byClerk, left = std::move(numberLeft)] {
                // A number its box refuses is neither looked for nor replaced: the box tells
                // the clerk and keeps the text for correction.
                if (byClerk() && !core::holdsRefusedNumber(number))
                    left(number->text());
            });
}

bool SeriesNumberEdits::eventFilter(QObject* watched, QEvent* event)
{
    // The default series goes in before the box takes the focus, so the box's own focus step
    // selects it as it selects any text the cursor tabs into.
    if (watched == series_ && event->type() == QEvent::FocusIn)
        enterSeries();
    return QObject::eventFilter(watched, event);
}
