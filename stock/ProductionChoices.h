#pragma once
// What the production windows show of a stock card and of a document number, as plain values:
// the stock choices of their boxes with the name and unit looked up by key, and a document
// number as it is shown and as it is typed.
#include "db/Decimal.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace production {

struct StockChoice
{
    int REFNO = 0;
    QString STOKADI;
    QString BIRIM;
    QString BARKOD;
};

// The name and unit of the stock of this key among the choices; empty when it is not there.
QString stockName(const QList<StockChoice>& stocks, int stockRefNo);
QString stockUnit(const QList<StockChoice>& stocks, int stockRefNo);

QString numberText(const db::Decimal& value); // ",0.00###" for quantities and prices
QString documentNumberText(const QVariant& number);
QVariant typedDocumentNumber(const QString& text); // null when empty or not a number

} // namespace production
