#pragma once
// Barcodes for report objects, encoded by zint.
#include <QRectF>
#include <QString>
#include <QVector>

// The dark bars of the symbol for the data, scaled into a box of the given size (starting at
// 0,0); empty when the data cannot be encoded (an EAN-13 needs 12 digits, or 13 with a right
// check digit). type: "EAN13" or "CODE128".
QVector<QRectF> encodeBarcode(const QString& type, const QString& data, const QSizeF& size);
