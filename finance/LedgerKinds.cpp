#include "finance/LedgerKinds.h"

namespace finance {

namespace LedgerKind {

const QStringList& all()
{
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

const QStringList& chequeBordereauKinds()
{
    static const QStringList kinds{CekGirisBrd,       IadeCekGirisBrd,  TahsildenIadeCek,
                                   TeminattanIadeCek, CekCikisBrd,      IadeCekCikisBrd,
                                   TahsileCekCikisi,  TeminataCekCikisi};
    return kinds;
}

const QStringList& noteBordereauKinds()
{
    static const QStringList kinds{SenetGirisBrd,      IadeSenetGirisBr,  TahsildenIadeSenet,
                                   TeminattanIaSenet,  SenetCikisBrd,     IadeSenetCikBrd,
                                   TahsileSenetCikisi, TeminataSenetCikis};
    return kinds;
}

QString rateTable(const QString& kind)
{
    if (kind == AlisFaturasi || kind == SatisFaturasi)
        return QStringLiteral("IRSFAT");
    if (chequeBordereauKinds().contains(kind))
        return QStringLiteral("CEK");
    if (noteBordereauKinds().contains(kind))
        return QStringLiteral("SENET");
    if (kind == BorcDekontu || kind == AlacakDekontu || kind == VirmanDekontu)
        return QStringLiteral("DEKONT");
    return QStringLiteral("CARIHAREKET");
}

bool stampsSalesPoint(const QString& kind)
{
    static const QStringList stamped{TahsilatMakbuzu, OdemeMakbuzu, KKIleTahsilat, TaksitTahsilati,
                                     TaksitliSatis,   AlisFaturasi, SatisFaturasi};
    return stamped.contains(kind);
}

bool carriesBothAmounts(const QString& kind)
{
    static const QStringList both{BorcDekontu, AlacakDekontu, VirmanDekontu, AcilisFisi};
    return both.contains(kind);
}

bool carriesDocumentNumber(const QString& kind)
{
    static const QStringList unnumbered{KKIleTahsilat,      TaksitTahsilati,    TaksitliSatis,
                                        AcilisFisi,         CekTahsilati,       CekTahsilatiAlacak,
                                        CekTahsilatiBorc,   CekOdemesi,         SenetTahsilati,
                                        SenetTahsilatiAlac, SenetTahsilatiBorc, SenetOdemesi};
    return !unnumbered.contains(kind);
}

} // namespace LedgerKind

} // namespace finance
