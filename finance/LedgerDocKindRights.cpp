/*
 * Translates a ledger document kind into the name of the command whose right covers it, using one
 * switch that holds no state and reads nothing from the database. The 36 kinds lead to 28 names:
 * the cheque operations share one and the note operations another, while each remaining kind has
 * its own. The result depends on the kind alone, so the same kind gives the same name in every
 * session.
 */
#include "finance/LedgerDocKindRights.h"

namespace finance {

QString ledgerDocKindCommand(LedgerDocKind kind)
{
    // There is no default branch on purpose of coverage: a compiler that warns about unhandled
    // enumerators can then point at a kind added to the enum but not here.
    switch (kind) {
    case LedgerDocKind::TahsilatMakbuzu:
        return QStringLiteral("TahMakFrm");
    case LedgerDocKind::OdemeMakbuzu:
        return QStringLiteral("OdeMakFrm");
    case LedgerDocKind::BorcDekontu:
        return QStringLiteral("BorcDekontFrm");
    case LedgerDocKind::AlacakDekontu:
        return QStringLiteral("AlacakDekontFrm");
    case LedgerDocKind::VirmanDekontu:
        return QStringLiteral("VirmanDekontFrm");
    case LedgerDocKind::KKIleTahsilat:
        return QStringLiteral("KKTahsilatFrm");
    case LedgerDocKind::TaksitTahsilati:
        return QStringLiteral("TakTahFrm");
    case LedgerDocKind::TaksitliSatis:
        return QStringLiteral("TakSatisFrm");
    case LedgerDocKind::CekGirisBrd:
        return QStringLiteral("CekGirisFrm");
    case LedgerDocKind::IadeCekGirisBrd:
        return QStringLiteral("ICekGirisFrm");
    case LedgerDocKind::TahsildenIadeCek:
        return QStringLiteral("TICekGirisFrm");
    case LedgerDocKind::TeminattanIadeCek:
        return QStringLiteral("TeICekGirisFrm");
    case LedgerDocKind::CekCikisBrd:
        return QStringLiteral("CekCikisFrm");
    case LedgerDocKind::IadeCekCikisBrd:
        return QStringLiteral("ICekCikisFrm");
    case LedgerDocKind::TahsileCekCikisi:
        return QStringLiteral("TCekCikisFrm");
    case LedgerDocKind::TeminataCekCikisi:
        return QStringLiteral("TeCekCikisFrm");
    case LedgerDocKind::SenetGirisBrd:
        return QStringLiteral("SenetGirisFrm");
    case LedgerDocKind::IadeSenetGirisBr:
        return QStringLiteral("ISenetGirisFrm");
    case LedgerDocKind::TahsildenIadeSenet:
        return QStringLiteral("TISenetGirisFrm");
    case LedgerDocKind::TeminattanIaSenet:
        return QStringLiteral("TeISenetGirisFrm");
    case LedgerDocKind::SenetCikisBrd:
        return QStringLiteral("SenetCikisFrm");
    case LedgerDocKind::IadeSenetCikBrd:
        return QStringLiteral("ISenetCikisFrm");
    case LedgerDocKind::TahsileSenetCikisi:
        return QStringLiteral("TSenetCikisFrm");
    case LedgerDocKind::TeminataSenetCikis:
        return QStringLiteral("TeSenetCikisFrm");
    // The three cheque collection kinds and the cheque payment answer with one name, so a right to
    // one of them is a right to all four.
    case LedgerDocKind::CekTahsilati:
        return QStringLiteral("TCekOperasyonFrm");
    case LedgerDocKind::CekTahsilatiAlacak:
        return QStringLiteral("TCekOperasyonFrm");
    case LedgerDocKind::CekTahsilatiBorc:
        return QStringLiteral("TCekOperasyonFrm");
    case LedgerDocKind::CekOdemesi:
        return QStringLiteral("TCekOperasyonFrm");
    // Notes follow the same pattern as cheques, under a name of their own: holding the cheque
    // command says nothing about these four.
    case LedgerDocKind::SenetTahsilati:
        return QStringLiteral("TSenetOperasyonFrm");
    case LedgerDocKind::SenetTahsilatiAlac:
        return QStringLiteral("TSenetOperasyonFrm");
    case LedgerDocKind::SenetTahsilatiBorc:
        return QStringLiteral("TSenetOperasyonFrm");
    case LedgerDocKind::SenetOdemesi:
        return QStringLiteral("TSenetOperasyonFrm");
    // Has its own command, so the right to VirmanDekontu does not cover it.
    case LedgerDocKind::GidereVirmanDek:
        return QStringLiteral("GidereVirmanFrm");
    case LedgerDocKind::AcilisFisi:
        return QStringLiteral("THesAcilisFrm");
    case LedgerDocKind::AlisFaturasi:
        return QStringLiteral("AlFatFrm");
    case LedgerDocKind::SatisFaturasi:
        return QStringLiteral("SatFatFrm");
    }
    // Reached only by a value that is none of the enumerators, such as a bad cast; the caller then
    // gets an empty name.
    return {};
}

} // namespace finance
