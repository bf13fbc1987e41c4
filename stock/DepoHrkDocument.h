#pragma once
// A warehouse entry, exit or transfer document as the window holds it, and the rules that
// need no database: the kind's codes and reason texts, the warehouse checks of a save, the
// quantity of a line from its formula or measures.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "stock/SerialKind.h"
#include "stock/StockMovement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace depohrk {

// The three kinds (the window's DocKind).
enum class Kind { Entry = 0, Exit = 1, Transfer = 2 };

std::optional<Kind> kindOf(const QString& text);
// The window's kind of a stock kind; nullopt for one that is no warehouse slip.
std::optional<Kind> kindOf(stock::DocKind kind);
QString kindText(Kind kind);         // "Depo Giriş Fişi", ...
stock::DocKind stockKind(Kind kind); // DepoGiris, DepoCikis, DepoSevk
QString tipiOf(Kind kind);           // DEPOHRK.TIPI and STKHAREKET.TIPI: "G", "Ç", "S"
QStringList reasonTexts(Kind kind);  // codes 1, 2, 3; empty for a transfer
// The kind SERI keeps an exit's units under, else an entry's (a transfer's units follow what
// is on hand, under no kind of their own).
serial::Kind serialKind(Kind kind);

// The refusal of a save for its warehouses, nullopt when they do: none chosen at all; a
// transfer missing one side or moving within one warehouse (it would create or destroy stock
// in the all-warehouse total).
std::optional<core::Refusal> warehouseRefusal(Kind kind, int sourceDepot, int targetDepot);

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
};

struct DepoHrkLine
{
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
    db::Decimal BFIYAT;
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
    depohrk::Kind kind = depohrk::Kind::Entry;
    DepoHrkHeader header;
    QVector<DepoHrkLine> lines;
};

} // namespace stock
