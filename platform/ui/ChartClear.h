#pragma once
// Empties a chart before it is drawn again. QChart::removeAllSeries deletes the series, but
// removeAxis hands each axis back to the caller, so the axes are deleted here: a window that
// redraws on every choice would otherwise keep every axis it ever drew. Header-only, for the
// folders that link Qt Charts.
#include <QAbstractAxis>
#include <QChart>

inline void clearChart(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}
