#include "trade/WaybillMerge.h"

#include "core/PostingRights.h"
#include "stock/DocKindRights.h"
#include "trade/Deliveries.h"

#include "core/DocumentNumberClaims.h"
#include "core/DocumentSums.h"
#include "core/StoredState.h"
#include "core/TurkishText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialKind.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"
#include "trade/ClosingRefs.h"
#include "trade/Deliveries.h"
#include "trade/TradeKinds.h"

#include <algorithm>
#include <cmath>

namespace trade {

namespace {

const QString kHataliSecim = QStringLiteral("HATALI SEÇİM");

QVariantMap param(const char* name, const QVariant& value)
{
    return {{QString::fromLatin1(name), value}};
}

// The line columns a merge carries over and an archive keeps.
struct MergeLine
{
    int REFNO = 0;
    QString TIPI;
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
    QVariant BFIYAT, KDVORAN, GS, ISKONTO, EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV;
    QString MIKTARHESAP;
};

QList<MergeLine> linesOf(db::Transaction& tr, int refNo, const QString& storedKind)
{
    QList<MergeLine> lines;
    for (const QVariantMap& r :
         db::Query::rows(tr,
                         QStringLiteral("SELECT * FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                                        "EVRAKTIPI = :K ORDER BY REFNO"),
                         {{QStringLiteral("R"), refNo}, {QStringLiteral("K"), storedKind}})) {
        MergeLine l;
        l.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        l.TIPI = r.value(QStringLiteral("TIPI")).toString();
        l.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        l.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        l.BFIYAT = r.value(QStringLiteral("BFIYAT"));
        l.KDVORAN = r.value(QStringLiteral("KDVORAN"));
        l.GS = r.value(QStringLiteral("GS"));
        l.ISKONTO = r.value(QStringLiteral("ISKONTO"));
        l.MIKTARHESAP = r.value(QStringLiteral("MIKTARHESAP")).toString();
        l.EN = r.value(QStringLiteral("EN"));
        l.BOY = r.value(QStringLiteral("BOY"));
        l.ADET = r.value(QStringLiteral("ADET"));
        l.GEOMETRI = r.value(QStringLiteral("GEOMETRI"));
        l.YATCAP = r.value(QStringLiteral("YATCAP"));
        l.DIKCAP = r.value(QStringLiteral("DIKCAP"));
        l.ALCEV = r.value(QStringLiteral("ALCEV"));
        lines.append(l);
    }
    return lines;
}

// Two stored values equal as exact decimals (a binary column at its four decimals), an empty
// value equal only to an empty one.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return db::Decimal::fromVariant(a) == db::Decimal::fromVariant(b);
}

bool sameGoods(const MergeLine& a, const MergeLine& b)
{
    return a.STOKREFNO == b.STOKREFNO && same(a.BFIYAT, b.BFIYAT) && same(a.KDVORAN, b.KDVORAN) &&
           same(a.EN, b.EN) && same(a.BOY, b.BOY) && same(a.ADET, b.ADET);
}

// The kind of a stored IRSFAT.TIPI as the stock rows' kinds to look at: none for a text that
// is no kind (no stock row is stored under one).
QVector<stock::DocKind> storedKinds(const QString& storedKind)
{
    if (const std::optional<stock::DocKind> kind = stock::docKindOf(storedKind))
        return {*kind};
    return {};
}

// The rights a merge of the stored waybills, or its undo, needs: each one's kind's, as stored (a
// sales waybill's for one that is gone or has no kind).
QStringList waybillCommands(db::Transaction& tr, const QList<int>& refNos)
{
    QStringList ids;
    for (const int refNo : refNos) {
        const QString text =
            db::Query::scalar(tr, QStringLiteral("SELECT TIPI FROM IRSFAT WHERE REFNO = :R"),
                              {{QStringLiteral("R"), refNo}})
                .toString();
        ids << stock::docKindCommand(
            stock::docKindOf(text).value_or(stock::DocKind::SatisIrsaliyesi));
    }
    return ids;
}

QList<int> keysOf(const QList<WaybillRow>& rows)
{
    QList<int> keys;
    for (const WaybillRow& w : rows)
        keys << w.REFNO;
    return keys;
}

bool purchaseWaybill(const QString& storedKind)
{
    return stock::docKindOf(storedKind) == stock::DocKind::AlisIrsaliyesi;
}

serial::Kind serialKindOf(const QString& storedKind)
{
    return purchaseWaybill(storedKind) ? serial::Kind::Purchase : serial::Kind::Sales;
}

// A line as text for comparing what a waybill holds with what a merge made: its stock, quantity,
// price, VAT and measures, numbers at their exact decimals.
QString lineText(const MergeLine& l)
{
    QStringList parts{QString::number(l.STOKREFNO), l.MIKTAR.toCText()};
    for (const QVariant& v :
         {l.BFIYAT, l.KDVORAN, l.GS, l.EN, l.BOY, l.ADET, l.GEOMETRI, l.YATCAP, l.DIKCAP, l.ALCEV})
        parts << (v.isNull() ? QStringLiteral("-") : db::Rate::fromVariant(v).toCText());
    return parts.join(QLatin1Char(';'));
}

MergeLine archivedLine(const QVariantMap& k)
{
    MergeLine l;
    l.STOKREFNO = k.value(QStringLiteral("STOKREFNO")).toInt();
    l.MIKTAR = db::Decimal::fromVariant(k.value(QStringLiteral("MIKTAR")));
    l.BFIYAT = k.value(QStringLiteral("BFIYAT"));
    l.KDVORAN = k.value(QStringLiteral("KDVORAN"));
    l.GS = k.value(QStringLiteral("GS"));
    l.EN = k.value(QStringLiteral("EN"));
    l.BOY = k.value(QStringLiteral("BOY"));
    l.ADET = k.value(QStringLiteral("ADET"));
    l.GEOMETRI = k.value(QStringLiteral("GEOMETRI"));
    l.YATCAP = k.value(QStringLiteral("YATCAP"));
    l.DIKCAP = k.value(QStringLiteral("DIKCAP"));
    l.ALCEV = k.value(QStringLiteral("ALCEV"));
    return l;
}

// The header fields the archive keeps of the target, which a merge leaves as they were.
const char* const kArchivedHeader[] = {"TIPI",    "CARIREFNO", "IRTARIHI",  "IRSERI",
                                       "IRNO",    "IRHRKTAR",  "DEPOREFNO", "TOPE",
                                       "ISKONTO", "IRSACK",    "PERREFNO",  "SANOKREFNO"};

bool sameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const bool numbers = a.canConvert<double>() && b.canConvert<double>() &&
                         a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString &&
                         a.typeId() != QMetaType::QDate && b.typeId() != QMetaType::QDate;
    if (numbers)
        return db::Rate::fromVariant(a) == db::Rate::fromVariant(b);
    return a.toString() == b.toString();
}

stock::StockMovementLine movementLine(const MergeLine& l, const QString& storedKind, int depot)
{
    stock::StockMovementLine m;
    m.TIPI = l.TIPI.isEmpty() ? (purchaseWaybill(storedKind) ? stockkind::in() : stockkind::out())
                              : l.TIPI;
    if (purchaseWaybill(storedKind))
        m.KABULDEPO = depot;
    else
        m.VERENDEPO = depot;
    m.STOKREFNO = l.STOKREFNO;
    m.MIKTAR = l.MIKTAR;
    m.BFIYAT = db::ExactDouble::fromVariant(l.BFIYAT);
    m.KDVORAN = l.KDVORAN;
    m.GS = l.GS;
    m.ISKONTO = l.ISKONTO;
    m.MIKTARHESAP = l.MIKTARHESAP;
    m.EN = l.EN;
    m.BOY = l.BOY;
    m.ADET = l.ADET;
    m.GEOMETRI = l.GEOMETRI;
    m.YATCAP = l.YATCAP;
    m.DIKCAP = l.DIKCAP;
    m.ALCEV = l.ALCEV;
    return m;
}

} // namespace

WaybillMerge::WaybillMerge(db::Transaction& tr) : tr_(tr)
{
}

QString WaybillMerge::serialsHeldMessage(const QString& waybill)
{
    return QStringLiteral("%1 SERİ NUMARALI ÜRÜNLER TUTUYOR, BİRLEŞTİRME GERİ ALINAMAZ ! ÖNCE "
                          "SERİ NUMARALARINI SİLİNİZ")
        .arg(waybill);
}

QString WaybillMerge::mergeQuestion()
{
    return QStringLiteral("SEÇİLİ İRSALİYELER SON İRSALİYEDE BİRLEŞTİRİLECEK,\rŞU BİLGİLER SON "
                          "İRSALİYE İLE AYNI OLACAK,\rİRSALİYE TARİHİ,DEPO,SATIŞ NOKTASI VS.EMİN "
                          "MİSİNİZ?");
}

QList<WaybillRow> WaybillMerge::uninvoiced(WindowKind openerKind)
{
    const QString pattern = tradekind::isPurchase(openerKind) ? QStringLiteral("Al%rsaliyesi")
                                                              : QStringLiteral("Sat%rsaliyesi");
    QList<WaybillRow> rows;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("SELECT F.REFNO, F.TIPI, F.CARIREFNO, C.UNVANI, F.IRTARIHI, "
                            "F.IRSERI, F.IRNO, F.IRHRKTAR, F.TOPE, F.ISKONTO FROM IRSFAT F "
                            "LEFT JOIN CARI C ON C.REFNO = F.CARIREFNO "
                            "WHERE F.TIPI LIKE :P AND F.FATNO IS NULL "
                            "ORDER BY F.IRTARIHI, F.IRSERI, F.IRNO, F.REFNO"),
             param("P", pattern))) {
        WaybillRow w;
        w.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        w.TIPI = r.value(QStringLiteral("TIPI")).toString();
        w.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        w.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        w.IRTARIHI = r.value(QStringLiteral("IRTARIHI")).toDate();
        w.IRSERI = r.value(QStringLiteral("IRSERI")).toString();
        w.IRNO = r.value(QStringLiteral("IRNO"));
        w.IRHRKTAR = r.value(QStringLiteral("IRHRKTAR")).toDate();
        w.TOPE = r.value(QStringLiteral("TOPE")).toString();
        w.ISKONTO = qMax(db::ExactDouble(),
                         db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO"))));
        rows.append(w);
    }
    return rows;
}

bool WaybillMerge::isMerged(int refNo)
{
    return db::Query::scalar(tr_,
                             QStringLiteral("SELECT COUNT(*) FROM IRSARSIV WHERE NEWIRSREFNO = :R"),
                             param("R", refNo))
               .toInt() > 0;
}

namespace {

// The ends of the refusals of a merge and its undo that would leave an order closed by less.
QString mergeClosedText()
{
    return WaybillMerge::mergeDeliveredText() + QLatin1Char('!');
}

QString undoClosedText()
{
    return WaybillMerge::undoDeliveredText() + QLatin1Char('!');
}

} // namespace

QString WaybillMerge::mergeDeliveredText()
{
    return QStringLiteral("İRSALİYE BİRLEŞTİRİLEMEZ");
}

QString WaybillMerge::undoDeliveredText()
{
    return QStringLiteral("BİRLEŞTİRME GERİ ALINAMAZ");
}

std::optional<core::Refusal> WaybillMerge::mergeRefusal(const QList<WaybillRow>& selected)
{
    if (selected.isEmpty())
        return std::nullopt;
    for (const WaybillRow& w : selected)
        if (w.CARIREFNO != selected.first().CARIREFNO)
            return core::Refusal{
                QStringLiteral("BİRDEN ÇOK CARİYE AİT İRSALİYELER BİRLEŞTİRİLEMEZ !"),
                kHataliSecim};
    for (int i = 1; i < selected.size(); ++i)
        if (selected[i].ISKONTO != selected[i - 1].ISKONTO)
            return core::Refusal{
                QStringLiteral("FARKLI İSKONTO ORANLARINA SAHİP İRSALİYELER BİRLEŞTİRİLEMEZ !"),
                kHataliSecim};
    // Undoing a merge into a merge result would bring back its earlier sources beside the
    // copy of them it holds.
    if (isMerged(selected.last().REFNO))
        return core::Refusal{QStringLiteral("SON İRSALİYE DAHA ÖNCE YAPILMIŞ BİR BİRLEŞTİRMENİN "
                                            "SONUCUDUR, BAŞKA İRSALİYELER BUNA "
                                            "BİRLEŞTİRİLEMEZ !"),
                             kHataliSecim};
    // The archive keeps no missing quantities and the lines go: deliveries made against them
    // would point at nothing.
    for (const WaybillRow& w : selected)
        if (const auto refusal = Deliveries::linesInUseRefusal(tr_, w.REFNO, storedKinds(w.TIPI),
                                                               mergeDeliveredText()))
            return refusal;
    // The archive keeps neither colour/size splits nor serial numbers: a merge would lose them.
    IrsFatPosting posting(tr_);
    for (const WaybillRow& w : selected) {
        const int splits =
            db::Query::scalar(
                tr_,
                QStringLiteral("SELECT COUNT(*) FROM RENBEDHRK R JOIN STKHAREKET H ON "
                               "H.REFNO = R.STKHRKREFNO WHERE H.EVRAKREFNO = :R AND "
                               "H.EVRAKTIPI = :K"),
                {{QStringLiteral("R"), w.REFNO}, {QStringLiteral("K"), w.TIPI}})
                .toInt();
        if (splits > 0 || posting.serialCount(w.REFNO, windowKindOf(w.TIPI)) > 0)
            return core::Refusal{QStringLiteral("RENK/BEDEN DAĞILIMI VEYA SERİ NUMARASI OLAN "
                                                "İRSALİYELER BİRLEŞTİRİLEMEZ !"),
                                 kHataliSecim};
    }
    return std::nullopt;
}

QList<WaybillRow> WaybillMerge::stored(const QList<WaybillRow>& selected)
{
    QList<WaybillRow> rows;
    for (const WaybillRow& w : selected) {
        const QVariantMap r =
            db::Query::rows(tr_,
                            QStringLiteral("SELECT TIPI, CARIREFNO, ISKONTO FROM IRSFAT WHERE "
                                           "REFNO = :R"),
                            param("R", w.REFNO))
                .value(0);
        WaybillRow s = w;
        s.TIPI = r.value(QStringLiteral("TIPI")).toString();
        s.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        s.ISKONTO = qMax(db::ExactDouble(),
                         db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO"))));
        rows.append(s);
    }
    return rows;
}

int WaybillMerge::merge(const QList<WaybillRow>& given)
{
    core::requireRights(waybillCommands(tr_, keysOf(given)));
    if (given.isEmpty())
        return 0;
    db::TransactionScope scope(tr_);
    // Every waybill is locked before anything of it is read: no clerk's save of one can land
    // between the reads below (the archive and the lines merged), so the archive holds exactly
    // what the merge moved. One being saved right now is told as another clerk's save.
    for (const WaybillRow& w : given)
        core::requireUnchanged(tr_, IrsFatPosting::storedShape(), w.REFNO, {},
                               waybillName(w.IRSERI, w.IRNO));
    // What the selection refuses, the merge refuses, read from the waybills as stored rather
    // than as the caller's rows say.
    const QList<WaybillRow> selected = stored(given);
    if (const auto refusal = mergeRefusal(selected))
        throw core::RefusalError(*refusal);
    const WaybillRow& target = selected.last();
    QVector<int> stocks;
    for (const WaybillRow& w : selected)
        stocks += serial::documentStocks(tr_, w.REFNO, storedKinds(w.TIPI));
    const serial::AgreementWatch agreement(tr_, stocks);
    // The orders closed by the lines of a waybill merged away would be closed by nothing.
    QList<QList<ClosingRefs::LineName>> closed;
    for (const WaybillRow& w : selected)
        closed.append(ClosingRefs::heldBy(tr_, w.REFNO));
    db::Query archive(tr_);
    archive.prepare(QStringLiteral(
        "INSERT INTO IRSARSIV (REFNO, TIPI, IRTARIHI, IRSERI, IRNO, IRHRKTAR, DEPOREFNO, TOPE, "
        "ISKONTO, CARIREFNO, IRSACK, PERREFNO, SANOKREFNO, NEWIRSREFNO) "
        "SELECT GEN_ID(IRSARSIV_REFGEN, 1), TIPI, IRTARIHI, IRSERI, IRNO, IRHRKTAR, DEPOREFNO, "
        "TOPE, ISKONTO, CARIREFNO, IRSACK, PERREFNO, SANOKREFNO, :TARGET FROM IRSFAT "
        "WHERE REFNO = :R RETURNING REFNO"));
    db::Query archiveLine(tr_);
    archiveLine.prepare(QStringLiteral(
        "INSERT INTO IRSARKALEM (REFNO, IRSARSIVREFNO, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, EN, "
        "BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, GS) "
        "SELECT GEN_ID(IRSARKALEM_REFGEN, 1), :A, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, EN, BOY, "
        "ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, GS FROM STKHAREKET "
        "WHERE EVRAKREFNO = :R AND EVRAKTIPI = :K ORDER BY REFNO"));
    for (const WaybillRow& w : selected) {
        archive.bind(QStringLiteral("TARGET"), target.REFNO).bind(QStringLiteral("R"), w.REFNO);
        archive.exec();
        const int archived = archive.value(QStringLiteral("REFNO")).toInt();
        archiveLine.bind(QStringLiteral("A"), archived)
            .bind(QStringLiteral("R"), w.REFNO)
            .bind(QStringLiteral("K"), w.TIPI);
        archiveLine.exec();
    }

    const QVariantMap head =
        db::Query::rows(tr_,
                        QStringLiteral("SELECT IRSERI, IRNO, IRTARIHI, DEPOREFNO FROM IRSFAT "
                                       "WHERE REFNO = :R"),
                        param("R", target.REFNO))
            .value(0);
    stock::StockDocument doc;
    doc.EVRAKREFNO = target.REFNO;
    doc.EVRAKTIPI = target.TIPI;
    doc.EVRAKSERI = head.value(QStringLiteral("IRSERI")).toString();
    doc.EVRAKNO = head.value(QStringLiteral("IRNO")).toDouble();
    doc.EVRAKTARIHI = head.value(QStringLiteral("IRTARIHI")).toDate();
    // Merged lines leave from (or arrive in) the warehouse the target's header names.
    const int depot = head.value(QStringLiteral("DEPOREFNO")).toInt();

    QList<MergeLine> targetLines = linesOf(tr_, target.REFNO, target.TIPI);
    stock::StockMovementWriter writer(tr_);
    stock::StockMovementWriter::Options options;
    options.skipEmptyLines = false;
    // The merged quantity is the exact sum of the lines' decimals: summed in the binary
    // column, 0.1 and 0.2 would be stored as 0.30000000000000004.
    db::Query setQuantity(tr_);
    setQuantity.prepare(QStringLiteral("UPDATE STKHAREKET SET MIKTAR = :Q WHERE REFNO = :R"));
    db::Query deleteHeader(tr_);
    deleteHeader.prepare(QStringLiteral("DELETE FROM IRSFAT WHERE REFNO=:REFNO"));
    for (int i = 0; i + 1 < selected.size(); ++i) {
        const WaybillRow& source = selected[i];
        for (const MergeLine& l : linesOf(tr_, source.REFNO, source.TIPI)) {
            auto match = std::find_if(targetLines.begin(), targetLines.end(),
                                      [&l](const MergeLine& t) { return sameGoods(t, l); });
            if (match != targetLines.end()) {
                match->MIKTAR += l.MIKTAR;
                setQuantity.bind(QStringLiteral("Q"), match->MIKTAR.toVariant())
                    .bind(QStringLiteral("R"), match->REFNO);
                setQuantity.exec();
                continue;
            }
            const QVector<int> keys =
                writer.insertLines(doc, {movementLine(l, target.TIPI, depot)}, options);
            MergeLine added = l;
            added.REFNO = keys.value(0);
            targetLines.append(added);
        }
        writer.deleteDocument(source.REFNO, storedKinds(source.TIPI));
        deleteHeader.bind(QStringLiteral("REFNO"), source.REFNO);
        deleteHeader.exec();
        numbers_.sync(QStringLiteral("IRSFAT"), source.REFNO);
    }
    for (int i = 0; i < selected.size(); ++i)
        ClosingRefs::keepTrue(tr_, closed[i], selected[i].REFNO, mergeClosedText());
    agreement.require(
        [&] { return serial::issuerName(tr_, serialKindOf(target.TIPI), target.REFNO); }, false);
    scope.commit();
    return target.REFNO;
}

std::optional<core::Refusal> WaybillMerge::undoRefusal(int mergedRefNo)
{
    // The merged lines go back to their waybills under new keys and without missing quantities.
    const QString mergedKind =
        db::Query::scalar(tr_, QStringLiteral("SELECT TIPI FROM IRSFAT WHERE REFNO = :R"),
                          param("R", mergedRefNo))
            .toString();
    if (auto refusal = Deliveries::linesInUseRefusal(tr_, mergedRefNo, storedKinds(mergedKind),
                                                     undoDeliveredText()))
        return refusal;
    // Rebuilt from the archive, the waybills would lose whatever was done to the merged one
    // since (lines edited or added, its header changed, its invoicing).
    if (auto refusal = changedSinceMergeRefusal(mergedRefNo))
        return refusal;
    // The archive keeps no serial numbers: units the merged waybill holds would be left held
    // by a waybill that is gone.
    const serial::Kind kind = serialKindOf(mergedKind);
    if (IrsFatPosting(tr_).serialCount(mergedRefNo, windowKindOf(mergedKind)) > 0)
        return core::Refusal{serialsHeldMessage(serial::issuerName(tr_, kind, mergedRefNo)),
                             QStringLiteral("DİKKAT")};
    // A sales waybill number is held once per series; the merged waybill's own number goes
    // back to its target, so only other waybills can stand in the way.
    const auto holder = db::Query::rows(
        tr_,
        QStringLiteral("SELECT FIRST 1 W.IRSERI, W.IRNO, W.IRTARIHI, C.UNVANI FROM IRSARSIV A "
                       "JOIN IRSFAT W ON COALESCE(W.IRSERI, '') = COALESCE(A.IRSERI, '') "
                       "AND W.IRNO = A.IRNO LEFT JOIN CARI C ON C.REFNO = W.CARIREFNO "
                       "WHERE A.NEWIRSREFNO = :R AND A.TIPI = :K AND W.TIPI = :WK "
                       "AND W.REFNO <> :M ORDER BY A.REFNO"),
        {{QStringLiteral("R"), mergedRefNo},
         {QStringLiteral("K"), stockkind::satisIrsaliyesi()},
         {QStringLiteral("WK"), stockkind::satisIrsaliyesi()},
         {QStringLiteral("M"), mergedRefNo}});
    if (holder.isEmpty())
        return std::nullopt;
    const QVariantMap& w = holder.first();
    QString names =
        w.value(QStringLiteral("IRTARIHI")).toDate().toString(QStringLiteral("dd.MM.yyyy")) +
        QStringLiteral(" TARİHLİ");
    const QString account = w.value(QStringLiteral("UNVANI")).toString().trimmed();
    if (!account.isEmpty())
        names += QStringLiteral(", ") + account;
    const double number = w.value(QStringLiteral("IRNO")).toDouble();
    const QString message =
        QStringLiteral("%1-%2 NOLU İRSALİYE VAR (%3)... BU BİRLEŞTİRME GERİ ALINAMAZ, ÖNCE O "
                       "İRSALİYENİN NUMARASINI DEĞİŞTİRİNİZ")
            .arg(w.value(QStringLiteral("IRSERI")).toString(),
                 QString::number(number, 'f', number == std::floor(number) ? 0 : 1), names);
    return core::Refusal{core::TrUpperCase(message), QStringLiteral("DİKKAT")};
}

QString WaybillMerge::waybillName(const QString& series, const QVariant& number)
{
    const double n = number.toDouble();
    return QStringLiteral("%1-%2 NOLU İRSALİYE")
        .arg(series, QString::number(n, 'f', n == std::floor(n) ? 0 : 1));
}

QString WaybillMerge::changedSinceMergeMessage(const QString& waybill)
{
    return QStringLiteral("%1 BİRLEŞTİRMEDEN SONRA DEĞİŞTİRİLMİŞ, BİRLEŞTİRME GERİ ALINAMAZ !\r"
                          "GERİ ALMA, SONRADAN YAPILAN DEĞİŞİKLİKLERİ SİLERDİ.")
        .arg(waybill);
}

std::optional<core::Refusal> WaybillMerge::changedSinceMergeRefusal(int mergedRefNo)
{
    const QList<QVariantMap> archived = db::Query::rows(
        tr_, QStringLiteral("SELECT * FROM IRSARSIV WHERE NEWIRSREFNO = :R ORDER BY REFNO"),
        param("R", mergedRefNo));
    const QVariantMap merged =
        db::Query::rows(tr_, QStringLiteral("SELECT * FROM IRSFAT WHERE REFNO = :R"),
                        param("R", mergedRefNo))
            .value(0);
    if (archived.isEmpty() || merged.isEmpty())
        return std::nullopt;
    const core::Refusal refused{
        changedSinceMergeMessage(waybillName(merged.value(QStringLiteral("IRSERI")).toString(),
                                             merged.value(QStringLiteral("IRNO")))),
        QStringLiteral("DİKKAT")};
    // The target was archived last and kept its header through the merge.
    const QVariantMap& target = archived.last();
    for (const char* f : kArchivedHeader)
        if (!sameStored(target.value(QString::fromLatin1(f)), merged.value(QString::fromLatin1(f))))
            return refused;
    if (!merged.value(QStringLiteral("FATNO")).isNull())
        return refused;
    // The merge again, on the archived lines: the target's lines, each source's lines added to
    // a line of the same goods or appended, in the order the merge took them.
    auto archivedLines = [this](const QVariantMap& a) {
        QList<MergeLine> lines;
        for (const QVariantMap& k : db::Query::rows(
                 tr_,
                 QStringLiteral("SELECT * FROM IRSARKALEM WHERE IRSARSIVREFNO = :A ORDER BY REFNO"),
                 param("A", a.value(QStringLiteral("REFNO")))))
            lines.append(archivedLine(k));
        return lines;
    };
    QList<MergeLine> made = archivedLines(target);
    for (int i = 0; i + 1 < archived.size(); ++i)
        for (const MergeLine& l : archivedLines(archived[i])) {
            auto match = std::find_if(made.begin(), made.end(),
                                      [&l](const MergeLine& t) { return sameGoods(t, l); });
            if (match != made.end())
                match->MIKTAR += l.MIKTAR;
            else
                made.append(l);
        }
    QStringList expected, held;
    for (const MergeLine& l : made)
        expected << lineText(l);
    for (const MergeLine& l :
         linesOf(tr_, mergedRefNo, merged.value(QStringLiteral("TIPI")).toString()))
        held << lineText(l);
    expected.sort();
    held.sort();
    if (expected != held)
        return refused;
    return std::nullopt;
}

QList<int> WaybillMerge::undo(int mergedRefNo)
{
    core::requireRights(waybillCommands(tr_, {mergedRefNo}));
    QList<int> restored;
    db::TransactionScope scope(tr_);
    // Locked first: no clerk's save of the merged waybill lands between the check below and the
    // undo; a waybill deleted meanwhile is told as such.
    if (isMerged(mergedRefNo))
        core::requireUnchanged(tr_, IrsFatPosting::storedShape(), mergedRefNo, {});
    const QList<QVariantMap> archived = db::Query::rows(
        tr_, QStringLiteral("SELECT * FROM IRSARSIV WHERE NEWIRSREFNO = :R ORDER BY REFNO"),
        param("R", mergedRefNo));
    // Without archive rows the waybill is no merge result: there is nothing to take apart.
    if (archived.isEmpty())
        return restored;
    // Checked before anything changes, so the unique index never answers in its own words.
    if (const auto refusal = undoRefusal(mergedRefNo))
        throw core::RefusalError(*refusal);
    const QString mergedKind = db::Query::scalar(tr_,
                                                 QStringLiteral("SELECT TIPI FROM IRSFAT WHERE "
                                                                "REFNO = :R"),
                                                 param("R", mergedRefNo))
                                   .toString();
    // The merged waybill's closings stay with the waybill that takes its number back, as far
    // as its own lines hold them.
    const QList<ClosingRefs::LineName> closed = ClosingRefs::heldBy(tr_, mergedRefNo);
    const serial::AgreementWatch agreement(
        tr_, serial::documentStocks(tr_, mergedRefNo, storedKinds(mergedKind)));
    const QString name = serial::issuerName(tr_, serialKindOf(mergedKind), mergedRefNo);
    stock::StockMovementWriter writer(tr_);
    writer.deleteDocument(mergedRefNo, storedKinds(mergedKind));
    // The merged header goes first: the restored target takes its series and number again,
    // which a sales waybill may hold only once.
    db::Query::run(tr_, QStringLiteral("DELETE FROM IRSFAT WHERE REFNO = :R"),
                   param("R", mergedRefNo));
    numbers_.sync(QStringLiteral("IRSFAT"), mergedRefNo);
    stock::StockMovementWriter::Options options;
    options.skipEmptyLines = false;
    db::Query header(tr_);
    header.prepare(QStringLiteral(
        "INSERT INTO IRSFAT (REFNO, TIPI, CARIREFNO, IRTARIHI, IRSERI, IRNO, IRHRKTAR, IRSACK, "
        "TOPE, DEPOREFNO, ISKONTO, SANOKREFNO, PERREFNO, VADTAR, FSEVKTAR) VALUES "
        "(GEN_ID(IRSFAT_REFGEN, 1), :TIPI, :CARIREFNO, :IRTARIHI, :IRSERI, :IRNO, :IRHRKTAR, "
        ":IRSACK, :TOPE, :DEPOREFNO, :ISKONTO, :SANOKREFNO, :PERREFNO, :IRTARIHI, :IRTARIHI) "
        "RETURNING REFNO"));
    for (const QVariantMap& a : archived) {
        for (const char* f : {"TIPI", "CARIREFNO", "IRTARIHI", "IRSERI", "IRNO", "IRHRKTAR",
                              "IRSACK", "TOPE", "DEPOREFNO", "ISKONTO", "SANOKREFNO", "PERREFNO"})
            header.bind(QString::fromLatin1(f), a.value(QString::fromLatin1(f)));
        header.exec();
        const int key = header.value(QStringLiteral("REFNO")).toInt();
        numbers_.sync(QStringLiteral("IRSFAT"), key);
        restored.append(key);
        const QString kind = a.value(QStringLiteral("TIPI")).toString();
        stock::StockDocument doc;
        doc.EVRAKREFNO = key;
        doc.EVRAKTIPI = kind;
        doc.EVRAKSERI = a.value(QStringLiteral("IRSERI")).toString();
        doc.EVRAKNO = a.value(QStringLiteral("IRNO")).toDouble();
        doc.EVRAKTARIHI = a.value(QStringLiteral("IRTARIHI")).toDate();
        QVector<stock::StockMovementLine> lines;
        for (const QVariantMap& k : db::Query::rows(
                 tr_,
                 QStringLiteral("SELECT * FROM IRSARKALEM WHERE IRSARSIVREFNO = :A ORDER BY REFNO"),
                 param("A", a.value(QStringLiteral("REFNO"))))) {
            MergeLine l;
            l.STOKREFNO = k.value(QStringLiteral("STOKREFNO")).toInt();
            l.MIKTAR = db::Decimal::fromVariant(k.value(QStringLiteral("MIKTAR")));
            l.BFIYAT = k.value(QStringLiteral("BFIYAT"));
            l.KDVORAN = k.value(QStringLiteral("KDVORAN"));
            l.GS = k.value(QStringLiteral("GS"));
            l.ISKONTO = a.value(QStringLiteral("ISKONTO"));
            l.EN = k.value(QStringLiteral("EN"));
            l.BOY = k.value(QStringLiteral("BOY"));
            l.ADET = k.value(QStringLiteral("ADET"));
            l.GEOMETRI = k.value(QStringLiteral("GEOMETRI"));
            l.YATCAP = k.value(QStringLiteral("YATCAP"));
            l.DIKCAP = k.value(QStringLiteral("DIKCAP"));
            l.ALCEV = k.value(QStringLiteral("ALCEV"));
            lines.append(movementLine(l, kind, a.value(QStringLiteral("DEPOREFNO")).toInt()));
        }
        writer.insertLines(doc, lines, options);
    }
    ClosingRefs::keepTrue(tr_, closed, mergedRefNo, undoClosedText());
    agreement.require(name, true);
    // The archive was the merged waybill's only; with it gone, its rows would name nothing.
    db::Query::run(tr_,
                   QStringLiteral("DELETE FROM IRSARKALEM WHERE IRSARSIVREFNO IN (SELECT REFNO "
                                  "FROM IRSARSIV WHERE NEWIRSREFNO = :R)"),
                   param("R", mergedRefNo));
    db::Query::run(tr_, QStringLiteral("DELETE FROM IRSARSIV WHERE NEWIRSREFNO = :R"),
                   param("R", mergedRefNo));
    scope.commit();
    return restored;
}

} // namespace trade
