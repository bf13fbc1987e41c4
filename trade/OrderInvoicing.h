#pragma once
// "Faturalaştır": the invoice an approved order turns into. A sales order gives a
// "Satış Faturası", a purchase order an "Alış Faturası", for the order's customer and trade
// type, with the part of each line not closed yet (SIPKAPANMA) and its line discount. The
// invoice window shows the document; the clerk numbers and saves it there.
#include "db/Decimal.h"
#include "trade/IrsFatPosting.h"
#include "trade/OrderStore.h"

#include <QMap>

namespace trade {

namespace OrderInvoicing {

// The invoice kind of an order type.
stock::DocKind invoiceKind(int orderType);
// "<series>-<number> Nolu Sipariş".
QString invoiceNote(const QString& series, const QVariant& number);

// The invoice of the order dated `day` for the warehouse. closedByStock is the closed
// quantity of each of the order's stocks: it is taken from that stock's lines in line order,
// so a line is left out only when what is closed covers it and the rest of the closed
// quantity goes on to the stock's next line. With VAT-inclusive order prices the line's price
// and its price before the line discount are both made net of the line's VAT.
IrsFatDocument invoiceFromOrder(const OrderHeader& order, const QList<trade::OrderLine>& lines,
                                const QMap<int, db::Decimal>& closedByStock, int depoRefNo,
                                const QDate& day);

// The same for a stored order; nullopt when there is no such order.
std::optional<IrsFatDocument> invoiceFromStoredOrder(db::Transaction& tr, int orderRefNo,
                                                     int depoRefNo, const QDate& day);

} // namespace OrderInvoicing

} // namespace trade
