#pragma once
// The uninvoiced waybills of one account ("Bakiyeli İrsaliye Listesi"), each with its grand
// total as the waybill window shows it: the stored lines and the waybill's own general
// discount through the one totals calculator.
#include "core/DocumentSums.h"
#include "db/Decimal.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace trade {

struct UninvoicedWaybill
{
    int REFNO = 0;
    QDate IRTARIHI;
    QString IRSERI;
    QVariant IRNO;
    db::Decimal TUTAR; // grand total including VAT, two decimals
};

namespace UninvoicedWaybills {
// The account's waybills of that kind ("Satış İrsaliyesi" or "Alış İrsaliyesi"), by date,
// series and number; an invoiced waybill carries another kind and is left out.
QList<UninvoicedWaybill> list(db::Transaction& tr, int cariRefNo, stock::DocKind kind);
// The grand total of one stored document under its own general discount percent.
db::Decimal grandTotal(db::Transaction& tr, int refNo, stock::DocKind kind,
                       const db::ExactDouble& discountPercent);
db::Decimal sum(const QList<UninvoicedWaybill>& rows);
} // namespace UninvoicedWaybills

} // namespace trade
