#pragma once
// A warehouse entry, exit or transfer document as the window holds it, and the rules that
// need no database: the kind's codes and reason texts, the warehouse checks of a save, the
// quantity of a line from its formula or measures.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "stock/SerialKind.h"
#include "stock/StockDocKind.h"
#include "stock/StockMovement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

namespace depohrk {

// A warehouse slip's kind is its stock::DocKind: DepoGiris, DepoCikis or DepoSevk, in the
// order of their movement numbers. The functions below that take a kind take only these: any
// other is a caller's fault and throws std::invalid_argument.
inline constexpr std::array<stock::DocKind, 3> kSlipKinds{
    stock::DocKind::DepoGiris, stock::DocKind::DepoCikis, stock::DocKind::DepoSevk};

bool isSlipKind(stock::DocKind kind);
// Throws std::invalid_argument when kind is no warehouse slip's.
void requireSlipKind(stock::DocKind kind);
QString tipiOf(stock::DocKind kind);          // DEPOHRK.TIPI and STKHAREKET.TIPI: "G", "Ç", "S"
QStringList reasonTexts(stock::DocKind kind); // codes 1, 2, 3; empty for a transfer
int movementTypeNumber(stock::DocKind kind);  // the print's HareketTipi: 0, 1, 2
// The kind SERI keeps an exit's units under, else an entry's (a transfer's units follow what
// is on hand, under no kind of their own).
serial::Kind serialKind(stock::DocKind kind);

// The refusal of a save for its warehouses, nullopt when they do: none chosen at all; a
// transfer missing one side or moving within one warehouse (it would create or destroy stock
// in the all-warehouse total).
std::optional<core::Refusal> warehouseRefusal(stock::DocKind kind, int sourceDepot,
                                              int targetDepot);

// MIKTAR from EN x BOY x ADET, when ADET changed: only on a new document or on a line whose
// quantity is still empty or 0; otherwise nullopt (the quantity is kept).
std::optional<db::Decimal> quantityFromMeasures(bool documentSaved,
                                                const db::Decimal& currentQuantity,
                                                const db::Decimal& en, const db::Decimal& boy,
                                                const db::Decimal& adet);

} // namespace depohrk

namespace stock {

struct DepoHrkHeader
{
    int REFNO = 0; // 0 until saved
    QString EVRAKSERI;
    QVariant EVRAKNO; // NUMERIC(18,1); invalid = empty
    QDate EVRAKTARIHI;
    int HRKNEDENI = 1; // 0 for a transfer
    int KAYNAKDEPO = 0;
    int HEDEFDEPO = 0;
    QString ACK;
    // What was read of the stored slip when it was loaded (DepoHrkPosting::load) or last saved:
    // its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

struct DepoHrkLine
{
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
    db::ExactDouble BFIYAT; // as its DOUBLE PRECISION column holds it
    QString MIKTARHESAP;
    QVariant EN;
    QVariant BOY;
    QVariant ADET;
    QVariant GS;
    int SATIRNO = 0;
    QVector<ColourSizeSplit> splits;
};

struct DepoHrkDocument
{
    stock::DocKind kind = stock::DocKind::DepoGiris;
    DepoHrkHeader header;
    QVector<DepoHrkLine> lines;
};

// The first reason the slip cannot be saved: its warehouses (depohrk::warehouseRefusal), a
// line's quantity below 0 (negativeQuantityMessage()). nullopt when it may be.
std::optional<core::Refusal> saveRefusal(const DepoHrkDocument& doc);

} // namespace stock
