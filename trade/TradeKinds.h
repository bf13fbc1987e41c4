#pragma once
// The kinds of waybills and invoices as the window and its records see them: direction,
// waybill or invoice, and the kind a save writes. The code compares kinds as `trade::DocKind`
// values; the text is what IRSFAT.TIPI stores and the window shows, and is read back into a
// value where it comes in (a menu command's argument, a stored row).
#include <QString>

#include <array>
#include <optional>

namespace trade {

enum class DocKind {
    None, // a window opened without a kind: no text
    AlisIrsaliyesi,
    AlisFaturasi,
    SatisIrsaliyesi,
    SatisFaturasi,
    FaturalasmisAlisIrsaliyesi,
    FaturalasmisSatisIrsaliyesi,
};

// Every kind with a text, in the order above.
inline constexpr std::array<DocKind, 6> kDocKinds{
    DocKind::AlisIrsaliyesi,
    DocKind::AlisFaturasi,
    DocKind::SatisIrsaliyesi,
    DocKind::SatisFaturasi,
    DocKind::FaturalasmisAlisIrsaliyesi,
    DocKind::FaturalasmisSatisIrsaliyesi,
};

// The stored and shown text ("Satış Faturası", ...); empty for None.
QString docKindText(DocKind kind);
// The kind of a text; None for an empty text, nullopt for a text that is no kind.
std::optional<DocKind> docKindOf(const QString& text);
// The kind of a text handed in (a menu command's argument, a stored row); None for a text that
// is no kind, which opens the window without one.
DocKind docKindOrNone(const QString& text);

} // namespace trade

namespace tradekind {
bool isSales(trade::DocKind kind); // "Satış İrsaliyesi", "Satış Faturası" and their invoiced forms
bool isPurchase(trade::DocKind kind); // "Alış İrsaliyesi", "Alış Faturası" and their invoiced forms
// The two invoice kinds of the windows (an invoiced waybill counts as a waybill here).
bool isInvoiceWindowKind(trade::DocKind kind);
bool isInvoicedWaybill(trade::DocKind kind);
// The same for a kind held as text (a stored TIPI, a document's window kind): a text that is
// no kind is none of them.
bool isSales(const QString& kind);
bool isPurchase(const QString& kind);
bool isInvoiceWindowKind(const QString& kind);
bool isInvoicedWaybill(const QString& kind);
// "G" for purchase kinds, "Ç" for sales kinds.
QString movementCode(const QString& windowKind);
// The kind written at save: the window's own kind while one of the dates is empty, else the
// invoiced-waybill kind of the window's direction.
QString kindToStore(const QString& windowKind, bool waybillDateFilled, bool invoiceDateFilled);
} // namespace tradekind
