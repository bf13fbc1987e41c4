/*
 * Builds the shared frame of a date-range window around widgets the caller has already created,
 * and fills its two date boxes with a starting range. The two functions share no state and can be
 * called in either order. The window must not have a layout yet, because one is installed on it
 * here.
 */
#include "core/ui/PeriodWindow.h"

#include "core/DateRange.h"
#include "core/Session.h"
#include "core/ui/FormHeader.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace core {

void layOutPeriodWindow(QWidget* window, const QString& title, const QString& subtitle,
                        QDateEdit* from, QDateEdit* to, QWidget* body, QWidget* status)
{
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), window));
    range->addWidget(from);
    range->addWidget(to);
    range->addStretch(1);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(title, subtitle, window));
    auto* inner = new QVBoxLayout;
    // The key hints sit close under the pages; without them the pages keep a margin below.
    inner->setContentsMargins(8, 4, 8, status ? 4 : 8);
    inner->addLayout(range);
    inner->addWidget(body, 1);
    layout->addLayout(inner, 1);
    if (status)
        layout->addWidget(status);
}

void showDefaultRange(const QString& windowKey, int mode, QDateEdit* from, QDateEdit* to)
{
    // Both ends start at the working date, so GetDefaultDateRange is handed valid dates to begin
    // from.
    QDate start = session().WorkDate, end = start;
    GetDefaultDateRange(windowKey, mode, start, end);
    from->setDate(start);
    to->setDate(end);
}

} // namespace core
