#include "stock/SerialAgreement.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocumentNames.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include <QDate>
#include <QPair>
#include <algorithm>
#include <limits>

namespace serial {

namespace {

const QDate kAlways(9999, 12, 31);

// The movement code a serial kind's rows count: what comes in, or what goes out.
QString countedCode(Kind kind)
{
    return isEntryKind(kind) ? stockkind::in() : stockkind::out();
}

// The serial kind whose units a stored row counts; none for a row that records no units (a
// transfer's, a production's products).
std::optional<Kind> kindOfRow(const QString& evrakTipi, const QString& tipi)
{
    const std::optional<stock::DocKind> docKind = stock::docKindOf(evrakTipi);
    if (!docKind)
        return std::nullopt;
    for (const Kind kind : allKinds())
        if (movementKinds(kind).contains(*docKind) && countedCode(kind) == tipi)
            return kind;
    return std::nullopt;
}

using DocumentKey = QPair<int, int>;    // (serial kind, document key)
using ReceiptKey = QPair<QString, int>; // (Movement::receiptKind, document key)

// One document's rows of the stock at one warehouse: what it brings in there (or takes out),
// and the serial kind whose units they count (none for a production's products).
struct Movement
{
    std::optional<Kind> kind;
    bool entering = false;
    // How the transfers' record names it as a receipt: its serial kind's text (a waybill
    // invoiced or an invoice turned back keeps it), else its rows' kind (a production's).
    QString receiptKind;
    int docRefNo = 0;
    int depot = 0;
    int firstRow = 0; // its oldest row's key: older receipts are carried on first
    db::Decimal quantity;
};

// What a transfer carried of a receipt's units still waiting for their numbers.
struct Carry
{
    int refNo = 0;
    int transfer = 0;
    ReceiptKey receipt;
    int from = 0;
    int to = 0;
    int count = 0;
};

// One stock's two records as a posting's watch reads them: five statements.
struct StockRecord
{
    QMap<int, db::Decimal> onHand; // warehouse -> on hand
    QVector<Movement> movements;   // the documents' rows but the transfers'
    QVector<Carry> carried;        // the transfers' un-numbered units
    QMap<DocumentKey, int> held;   // document -> units it holds
    QMap<int, int> inStock;        // warehouse -> units in stock there
    // The rows of the transfers' record of moved units whose unit is gone, and the newest one's
    // transfer and its target.
    int goneMoved = 0;
    int goneTransfer = 0;
    int goneTarget = 0;
};

// Whole units a quantity counts, below 0 as far as above (-2.5 counts -3).
int signedUnits(const db::Decimal& q)
{
    return q < db::Decimal() ? -unitCount(-q) : unitCount(q);
}

StockRecord readRecord(db::Transaction& tr, int stock)
{
    StockRecord r;
    const QVariantMap stockKey{{QStringLiteral("S"), stock}};
    {
        db::Query q(tr, QStringLiteral("SELECT EVRAKTIPI, EVRAKREFNO, TIPI, KABULDEPO, VERENDEPO, "
                                       "SUM(MIKTAR) AS Q, MIN(REFNO) AS F FROM STKHAREKET WHERE "
                                       "STOKREFNO = :S GROUP BY EVRAKTIPI, EVRAKREFNO, TIPI, "
                                       "KABULDEPO, VERENDEPO"));
        q.bind(stockKey).exec();
        while (q.next()) {
            const QString tipi = q.value(QStringLiteral("TIPI")).toString();
            const db::Decimal quantity = q.decimal(QStringLiteral("Q"));
            const bool transfer = tipi == stockkind::transfer();
            const bool in = transfer || tipi == stockkind::in();
            const bool outgoing = transfer || tipi == stockkind::out();
            const QVariant kabul = q.value(QStringLiteral("KABULDEPO"));
            const QVariant veren = q.value(QStringLiteral("VERENDEPO"));
            if (in && !kabul.isNull())
                r.onHand[kabul.toInt()] += quantity;
            if (outgoing && !veren.isNull())
                r.onHand[veren.toInt()] -= quantity;
            if (transfer || (!in && !outgoing))
                continue;
            Movement m;
            const QString evrakTipi = q.value(QStringLiteral("EVRAKTIPI")).toString();
            m.kind = kindOfRow(evrakTipi, tipi);
            m.receiptKind = m.kind ? kindText(*m.kind) : evrakTipi;
            m.entering = in;
            m.docRefNo = q.value(QStringLiteral("EVRAKREFNO")).toInt();
            m.depot = in ? kabul.toInt() : veren.toInt();
            m.firstRow = q.value(QStringLiteral("F")).toInt();
            m.quantity = quantity;
            r.movements.append(m);
        }
    }
    {
        db::Query q(
            tr, QStringLiteral("SELECT C.REFNO, C.SEVKREFNO, C.EVRAKTIPI, C.EVRAKREFNO, C.ADET, "
                               "H.KAYNAKDEPO, H.HEDEFDEPO FROM SEVKSERI C LEFT JOIN "
                               "DEPOHRK H ON H.REFNO = C.SEVKREFNO WHERE C.STOKREFNO = :S "
                               "ORDER BY C.REFNO"));
        q.bind(stockKey).exec();
        while (q.next()) {
            Carry c;
            c.refNo = q.value(QStringLiteral("REFNO")).toInt();
            c.transfer = q.value(QStringLiteral("SEVKREFNO")).toInt();
            c.receipt = {q.value(QStringLiteral("EVRAKTIPI")).toString(),
                         q.value(QStringLiteral("EVRAKREFNO")).toInt()};
            c.from = q.value(QStringLiteral("KAYNAKDEPO")).toInt();
            c.to = q.value(QStringLiteral("HEDEFDEPO")).toInt();
            c.count = q.value(QStringLiteral("ADET")).toInt();
            r.carried.append(c);
        }
    }
    {
        db::Query q(tr, QStringLiteral("SELECT GEVRTIPI AS K, GEVRREFNO AS R, COUNT(*) AS N FROM "
                                       "SERI WHERE STOKREFNO = :S AND GEVRREFNO IS NOT NULL "
                                       "GROUP BY GEVRTIPI, GEVRREFNO"));
        q.bind(stockKey).exec();
        while (q.next()) {
            const std::optional<Kind> kind = kindOf(q.value(QStringLiteral("K")).toString());
            r.held[{static_cast<int>(kind.value_or(Kind::Entry)),
                    q.value(QStringLiteral("R")).toInt()}] += q.value(QStringLiteral("N")).toInt();
        }
    }
    // A unit carried out on consignment with no entry document (its slip's lines stayed in the
    // period before) is its slip's alone.
    {
        db::Query q(tr, QStringLiteral("SELECT CEVRTIPI AS K, CEVRREFNO AS R, COUNT(*) AS N FROM "
                                       "SERI WHERE STOKREFNO = :S AND CEVRREFNO IS NOT NULL AND "
                                       "NOT (GEVRREFNO IS NULL AND CEVRTIPI = :C) GROUP BY "
                                       "CEVRTIPI, CEVRREFNO"));
        q.bind(stockKey).bind(QStringLiteral("C"), kindText(Kind::ConsignmentExit)).exec();
        while (q.next()) {
            const std::optional<Kind> kind = kindOf(q.value(QStringLiteral("K")).toString());
            r.held[{static_cast<int>(kind.value_or(Kind::Exit)),
                    q.value(QStringLiteral("R")).toInt()}] += q.value(QStringLiteral("N")).toInt();
        }
    }
    {
        db::Query q(tr, QStringLiteral("SELECT DEPO, COUNT(*) AS N FROM SERI WHERE STOKREFNO = :S "
                                       "AND CEVRREFNO IS NULL GROUP BY DEPO"));
        q.bind(stockKey).exec();
        while (q.next())
            if (q.value(QStringLiteral("DEPO")).toInt() > 0)
                r.inStock[q.value(QStringLiteral("DEPO")).toInt()] +=
                    q.value(QStringLiteral("N")).toInt();
    }
    {
        db::Query q(tr, QStringLiteral("SELECT M.SEVKREFNO, H.HEDEFDEPO FROM SEVKSERINO M LEFT "
                                       "JOIN DEPOHRK H ON H.REFNO = M.SEVKREFNO WHERE "
                                       "M.STOKREFNO = :S AND NOT EXISTS (SELECT 1 FROM SERI U "
                                       "WHERE U.REFNO = M.SERIREFNO) ORDER BY M.REFNO"));
        q.bind(stockKey).exec();
        while (q.next()) {
            ++r.goneMoved;
            r.goneTransfer = q.value(QStringLiteral("SEVKREFNO")).toInt();
            r.goneTarget = q.value(QStringLiteral("HEDEFDEPO")).toInt();
        }
    }
    return r;
}

// Per receipt still waiting for numbers, the warehouses its un-numbered units are at: its
// own warehouse for what it awaits, moved on by the transfers that carried them.
using Positions = QMap<ReceiptKey, QMap<int, int>>;

// Per warehouse, the units its documents still wait for: an entry's count less the units it
// holds, at the warehouse it brings them into, less an exit's at the warehouse it takes them
// from (a production's products hold none); an entry's un-numbered units a transfer carried
// count where it carried them. `positions`, when given, gets where each receipt's units are.
QMap<int, int> awaitedUnits(const StockRecord& r, Positions* positions = nullptr)
{
    QMap<int, int> awaited;
    QMap<DocumentKey, int> unplaced = r.held;
    for (const Movement& m : r.movements) {
        if (m.depot <= 0 || m.quantity <= db::Decimal())
            continue;
        int waits = unitCount(m.quantity);
        if (m.kind) {
            int& left = unplaced[{static_cast<int>(*m.kind), m.docRefNo}];
            const int placed = std::min(left, waits);
            waits -= placed;
            left -= placed;
        }
        awaited[m.depot] += m.entering ? waits : -waits;
        if (positions && m.entering && waits > 0)
            (*positions)[{m.receiptKind, m.docRefNo}][m.depot] += waits;
    }
    for (const Carry& c : r.carried) {
        if (c.from > 0)
            awaited[c.from] -= c.count;
        if (c.to > 0)
            awaited[c.to] += c.count;
        if (positions) {
            (*positions)[c.receipt][c.from] -= c.count;
            (*positions)[c.receipt][c.to] += c.count;
        }
    }
    return awaited;
}

// Each receipt's first movement row: the order "oldest first" takes receipts in.
QMap<ReceiptKey, int> firstRowsOfReceipts(const StockRecord& r)
{
    QMap<ReceiptKey, int> firstRow;
    for (const Movement& m : r.movements)
        if (m.entering) {
            const ReceiptKey key{m.receiptKind, m.docRefNo};
            firstRow[key] =
                firstRow.contains(key) ? std::min(firstRow.value(key), m.firstRow) : m.firstRow;
        }
    return firstRow;
}

QVector<int> depotsOf(const StockRecord& r)
{
    QVector<int> depots;
    for (int d : r.onHand.keys())
        if (d > 0)
            depots.append(d);
    for (int d : r.inStock.keys())
        if (d > 0 && !depots.contains(d))
            depots.append(d);
    std::sort(depots.begin(), depots.end());
    return depots;
}

// Per warehouse, on hand less its units in stock and what its documents await: above 0 it
// holds fewer than its on hand calls for, below 0 more.
QMap<int, int> apartOf(const StockRecord& r, const QMap<int, int>& awaited)
{
    QMap<int, int> apart;
    for (int depot : depotsOf(r))
        apart[depot] =
            signedUnits(r.onHand.value(depot)) - r.inStock.value(depot) - awaited.value(depot);
    return apart;
}

void faultsOfStock(db::Transaction& tr, int stock, QVector<Fault>& out)
{
    const StockRecord r = readRecord(tr, stock);

    // A document holds no more units than its lines count.
    QMap<DocumentKey, db::Decimal> quantities;
    for (const Movement& m : r.movements)
        if (m.kind)
            quantities[{static_cast<int>(*m.kind), m.docRefNo}] += m.quantity;
    QVector<DocumentKey> documents = quantities.keys().toVector();
    for (const DocumentKey& k : r.held.keys())
        if (!documents.contains(k))
            documents.append(k);
    std::sort(documents.begin(), documents.end());
    for (const DocumentKey& k : documents) {
        const int units = unitCount(quantities.value(k));
        const int holds = r.held.value(k);
        if (holds <= units)
            continue;
        Fault f;
        f.stock = stock;
        f.kind = static_cast<Kind>(k.first);
        f.docRefNo = k.second;
        f.quantity = db::Decimal(units);
        f.units = holds;
        out.append(f);
    }

    // A transfer carried on no more of a receipt's un-numbered units than were there.
    Positions positions;
    const QMap<int, int> awaited = awaitedUnits(r, &positions);
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        for (auto at = it->cbegin(); at != it->cend(); ++at) {
            if (at.value() >= 0)
                continue;
            Fault f;
            f.stock = stock;
            f.depot = at.key();
            f.receipt = it.key().first;
            f.docRefNo = it.key().second;
            f.apart = -at.value();
            // The newest transfer that carried them on from there holds them.
            for (const Carry& c : r.carried)
                if (c.receipt == it.key() && c.from == at.key())
                    f.carrier = c.transfer;
            out.append(f);
        }

    // A unit a transfer moved is still there: one gone (its entry deleted, its number taken
    // off) would leave the transfer having moved a unit that never was.
    if (r.goneMoved > 0) {
        Fault f;
        f.stock = stock;
        f.depot = r.goneTarget;
        f.carrier = r.goneTransfer;
        f.gone = true;
        f.apart = r.goneMoved;
        f.quantity = r.onHand.value(f.depot) - db::Decimal(awaited.value(f.depot));
        f.units = r.inStock.value(f.depot);
        out.append(f);
    }

    // Each warehouse: on hand = units in stock + units awaited by its entries (as far as the
    // transfers carried them) - units awaited by its exits, exactly.
    const QMap<int, int> apart = apartOf(r, awaited);
    for (auto it = apart.cbegin(); it != apart.cend(); ++it) {
        if (it.value() == 0)
            continue;
        Fault f;
        f.stock = stock;
        f.depot = it.key();
        f.quantity = r.onHand.value(it.key()) - db::Decimal(awaited.value(it.key()));
        f.units = r.inStock.value(it.key());
        f.apart = it.value();
        out.append(f);
    }
}

QString stockName(db::Transaction& tr, int stock)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :S"),
                             {{QStringLiteral("S"), stock}})
        .toString();
}

QString depotName(db::Transaction& tr, int depot)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT DEPOADI FROM DEPO WHERE REFNO = :D"),
                             {{QStringLiteral("D"), depot}})
        .toString();
}

QString quantityText(const db::Decimal& q)
{
    return q.toCText();
}

// "<series> <number> NOLU DEPOLAR ARASI SEVK".
QString transferName(db::Transaction& tr, int refNo)
{
    const QVariantMap h =
        db::Query::rows(tr,
                        QStringLiteral("SELECT EVRAKSERI, EVRAKNO FROM DEPOHRK WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    return (stock::documentName(h.value(QStringLiteral("EVRAKSERI")).toString(),
                                h.value(QStringLiteral("EVRAKNO"))) +
            QStringLiteral(" NOLU DEPOLAR ARASI SEVK"))
        .trimmed();
}

// The newest document that issued a unit of the stock from the warehouse; empty when none.
QString issuedFrom(db::Transaction& tr, int stock, int depot)
{
    const QVariantMap unit =
        db::Query::rows(tr,
                        QStringLiteral("SELECT FIRST 1 CEVRTIPI, CEVRREFNO FROM SERI WHERE "
                                       "STOKREFNO = :S AND DEPO = :D AND CEVRREFNO IS NOT NULL "
                                       "ORDER BY REFNO DESC"),
                        {{QStringLiteral("S"), stock}, {QStringLiteral("D"), depot}})
            .value(0);
    if (unit.isEmpty())
        return {};
    return issuerName(
        tr, kindOf(unit.value(QStringLiteral("CEVRTIPI")).toString()).value_or(Kind::Exit),
        unit.value(QStringLiteral("CEVRREFNO")).toInt());
}

} // namespace

QString Fault::key() const
{
    if (kind)
        return QStringLiteral("%1/%2/%3").arg(stock).arg(static_cast<int>(*kind)).arg(docRefNo);
    if (gone)
        return QStringLiteral("%1~").arg(stock);
    if (!receipt.isEmpty())
        return QStringLiteral("%1<%2/%3@%4").arg(stock).arg(receipt).arg(docRefNo).arg(depot);
    return QStringLiteral("%1@%2%3").arg(stock).arg(depot).arg(apart < 0 ? QLatin1Char('-')
                                                                         : QLatin1Char('+'));
}

db::Decimal Fault::gap() const
{
    if (kind)
        return db::Decimal(units) - quantity;
    return db::Decimal(std::abs(apart));
}

QVector<stock::DocKind> movementKinds(Kind kind)
{
    switch (kind) {
    case Kind::Purchase:
        return {stock::DocKind::AlisIrsaliyesi, stock::DocKind::AlisFaturasi,
                stock::DocKind::FaturalasmisAlisIrsaliyesi};
    case Kind::Sales:
        return {stock::DocKind::SatisIrsaliyesi, stock::DocKind::SatisFaturasi,
                stock::DocKind::FaturalasmisSatisIrsaliyesi};
    case Kind::Entry:
        return {stock::DocKind::DepoGiris};
    case Kind::Exit:
        return {stock::DocKind::DepoCikis};
    case Kind::ConsignmentExit:
        return {stock::DocKind::KonsinyeCikis};
    case Kind::ConsignmentEntry:
        return {stock::DocKind::KonsinyeGiris};
    case Kind::ProductionResult:
        return {stock::DocKind::UretimSonuc};
    case Kind::NonStandardProduction:
        return {stock::DocKind::StandartDisiUretimHm};
    }
    return {};
}

namespace {

QVector<Fault> faultsOfTracked(db::Transaction& tr, const QVector<int>& tracked)
{
    QVector<Fault> out;
    for (int stock : tracked)
        faultsOfStock(tr, stock, out);
    return out;
}

} // namespace

QVector<Fault> agreementFaults(db::Transaction& tr, const QVector<int>& stocks)
{
    return faultsOfTracked(tr, TrackedStocks(tr).among(stocks));
}

namespace {

// A stored transfer: its warehouses and what it moves of each stock.
struct TransferShape
{
    int from = 0;
    int to = 0;
    QMap<int, db::Decimal> moved;
};

TransferShape transferShape(db::Transaction& tr, int transfer)
{
    TransferShape t;
    const QVariantMap h =
        db::Query::rows(
            tr, QStringLiteral("SELECT KAYNAKDEPO, HEDEFDEPO FROM DEPOHRK WHERE REFNO = :R"),
            {{QStringLiteral("R"), transfer}})
            .value(0);
    t.from = h.value(QStringLiteral("KAYNAKDEPO")).toInt();
    t.to = h.value(QStringLiteral("HEDEFDEPO")).toInt();
    for (const QVariantMap& l : db::Query::rows(
             tr,
             QStringLiteral("SELECT STOKREFNO, MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                            "EVRAKTIPI = :K"),
             {{QStringLiteral("R"), transfer},
              {QStringLiteral("K"), stock::docKindText(stock::DocKind::DepoSevk)}}))
        t.moved[l.value(QStringLiteral("STOKREFNO")).toInt()] +=
            db::Decimal::fromVariant(l.value(QStringLiteral("MIKTAR")));
    return t;
}

} // namespace

namespace {

// The transfer records the unit as moved and sends it to `to`.
void recordMove(db::Transaction& tr, int transfer, int stock, int unit, int to)
{
    db::Query::run(tr, QStringLiteral("UPDATE SERI SET DEPO = :D WHERE REFNO = :U"),
                   {{QStringLiteral("D"), to}, {QStringLiteral("U"), unit}});
    db::Query::run(tr,
                   QStringLiteral("INSERT INTO SEVKSERINO (REFNO, SEVKREFNO, STOKREFNO, "
                                  "SERIREFNO) VALUES (:REFNO, :T, :S, :U)"),
                   {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("SEVKSERINO"))},
                    {QStringLiteral("T"), transfer},
                    {QStringLiteral("S"), stock},
                    {QStringLiteral("U"), unit}});
}

} // namespace

std::optional<UnitLeft> takeBackMoved(db::Transaction& tr, int transfer, int from, int to,
                                      const QMap<int, db::Decimal>& quantities)
{
    const TransferShape stored = transferShape(tr, transfer);
    const bool sameRoad = from == stored.from && to == stored.to;
    // Per stock its recorded units, the oldest record first; a later record of the same unit
    // by another transfer means it was moved on from the target.
    struct Recorded
    {
        int record = 0;
        int unit = 0;
        bool left = false;
        QString holder;
    };
    QMap<int, QVector<Recorded>> recorded;
    for (const QVariantMap& m : db::Query::rows(
             tr,
             QStringLiteral(
                 "SELECT M.REFNO, M.STOKREFNO, M.SERIREFNO, U.REFNO AS UNIT, U.DEPO, U.CEVRTIPI, "
                 "U.CEVRREFNO, (SELECT FIRST 1 L.SEVKREFNO FROM SEVKSERINO L WHERE L.SERIREFNO "
                 "= M.SERIREFNO AND L.REFNO > M.REFNO ORDER BY L.REFNO) AS LATER FROM SEVKSERINO "
                 "M LEFT JOIN SERI U ON U.REFNO = M.SERIREFNO WHERE M.SEVKREFNO = :T ORDER BY "
                 "M.REFNO"),
             {{QStringLiteral("T"), transfer}})) {
        Recorded r;
        r.record = m.value(QStringLiteral("REFNO")).toInt();
        r.unit = m.value(QStringLiteral("SERIREFNO")).toInt();
        if (!m.value(QStringLiteral("LATER")).isNull()) {
            r.left = true;
            r.holder = transferName(tr, m.value(QStringLiteral("LATER")).toInt());
        } else if (!m.value(QStringLiteral("CEVRREFNO")).isNull()) {
            r.left = true;
            r.holder = issuerName(
                tr, kindOf(m.value(QStringLiteral("CEVRTIPI")).toString()).value_or(Kind::Exit),
                m.value(QStringLiteral("CEVRREFNO")).toInt());
        } else
            r.left = m.value(QStringLiteral("UNIT")).isNull() ||
                     m.value(QStringLiteral("DEPO")).toInt() != stored.to;
        recorded[m.value(QStringLiteral("STOKREFNO")).toInt()].append(r);
    }
    std::optional<UnitLeft> first;
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        // Those that left are kept first: they cannot come back.
        QVector<Recorded> units = it.value();
        std::stable_sort(units.begin(), units.end(),
                         [](const Recorded& a, const Recorded& b) { return a.left && !b.left; });
        const int kept = sameRoad ? unitCount(quantities.value(it.key())) : 0;
        for (int i = static_cast<int>(units.size()) - 1; i >= kept; --i) {
            const Recorded& r = units[i];
            if (r.left) {
                if (!first)
                    first = UnitLeft{it.key(), stored.to, r.holder};
                continue;
            }
            db::Query::run(tr, QStringLiteral("UPDATE SERI SET DEPO = :D WHERE REFNO = :U"),
                           {{QStringLiteral("D"), stored.from}, {QStringLiteral("U"), r.unit}});
            db::Query::run(tr, QStringLiteral("DELETE FROM SEVKSERINO WHERE REFNO = :R"),
                           {{QStringLiteral("R"), r.record}});
        }
    }
    return first;
}

void moveUnits(db::Transaction& tr, int transfer)
{
    const TransferShape t = transferShape(tr, transfer);
    if (t.from <= 0 || t.to <= 0 || t.from == t.to)
        return;
    for (int stock : TrackedStocks(tr).among(t.moved.keys().toVector())) {
        const int kept =
            db::Query::scalar(tr,
                              QStringLiteral("SELECT COUNT(*) FROM SEVKSERINO WHERE SEVKREFNO = "
                                             ":T AND STOKREFNO = :S"),
                              {{QStringLiteral("T"), transfer}, {QStringLiteral("S"), stock}})
                .toInt();
        const int wanted = unitCount(t.moved.value(stock)) - kept;
        if (wanted <= 0)
            continue;
        for (const QVariantMap& u : db::Query::rows(
                 tr,
                 QStringLiteral("SELECT FIRST %1 REFNO FROM SERI WHERE STOKREFNO = :S AND DEPO = "
                                ":D AND CEVRREFNO IS NULL ORDER BY REFNO")
                     .arg(wanted),
                 {{QStringLiteral("S"), stock}, {QStringLiteral("D"), t.from}}))
            recordMove(tr, transfer, stock, u.value(QStringLiteral("REFNO")).toInt(), t.to);
    }
}

core::Refusal leftRefusal(db::Transaction& tr, const UnitLeft& left, const QString& document,
                          bool deleting)
{
    const StockRecord r = readRecord(tr, left.stock);
    const QMap<int, int> awaited = awaitedUnits(r);
    const db::Decimal quantity =
        r.onHand.value(left.depot) - db::Decimal(awaited.value(left.depot));
    const int inStock = r.inStock.value(left.depot);
    const QString stock = stockName(tr, left.stock);
    const QString depot = depotName(tr, left.depot);
    return core::Refusal{
        left.holder.isEmpty()
            ? agreementMessage(document, deleting, stock, depot, quantity, inStock)
            : unitsHeldMessage(document, deleting, stock, depot, quantity, inStock, left.holder),
        QStringLiteral("DİKKAT")};
}

void dropCarried(db::Transaction& tr, int transfer)
{
    db::Query::run(tr, QStringLiteral("DELETE FROM SEVKSERI WHERE SEVKREFNO = :T"),
                   {{QStringLiteral("T"), transfer}});
}

void carryAwaited(db::Transaction& tr, int transfer)
{
    const TransferShape t = transferShape(tr, transfer);
    const int from = t.from, to = t.to;
    if (from <= 0 || to <= 0 || from == to)
        return;
    const QMap<int, db::Decimal>& moved = t.moved;
    for (int stock : TrackedStocks(tr).among(moved.keys().toVector())) {
        const StockRecord r = readRecord(tr, stock);
        Positions positions;
        const QMap<int, int> awaited = awaitedUnits(r, &positions);
        const QMap<int, int> apart = apartOf(r, awaited);
        // What the numbered units moved did not cover: the source holds that many awaited units
        // beyond its on hand, the target that many fewer than its on hand. Goods an exit from the
        // source still awaits the numbers of are not there to send: only what its entries await
        // beyond them goes.
        int wanted = std::min({unitCount(moved.value(stock)), -apart.value(from), apart.value(to),
                               std::max(0, awaited.value(from))});
        if (wanted <= 0)
            continue;
        const QMap<ReceiptKey, int> firstRow = firstRowsOfReceipts(r);
        // The receipts waiting at the source, the oldest first.
        QVector<QPair<int, ReceiptKey>> waiting;
        for (auto it = positions.cbegin(); it != positions.cend(); ++it)
            if (it->value(from) > 0)
                waiting.append(
                    {firstRow.value(it.key(), std::numeric_limits<int>::max()), it.key()});
        std::sort(waiting.begin(), waiting.end());
        for (const auto& [first, receipt] : waiting) {
            if (wanted <= 0)
                break;
            const int take = std::min(wanted, positions.value(receipt).value(from));
            db::Query::run(tr,
                           QStringLiteral("INSERT INTO SEVKSERI (REFNO, SEVKREFNO, STOKREFNO, "
                                          "EVRAKTIPI, EVRAKREFNO, ADET) VALUES (:REFNO, :T, :S, "
                                          ":K, :R, :N)"),
                           {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("SEVKSERI"))},
                            {QStringLiteral("T"), transfer},
                            {QStringLiteral("S"), stock},
                            {QStringLiteral("K"), receipt.first},
                            {QStringLiteral("R"), receipt.second},
                            {QStringLiteral("N"), take}});
            wanted -= take;
        }
    }
}

void settleCarried(db::Transaction& tr, const QVector<int>& stocks, Kind kind, int docRefNo)
{
    const QString receiptKind = kindText(kind);
    for (int stock : TrackedStocks(tr).among(stocks)) {
        StockRecord r = readRecord(tr, stock);
        const QVector<Carry> before = r.carried;
        Positions positions;
        awaitedUnits(r, &positions);
        QMap<int, int> changed; // carry row -> its count now
        for (auto it = positions.begin(); it != positions.end(); ++it) {
            if (it.key().second != docRefNo || it.key().first != receiptKind)
                continue;
            // Rows leaving a warehouse where fewer are now waiting are numbered units now: the
            // newest carried first, each step taking its count along the chain.
            for (bool again = true; again;) {
                again = false;
                for (qsizetype i = r.carried.size() - 1; i >= 0; --i) {
                    Carry& c = r.carried[i];
                    const int short_ = -it->value(c.from);
                    if (c.receipt != it.key() || c.count <= 0 || short_ <= 0)
                        continue;
                    const int k = std::min(short_, c.count);
                    c.count -= k;
                    (*it)[c.from] += k;
                    (*it)[c.to] -= k;
                    changed[c.refNo] = c.count;
                    again = true;
                }
            }
        }
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            db::Query::run(tr,
                           it.value() > 0
                               ? QStringLiteral("UPDATE SEVKSERI SET ADET = :N WHERE REFNO = :R")
                               : QStringLiteral("DELETE FROM SEVKSERI WHERE REFNO = :R"),
                           it.value() > 0 ? QVariantMap{{QStringLiteral("N"), it.value()},
                                                        {QStringLiteral("R"), it.key()}}
                                          : QVariantMap{{QStringLiteral("R"), it.key()}});
        // The settled units are the transfers' numbered ones now: each row's transfer takes as
        // many of the receipt's units at its source, the newest typed first, the oldest row
        // first, so that along a chain each finds what the one before it brought.
        for (const Carry& c : before) {
            const int settled = c.count - changed.value(c.refNo, c.count);
            if (settled <= 0 || c.from <= 0 || c.to <= 0)
                continue;
            for (const QVariantMap& u : db::Query::rows(
                     tr,
                     QStringLiteral("SELECT FIRST %1 REFNO FROM SERI WHERE STOKREFNO = :S AND "
                                    "GEVRTIPI = :K AND GEVRREFNO = :R AND DEPO = :D AND CEVRREFNO "
                                    "IS NULL ORDER BY REFNO DESC")
                         .arg(settled),
                     {{QStringLiteral("S"), stock},
                      {QStringLiteral("K"), receiptKind},
                      {QStringLiteral("R"), docRefNo},
                      {QStringLiteral("D"), c.from}}))
                recordMove(tr, c.transfer, stock, u.value(QStringLiteral("REFNO")).toInt(), c.to);
        }
    }
}

namespace {

// Per warehouse pair, a flow of units; warehouses are few.
using FlowMatrix = QVector<QVector<int>>;

// The shortest path from `source` to `sink` over the pairs holding more than 0, as each
// vertex's predecessor on it (-1: not reached); parent[sink] is -1 when there is none.
QVector<int> shortestPath(const FlowMatrix& m, int source, int sink)
{
    const int n = static_cast<int>(m.size());
    QVector<int> parent(n, -1);
    parent[source] = source;
    QVector<int> queue{source};
    for (int head = 0; head < queue.size() && parent[sink] < 0; ++head) {
        const int u = queue[head];
        for (int v = 0; v < n; ++v)
            if (parent[v] < 0 && m[u][v] > 0) {
                parent[v] = u;
                queue.append(v);
            }
    }
    return parent;
}

// Augmenting paths, shortest first, from `source` to `sink`; `cap` becomes the residual.
void maxFlow(FlowMatrix& cap, int source, int sink)
{
    for (;;) {
        const QVector<int> parent = shortestPath(cap, source, sink);
        if (parent[sink] < 0)
            return;
        int push = std::numeric_limits<int>::max();
        for (int v = sink; v != source; v = parent[v])
            push = std::min(push, cap[parent[v]][v]);
        for (int v = sink; v != source; v = parent[v]) {
            cap[parent[v]][v] -= push;
            cap[v][parent[v]] += push;
        }
    }
}

// The record of a stock's stored transfers, rebuilt from what its warehouses show: a warehouse
// holding fewer units than its on hand less what its own documents await was sent goods before
// their numbers were typed, along its transfers, by warehouses whose receipts await more than
// they hold. Those transfers are recorded as carrying them, the oldest receipts' first.
int fillCarriedOf(db::Transaction& tr, int stock)
{
    const StockRecord r = readRecord(tr, stock);
    Positions positions;
    const QMap<int, int> apart = apartOf(r, awaitedUnits(r, &positions));
    // (from, to) -> the transfers between them, newest first: (key, units left to carry).
    QMap<QPair<int, int>, QVector<QPair<int, int>>> transfers;
    for (const QVariantMap& t : db::Query::rows(
             tr,
             QStringLiteral("SELECT EVRAKREFNO, VERENDEPO, KABULDEPO, SUM(MIKTAR) AS Q FROM "
                            "STKHAREKET WHERE STOKREFNO = :S AND TIPI = :T AND EVRAKTIPI = :K "
                            "GROUP BY EVRAKREFNO, VERENDEPO, KABULDEPO ORDER BY EVRAKREFNO DESC"),
             {{QStringLiteral("S"), stock},
              {QStringLiteral("T"), stockkind::transfer()},
              {QStringLiteral("K"), stock::docKindText(stock::DocKind::DepoSevk)}})) {
        const int from = t.value(QStringLiteral("VERENDEPO")).toInt();
        const int to = t.value(QStringLiteral("KABULDEPO")).toInt();
        const int units = unitCount(db::Decimal::fromVariant(t.value(QStringLiteral("Q"))));
        if (from > 0 && to > 0 && from != to && units > 0)
            transfers[{from, to}].append({t.value(QStringLiteral("EVRAKREFNO")).toInt(), units});
    }
    QVector<int> depots = apart.keys().toVector();
    const int n = static_cast<int>(depots.size());
    const int source = n, sink = n + 1;
    FlowMatrix cap(n + 2, QVector<int>(n + 2, 0));
    for (auto it = transfers.cbegin(); it != transfers.cend(); ++it) {
        const int from = static_cast<int>(depots.indexOf(it.key().first));
        const int to = static_cast<int>(depots.indexOf(it.key().second));
        if (from >= 0 && to >= 0)
            for (const auto& t : it.value())
                cap[from][to] += t.second;
    }
    QMap<int, int> waitingAt; // warehouse -> its receipts' waiting units
    for (const QMap<int, int>& at : positions)
        for (auto it = at.cbegin(); it != at.cend(); ++it)
            if (it.value() > 0)
                waitingAt[it.key()] += it.value();
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const int gap = apart.value(depots[i]);
        if (gap < 0)
            cap[source][i] = std::min(-gap, waitingAt.value(depots[i]));
        else if (gap > 0)
            cap[i][sink] = gap;
        any = any || gap != 0;
    }
    if (!any || transfers.isEmpty())
        return 0;
    FlowMatrix residual = cap;
    maxFlow(residual, source, sink);
    FlowMatrix flow(n + 2, QVector<int>(n + 2, 0));
    for (int u = 0; u < n + 2; ++u)
        for (int v = 0; v < n + 2; ++v)
            flow[u][v] = std::max(0, cap[u][v] - residual[u][v]);
    // Per carried unit's path: the receipt, then each transfer along it.
    QMap<QPair<int, ReceiptKey>, int> rows; // (transfer, receipt) -> units
    const QMap<ReceiptKey, int> firstRow = firstRowsOfReceipts(r);
    for (;;) {
        // A path with flow from the source to the sink.
        const QVector<int> parent = shortestPath(flow, source, sink);
        if (parent[sink] < 0)
            break;
        int amount = std::numeric_limits<int>::max();
        QVector<int> path; // warehouse indexes, source side first
        for (int v = sink; v != source; v = parent[v]) {
            amount = std::min(amount, flow[parent[v]][v]);
            if (v != sink)
                path.prepend(v);
        }
        for (int v = sink; v != source; v = parent[v])
            flow[parent[v]][v] -= amount;
        // The receipts waiting at the path's start, the oldest first.
        const int start = depots[path.first()];
        QVector<QPair<int, ReceiptKey>> waiting;
        for (auto it = positions.cbegin(); it != positions.cend(); ++it)
            if (it->value(start) > 0)
                waiting.append(
                    {firstRow.value(it.key(), std::numeric_limits<int>::max()), it.key()});
        std::sort(waiting.begin(), waiting.end());
        int left = amount;
        for (const auto& [first, receipt] : waiting) {
            if (left <= 0)
                break;
            int chunk = std::min(left, positions[receipt][start]);
            positions[receipt][start] -= chunk;
            left -= chunk;
            for (int step = 0; step + 1 < path.size(); ++step) {
                int need = chunk;
                for (auto& t : transfers[{depots[path[step]], depots[path[step + 1]]}]) {
                    const int take = std::min(need, t.second);
                    if (take <= 0)
                        continue;
                    t.second -= take;
                    rows[{t.first, receipt}] += take;
                    need -= take;
                }
            }
        }
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        db::Query::run(tr,
                       QStringLiteral("INSERT INTO SEVKSERI (REFNO, SEVKREFNO, STOKREFNO, "
                                      "EVRAKTIPI, EVRAKREFNO, ADET) VALUES (:REFNO, :T, :S, :K, "
                                      ":R, :N)"),
                       {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("SEVKSERI"))},
                        {QStringLiteral("T"), it.key().first},
                        {QStringLiteral("S"), stock},
                        {QStringLiteral("K"), it.key().second.first},
                        {QStringLiteral("R"), it.key().second.second},
                        {QStringLiteral("N"), it.value()}});
    return static_cast<int>(rows.size());
}

} // namespace

int fillCarried(db::Transaction& tr)
{
    int written = 0;
    for (const QVariantMap& s : db::Query::rows(
             tr, QStringLiteral("SELECT S.REFNO FROM STOK S WHERE S.SERITAKIP = 1 AND NOT EXISTS "
                                "(SELECT 1 FROM SEVKSERI C WHERE C.STOKREFNO = S.REFNO) ORDER "
                                "BY S.REFNO")))
        written += fillCarriedOf(tr, s.value(QStringLiteral("REFNO")).toInt());
    return written;
}

namespace {

// One stock's transfers take the record of the units they moved, derived from where the units
// are now: going back from the newest transfer, each one's units are the newest of those at its
// target then (in stock there or issued from there), and before it they were at its source; so
// going forward each took the oldest at its source, as a save does.
int fillMovedOf(db::Transaction& tr, int stock)
{
    QMap<int, int> at;      // unit -> its warehouse as the transfers walked back leave it
    QMap<int, int> entered; // unit -> its key, the order "oldest first" takes
    for (const QVariantMap& u :
         db::Query::rows(tr,
                         QStringLiteral("SELECT REFNO, DEPO FROM SERI WHERE STOKREFNO = :S AND "
                                        "DEPO IS NOT NULL ORDER BY REFNO"),
                         {{QStringLiteral("S"), stock}}))
        at.insert(u.value(QStringLiteral("REFNO")).toInt(),
                  u.value(QStringLiteral("DEPO")).toInt());
    QVector<QPair<int, int>> rows; // (transfer, unit)
    for (const QVariantMap& t : db::Query::rows(
             tr,
             QStringLiteral("SELECT H.EVRAKREFNO, H.VERENDEPO, H.KABULDEPO, SUM(H.MIKTAR) AS Q, "
                            "(SELECT COALESCE(SUM(C.ADET), 0) FROM SEVKSERI C WHERE C.SEVKREFNO "
                            "= H.EVRAKREFNO AND C.STOKREFNO = H.STOKREFNO) AS CARRIED FROM "
                            "STKHAREKET H WHERE H.STOKREFNO = :S AND H.TIPI = :T AND H.EVRAKTIPI "
                            "= :K GROUP BY H.EVRAKREFNO, H.VERENDEPO, H.KABULDEPO, H.STOKREFNO "
                            "ORDER BY H.EVRAKREFNO DESC"),
             {{QStringLiteral("S"), stock},
              {QStringLiteral("T"), stockkind::transfer()},
              {QStringLiteral("K"), stock::docKindText(stock::DocKind::DepoSevk)}})) {
        const int transfer = t.value(QStringLiteral("EVRAKREFNO")).toInt();
        const int from = t.value(QStringLiteral("VERENDEPO")).toInt();
        const int to = t.value(QStringLiteral("KABULDEPO")).toInt();
        if (from <= 0 || to <= 0 || from == to)
            continue;
        int wanted = unitCount(db::Decimal::fromVariant(t.value(QStringLiteral("Q")))) -
                     t.value(QStringLiteral("CARRIED")).toInt();
        // Walking back, the newest there: going forward, an older transfer took the older ones.
        for (auto it = at.end(); it != at.begin() && wanted > 0;) {
            --it;
            if (it.value() == to) {
                it.value() = from;
                rows.append({transfer, it.key()});
                --wanted;
            }
        }
    }
    // Written oldest transfer first: a unit moved on has its later move in a newer row.
    std::sort(rows.begin(), rows.end());
    for (const auto& [transfer, unit] : rows)
        db::Query::run(tr,
                       QStringLiteral("INSERT INTO SEVKSERINO (REFNO, SEVKREFNO, STOKREFNO, "
                                      "SERIREFNO) VALUES (:REFNO, :T, :S, :U)"),
                       {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("SEVKSERINO"))},
                        {QStringLiteral("T"), transfer},
                        {QStringLiteral("S"), stock},
                        {QStringLiteral("U"), unit}});
    return static_cast<int>(rows.size());
}

} // namespace

int fillMoved(db::Transaction& tr)
{
    int written = 0;
    for (const QVariantMap& s : db::Query::rows(
             tr, QStringLiteral("SELECT S.REFNO FROM STOK S WHERE S.SERITAKIP = 1 AND NOT EXISTS "
                                "(SELECT 1 FROM SEVKSERINO M WHERE M.STOKREFNO = S.REFNO) ORDER "
                                "BY S.REFNO")))
        written += fillMovedOf(tr, s.value(QStringLiteral("REFNO")).toInt());
    return written;
}

QMap<int, db::Decimal> documentQuantities(db::Transaction& tr, Kind kind, int docRefNo)
{
    QStringList markers;
    QVariantMap params{{QStringLiteral("R"), docRefNo}, {QStringLiteral("T"), countedCode(kind)}};
    const QVector<stock::DocKind> kinds = movementKinds(kind);
    for (int i = 0; i < kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), stock::docKindText(kinds[i]));
    }
    QMap<int, db::Decimal> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT STOKREFNO, MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                            "TIPI = :T AND EVRAKTIPI IN (%1)")
                 .arg(markers.join(QLatin1Char(','))),
             params))
        out[r.value(QStringLiteral("STOKREFNO")).toInt()] +=
            db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    return out;
}

QVector<int> documentStocks(db::Transaction& tr, int docRefNo, const QVector<stock::DocKind>& kinds)
{
    QVector<int> out;
    if (docRefNo <= 0 || kinds.isEmpty())
        return out;
    QStringList markers;
    QVariantMap params{{QStringLiteral("R"), docRefNo}};
    for (int i = 0; i < kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), stock::docKindText(kinds[i]));
    }
    for (const QVariantMap& r :
         db::Query::rows(tr,
                         QStringLiteral("SELECT DISTINCT STOKREFNO FROM STKHAREKET WHERE "
                                        "EVRAKREFNO = :R AND EVRAKTIPI IN (%1)")
                             .arg(markers.join(QLatin1Char(','))),
                         params))
        out.append(r.value(QStringLiteral("STOKREFNO")).toInt());
    return out;
}

void fitToQuantities(db::Transaction& tr, Kind kind, int docRefNo, int depot)
{
    const QMap<int, db::Decimal> quantities = documentQuantities(tr, kind, docRefNo);
    const bool entry = isEntryKind(kind);
    QVariantMap key{{QStringLiteral("K"), kindText(kind)}, {QStringLiteral("R"), docRefNo}};
    if (entry)
        key.insert(QStringLiteral("D"), depot > 0 ? QVariant(depot) : QVariant());
    // Per stock the document's units, those in its warehouse first, newest first: an entry's
    // unit a transfer took elsewhere goes last, as that warehouse still has it on hand.
    QMap<int, QVector<QPair<int, bool>>> units; // stock -> (unit, still in stock)
    for (const QVariantMap& u : db::Query::rows(
             tr,
             entry ? QStringLiteral("SELECT REFNO, STOKREFNO, CEVRREFNO FROM SERI WHERE "
                                    "GEVRTIPI = :K AND GEVRREFNO = :R ORDER BY CASE WHEN DEPO "
                                    "IS NOT DISTINCT FROM :D THEN 0 ELSE 1 END, REFNO DESC")
                   : QStringLiteral("SELECT REFNO, STOKREFNO, CEVRREFNO FROM SERI WHERE "
                                    "CEVRTIPI = :K AND CEVRREFNO = :R ORDER BY REFNO DESC"),
             key))
        units[u.value(QStringLiteral("STOKREFNO")).toInt()].append(
            {u.value(QStringLiteral("REFNO")).toInt(),
             u.value(QStringLiteral("CEVRREFNO")).isNull()});
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        int extra = static_cast<int>(it.value().size()) - unitCount(quantities.value(it.key()));
        for (const auto& [unit, inStock] : it.value()) {
            if (extra <= 0)
                break;
            if (entry && !inStock)
                continue;
            db::Query::run(tr,
                           entry ? QStringLiteral("DELETE FROM SERI WHERE REFNO = :U")
                                 : QStringLiteral("UPDATE SERI SET CEVRTIPI = NULL, CEVRREFNO = "
                                                  "NULL WHERE REFNO = :U"),
                           {{QStringLiteral("U"), unit}});
            --extra;
        }
    }
}

QString agreementMessage(const QString& document, bool deleting, const QString& stockName,
                         const QString& depotName, const db::Decimal& onHand, int inStock)
{
    return QStringLiteral("%1 %2: \"%3\" STOĞUNUN %4 DEPOSUNDAKİ MİKTARI (%5) ORADA STOKTA OLAN "
                          "SERİ NUMARALI ÜRÜN SAYISINDAN (%6) FARKLI OLURDU")
        .arg(document, deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("KAYDEDİLEMEZ"),
             stockName, depotName, quantityText(onHand))
        .arg(inStock);
}

QString unitsHeldMessage(const QString& document, bool deleting, const QString& stockName,
                         const QString& depotName, const db::Decimal& onHand, int inStock,
                         const QString& holder)
{
    return agreementMessage(document, deleting, stockName, depotName, onHand, inStock) +
           QStringLiteral("; ÜRÜNLER %1 İLE ÇIKMIŞ").arg(holder);
}

QString carriedMessage(const QString& document, bool deleting, const QString& stockName,
                       const QString& depotName, const QString& carrier, int units)
{
    return QStringLiteral("%1 %2: %3 \"%4\" STOĞUNDAN NUMARASI GİRİLMEMİŞ %5 ÜRÜNÜ %6 DEPOSUNDAN "
                          "TAŞIMIŞ, ORADA NUMARASI BEKLENEN O KADAR ÜRÜN KALMAZDI")
        .arg(document, deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("KAYDEDİLEMEZ"),
             carrier, stockName)
        .arg(units)
        .arg(depotName);
}

QString trackedProductMessage(const QString& stockName)
{
    return QStringLiteral("\"%1\" STOĞU SERİ NUMARASI İLE İZLENİYOR: ÜRETİMLE GİREN ÜRÜNÜNÜN "
                          "NUMARASI GİRİLEMEZ, ÜRETİM KAYDEDİLEMEZ")
        .arg(stockName);
}

std::optional<core::Refusal> trackedProductRefusal(db::Transaction& tr,
                                                   const QVector<int>& products)
{
    const QVector<int> tracked = TrackedStocks(tr).among(products);
    if (tracked.isEmpty())
        return std::nullopt;
    return core::Refusal{trackedProductMessage(stockName(tr, tracked.first())),
                         QStringLiteral("DİKKAT")};
}

QString heldMessage(const QString& document, bool deleting, const QString& holder,
                    const QString& stockName, int held, int units)
{
    return QStringLiteral("%1 %2: %3 \"%4\" STOĞUNDAN %5 SERİ NUMARALI ÜRÜN TUTAR, SATIRLARI "
                          "İSE %6 ÜRÜN SAYAR OLURDU")
        .arg(document, deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("KAYDEDİLEMEZ"),
             holder, stockName)
        .arg(held)
        .arg(units);
}

namespace {

constexpr int kTrackedChunk = 32; // stocks per execution: a document's lines mostly fit one

// The names of the statement's markers, S0 up, made once rather than at every bind.
const QStringList& trackedNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (int i = 0; i < kTrackedChunk; ++i)
            out << QStringLiteral("S%1").arg(i);
        return out;
    }();
    return names;
}

QString trackedSql(bool lock)
{
    QStringList markers;
    for (const QString& name : trackedNames())
        markers << QLatin1Char(':') + name;
    return QStringLiteral("SELECT REFNO FROM STOK WHERE SERITAKIP = 1 AND REFNO IN (%1)%2")
        .arg(markers.join(QLatin1Char(',')), lock ? QStringLiteral(" WITH LOCK") : QString());
}

} // namespace

TrackedStocks::TrackedStocks(db::Transaction& tr) : tr_(tr)
{
}

TrackedStocks::~TrackedStocks() = default;

QVector<int> TrackedStocks::among(const QVector<int>& stocks)
{
    return select(stocks, false);
}

QVector<int> TrackedStocks::lockAmong(const QVector<int>& stocks)
{
    return select(stocks, true);
}

QVector<int> TrackedStocks::select(const QVector<int>& stocks, bool lock)
{
    QVector<int> keys;
    for (int s : stocks)
        if (s > 0 && !keys.contains(s))
            keys.append(s);
    std::sort(keys.begin(), keys.end());
    QVector<int> tracked;
    if (keys.isEmpty())
        return tracked;
    std::unique_ptr<db::Query>& query = lock ? lockQuery_ : query_;
    if (!query) {
        query = std::make_unique<db::Query>(tr_);
        query->prepare(trackedSql(lock));
    }
    // The list is always as long: the statement is prepared once, the markers left over bind
    // NULL, which matches no key.
    for (qsizetype from = 0; from < keys.size(); from += kTrackedChunk) {
        for (int i = 0; i < kTrackedChunk; ++i) {
            const qsizetype at = from + i;
            query->bind(trackedNames()[i], at < keys.size() ? QVariant(keys[at]) : QVariant());
        }
        query->exec();
        while (query->next())
            tracked.append(query->value(0).toInt());
        query->close();
    }
    std::sort(tracked.begin(), tracked.end());
    return tracked;
}

AgreementWatch::AgreementWatch(db::Transaction& tr, const QVector<int>& stocks,
                               TrackedStocks* trackedStocks)
    : tr_(tr), tracked_(trackedStocks ? trackedStocks->lockAmong(stocks)
                                      : TrackedStocks(tr).lockAmong(stocks))
{
    for (const Fault& f : faultsOfTracked(tr_, tracked_))
        before_.insert(f.key(), f.gap());
}

std::optional<core::Refusal> AgreementWatch::refusal(const std::function<QString()>& document,
                                                     bool deleting) const
{
    if (tracked_.isEmpty())
        return std::nullopt;
    QVector<Fault> faults;
    for (const Fault& f : faultsOfTracked(tr_, tracked_)) {
        const auto was = before_.constFind(f.key());
        if (was == before_.constEnd() || f.gap() > *was)
            faults.append(f);
    }
    if (faults.isEmpty())
        return std::nullopt;
    const auto refused = [](const QString& text) {
        return core::Refusal{text, QStringLiteral("DİKKAT")};
    };
    // A transfer's carrying named first, then a warehouse whose units went with a document:
    // the clerk is told which document holds them.
    for (const Fault& f : faults)
        if (!f.receipt.isEmpty())
            return refused(carriedMessage(document(), deleting, stockName(tr_, f.stock),
                                          depotName(tr_, f.depot), transferName(tr_, f.carrier),
                                          f.apart));
    for (const Fault& f : faults)
        if (f.gone)
            return refused(unitsHeldMessage(document(), deleting, stockName(tr_, f.stock),
                                            depotName(tr_, f.depot), f.quantity, f.units,
                                            transferName(tr_, f.carrier)));
    for (const Fault& f : faults)
        if (!f.kind && f.apart < 0)
            if (const QString holder = issuedFrom(tr_, f.stock, f.depot); !holder.isEmpty())
                return refused(unitsHeldMessage(document(), deleting, stockName(tr_, f.stock),
                                                depotName(tr_, f.depot), f.quantity, f.units,
                                                holder));
    const Fault& f = faults.first();
    const QString stock = stockName(tr_, f.stock);
    return refused(f.kind ? heldMessage(document(), deleting, issuerName(tr_, *f.kind, f.docRefNo),
                                        stock, f.units, unitCount(f.quantity))
                          : agreementMessage(document(), deleting, stock, depotName(tr_, f.depot),
                                             f.quantity, f.units));
}

void AgreementWatch::require(const std::function<QString()>& document, bool deleting) const
{
    if (const auto refused = refusal(document, deleting))
        throw core::RefusalError(*refused);
}

void AgreementWatch::require(const QString& document, bool deleting) const
{
    require([&document] { return document; }, deleting);
}

} // namespace serial
