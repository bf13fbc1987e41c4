#pragma once
// The charts of the expense analyses, refilled from (label, value) pairs: a pie whose slices
// show their percentage, bars that show their values and a line over the months.
#include <QPair>
#include <QString>
#include <QVector>

class QChartView;
class QWidget;

using ChartPoints = QVector<QPair<QString, double>>;

QChartView* makeChartView(const QString& title, QWidget* parent);

// Each replaces what the chart showed.
void showPie(QChartView* view, const ChartPoints& points);
void showBars(QChartView* view, const QString& seriesName, const ChartPoints& points);
void showLine(QChartView* view, const QString& seriesName, const ChartPoints& points);
