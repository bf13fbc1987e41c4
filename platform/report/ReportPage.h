#pragma once
// The laid-out report: pages of positioned items in millimetres from the paper's top left
// corner. The renderer paints it; tests read what is printed where.
#include "platform/report/ReportTemplate.h"

#include <QImage>
#include <QPair>
#include <QRectF>
#include <QVector>

struct ReportItem
{
    enum class Kind { Text, Line, Rectangle, Picture, Barcode, Chart };
    Kind kind = Kind::Text;
    QRectF rect; // lines run from the top left to the bottom right corner
    QString text;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = FrameNone;
    qreal lineWidth = 0.2;
    QImage image;
    QVector<QRectF> bars;                   // barcodes: the dark modules, relative to rect's corner
    QVector<QPair<QString, double>> series; // charts
    ReportBand::Kind band = ReportBand::Kind::MasterData;
    QString name; // the template object's name
};

struct ReportPage
{
    QSizeF size;
    QVector<ReportItem> items;

    // The texts of the page's text items in printing order, optionally of one band kind only.
    QStringList texts() const;
    QStringList texts(ReportBand::Kind band) const;
    // The first text item whose text is exactly this; null when none.
    const ReportItem* findText(const QString& text) const;
};

using ReportPages = QVector<ReportPage>;
