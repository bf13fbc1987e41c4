/*
 * Maps ledger document kinds to their texts and back. The switch in ledgerDocKindText is the
 * single table: ledgerDocKindOf has none of its own and tries one kind after another through it
 * until a text matches, so a changed text applies in both directions. A new kind needs a case in
 * the switch and a value inside the range the search covers.
 */
#include "finance/LedgerDocKind.h"

#include "finance/LedgerKinds.h"

namespace finance {

QString ledgerDocKindText(LedgerDocKind kind)
{
    // There is no default label, so compilers that check enum switches can warn about an
    // enumerator without a case.
    switch (kind) {
    case LedgerDocKind::TahsilatMakbuzu:
        return LedgerKind::TahsilatMakbuzu;
    case LedgerDocKind::OdemeMakbuzu:
        return LedgerKind::OdemeMakbuzu;
    case LedgerDocKind::BorcDekontu:
        return LedgerKind::BorcDekontu;
    case LedgerDocKind::AlacakDekontu:
        return LedgerKind::AlacakDekontu;
    case LedgerDocKind::VirmanDekontu:
        return LedgerKind::VirmanDekontu;
    case LedgerDocKind::KKIleTahsilat:
        return LedgerKind::KKIleTahsilat;
    case LedgerDocKind::TaksitTahsilati:
        return LedgerKind::TaksitTahsilati;
    case LedgerDocKind::TaksitliSatis:
        return LedgerKind::TaksitliSatis;
    case LedgerDocKind::CekGirisBrd:
        return LedgerKind::CekGirisBrd;
    case LedgerDocKind::IadeCekGirisBrd:
        return LedgerKind::IadeCekGirisBrd;
    case LedgerDocKind::TahsildenIadeCek:
        return LedgerKind::TahsildenIadeCek;
    case LedgerDocKind::TeminattanIadeCek:
        return LedgerKind::TeminattanIadeCek;
    case LedgerDocKind::CekCikisBrd:
        return LedgerKind::CekCikisBrd;
    case LedgerDocKind::IadeCekCikisBrd:
        return LedgerKind::IadeCekCikisBrd;
    case LedgerDocKind::TahsileCekCikisi:
        return LedgerKind::TahsileCekCikisi;
    case LedgerDocKind::TeminataCekCikisi:
        return LedgerKind::TeminataCekCikisi;
    case LedgerDocKind::SenetGirisBrd:
        return LedgerKind::SenetGirisBrd;
    case LedgerDocKind::IadeSenetGirisBr:
        return LedgerKind::IadeSenetGirisBr;
    case LedgerDocKind::TahsildenIadeSenet:
        return LedgerKind::TahsildenIadeSenet;
    case LedgerDocKind::TeminattanIaSenet:
        return LedgerKind::TeminattanIaSenet;
    case LedgerDocKind::SenetCikisBrd:
        return LedgerKind::SenetCikisBrd;
    case LedgerDocKind::IadeSenetCikBrd:
        return LedgerKind::IadeSenetCikBrd;
    case LedgerDocKind::TahsileSenetCikisi:
        return LedgerKind::TahsileSenetCikisi;
    case LedgerDocKind::TeminataSenetCikis:
        return LedgerKind::TeminataSenetCikis;
    case LedgerDocKind::CekTahsilati:
        return LedgerKind::CekTahsilati;
    case LedgerDocKind::CekTahsilatiAlacak:
        return LedgerKind::CekTahsilatiAlacak;
    case LedgerDocKind::CekTahsilatiBorc:
        return LedgerKind::CekTahsilatiBorc;
    case LedgerDocKind::CekOdemesi:
        return LedgerKind::CekOdemesi;
    case LedgerDocKind::SenetTahsilati:
        return LedgerKind::SenetTahsilati;
    case LedgerDocKind::SenetTahsilatiAlac:
        return LedgerKind::SenetTahsilatiAlac;
    case LedgerDocKind::SenetTahsilatiBorc:
        return LedgerKind::SenetTahsilatiBorc;
    case LedgerDocKind::SenetOdemesi:
        return LedgerKind::SenetOdemesi;
    case LedgerDocKind::GidereVirmanDek:
        return LedgerKind::GidereVirmanDek;
    case LedgerDocKind::AcilisFisi:
        return LedgerKind::AcilisFisi;
    case LedgerDocKind::AlisFaturasi:
        return LedgerKind::AlisFaturasi;
    case LedgerDocKind::SatisFaturasi:
        return LedgerKind::SatisFaturasi;
    }
    // Reached only by a value with no case above, which gets a null string as its text.
    return {};
}

std::optional<LedgerDocKind> ledgerDocKindOf(const QString& text)
{
    // Qt treats null and empty strings as equal, so without this check a value lacking a case
    // would match an empty text.
    if (text.isEmpty())
        return std::nullopt;
    // The search counts up from 0 and stops at SatisFaturasi, so that enumerator has to keep the
    // highest value. A kind numbered after it would still turn into text but would not be found
    // from it.
    for (int i = 0; i <= static_cast<int>(LedgerDocKind::SatisFaturasi); ++i) {
        const auto kind = static_cast<LedgerDocKind>(i);
        // The whole text is compared, case included; if two kinds shared a text, the lower value
        // would win.
        if (ledgerDocKindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

} // namespace finance
