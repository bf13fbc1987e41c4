#include "trade/OrderClosing.h"

#include "core/AmountOverflow.h"
#include "core/FormulaQuantity.h"
#include "core/PostingRights.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "trade/ClosingRefs.h"
#include "trade/OrderStore.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <stdexcept>

namespace trade {

db::Decimal TrackingRow::KALTUT() const
{
    if (MIKTAR.isZero() || exactQuantity.isZero())
        return db::Decimal();
    return core::refusingOverflow([&] {
        // amount (10^-8) x KALAN (10^-4) / exactQuantity (10^-6) is in 10^-6; four decimals
        // are 10^2 of it.
        __int128 numerator = 0;
        if (__builtin_mul_overflow(amount, static_cast<__int128>(KALAN().units()), &numerator))
            throw std::overflow_error("Decimal value out of range");
        __int128 denominator = static_cast<__int128>(exactQuantity.units()) * 100;
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        return db::Decimal::fromUnits(
            decimalmath::narrow(decimalmath::divideHalfUp(numerator, denominator)));
    });
}

namespace OrderClosing {

QMap<int, db::Decimal> closedByStock(db::Transaction& tr, int orderRefNo)
{
    QMap<int, db::Decimal> closed;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT STKREFNO, KAPMIKTAR FROM SIPKAPANMA WHERE SIPREFNO = :R"),
             {{QStringLiteral("R"), orderRefNo}}))
        closed.insert(r.value(QStringLiteral("STKREFNO")).toInt(),
                      db::Decimal::fromVariant(r.value(QStringLiteral("KAPMIKTAR"))));
    return closed;
}

QList<QVariantMap> heading(db::Transaction& tr, int orderRefNo)
{
    return db::Query::rows(
        tr,
        QStringLiteral("SELECT S.EVRAKSERI, S.EVRAKNO, S.TARIH, S.TIP, S.CARIREFNO, "
                       "C.UNVANI FROM SIPARIS S JOIN CARI C ON C.REFNO = "
                       "S.CARIREFNO WHERE S.REFNO = :R"),
        {{QStringLiteral("R"), orderRefNo}});
}

QList<OrderStockLine> stockLines(db::Transaction& tr, int orderRefNo)
{
    QList<OrderStockLine> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral(
                 "SELECT L.STOKREFNO, ST.STOKADI, SUM(L.MIKTAR) AS SIPMIKTAR, K.KAPMIKTAR "
                 "FROM SIPKALEM L "
                 "LEFT JOIN SIPKAPANMA K ON K.SIPREFNO = L.SIPREFNO AND K.STKREFNO = L.STOKREFNO "
                 "JOIN STOK ST ON ST.REFNO = L.STOKREFNO "
                 "WHERE L.SIPREFNO = :R GROUP BY L.STOKREFNO, ST.STOKADI, K.KAPMIKTAR "
                 "ORDER BY ST.STOKADI, L.STOKREFNO"),
             {{QStringLiteral("R"), orderRefNo}})) {
        OrderStockLine l;
        l.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        l.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        l.SIPMIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("SIPMIKTAR")));
        l.KAPMIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("KAPMIKTAR")));
        out.append(l);
    }
    return out;
}

namespace {

// A closing row is written over by its delete alone; a save of its document rewrites its
// number and date.
const core::StoredShape& closingShape()
{
    static const core::StoredShape shape{
        QStringLiteral("SIPKAPAT"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT * FROM SIPKAPAT WHERE REFNO = :R"), {}}}};
    return shape;
}

QString closingName(const QVariant& series, const QVariant& number)
{
    return QStringLiteral("%1 NOLU EVRAKLA SİPARİŞ KAPATMA")
        .arg(ClosingRefs::documentText(series, number));
}

} // namespace

QList<ClosingRow> closingRows(db::Transaction& tr, int orderRefNo, int stockRefNo)
{
    QList<ClosingRow> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT * FROM SIPKAPAT WHERE SIPREFNO = :R AND STKREFNO = :S "
                            "ORDER BY REFNO"),
             {{QStringLiteral("R"), orderRefNo}, {QStringLiteral("S"), stockRefNo}})) {
        ClosingRow c;
        c.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        c.SIPREFNO = r.value(QStringLiteral("SIPREFNO")).toInt();
        c.STKREFNO = r.value(QStringLiteral("STKREFNO")).toInt();
        c.EVRSERI = r.value(QStringLiteral("EVRSERI")).toString();
        c.EVRNO = r.value(QStringLiteral("EVRNO")).toDouble();
        c.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        c.ACK = r.value(QStringLiteral("ACK")).toString();
        c.EVRTARIH = r.value(QStringLiteral("EVRTARIH")).toDate();
        c.loaded = core::StoredState::ofRows({{r}}, closingName(r.value(QStringLiteral("EVRSERI")),
                                                                r.value(QStringLiteral("EVRNO"))));
        out.append(c);
    }
    return out;
}

QList<ClosingCandidate> candidates(db::Transaction& tr, int cariRefNo, int stockRefNo,
                                   const QDate& orderDate, int orderType)
{
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral(
            "SELECT H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO, H.EVRAKTIPI, H.BFIYAT, H.MIKTAR, "
            "(SELECT SUM(K.MIKTAR) FROM SIPKAPAT K JOIN SIPARIS S ON S.REFNO = K.SIPREFNO "
            " WHERE K.EVRSERI IS NOT DISTINCT FROM H.EVRAKSERI AND K.EVRNO = H.EVRAKNO "
            " AND K.STKREFNO = H.STOKREFNO AND K.ACK = H.EVRAKTIPI AND S.CARIREFNO = :C"
            " AND (K.EVRTARIH = H.EVRAKTARIHI OR K.EVRTARIH IS NULL)) AS USED "
            "FROM STKHAREKET H JOIN IRSFAT F ON F.REFNO = H.EVRAKREFNO "
            "WHERE H.STOKREFNO = :STOK AND H.EVRAKTARIHI >= :D AND H.EVRAKTIPI LIKE :KIND "
            "AND F.CARIREFNO = :C ORDER BY H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO, H.REFNO"),
        {{QStringLiteral("C"), cariRefNo},
         {QStringLiteral("STOK"), stockRefNo},
         {QStringLiteral("D"), orderDate},
         {QStringLiteral("KIND"),
          orderType == order::kPurchase ? QStringLiteral("%Alış%") : QStringLiteral("%Satış%")}});
    // What closings used of a document's stock is taken from its lines in line order, so a
    // stock entered twice on one document still offers its second line.
    QHash<QString, db::Decimal> usedLeft;
    QList<ClosingCandidate> out;
    for (const QVariantMap& r : rows) {
        ClosingCandidate c;
        c.EVRAKTARIHI = r.value(QStringLiteral("EVRAKTARIHI")).toDate();
        c.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        c.EVRAKNO = r.value(QStringLiteral("EVRAKNO")).toDouble();
        c.EVRAKTIPI = r.value(QStringLiteral("EVRAKTIPI")).toString();
        c.BFIYAT = db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT")));
        c.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        // Another document of the same number and another date is another document.
        const QString key = c.EVRAKSERI + QLatin1Char('\x1f') + QString::number(c.EVRAKNO, 'f', 1) +
                            QLatin1Char('\x1f') + c.EVRAKTIPI + QLatin1Char('\x1f') +
                            c.EVRAKTARIHI.toString(Qt::ISODate);
        if (!usedLeft.contains(key))
            usedLeft.insert(key, db::Decimal::fromVariant(r.value(QStringLiteral("USED"))));
        db::Decimal& left = usedLeft[key];
        const db::Decimal usedHere =
            std::clamp(left, db::Decimal(), std::max(c.MIKTAR, db::Decimal()));
        left -= usedHere;
        c.available = c.MIKTAR - usedHere;
        if (c.available > db::Decimal())
            out.append(c);
    }
    return out;
}

std::optional<core::Refusal> transferRefusal(const db::Decimal& amount,
                                             const db::Decimal& available,
                                             const db::Decimal& remainder)
{
    if (amount > available)
        return core::Refusal{QStringLiteral("Seçili Evrakta aktarılabilecek miktar daha az..."),
                             QStringLiteral("DİKKAT")};
    if (amount > remainder)
        return core::Refusal{
            QStringLiteral("Siparişte kapanacak miktar bu miktardan az. Lütfen miktarı "
                           "düşürünüz"),
            QStringLiteral("DİKKAT")};
    return std::nullopt;
}

namespace {

// The order's row, locked for this unit of work: a second closing, a save or a delete of the
// order waits for nothing and fails instead of counting on what this one reads.
QVariantMap lockedOrder(db::Transaction& tr, int orderRefNo)
{
    const QList<QVariantMap> rows = db::Query::rows(
        tr, QStringLiteral("SELECT CARIREFNO, TARIH, TIP FROM SIPARIS WHERE REFNO = :R WITH LOCK"),
        {{QStringLiteral("R"), orderRefNo}});
    if (rows.isEmpty())
        throw core::RefusalError(
            QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"),
            QStringLiteral("DİKKAT"));
    return rows.first();
}

// What the order's stock still lacks, as stored now.
db::Decimal storedRemainder(db::Transaction& tr, int orderRefNo, int stockRefNo)
{
    const QVariantMap keys{{QStringLiteral("R"), orderRefNo}, {QStringLiteral("S"), stockRefNo}};
    db::Decimal ordered;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT MIKTAR FROM SIPKALEM WHERE SIPREFNO = :R AND STOKREFNO = :S"),
             keys))
        ordered += db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    db::Decimal closed;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT MIKTAR FROM SIPKAPAT WHERE SIPREFNO = :R AND STKREFNO = :S"),
             keys))
        closed += db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    return ordered - closed;
}

core::Refusal documentGoneRefusal(const ClosingCandidate& c)
{
    return core::Refusal{
        QStringLiteral("%1 NOLU EVRAK BULUNAMADI (SİLİNMİŞ YA DA DEĞİŞTİRİLMİŞ OLABİLİR), "
                       "SİPARİŞ BU EVRAKLA KAPATILAMAZ!")
            .arg(ClosingRefs::documentText(c.EVRAKSERI, c.EVRAKNO)),
        QStringLiteral("DİKKAT")};
}

// The customer's documents holding the candidate's line, locked for this unit of work: a save
// or delete of one of them, or another closing by them, fails instead of counting on what this
// one reads. Empty when no such document is left of the order's kind from its date.
QList<QVariantMap> lockedDocuments(db::Transaction& tr, const ClosingRefs::LineName& n,
                                   const QVariantMap& order)
{
    const bool purchase = order.value(QStringLiteral("TIP")).toInt() == order::kPurchase;
    if (!n.storedKind.contains(purchase ? QStringLiteral("Alış") : QStringLiteral("Satış")))
        return {};
    return db::Query::rows(
        tr,
        QStringLiteral("SELECT F.REFNO FROM IRSFAT F WHERE F.CARIREFNO = :C AND EXISTS (SELECT 1 "
                       "FROM STKHAREKET H WHERE H.EVRAKREFNO = F.REFNO AND H.EVRAKSERI IS NOT "
                       "DISTINCT FROM :SERI AND H.EVRAKNO = :NO AND H.STOKREFNO = :STK AND "
                       "H.EVRAKTIPI = :KIND AND H.EVRAKTARIHI >= :D AND H.EVRAKTARIHI = :DT) "
                       "WITH LOCK"),
        {{QStringLiteral("C"), n.account},
         {QStringLiteral("SERI"), n.series},
         {QStringLiteral("NO"), n.number},
         {QStringLiteral("STK"), n.stock},
         {QStringLiteral("KIND"), n.storedKind},
         {QStringLiteral("D"), order.value(QStringLiteral("TARIH"))},
         {QStringLiteral("DT"), n.date}});
}

} // namespace

int addClosing(db::Transaction& tr, int orderRefNo, int stockRefNo, const ClosingCandidate& c,
               const db::Decimal& amount, const db::Decimal& remainder)
{
    // A closing is part of its order: written with the right of the order's window, whichever
    // window closes it.
    core::requireRight(storedOrderCommand(tr, orderRefNo));
    if (const auto refusal = transferRefusal(amount, c.available, remainder))
        throw core::RefusalError(*refusal);
    db::TransactionScope scope(tr);
    // What the window read when it opened may be gone: another clerk's closing, a lowered or
    // deleted document, a changed order. Both rows are locked and read again here.
    const QVariantMap order = lockedOrder(tr, orderRefNo);
    ClosingRefs::LineName name;
    name.series = c.EVRAKSERI.isEmpty() ? QVariant() : QVariant(c.EVRAKSERI);
    name.number = c.EVRAKNO;
    name.storedKind = c.EVRAKTIPI;
    name.account = order.value(QStringLiteral("CARIREFNO")).toInt();
    name.stock = stockRefNo;
    name.date = c.EVRAKTARIHI;
    if (lockedDocuments(tr, name, order).isEmpty())
        throw core::RefusalError(documentGoneRefusal(c));
    const db::Decimal offered = ClosingRefs::stillOffered(tr, name);
    if (amount > offered)
        throw core::RefusalError(
            QStringLiteral("%1 NOLU EVRAKTA AKTARILABİLECEK MİKTAR %2, SİPARİŞ BU MİKTARLA "
                           "KAPATILAMAZ!")
                .arg(ClosingRefs::documentText(name.series, name.number),
                     platform::formatQuantity(std::max(offered, db::Decimal()))),
            QStringLiteral("DİKKAT"));
    if (const auto refusal =
            transferRefusal(amount, offered, storedRemainder(tr, orderRefNo, stockRefNo)))
        throw core::RefusalError(*refusal);
    db::Query q(tr);
    q.prepare(QStringLiteral(
        "INSERT INTO SIPKAPAT (REFNO, SIPREFNO, STKREFNO, EVRSERI, EVRNO, MIKTAR, ACK, EVRTARIH) "
        "VALUES (GEN_ID(SIPKAPAT_REFGEN, 1), :SIP, :STK, :SERI, :NO, :MIKTAR, :ACK, :TARIH) "
        "RETURNING REFNO"));
    q.bind({{QStringLiteral("SIP"), orderRefNo},
            {QStringLiteral("STK"), stockRefNo},
            {QStringLiteral("SERI"), name.series},
            {QStringLiteral("NO"), c.EVRAKNO},
            {QStringLiteral("MIKTAR"), amount.toVariant()},
            {QStringLiteral("ACK"), c.EVRAKTIPI.left(30)},
            {QStringLiteral("TARIH"), c.EVRAKTARIHI}});
    q.exec();
    const int key = q.value(0).toInt();
    scope.commit();
    return key;
}

void removeClosing(db::Transaction& tr, int closingRefNo, const core::StoredState& loaded)
{
    core::requireRight(orderCommand(
        db::Query::scalar(tr,
                          QStringLiteral("SELECT S.TIP FROM SIPKAPAT K JOIN SIPARIS S ON S.REFNO = "
                                         "K.SIPREFNO WHERE K.REFNO = :R"),
                          {{QStringLiteral("R"), closingRefNo}})
            .toInt()));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, closingShape(), closingRefNo, loaded,
                           QStringLiteral("SİPARİŞ KAPATMA KAYDI"));
    db::Query::run(tr, QStringLiteral("DELETE FROM SIPKAPAT WHERE REFNO = :R"),
                   {{QStringLiteral("R"), closingRefNo}});
    scope.commit();
}

namespace {

QList<TrackingRow> trackingRows(db::Transaction& tr, const QDate& from)
{
    // Lines are summed per order and stock before the closings join, and the closings come
    // summed per order and stock too: a stock on two lines is neither split nor closed twice.
    // The quantities and amounts are summed here from the lines, exactly: the server would
    // multiply and add the binary columns.
    const QVariantMap params{{QStringLiteral("BASTARIH"), from}};
    struct Sums
    {
        db::Decimal quantity;
        db::Rate exactQuantity;
        __int128 amount = 0; // in 10^-8
        // The lines' one stored price while they have one: a price is not taken back from an
        // amount a formula quantity's line rounded, so a typed 10.734,1458 stays itself.
        std::optional<db::ExactDouble> price;
        bool onePrice = true;
    };
    QHash<QPair<int, int>, Sums> sums;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT L.SIPREFNO, L.STOKREFNO, L.MIKTAR, L.BFIYAT, L.MIKTARHESAP "
                            "FROM SIPKALEM L JOIN SIPARIS S ON S.REFNO = L.SIPREFNO "
                            "WHERE S.TARIH >= :BASTARIH"),
             params)) {
        const db::Decimal quantity = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        const QString formula = r.value(QStringLiteral("MIKTARHESAP")).toString();
        // A formula quantity's line counts with the amount the order gave it.
        const db::ExactDouble price =
            db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT")));
        const core::LineFactors line = core::storedLineFactors(price, quantity, formula);
        Sums& sum = sums[{r.value(QStringLiteral("SIPREFNO")).toInt(),
                          r.value(QStringLiteral("STOKREFNO")).toInt()}];
        if (!sum.price)
            sum.price = price;
        else if (*sum.price != price)
            sum.onePrice = false;
        sum.quantity += quantity;
        sum.exactQuantity += core::exactStoredQuantity(quantity, formula);
        if (__builtin_add_overflow(
                sum.amount, static_cast<__int128>(line.quantity.units()) * line.price.units(),
                &sum.amount))
            throw std::overflow_error("Decimal value out of range");
    }
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral(
            "SELECT L.SIPREFNO, L.STOKREFNO, C.UNVANI, S.EVRAKSERI, S.EVRAKNO, S.TARIH, S.TIP, "
            "ST.STOKADI, K.KAPMIKTAR FROM "
            "(SELECT DISTINCT SIPREFNO, STOKREFNO FROM SIPKALEM) L "
            "JOIN SIPARIS S ON S.REFNO = L.SIPREFNO "
            "JOIN CARI C ON C.REFNO = S.CARIREFNO "
            "JOIN STOK ST ON ST.REFNO = L.STOKREFNO "
            "LEFT JOIN SIPKAPANMA K ON K.SIPREFNO = L.SIPREFNO AND K.STKREFNO = L.STOKREFNO "
            "WHERE S.TARIH >= :BASTARIH "
            "ORDER BY S.TARIH, S.EVRAKSERI, S.EVRAKNO, ST.STOKADI"),
        params);
    QList<TrackingRow> out;
    for (const QVariantMap& r : rows) {
        TrackingRow t;
        t.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        t.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        t.EVRAKNO = r.value(QStringLiteral("EVRAKNO")).toDouble();
        t.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        t.TIP = r.value(QStringLiteral("TIP")).toInt();
        t.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        const Sums sum = sums.value({r.value(QStringLiteral("SIPREFNO")).toInt(),
                                     r.value(QStringLiteral("STOKREFNO")).toInt()});
        t.MIKTAR = sum.quantity;
        t.exactQuantity = sum.exactQuantity;
        t.amount = sum.amount;
        // Lines of one price show it; else amount (10^-8) x 100 / exactQuantity (10^-6) is the
        // price in 10^-4, rounded once.
        if (t.MIKTAR.isZero() || t.exactQuantity.isZero()) {
            // no quantity: no price
        } else if (sum.price && sum.onePrice) {
            t.BFIYAT = sum.price->rounded();
        } else {
            __int128 numerator = 0;
            if (__builtin_mul_overflow(t.exactQuantity.sign() * t.amount, 100, &numerator))
                throw std::overflow_error("Decimal value out of range");
            t.BFIYAT = db::Decimal::fromUnits(decimalmath::narrow(decimalmath::divideHalfUp(
                numerator, static_cast<__int128>(t.exactQuantity.abs().units()))));
        }
        t.KAPANAN = db::Decimal::fromVariant(r.value(QStringLiteral("KAPMIKTAR")));
        out.append(t);
    }
    return out;
}

} // namespace

// A figure of a row too large for the exact type (a large amount over a tiny quantity) is
// refused in Turkish before any row is shown: each row's remaining amount is computed here once.
QList<TrackingRow> tracking(db::Transaction& tr, const QDate& from)
{
    return core::refusingOverflow([&] {
        const QList<TrackingRow> rows = trackingRows(tr, from);
        for (const TrackingRow& row : rows)
            row.KALTUT();
        return rows;
    });
}

} // namespace OrderClosing

} // namespace trade
