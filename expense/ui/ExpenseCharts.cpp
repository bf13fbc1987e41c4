/*
 * Draws labelled amounts as a pie, bars or a line on a view that makeChartView builds once. Each
 * show function clears the chart, fills a new series and adds it; bars and line then get fresh
 * axes from addAxes, scaled to the points at hand.
 */
#include "expense/ui/ExpenseCharts.h"

#include "platform/NumberFormat.h"
#include "platform/ui/ChartClear.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

namespace {

// Leaves a tenth of headroom: a top of 200 gives 220. With no points, or none above zero, it
// returns 1 so that the axis still has a range.
double highest(const ChartPoints& points)
{
    double top = 0;
    for (const auto& p : points)
        top = std::max(top, p.second);
    return top > 0 ? top * 1.1 : 1;
}

QStringList labelsOf(const ChartPoints& points)
{
    QStringList labels;
    for (const auto& p : points)
        labels << p.first;
    return labels;
}

void addAxes(QChart* chart, QAbstractSeries* series, const ChartPoints& points)
{
    auto* x = new QBarCategoryAxis;
    x->append(labelsOf(points));
    auto* y = new QValueAxis;
    y->setRange(0, highest(points));
    y->applyNiceNumbers();
    // Whole amounts read better; small quantities keep their decimals.
    y->setLabelFormat(highest(points) >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    // A series can attach only to axes of its own chart, so the callers add the series first and
    // the axes are added here before attachAxis.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

QChartView* makeChartView(const QString& title, QWidget* parent)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(180);
    return view;
}

void showPie(QChartView* view, const ChartPoints& points)
{
    QChart* chart = view->chart();
    clearChart(chart);
    auto* series = new QPieSeries;
    for (const auto& p : points) {
        // Zero and negative amounts get no slice, so the percentages are shares of the positive
        // amounts only.
        if (p.second > 0)
            series->append(p.first, p.second);
    }
    // Runs after all slices are in, because each share depends on the sum. percentage() is a
    // fraction, so 0.25 is shown as 25.
    for (QPieSlice* slice : series->slices()) {
        slice->setLabel(slice->label() + QStringLiteral(" % ") +
                        platform::formatNumber(slice->percentage() * 100, ",0.00"));
        slice->setLabelVisible(true);
    }
    chart->addSeries(series);
}

void showBars(QChartView* view, const QString& seriesName, const ChartPoints& points)
{
    QChart* chart = view->chart();
    clearChart(chart);
    auto* set = new QBarSet(seriesName);
    for (const auto& p : points)
        *set << p.second;
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);
    addAxes(chart, series, points);
    chart->legend()->setVisible(false);
}

void showLine(QChartView* view, const QString& seriesName, const ChartPoints& points)
{
    QChart* chart = view->chart();
    clearChart(chart);
    auto* series = new QLineSeries;
    series->setName(seriesName);
    // The category axis centres its labels on 0, 1, 2 and so on, so the index as x puts each point
    // above its label.
    for (int i = 0; i < points.size(); ++i)
        series->append(i, points[i].second);
    series->setPointsVisible(true);
    chart->addSeries(series);
    addAxes(chart, series, points);
    chart->legend()->setVisible(!seriesName.isEmpty());
    chart->legend()->setAlignment(Qt::AlignBottom);
}
