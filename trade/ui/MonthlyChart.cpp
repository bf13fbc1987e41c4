/*
 * Shows one list of monthly amounts twice, as columns and as pie slices, in two chart views side
 * by side. The constructor builds both views once with empty charts. Each setMonths call then
 * drops the old series and fills both charts from the same list, so it can be repeated.
 */
#include "trade/ui/MonthlyChart.h"

#include "platform/NumberFormat.h"
#include "platform/ui/ChartClear.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

MonthlyChart::MonthlyChart(QWidget* parent) : QWidget(parent)
{
    columns_ = new QChartView(new QChart, this);
    columns_->setObjectName(QStringLiteral("ColumnChart"));
    columns_->setRenderHint(QPainter::Antialiasing);
    columns_->chart()->legend()->setVisible(false);
    pie_ = new QChartView(new QChart, this);
    pie_->setObjectName(QStringLiteral("PieChart"));
    pie_->setRenderHint(QPainter::Antialiasing);
    pie_->chart()->legend()->setAlignment(Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch factors share the width 3 to 2: of 1000 free pixels the columns get 600 and the
    // pie 400.
    layout->addWidget(columns_, 3);
    layout->addWidget(pie_, 2);
}

void MonthlyChart::setTitle(const QString& title)
{
    columns_->chart()->setTitle(title);
    pie_->chart()->setTitle(title);
}

QString MonthlyChart::title() const
{
    // Reading one chart is enough, since setTitle writes the same text to both.
    return columns_->chart()->title();
}

void MonthlyChart::setMonths(const QVector<trade::salesreports::MonthAmount>& months)
{
    months_ = months;
    QChart* bars = columns_->chart();
    clearChart(bars);
    auto* set = new QBarSet(seriesName());
    QStringList names;
    double top = 0;
    for (const trade::salesreports::MonthAmount& m : months) {
        *set << m.AYTUTARI.toDouble();
        names << m.AY;
        top = std::max(top, m.AYTUTARI.toDouble());
    }
    auto* series = new QBarSeries;
    series->setName(seriesName());
    series->append(set);
    bars->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    x->setLabelsAngle(-90); // twelve month names fit without being cut
    auto* y = new QValueAxis;
    // The axis leaves a tenth of headroom, so a highest month of 200 gives 0 to 220. With no
    // positive month it runs from 0 to 1, which keeps the range from being empty.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    bars->addAxis(x, Qt::AlignBottom);
    bars->addAxis(y, Qt::AlignLeft);
    // The series and both axes must already belong to the chart when they are attached.
    series->attachAxis(x);
    series->attachAxis(y);

    QChart* pieChart = pie_->chart();
    // The pie has no axes, so removing its series, which also deletes them, is enough here.
    pieChart->removeAllSeries();
    auto* pie = new QPieSeries;
    pie->setName(seriesName());
    for (const trade::salesreports::MonthAmount& m : months) {
        // A month without amount keeps its place in the legend at 0.
        QPieSlice* slice = pie->append(m.AY, std::max(0.0, m.AYTUTARI.toDouble()));
        // The label is made from the amount itself, not from the value clamped to 0 for the slice.
        slice->setLabel(m.AY + QStringLiteral(" ") +
                        platform::formatNumber(m.AYTUTARI, QStringLiteral(",0.00")));
    }
    pieChart->addSeries(pie);
}

QImage MonthlyChart::image()
{
    // Each dimension has its own minimum, so a widget of 300 by 500 gives an image of 400 by 500.
    // A new QImage holds undefined pixels, hence the fill before drawing.
    QImage out(size().expandedTo(QSize(400, 200)), QImage::Format_ARGB32);
    out.fill(Qt::white);
    if (layout())
        layout()->activate();
    QPainter p(&out);
    render(&p);
    return out;
}
