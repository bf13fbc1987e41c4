/*
 * Rebuilds a chart from scratch on each call: it clears the old content, adds a pair of axes, adds
 * the series as bars or lines while tracking the highest value, and scales the value axis last.
 */
#include "stock/ui/MonthlySeriesChart.h"

#include "platform/ui/ChartClear.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

void drawMonthlySeries(QChart* chart, const QStringList& months, const QString& axisTitle,
                       const QList<MonthlySeries>& series, bool asBars)
{
    clearChart(chart);
    auto* axisX = new QBarCategoryAxis;
    if (!axisTitle.isEmpty())
        axisX->setTitleText(axisTitle);
    axisX->append(months);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    // The axes must belong to the chart before a series is attached to them; the same holds for
    // the series below.
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    double top = 0;
    if (asBars) {
        auto* bars = new QBarSeries;
        for (const MonthlySeries& s : series) {
            auto* set = new QBarSet(s.name);
            for (double v : s.values) {
                *set << v;
                top = std::max(top, v);
            }
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        for (const MonthlySeries& s : series) {
            auto* line = new QLineSeries;
            line->setName(s.name);
            for (int i = 0; i < s.values.size(); ++i) {
                // Category i is centred on x = i, so the month's index places the point over its
                // label.
                line->append(i, s.values[i]);
                top = std::max(top, s.values[i]);
            }
            chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
        }
    }
    // A top of 200 gives an axis up to 220. Without a positive value the range is 0 to 1, so that
    // it keeps a height.
    axisY->setRange(0, top > 0 ? top * 1.1 : 1);
}
