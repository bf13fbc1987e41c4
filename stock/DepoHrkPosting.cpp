#include "stock/DepoHrkPosting.h"

#include "core/AmountOverflow.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DepoHrkEditor.h"
#include "stock/DocKindRights.h"
#include "stock/DocumentNames.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"

#include <stdexcept>

namespace {

QVariant depotValue(int depot)
{
    return depot > 0 ? QVariant(depot) : QVariant();
}

stock::StockMovementLine movementLine(const stock::DepoHrkDocument& doc,
                                      const stock::DepoHrkLine& l)
{
    stock::StockMovementLine m;
    m.TIPI = depohrk::tipiOf(doc.kind);
    // Both warehouse columns are copied for every kind, as the header has them.
    m.KABULDEPO = doc.header.HEDEFDEPO;
    m.VERENDEPO = doc.header.KAYNAKDEPO;
    m.STOKREFNO = l.STOKREFNO;
    m.MIKTAR = l.MIKTAR;
    m.BFIYAT = l.BFIYAT;
    m.GS = l.GS;
    m.MIKTARHESAP = l.MIKTARHESAP;
    m.EN = l.EN;
    m.BOY = l.BOY;
    m.ADET = l.ADET;
    m.splits = l.splits;
    return m;
}

} // namespace

namespace stock {

DepoHrkPosting::DepoHrkPosting(db::Transaction& tr, bool colourSizeDetail)
    : tr_(tr), colourSize_(colourSizeDetail)
{
}

qint64 DepoHrkPosting::nextNumber(stock::DocKind kind, const QString& series)
{
    return core::nextDocumentNumber(tr_, core::NumberedDocument::WarehouseSlip, series,
                                    depohrk::tipiOf(kind))
        .value_or(1);
}

std::optional<int> DepoHrkPosting::findByNumber(stock::DocKind kind, const QString& series,
                                                double number)
{
    const QString sql =
        series.isEmpty()
            ? QStringLiteral("SELECT FIRST 1 REFNO FROM DEPOHRK WHERE EVRAKSERI IS NULL AND "
                             "EVRAKNO = :NO AND TIPI = :TIPI ORDER BY REFNO")
            : QStringLiteral("SELECT FIRST 1 REFNO FROM DEPOHRK WHERE EVRAKSERI = :SERI AND "
                             "EVRAKNO = :NO AND TIPI = :TIPI ORDER BY REFNO");
    QVariantMap params{{QStringLiteral("NO"), number},
                       {QStringLiteral("TIPI"), depohrk::tipiOf(kind)}};
    if (!series.isEmpty())
        params.insert(QStringLiteral("SERI"), series);
    const QVariant key = db::Query::scalar(tr_, sql, params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

std::optional<DepoHrkDocument> DepoHrkPosting::load(int refNo)
{
    // Read first: a change committed while the rows are read makes the save refuse.
    const QString tipiNow =
        db::Query::scalar(tr_, QStringLiteral("SELECT TIPI FROM DEPOHRK WHERE REFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toString();
    stock::DocKind kindNow = stock::DocKind::DepoGiris;
    for (const stock::DocKind k : depohrk::kSlipKinds)
        if (depohrk::tipiOf(k) == tipiNow)
            kindNow = k;
    core::StoredState state = storedState(refNo, kindNow);
    const QList<QVariantMap> heads =
        db::Query::rows(tr_, QStringLiteral("SELECT * FROM DEPOHRK WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    DepoHrkDocument doc;
    const QString tipi = h.value(QStringLiteral("TIPI")).toString();
    for (const stock::DocKind k : depohrk::kSlipKinds)
        if (depohrk::tipiOf(k) == tipi)
            doc.kind = k;
    doc.header.REFNO = refNo;
    doc.header.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    doc.header.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    doc.header.EVRAKTARIHI = h.value(QStringLiteral("EVRAKTARIHI")).toDate();
    doc.header.HRKNEDENI = h.value(QStringLiteral("HRKNEDENI")).toInt();
    doc.header.KAYNAKDEPO = h.value(QStringLiteral("KAYNAKDEPO")).toInt();
    doc.header.HEDEFDEPO = h.value(QStringLiteral("HEDEFDEPO")).toInt();
    doc.header.ACK = h.value(QStringLiteral("ACK")).toString();
    doc.header.loaded = std::move(state);

    int satirNo = 1;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("SELECT * FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI = :K "
                            "ORDER BY REFNO"),
             {{QStringLiteral("R"), refNo}, {QStringLiteral("K"), stock::docKindText(doc.kind)}})) {
        DepoHrkLine l;
        l.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        l.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        l.BFIYAT = db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT")));
        l.MIKTARHESAP = r.value(QStringLiteral("MIKTARHESAP")).toString();
        l.EN = r.value(QStringLiteral("EN"));
        l.BOY = r.value(QStringLiteral("BOY"));
        l.ADET = r.value(QStringLiteral("ADET"));
        l.GS = r.value(QStringLiteral("GS"));
        l.SATIRNO = satirNo++;
        if (colourSize_) {
            for (const QVariantMap& sp : db::Query::rows(
                     tr_,
                     QStringLiteral("SELECT RENKREFNO, BEDENREFNO, MIKTAR FROM RENBEDHRK WHERE "
                                    "STKHRKREFNO = :L AND (GC IS NULL OR GC <> 4) ORDER BY REFNO"),
                     {{QStringLiteral("L"), r.value(QStringLiteral("REFNO"))}}))
                l.splits.append({sp.value(QStringLiteral("RENKREFNO")).toInt(),
                                 sp.value(QStringLiteral("BEDENREFNO")).toInt(),
                                 db::Decimal::fromVariant(sp.value(QStringLiteral("MIKTAR")))});
        }
        doc.lines.append(l);
    }
    return doc;
}

int DepoHrkPosting::writeHeader(const DepoHrkDocument& doc)
{
    const DepoHrkHeader& h = doc.header;
    const int refNo =
        h.REFNO > 0 ? h.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("DEPOHRK")));
    const QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("EVRAKSERI"), db::textOrNull(h.EVRAKSERI)},
        {QStringLiteral("EVRAKNO"), h.EVRAKNO},
        {QStringLiteral("EVRAKTARIHI"), h.EVRAKTARIHI},
        {QStringLiteral("TIPI"), depohrk::tipiOf(doc.kind)},
        {QStringLiteral("HRKNEDENI"),
         doc.kind == stock::DocKind::DepoSevk ? QVariant() : QVariant(h.HRKNEDENI)},
        {QStringLiteral("KAYNAKDEPO"), depotValue(h.KAYNAKDEPO)},
        {QStringLiteral("HEDEFDEPO"), depotValue(h.HEDEFDEPO)},
        {QStringLiteral("ACK"), db::textOrNull(h.ACK.left(50))},
    };
    if (h.REFNO > 0)
        db::Query::run(
            tr_,
            QStringLiteral("UPDATE DEPOHRK SET EVRAKSERI = :EVRAKSERI, EVRAKNO = :EVRAKNO, "
                           "EVRAKTARIHI = :EVRAKTARIHI, TIPI = :TIPI, HRKNEDENI = "
                           ":HRKNEDENI, KAYNAKDEPO = :KAYNAKDEPO, HEDEFDEPO = :HEDEFDEPO, "
                           "ACK = :ACK WHERE REFNO = :REFNO"),
            values);
    else
        db::Query::run(
            tr_,
            QStringLiteral("INSERT INTO DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, "
                           "TIPI, HRKNEDENI, KAYNAKDEPO, HEDEFDEPO, ACK) VALUES (:REFNO, "
                           ":EVRAKSERI, :EVRAKNO, :EVRAKTARIHI, :TIPI, :HRKNEDENI, "
                           ":KAYNAKDEPO, :HEDEFDEPO, :ACK)"),
            values);
    return refNo;
}

} // namespace stock

namespace {

// The stocks and warehouses a stored transfer moves, read before it changes or goes.
void collectTransfer(db::Transaction& tr, int refNo, QVector<int>& stocks, QVector<int>& depots)
{
    for (const QVariantMap& h : db::Query::rows(
             tr, QStringLiteral("SELECT KAYNAKDEPO, HEDEFDEPO FROM DEPOHRK WHERE REFNO = :R"),
             {{QStringLiteral("R"), refNo}}))
        depots << h.value(QStringLiteral("KAYNAKDEPO")).toInt()
               << h.value(QStringLiteral("HEDEFDEPO")).toInt();
    for (const QVariantMap& l : db::Query::rows(
             tr,
             QStringLiteral("SELECT DISTINCT STOKREFNO FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                            "EVRAKTIPI = :K"),
             {{QStringLiteral("R"), refNo},
              {QStringLiteral("K"), stock::docKindText(stock::DocKind::DepoSevk)}}))
        stocks << l.value(QStringLiteral("STOKREFNO")).toInt();
}

// "<series> <number> NOLU <kind>": how a refusal names the slip.
QString slipName(db::Transaction& tr, int refNo, stock::DocKind kind)
{
    const QVariantMap h =
        db::Query::rows(tr,
                        QStringLiteral("SELECT EVRAKSERI, EVRAKNO FROM DEPOHRK WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    const QString title = kind == stock::DocKind::DepoGiris ? QStringLiteral("DEPO GİRİŞ FİŞİ")
                          : kind == stock::DocKind::DepoCikis
                              ? QStringLiteral("DEPO ÇIKIŞ FİŞİ")
                              : QStringLiteral("DEPOLAR ARASI SEVK");
    return (stock::documentName(h.value(QStringLiteral("EVRAKSERI")).toString(),
                                h.value(QStringLiteral("EVRAKNO"))) +
            QStringLiteral(" NOLU ") + title)
        .trimmed();
}

} // namespace

namespace stock {

const core::StoredShape& DepoHrkPosting::storedShape()
{
    static const core::StoredShape shape{
        QStringLiteral("DEPOHRK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, HRKNEDENI, KAYNAKDEPO, "
                         "HEDEFDEPO, ACK FROM DEPOHRK WHERE REFNO = :R"),
          {}},
         {QStringLiteral("SELECT REFNO, EVRAKTIPI, TIPI, STOKREFNO, MIKTAR, BFIYAT, MIKTARHESAP, "
                         "EN, BOY, ADET, GS, KABULDEPO, VERENDEPO FROM STKHAREKET WHERE "
                         "EVRAKREFNO = :R AND EVRAKTIPI IN (:K0, :K1, :K2) ORDER BY REFNO"),
          {{QStringLiteral("K0"), stock::docKindText(depohrk::kSlipKinds[0])},
           {QStringLiteral("K1"), stock::docKindText(depohrk::kSlipKinds[1])},
           {QStringLiteral("K2"), stock::docKindText(depohrk::kSlipKinds[2])}}}}};
    return shape;
}

core::StoredState DepoHrkPosting::storedState(int refNo, stock::DocKind kind)
{
    return core::StoredState::read(tr_, storedShape(), refNo, slipName(tr_, refNo, kind));
}

int DepoHrkPosting::save(const DepoHrkDocument& doc)
{
    core::requireRight(stock::docKindCommand(doc.kind));
    depohrk::requireSlipKind(doc.kind);
    if (const auto refused = saveRefusal(doc))
        throw core::RefusalError(*refused);
    // A document whose total cannot be computed is refused before anything is written.
    if (!core::totalsComputable([&doc] {
            db::Decimal total;
            for (const DepoHrkLine& l : doc.lines)
                total += core::storedLineAmount(l.BFIYAT, l.MIKTAR, l.MIKTARHESAP);
        }))
        throw core::RefusalError(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
    db::TransactionScope scope(tr_);
    // Everything below reads the stored slip as it stands under the lock.
    if (doc.header.REFNO > 0)
        core::requireUnchanged(tr_, storedShape(), doc.header.REFNO, doc.header.loaded,
                               slipName(tr_, doc.header.REFNO, doc.kind));
    // The agreement of units and quantities of every stock the slip moved or moves, watched
    // (and those stocks locked) before anything of their units is read.
    QVector<int> stocks = serial::documentStocks(tr_, doc.header.REFNO, {doc.kind});
    for (const DepoHrkLine& l : doc.lines)
        stocks << l.STOKREFNO;
    const serial::AgreementWatch agreement(tr_, stocks);
    // A transfer moves serial-numbered units as it moves their stock: what it moved before a
    // change counts as much as what it moves now.
    QVector<int> movedStocks, movedDepots;
    if (doc.kind == stock::DocKind::DepoSevk) {
        if (doc.header.REFNO > 0)
            collectTransfer(tr_, doc.header.REFNO, movedStocks, movedDepots);
        movedDepots << doc.header.KAYNAKDEPO << doc.header.HEDEFDEPO;
        for (const DepoHrkLine& l : doc.lines)
            movedStocks << l.STOKREFNO;
    }
    const serial::IssuedExcess issuedBefore =
        serial::issuedBeyondReceipts(tr_, movedStocks, movedDepots);
    int enteredBefore = 0;
    if (doc.kind == stock::DocKind::DepoGiris && doc.header.REFNO > 0)
        enteredBefore =
            db::Query::scalar(tr_, QStringLiteral("SELECT HEDEFDEPO FROM DEPOHRK WHERE REFNO = :R"),
                              {{QStringLiteral("R"), doc.header.REFNO}})
                .toInt();
    // What the transfer carried of goods still waiting for numbers is carried anew below; the
    // numbered units it moved go back to its source first, but those it keeps moving.
    std::optional<serial::UnitLeft> unitLeft;
    if (doc.kind == stock::DocKind::DepoSevk && doc.header.REFNO > 0) {
        serial::dropCarried(tr_, doc.header.REFNO);
        QMap<int, db::Decimal> quantities;
        for (const DepoHrkLine& l : doc.lines)
            quantities[l.STOKREFNO] += l.MIKTAR;
        unitLeft = serial::takeBackMoved(tr_, doc.header.REFNO, doc.header.KAYNAKDEPO,
                                         doc.header.HEDEFDEPO, quantities);
    }
    const int refNo = writeHeader(doc);
    numbers_.sync(QStringLiteral("DEPOHRK"), refNo);
    StockDocument sd;
    sd.EVRAKREFNO = refNo;
    sd.EVRAKTIPI = stock::docKindText(doc.kind);
    sd.EVRAKSERI = doc.header.EVRAKSERI;
    sd.EVRAKNO = doc.header.EVRAKNO.toDouble();
    sd.EVRAKTARIHI = doc.header.EVRAKTARIHI;
    QVector<StockMovementLine> lines;
    for (const DepoHrkLine& l : doc.lines)
        lines.append(movementLine(doc, l));
    StockMovementWriter::Options options;
    options.colourSizeDetail = colourSize_;
    StockMovementWriter(tr_).rewriteDocument(sd, lines, options);
    // The serial numbers the entry brought in are where the entry now says they went.
    if (doc.kind == stock::DocKind::DepoGiris && doc.header.REFNO > 0)
        serial::moveEntered(tr_, depohrk::serialKind(doc.kind), refNo, enteredBefore,
                            doc.header.HEDEFDEPO);
    // The units the clerk typed on an exit must be units of the warehouse it now takes from.
    // Lowered, it gives its newest units back. A unit given back (or left in another warehouse)
    // whose number is in stock again is refused first: it would be in stock twice.
    if (doc.kind == stock::DocKind::DepoCikis && doc.header.REFNO > 0) {
        if (const auto refusal = serial::cameBackRefusal(
                tr_, serial::Kind::Exit, refNo, doc.header.KAYNAKDEPO,
                serial::documentQuantities(tr_, serial::Kind::Exit, refNo), false))
            throw core::RefusalError(*refusal);
        if (const auto refusal = serial::unitsElsewhereRefusal(tr_, depohrk::serialKind(doc.kind),
                                                               refNo, doc.header.KAYNAKDEPO))
            throw core::RefusalError(*refusal);
        serial::fitToQuantities(tr_, serial::Kind::Exit, refNo, doc.header.KAYNAKDEPO);
    }
    if (doc.kind == stock::DocKind::DepoSevk) {
        serial::moveUnits(tr_, refNo);
        serial::carryAwaited(tr_, refNo);
        // The units an exit or sale issued from the target came with the transfer: it cannot
        // take them back.
        if (const auto refusal = serial::transferIssuedRefusal(
                tr_, issuedBefore, serial::issuedBeyondReceipts(tr_, movedStocks, movedDepots),
                false))
            throw core::RefusalError(*refusal);
        if (unitLeft)
            throw core::RefusalError(
                serial::leftRefusal(tr_, *unitLeft, slipName(tr_, refNo, doc.kind), false));
    }
    // An entry keeps bringing in at least the units of it that have left stock.
    if (doc.kind == stock::DocKind::DepoGiris && doc.header.REFNO > 0)
        if (const auto refusal = serial::cutBelowIssuedRefusal(tr_, depohrk::serialKind(doc.kind),
                                                               refNo, {stock::DocKind::DepoGiris}))
            throw core::RefusalError(*refusal);
    // Lowered, an entry drops its newest units still in stock.
    if (doc.kind == stock::DocKind::DepoGiris && doc.header.REFNO > 0)
        serial::fitToQuantities(tr_, serial::Kind::Entry, refNo, doc.header.HEDEFDEPO);
    agreement.require([&] { return slipName(tr_, refNo, doc.kind); }, false);
    saved_ = storedState(refNo, doc.kind);
    scope.commit();
    return refNo;
}

void DepoHrkPosting::remove(int refNo, stock::DocKind kind, const core::StoredState& loaded)
{
    core::requireRight(stock::docKindCommand(kind));
    // Another kind's key would delete that document's stock rows.
    depohrk::requireSlipKind(kind);
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, storedShape(), refNo, loaded, slipName(tr_, refNo, kind));
    // Watched (and its stocks locked) before the guards below read their units.
    const serial::AgreementWatch agreement(tr_, serial::documentStocks(tr_, refNo, {kind}));
    // An entry whose serial-numbered units have partly left stock stays: deleting it would
    // leave those exits without the entry that brought the units in.
    if (kind == stock::DocKind::DepoGiris &&
        serial::anyLeftStock(tr_, depohrk::serialKind(kind), refNo))
        throw core::RefusalError(serialsLeftNotice(), QStringLiteral("DİKKAT"));
    QVector<int> movedStocks, movedDepots;
    if (kind == stock::DocKind::DepoSevk)
        collectTransfer(tr_, refNo, movedStocks, movedDepots);
    const serial::IssuedExcess issuedBefore =
        serial::issuedBeyondReceipts(tr_, movedStocks, movedDepots);
    const QString name = slipName(tr_, refNo, kind);
    // A transfer that goes gives the units it moved back to the warehouse they came from; one
    // whose unit has left its target since cannot.
    std::optional<serial::UnitLeft> unitLeft;
    if (kind == stock::DocKind::DepoSevk) {
        serial::dropCarried(tr_, refNo);
        unitLeft = serial::takeBackMoved(tr_, refNo, 0, 0, {});
    }
    StockMovementWriter(tr_).deleteDocument(refNo, kind);
    if (kind == stock::DocKind::DepoSevk) {
        if (const auto refusal = serial::transferIssuedRefusal(
                tr_, issuedBefore, serial::issuedBeyondReceipts(tr_, movedStocks, movedDepots),
                true))
            throw core::RefusalError(*refusal);
        if (unitLeft)
            throw core::RefusalError(serial::leftRefusal(tr_, *unitLeft, name, true));
    }
    if (kind == stock::DocKind::DepoCikis) {
        // A unit whose number came back in stock since cannot come back twice.
        if (const auto refusal =
                serial::cameBackRefusal(tr_, depohrk::serialKind(kind), refNo, 0, {}, true))
            throw core::RefusalError(*refusal);
        serial::returnToStock(tr_, depohrk::serialKind(kind), refNo);
    } else if (kind == stock::DocKind::DepoGiris)
        serial::deleteEntered(tr_, depohrk::serialKind(kind), refNo);
    // The document's log detail is its own (its rows go by cascade).
    db::Query::run(
        tr_, QStringLiteral("DELETE FROM TOMRUK WHERE EVRAKREFNO = :R AND EVRAKTIPI = :K"),
        {{QStringLiteral("R"), refNo}, {QStringLiteral("K"), stock::docKindText(kind).left(20)}});
    db::Query::run(tr_, QStringLiteral("DELETE FROM DEPOHRK WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    numbers_.sync(QStringLiteral("DEPOHRK"), refNo);
    agreement.require(name, true);
    scope.commit();
}

} // namespace stock
