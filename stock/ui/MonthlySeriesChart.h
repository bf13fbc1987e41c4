#pragma once
// The month-by-month chart of the stock analyses: one category per month along the bottom, a
// value axis from 0 to a tenth above the highest value, and each series as bars or as a line.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QChart;

struct MonthlySeries
{
    QString name;
    QVector<double> values; // one per month
};

// Empties the chart and draws the series over the months; axisTitle may be empty.
void drawMonthlySeries(QChart* chart, const QStringList& months, const QString& axisTitle,
                       const QList<MonthlySeries>& series, bool asBars);
