#pragma once
// The kinds of document a serial-numbered unit enters or leaves by (SERI.GEVRTIPI, CEVRTIPI) as
// values. The table keeps its own texts: a waybill or invoice is stored as its side ("Alış
// İrs./Fat.", "Satış İrs./Fat."), not as its stock kind, so these are no stock::DocKind.
// Serial code compares these values and turns them into text only in its SQL parameters.
#include <QString>

#include <array>
#include <optional>

namespace serial {

enum class Kind {
    Purchase,         // "Alış İrs./Fat."
    Sales,            // "Satış İrs./Fat."
    Entry,            // "Depo Giriş Fişi"
    Exit,             // "Depo Çıkış Fişi"
    ConsignmentExit,  // "Konsinye Stok Çıkış Fişi"
    ConsignmentEntry, // "Konsinye Stok Giriş Fişi"
    // A production's use of materials: each production store keys its documents from its own
    // generator, so each has a kind of its own.
    ProductionResult,      // "Üretim Sonuç Fişi"
    NonStandardProduction, // "Standart Dışı Üretim"
};

// The stored text.
QString kindText(Kind kind);
// The kind of a stored text; nullopt for one that is no serial kind (an empty one included).
std::optional<Kind> kindOf(const QString& text);
// Whether the kind's units come into stock by it (GEVRTIPI) rather than leave (CEVRTIPI).
bool isEntryKind(Kind kind);
// Every kind.
const std::array<Kind, 8>& allKinds();

} // namespace serial
