#pragma once
// The measure labels of an order's pieces (EtiketTmp): one label per piece of every line
// (as many as its count ADET, a fraction counting as one more), with the customer, the stock,
// width and length and the order's series and number, longest first.
#include "db/Decimal.h"

#include <QList>
#include <QString>

namespace trade {

struct OrderLabel
{
    QString STOK;
    db::Decimal EN; // cm
    db::Decimal BOY;
    QString CARI;
    QString SIPSERI;
    double SIPNO = 0;
    QString ACK;
};

// One line of the order as the labels need it.
struct OrderLabelSource
{
    QString STOKADI;
    db::Decimal EN; // cm
    db::Decimal BOY;
    db::Decimal ADET; // pieces
};

namespace OrderLabels {
QList<OrderLabel> build(const QList<OrderLabelSource>& lines, const QString& customer,
                        const QString& series, double number);
// Sorts by "EN" or "BOY", ascending or descending; equal values keep their order.
void sortBy(QList<OrderLabel>& labels, const QString& field, bool ascending);
} // namespace OrderLabels

} // namespace trade
