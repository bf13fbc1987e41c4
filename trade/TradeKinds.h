#pragma once
// The kinds of waybills and invoices are six of the stock movements' kinds (`stock::DocKind`):
// the kind a waybill or invoice stores in IRSFAT.TIPI is the kind its stock movements carry.
// A window holds its kind as a `trade::WindowKind`, empty for a window opened without one. The
// text is what IRSFAT.TIPI stores and the window shows; it is read back into a value where it
// comes in (a menu command's argument, a stored row).
#include "stock/StockDocKind.h"

#include <QString>

#include <optional>

namespace trade {

// A waybill or invoice window's kind: one of the six trade kinds, or none.
using WindowKind = std::optional<stock::DocKind>;

// The stored and shown text ("Satış Faturası", ...); empty for none.
QString windowKindText(WindowKind kind);
// The kind of a text handed in (a menu command's argument, a stored row); none for a text that
// is no waybill or invoice kind, which opens the window without one.
WindowKind windowKindOf(const QString& text);

} // namespace trade

namespace tradekind {
// A window without a kind is none of these.
bool isSales(
    trade::WindowKind kind); // "Satış İrsaliyesi", "Satış Faturası" and their invoiced forms
bool isPurchase(
    trade::WindowKind kind); // "Alış İrsaliyesi", "Alış Faturası" and their invoiced forms
// The two invoice kinds of the windows (an invoiced waybill counts as a waybill here).
bool isInvoiceWindowKind(trade::WindowKind kind);
bool isInvoicedWaybill(trade::WindowKind kind);
// "G" for purchase kinds, "Ç" for sales kinds.
QString movementCode(trade::WindowKind windowKind);
// The kind written at save: the window's own kind while one of the dates is empty, else the
// invoiced-waybill kind of the window's direction.
trade::WindowKind kindToStore(trade::WindowKind windowKind, bool waybillDateFilled,
                              bool invoiceDateFilled);
} // namespace tradekind
