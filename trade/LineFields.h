#pragma once
// The fields of a waybill's or invoice's lines that the line grid shows, one spelling each: the
// lines (trade/DocumentLines) define their table with these names and the grid
// (trade/ui/IrsFatLineGrid) names the field of each of its columns by them, so the two cannot
// drift apart.
#include <QString>

namespace trade::linefield {

inline const QString Barcode = QStringLiteral("BARKODU");
inline const QString StockName = QStringLiteral("STOKADILOOK");
inline const QString Note = QStringLiteral("ACK");
inline const QString QuantityFormula = QStringLiteral("MIKTARHESABI");
inline const QString Width = QStringLiteral("EN");
inline const QString Length = QStringLiteral("BOY");
inline const QString Count = QStringLiteral("ADET");
inline const QString Quantity = QStringLiteral("MIKTAR");
inline const QString Unit = QStringLiteral("BIRIM");
inline const QString CurrencyPrice = QStringLiteral("DVZTUTAR");
inline const QString Price = QStringLiteral("BFIYAT");
inline const QString Amount = QStringLiteral("BTUTAR");
inline const QString LineDiscount = QStringLiteral("SISKONTO");
inline const QString VatRate = QStringLiteral("KDVORAN");

} // namespace trade::linefield
