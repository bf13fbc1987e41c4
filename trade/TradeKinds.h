#pragma once
// The kinds of waybills and invoices as the window and its records see them: direction,
// waybill or invoice, and the kind a save writes.
#include <QString>

namespace tradekind {
bool isSales(const QString& kind); // "Satış İrsaliyesi", "Satış Faturası" and their invoiced forms
bool isPurchase(const QString& kind); // "Alış İrsaliyesi", "Alış Faturası" and their invoiced forms
// The two invoice kinds of the windows (an invoiced waybill counts as a waybill here).
bool isInvoiceWindowKind(const QString& kind);
bool isInvoicedWaybill(const QString& kind);
// "G" for purchase kinds, "Ç" for sales kinds.
QString movementCode(const QString& windowKind);
// The kind written at save: the window's own kind while one of the dates is empty, else the
// invoiced-waybill kind of the window's direction.
QString kindToStore(const QString& windowKind, bool waybillDateFilled, bool invoiceDateFilled);
} // namespace tradekind
