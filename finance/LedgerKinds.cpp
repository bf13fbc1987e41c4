/*
 * Holds the fixed lists that sort document kinds into groups, and answers from them how a ledger
 * row of a kind is to be written and converted. The lists are built once, on first use, and handed
 * out or searched afterwards without change. A kind missing from a list silently takes the
 * fallback answer of that function, so a new enumerator has to be checked against each of them.
 */
#include "finance/LedgerKinds.h"

namespace finance {

namespace LedgerKind {

const QStringList& all()
{
    // Same order as the LedgerDocKind enumerators: place 0 is TahsilatMakbuzu in both, place 35
    // SatisFaturasi.
    static const QStringList kinds{
        TahsilatMakbuzu, OdemeMakbuzu,       BorcDekontu,        AlacakDekontu,
        VirmanDekontu,   KKIleTahsilat,      TaksitTahsilati,    TaksitliSatis,
        CekGirisBrd,     IadeCekGirisBrd,    TahsildenIadeCek,   TeminattanIadeCek,
        CekCikisBrd,     IadeCekCikisBrd,    TahsileCekCikisi,   TeminataCekCikisi,
        SenetGirisBrd,   IadeSenetGirisBr,   TahsildenIadeSenet, TeminattanIaSenet,
        SenetCikisBrd,   IadeSenetCikBrd,    TahsileSenetCikisi, TeminataSenetCikis,
        CekTahsilati,    CekTahsilatiAlacak, CekTahsilatiBorc,   CekOdemesi,
        SenetTahsilati,  SenetTahsilatiAlac, SenetTahsilatiBorc, SenetOdemesi,
        GidereVirmanDek, AcilisFisi,         AlisFaturasi,       SatisFaturasi,
    };
    return kinds;
}

const QList<LedgerDocKind>& chequeBordereauKinds()
{
    using K = LedgerDocKind;
    static const QList<K> kinds{K::CekGirisBrd,       K::IadeCekGirisBrd,  K::TahsildenIadeCek,
                                K::TeminattanIadeCek, K::CekCikisBrd,      K::IadeCekCikisBrd,
                                K::TahsileCekCikisi,  K::TeminataCekCikisi};
    return kinds;
}

const QList<LedgerDocKind>& noteBordereauKinds()
{
    using K = LedgerDocKind;
    static const QList<K> kinds{K::SenetGirisBrd,      K::IadeSenetGirisBr,  K::TahsildenIadeSenet,
                                K::TeminattanIaSenet,  K::SenetCikisBrd,     K::IadeSenetCikBrd,
                                K::TahsileSenetCikisi, K::TeminataSenetCikis};
    return kinds;
}

// Tests the groups in turn; they do not overlap, so a kind matches one of them at most.
QString rateTable(LedgerDocKind kind)
{
    using K = LedgerDocKind;
    if (kind == K::AlisFaturasi || kind == K::SatisFaturasi)
        return QStringLiteral("IRSFAT");
    if (chequeBordereauKinds().contains(kind))
        return QStringLiteral("CEK");
    if (noteBordereauKinds().contains(kind))
        return QStringLiteral("SENET");
    if (kind == K::BorcDekontu || kind == K::AlacakDekontu || kind == K::VirmanDekontu)
        return QStringLiteral("DEKONT");
    // The fallback for receipts, instalments, cheque and note operations, opening slips and also
    // GidereVirmanDek, which is not among the DEKONT kinds above.
    return QStringLiteral("CARIHAREKET");
}

bool stampsSalesPoint(LedgerDocKind kind)
{
    using K = LedgerDocKind;
    // A list of inclusions: a kind not named here is written without a point of sale.
    static const QList<K> stamped{K::TahsilatMakbuzu, K::OdemeMakbuzu,  K::KKIleTahsilat,
                                  K::TaksitTahsilati, K::TaksitliSatis, K::AlisFaturasi,
                                  K::SatisFaturasi};
    return stamped.contains(kind);
}

bool carriesBothAmounts(LedgerDocKind kind)
{
    using K = LedgerDocKind;
    static const QList<K> both{K::BorcDekontu, K::AlacakDekontu, K::VirmanDekontu, K::AcilisFisi};
    return both.contains(kind);
}

bool carriesDocumentNumber(LedgerDocKind kind)
{
    using K = LedgerDocKind;
    // A list of exceptions, the reverse of the two above: a kind not named here counts as
    // numbered.
    static const QList<K> unnumbered{
        K::KKIleTahsilat,  K::TaksitTahsilati,    K::TaksitliSatis,      K::AcilisFisi,
        K::CekTahsilati,   K::CekTahsilatiAlacak, K::CekTahsilatiBorc,   K::CekOdemesi,
        K::SenetTahsilati, K::SenetTahsilatiAlac, K::SenetTahsilatiBorc, K::SenetOdemesi};
    return !unnumbered.contains(kind);
}

} // namespace LedgerKind

} // namespace finance
