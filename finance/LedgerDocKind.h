#pragma once
// The document kinds of the ledger (CARIHAREKET.EVRAKTIPI) as values: finance code compares
// kinds as `finance::LedgerDocKind`, reading a stored or handed-in text once where it comes in.
// The texts themselves stay those of finance/LedgerKinds.h, which every writer stores.
#include <QString>

#include <optional>

namespace finance {

enum class LedgerDocKind {
    TahsilatMakbuzu,
    OdemeMakbuzu,
    BorcDekontu,
    AlacakDekontu,
    VirmanDekontu,
    KKIleTahsilat,
    TaksitTahsilati,
    TaksitliSatis,
    CekGirisBrd,
    IadeCekGirisBrd,
    TahsildenIadeCek,
    TeminattanIadeCek,
    CekCikisBrd,
    IadeCekCikisBrd,
    TahsileCekCikisi,
    TeminataCekCikisi,
    SenetGirisBrd,
    IadeSenetGirisBr,
    TahsildenIadeSenet,
    TeminattanIaSenet,
    SenetCikisBrd,
    IadeSenetCikBrd,
    TahsileSenetCikisi,
    TeminataSenetCikis,
    CekTahsilati,
    CekTahsilatiAlacak,
    CekTahsilatiBorc,
    CekOdemesi,
    SenetTahsilati,
    SenetTahsilatiAlac,
    SenetTahsilatiBorc,
    SenetOdemesi,
    GidereVirmanDek,
    AcilisFisi,
    AlisFaturasi,
    SatisFaturasi,
};

// The stored text ("Tahsilat Makbuzu", ...).
QString ledgerDocKindText(LedgerDocKind kind);
// The kind of a stored or handed-in text; nullopt for a text that is no kind (an empty one
// included).
std::optional<LedgerDocKind> ledgerDocKindOf(const QString& text);

} // namespace finance
