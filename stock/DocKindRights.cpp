/*
 * Answers which window command's right covers a document kind, with one case for each kind it
 * knows and the same answer for kinds that share a window; the optional overload adds the case of
 * no kind at all.
 */
#include "stock/DocKindRights.h"

namespace stock {

QString docKindCommand(DocKind kind)
{
    switch (kind) {
    case DocKind::DepoGiris:
        return QStringLiteral("DepoGirisFrm");
    case DocKind::DepoCikis:
        return QStringLiteral("DepoCikisFrm");
    case DocKind::DepoSevk:
        return QStringLiteral("DepoSevkFrm");
    case DocKind::AlisIrsaliyesi:
        return QStringLiteral("AlIrsFrm");
    case DocKind::AlisFaturasi:
        return QStringLiteral("AlFatFrm");
    case DocKind::FaturalasmisAlisIrsaliyesi:
        return QStringLiteral("AlIrsFrm");
    case DocKind::SatisIrsaliyesi:
        return QStringLiteral("SatIrsFrm");
    case DocKind::SatisFaturasi:
        return QStringLiteral("SatFatFrm");
    case DocKind::FaturalasmisSatisIrsaliyesi:
        return QStringLiteral("SatIrsFrm");
    case DocKind::KonsinyeCikis:
        return QStringLiteral("KonsinyeFrm");
    case DocKind::KonsinyeGiris:
        return QStringLiteral("KonGirFrm");
    case DocKind::UretimSonuc:
        return QStringLiteral("UrSonucFrm");
    // Both halves of one production share a command: products and materials are saved together,
    // under a single rights check.
    case DocKind::StandartDisiUretim:
        return QStringLiteral("StdDisUrFrm");
    case DocKind::StandartDisiUretimHm:
        return QStringLiteral("StdDisUrFrm");
    }
    // A value outside the cases ends here and gets an empty name.
    return {};
}

QString docKindCommand(const std::optional<DocKind>& kind)
{
    return kind ? docKindCommand(*kind) : QString();
}

} // namespace stock
