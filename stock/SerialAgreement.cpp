#include "stock/SerialAgreement.h"

#include "db/Query.h"
#include "db/Transaction.h"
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
// transfer's, a production's).
std::optional<Kind> kindOfRow(const QString& evrakTipi, const QString& tipi)
{
    const std::optional<stock::DocKind> docKind = stock::docKindOf(evrakTipi);
    if (!docKind)
        return std::nullopt;
    for (const Kind kind : {Kind::Purchase, Kind::Sales, Kind::Entry, Kind::Exit,
                            Kind::ConsignmentExit, Kind::ConsignmentEntry})
        if (movementKinds(kind).contains(*docKind) && countedCode(kind) == tipi)
            return kind;
    return std::nullopt;
}

using DocumentKey = QPair<int, int>; // (serial kind, document key)

// One document's rows of the stock at one warehouse: what it brings in there (or takes out),
// and the serial kind whose units they count (none for a production's).
struct Movement
{
    std::optional<Kind> kind;
    bool entering = false;
    int docRefNo = 0;
    int depot = 0;
    db::Decimal quantity;
};

// One stock's two records as a posting's watch reads them: four statements.
struct StockRecord
{
    QMap<int, db::Decimal> onHand;          // warehouse -> on hand
    QVector<Movement> movements;            // the documents' rows but the transfers'
    QMap<QPair<int, int>, int> transferred; // (from, to) -> units the transfers moved
    QMap<DocumentKey, int> held;            // document -> units it holds
    QMap<int, int> inStock;                 // warehouse -> units in stock there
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
        db::Query q(tr,
                    QStringLiteral("SELECT EVRAKTIPI, EVRAKREFNO, TIPI, KABULDEPO, VERENDEPO, "
                                   "SUM(MIKTAR) AS Q FROM STKHAREKET WHERE STOKREFNO = :S "
                                   "GROUP BY EVRAKTIPI, EVRAKREFNO, TIPI, KABULDEPO, VERENDEPO"));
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
            if (transfer) {
                if (kabul.toInt() > 0 && veren.toInt() > 0 && quantity > db::Decimal())
                    r.transferred[{veren.toInt(), kabul.toInt()}] += unitCount(quantity);
                continue;
            }
            if (!in && !outgoing)
                continue;
            Movement m;
            m.kind = kindOfRow(q.value(QStringLiteral("EVRAKTIPI")).toString(), tipi);
            m.entering = in;
            m.docRefNo = q.value(QStringLiteral("EVRAKREFNO")).toInt();
            m.depot = in ? kabul.toInt() : veren.toInt();
            m.quantity = quantity;
            r.movements.append(m);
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
    return r;
}

// Per warehouse, the units its documents still wait for: an entry's count less the units it
// holds, at the warehouse it brings them into, less an exit's at the warehouse it takes them
// from (a production holds none).
QMap<int, int> awaitedUnits(const StockRecord& r)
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
    }
    return awaited;
}

// Units awaited by the entries of a warehouse may have gone on with its transfers: a transfer
// of goods whose numbers are not typed yet moves no unit. Per warehouse, how far its units in
// stock miss its on hand less what its own documents await (`apart`: above 0 it holds fewer);
// the warehouses holding fewer must be reached, by the transfers, from ones whose entries
// still await at least as many as they hold too many. What cannot be so is returned apart.
QMap<int, int> unexplained(const QVector<int>& depots, const QMap<int, int>& apart,
                           const QMap<int, int>& awaited,
                           const QMap<QPair<int, int>, int>& transferred)
{
    QMap<int, int> left;
    const int n = static_cast<int>(depots.size());
    const int source = n, sink = n + 1;
    QVector<QVector<int>> cap(n + 2, QVector<int>(n + 2, 0));
    for (auto it = transferred.cbegin(); it != transferred.cend(); ++it) {
        const int from = static_cast<int>(depots.indexOf(it.key().first));
        const int to = static_cast<int>(depots.indexOf(it.key().second));
        if (from >= 0 && to >= 0 && from != to)
            cap[from][to] += it.value();
    }
    for (int i = 0; i < n; ++i) {
        const int gap = apart.value(depots[i]);
        if (gap < 0) {
            const int supply = std::min(-gap, std::max(0, awaited.value(depots[i])));
            cap[source][i] = supply;
            if (-gap > supply)
                left[depots[i]] += -gap - supply;
        } else if (gap > 0) {
            cap[i][sink] = gap;
        }
    }
    // Augmenting paths, shortest first; the warehouses are few.
    for (;;) {
        QVector<int> parent(n + 2, -1);
        parent[source] = source;
        QVector<int> queue{source};
        for (int head = 0; head < queue.size() && parent[sink] < 0; ++head) {
            const int u = queue[head];
            for (int v = 0; v < n + 2; ++v)
                if (parent[v] < 0 && cap[u][v] > 0) {
                    parent[v] = u;
                    queue.append(v);
                }
        }
        if (parent[sink] < 0)
            break;
        int push = std::numeric_limits<int>::max();
        for (int v = sink; v != source; v = parent[v])
            push = std::min(push, cap[parent[v]][v]);
        for (int v = sink; v != source; v = parent[v]) {
            cap[parent[v]][v] -= push;
            cap[v][parent[v]] += push;
        }
    }
    for (int i = 0; i < n; ++i) {
        left[depots[i]] += cap[source][i] + cap[i][sink];
        if (left.value(depots[i]) == 0)
            left.remove(depots[i]);
    }
    return left;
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

void faultsOfStock(db::Transaction& tr, int stock, QVector<Fault>& out, StockShape* shape)
{
    const StockRecord r = readRecord(tr, stock);
    if (shape)
        shape->transferred = r.transferred;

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

    // Each warehouse: on hand = units in stock + units awaited by its entries - units awaited
    // by its exits, give or take the awaited units its transfers took along.
    const QMap<int, int> awaited = awaitedUnits(r);
    const QVector<int> depots = depotsOf(r);
    QMap<int, int> apart;
    for (int depot : depots) {
        apart[depot] =
            signedUnits(r.onHand.value(depot)) - r.inStock.value(depot) - awaited.value(depot);
        if (shape && apart.value(depot) > 0) {
            Fault f;
            f.stock = stock;
            f.depot = depot;
            f.quantity = r.onHand.value(depot) - db::Decimal(awaited.value(depot));
            f.units = r.inStock.value(depot);
            f.apart = apart.value(depot);
            shape->lacking.insert(depot, f);
        }
    }
    const QMap<int, int> left = unexplained(depots, apart, awaited, r.transferred);
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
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

} // namespace

QString Fault::key() const
{
    if (kind)
        return QStringLiteral("%1/%2/%3").arg(stock).arg(static_cast<int>(*kind)).arg(docRefNo);
    return QStringLiteral("%1@%2").arg(stock).arg(depot);
}

db::Decimal Fault::gap() const
{
    if (kind)
        return db::Decimal(units) - quantity;
    return db::Decimal(apart);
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
    }
    return {};
}

namespace {

QVector<Fault> faultsOfTracked(db::Transaction& tr, const QVector<int>& tracked,
                               QMap<int, StockShape>* shapes = nullptr)
{
    QVector<Fault> out;
    for (int stock : tracked)
        faultsOfStock(tr, stock, out, shapes ? &(*shapes)[stock] : nullptr);
    return out;
}

} // namespace

QVector<Fault> agreementFaults(db::Transaction& tr, const QVector<int>& stocks)
{
    return faultsOfTracked(tr, TrackedStocks(tr).among(stocks));
}

QMap<int, int> unitsDue(db::Transaction& tr, int stock)
{
    const StockRecord r = readRecord(tr, stock);
    const QMap<int, int> awaited = awaitedUnits(r);
    QMap<int, int> due;
    for (int depot : depotsOf(r))
        due.insert(depot, std::max(0, signedUnits(r.onHand.value(depot)) - awaited.value(depot)));
    return due;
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
    for (const Fault& f : faultsOfTracked(tr_, tracked_, &shapesBefore_))
        before_.insert(f.key(), f.gap());
}

std::optional<core::Refusal> AgreementWatch::refusal(const std::function<QString()>& document,
                                                     bool deleting) const
{
    if (tracked_.isEmpty())
        return std::nullopt;
    QMap<int, StockShape> shapes;
    QVector<Fault> faults;
    for (const Fault& f : faultsOfTracked(tr_, tracked_, &shapes)) {
        const auto was = before_.constFind(f.key());
        if (was == before_.constEnd() || f.gap() > *was)
            faults.append(f);
    }
    // The transfers let a warehouse hold fewer units than its on hand calls for where another's
    // entries still await them: goods sent on before their numbers were typed. A posting that
    // moves nothing between warehouses sends no such goods: a warehouse that lacks more units
    // after it than before lost them to the posting itself (an entry whose units a transfer
    // took, deleted or cut beside another entry still awaiting its own), and that is refused
    // whatever the transfers could explain.
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
        const StockShape& was = shapesBefore_.value(it.key());
        if (it->transferred != was.transferred)
            continue;
        for (const Fault& f : it->lacking)
            if (f.apart > was.lacking.value(f.depot).apart)
                faults.append(f);
    }
    for (const Fault& f : faults) {
        const QString stock = stockName(tr_, f.stock);
        const QString text =
            f.kind ? heldMessage(document(), deleting, issuerName(tr_, *f.kind, f.docRefNo), stock,
                                 f.units, unitCount(f.quantity))
                   : agreementMessage(document(), deleting, stock, depotName(tr_, f.depot),
                                      f.quantity, f.units);
        return core::Refusal{text, QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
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
