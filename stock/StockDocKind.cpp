/*
 * Converts document kinds to the texts stored for them and back, and sorts them into trade and
 * consignment groups. docKindText holds the single mapping; docKindTexts applies it to a list, and
 * docKindOf inverts it by trying the kinds of kDocKinds in turn, so there is no second table to
 * keep in step.
 */
#include "stock/StockDocKind.h"

#include "stock/StockKinds.h"

namespace stock {

QString docKindText(DocKind kind)
{
    switch (kind) {
    case DocKind::DepoGiris:
        return stockkind::depoGiris();
    case DocKind::DepoCikis:
        return stockkind::depoCikis();
    case DocKind::DepoSevk:
        return stockkind::depoSevk();
    case DocKind::AlisIrsaliyesi:
        return stockkind::alisIrsaliyesi();
    case DocKind::AlisFaturasi:
        return stockkind::alisFaturasi();
    case DocKind::FaturalasmisAlisIrsaliyesi:
        return stockkind::faturalasmisAlisIrsaliyesi();
    case DocKind::SatisIrsaliyesi:
        return stockkind::satisIrsaliyesi();
    case DocKind::SatisFaturasi:
        return stockkind::satisFaturasi();
    case DocKind::FaturalasmisSatisIrsaliyesi:
        return stockkind::faturalasmisSatisIrsaliyesi();
    case DocKind::KonsinyeCikis:
        return stockkind::konsinyeCikis();
    case DocKind::KonsinyeGiris:
        return stockkind::konsinyeGiris();
    case DocKind::UretimSonuc:
        return stockkind::uretimSonuc();
    case DocKind::StandartDisiUretim:
        return stockkind::standartDisiUretim();
    case DocKind::StandartDisiUretimHm:
        return stockkind::standartDisiUretimHm();
    }
    // Reached just by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new kind without a text.
    return QString();
}

QStringList docKindTexts(const QVector<DocKind>& kinds)
{
    QStringList texts;
    texts.reserve(kinds.size());
    for (const DocKind kind : kinds)
        texts.append(docKindText(kind));
    return texts;
}

std::optional<DocKind> docKindOf(const QString& text)
{
    // The one place a stored kind text is compared: it is read into a value here.
    for (const DocKind kind : kDocKinds) {
        // The match is exact, letter case and spaces included. A kind left out of kDocKinds would
        // still be written but not read back.
        if (docKindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

bool isTradeKind(DocKind kind)
{
    switch (kind) {
    case DocKind::AlisIrsaliyesi:
    case DocKind::AlisFaturasi:
    case DocKind::FaturalasmisAlisIrsaliyesi:
    case DocKind::SatisIrsaliyesi:
    case DocKind::SatisFaturasi:
    case DocKind::FaturalasmisSatisIrsaliyesi:
        return true;
    // A new kind counts as no trade kind until it is listed above.
    default:
        return false;
    }
}

bool isConsignmentKind(DocKind kind)
{
    return kind == DocKind::KonsinyeCikis || kind == DocKind::KonsinyeGiris;
}

} // namespace stock
