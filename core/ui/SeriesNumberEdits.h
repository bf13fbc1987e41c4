#pragma once
// The series and number boxes of a document window (core/SeriesNumberEntry for the rules):
// the series box, entered empty on a new document, takes the default series through the
// window's own step and keeps the cursor, the series selected; a look-up that fails is told as
// "Hata :" and the error under "Dikkat", and the boxes stay as they are.
#include "core/SeriesNumberEntry.h"

#include <QObject>

class QLineEdit;
class QWidget;

class SeriesNumberEdits : public QObject, public core::SeriesNumberEntry
{
    Q_OBJECT
public:
    // Watches `series` for the focus; a child of `window`.
    SeriesNumberEdits(QLineEdit* series, QWidget* window);

    // The window's step for a series set in the box, the default one included.
    std::function<void(const QString& series)> takeSeries;
    // The series the box shows, as the window reads it; the box's text when unset.
    std::function<QString()> shownSeries;

    // The focus enters the series box; returns whether the default series was taken. The box
    // keeps the focus: the clerk's next keys type over the selected default series, and Enter or
    // Tab goes on to the number box, whether the keys come with pauses or typed ahead.
    bool enterSeries();
    // The number proposed for the series of a new document; none for a stored one or when
    // the look-up failed (told).
    std::optional<qint64> proposeNumber(const QString& series);
    // The number proposed when the series is set while the number box holds `shown` (see
    // numberFollowingSeries); none when none is proposed or the look-up failed (told).
    std::optional<qint64> proposeNumber(const QString& series, const QString& shown);
    // The stored document, other than the one shown, of the series and number; none when the
    // look-up failed (told).
    std::optional<int> storedDocument(const QString& series, double number);
    // Leaving the series or the number box (Enter, Tab, a click elsewhere) hands the box's text
    // to `seriesLeft` or `numberLeft`; not while `filling` says the window writes the boxes itself.
    void followBoxes(QLineEdit* number, std::function<void(const QString& series)> seriesLeft,
                     std::function<void(const QString& number)> numberLeft,
                     std::function<bool()> filling = {});
    // Runs a window's own numbering step of the boxes; a failure is told. Returns whether it
    // ran through.
    bool lookUp(const std::function<void()>& work);

    QLineEdit* seriesEdit() const { return series_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* series_;
};
