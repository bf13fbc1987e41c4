#pragma once
// The document kinds of the stock movements (STKHAREKET.EVRAKTIPI, TOMRUK.EVRAKTIPI) as values:
// stock code compares kinds as `stock::DocKind`, reading a stored text once where it comes in.
// The texts themselves stay those of stock/StockKinds.h, which every writer stores.
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace stock {

enum class DocKind {
    DepoGiris,
    DepoCikis,
    DepoSevk,
    AlisIrsaliyesi,
    AlisFaturasi,
    FaturalasmisAlisIrsaliyesi,
    SatisIrsaliyesi,
    SatisFaturasi,
    FaturalasmisSatisIrsaliyesi,
    KonsinyeCikis,
    KonsinyeGiris,
    UretimSonuc,
    StandartDisiUretim,
    StandartDisiUretimHm,
};

// Every kind, in the order of the table of kinds (stockkind::all()).
inline constexpr std::array<DocKind, 14> kDocKinds{
    DocKind::DepoGiris,
    DocKind::DepoCikis,
    DocKind::DepoSevk,
    DocKind::AlisIrsaliyesi,
    DocKind::AlisFaturasi,
    DocKind::FaturalasmisAlisIrsaliyesi,
    DocKind::SatisIrsaliyesi,
    DocKind::SatisFaturasi,
    DocKind::FaturalasmisSatisIrsaliyesi,
    DocKind::KonsinyeCikis,
    DocKind::KonsinyeGiris,
    DocKind::UretimSonuc,
    DocKind::StandartDisiUretim,
    DocKind::StandartDisiUretimHm,
};

// The stored text ("Depo Giriş Fişi", ...).
QString docKindText(DocKind kind);
// The kind of a stored text; nullopt for a text that is no kind (an empty one included).
std::optional<DocKind> docKindOf(const QString& text);
// The stored texts of the kinds, in their order (the parameters of an EVRAKTIPI IN (...)).
QStringList docKindTexts(const QVector<DocKind>& kinds);

// The six kinds of waybills and invoices (stockkind::tradeKinds()).
bool isTradeKind(DocKind kind);
// The two consignment slips.
bool isConsignmentKind(DocKind kind);

} // namespace stock
