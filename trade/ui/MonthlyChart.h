#pragma once
// The monthly distribution of the sales and purchase reports as a column chart and a pie
// chart side by side, both titled and fed with the one series "Ay Tutarı".
#include "trade/SalesReports.h"

#include <QImage>
#include <QWidget>

class QChart;
class QChartView;

class MonthlyChart : public QWidget
{
    Q_OBJECT
public:
    explicit MonthlyChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Twelve months, January first; a month without amount shows as 0.
    void setMonths(const QVector<trade::salesreports::MonthAmount>& months);
    const QVector<trade::salesreports::MonthAmount>& months() const { return months_; }
    // Both charts as they are drawn, at their current size.
    QImage image();

    static QString seriesName() { return QStringLiteral("Ay Tutarı"); }

private:
    QChartView* columns_ = nullptr;
    QChartView* pie_ = nullptr;
    QVector<trade::salesreports::MonthAmount> months_;
};
