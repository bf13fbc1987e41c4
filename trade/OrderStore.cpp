/*
 * Stores orders: the header in SIPARIS, its lines in SIPKALEM, with the closings read from
 * SIPKAPAT. load puts a snapshot of the stored order into the header's loaded field; save and
 * remove need that snapshot back and compare it with the database before they change anything.
 * Both then lock the header row before reading the closings, so that what they check still holds
 * when they write. save replaces all lines of an existing order and returns a header with a new
 * snapshot, which the next save must use.
 */
#include "trade/OrderStore.h"

#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "core/Rounding.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockMovement.h"
#include "trade/ClosingRefs.h"

#include <QMap>

#include <algorithm>

namespace trade {

namespace {

// An invalid date is stored as NULL.
QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Fills everything except loaded, which load sets itself. EVRAKNO stays a variant so that a
// missing number can be told from 0, as saveRefusal requires.
OrderHeader headerOf(const QVariantMap& r)
{
    OrderHeader h;
    h.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    h.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    h.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
    h.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
    h.TARIH = r.value(QStringLiteral("TARIH")).toDate();
    h.ONAY = r.value(QStringLiteral("ONAY")).toInt();
    h.KULID = r.value(QStringLiteral("KULID"));
    h.KUR = db::Rate::fromVariant(r.value(QStringLiteral("KUR")));
    h.TOPE = r.value(QStringLiteral("TOPE")).toString();
    if (h.TOPE.isEmpty())
        h.TOPE = QStringLiteral("P");
    h.KDVDAHIL = r.value(QStringLiteral("KDVDAHIL")).toInt();
    h.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
    h.TIP = r.value(QStringLiteral("TIP")).toInt();
    h.ACK = r.value(QStringLiteral("ACK")).toString();
    return h;
}

// The closing rows of the order, the first of each stock naming its document.
struct StockClosings
{
    // The sum over all closing rows of the stock, not only those of the document named below.
    db::Decimal closed;
    QVariant series, number; // the first closing document's
};

// Rows are read in REFNO order, so the lowest REFNO of each stock supplies the document. Rows for
// one stock with A-1 closing 2 and A-2 closing 3 give a closed quantity of 5 named by A-1. The map
// is sorted by stock, so its first key is the lowest stock number.
QMap<int, StockClosings> closingsOf(db::Transaction& tr, int refNo)
{
    QMap<int, StockClosings> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT STKREFNO, EVRSERI, EVRNO, MIKTAR FROM SIPKAPAT WHERE SIPREFNO "
                            "= :R ORDER BY REFNO"),
             {{QStringLiteral("R"), refNo}})) {
        const int stock = r.value(QStringLiteral("STKREFNO")).toInt();
        // The entry starts at zero and the line below adds the quantity, so the first row is
        // counted once like the others.
        if (!out.contains(stock))
            out[stock] = {{}, r.value(QStringLiteral("EVRSERI")), r.value(QStringLiteral("EVRNO"))};
        out[stock].closed += db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    }
    return out;
}

// The order as stored, locked for this unit of work before its closings are read: a closing
// being written by another clerk fails rather than count on the lines this save replaces.
// Empty when another clerk deleted it.
QVariantMap lockedStored(db::Transaction& tr, int refNo)
{
    // WITH LOCK is Firebird's row lock and lasts until the transaction ends. value(0) on an empty
    // result gives an empty map, which is how the caller sees that the order is gone.
    return db::Query::rows(
               tr, QStringLiteral("SELECT CARIREFNO, TIP FROM SIPARIS WHERE REFNO = :R WITH LOCK"),
               {{QStringLiteral("R"), refNo}})
        .value(0);
}

// A closed order keeps what its closings rest on: its account, its kind and, per closed stock,
// lines holding at least what was closed. Refused naming the closing document.
void keepClosingsTrue(db::Transaction& tr, int refNo, const OrderHeader& h,
                      const QList<trade::OrderLine>& lines)
{
    // The lock has to come before closingsOf; in the other order a closing could be added between
    // the check and the rewrite of the lines.
    const QVariantMap stored = lockedStored(tr, refNo);
    if (stored.isEmpty())
        throw db::DbError(QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"));
    const QMap<int, StockClosings> closings = closingsOf(tr, refNo);
    // An order without closings may change freely.
    if (closings.isEmpty())
        return;
    // Always throws, so the checks below stop at the first rule that is broken.
    const auto refuse = [&](int stock, const QString& ending) {
        // closings is const, so operator[] returns a value and inserts nothing; the reference
        // keeps that value alive to the end of the lambda.
        const StockClosings& c = closings[stock];
        throw core::RefusalError(
            ClosingRefs::closedOrderRefusal(tr, stock, c.series, c.number, c.closed, ending));
    };
    // The account and the kind belong to the whole order, so the refusal names the closed stock
    // with the lowest number.
    if (stored.value(QStringLiteral("CARIREFNO")).toInt() != h.CARIREFNO)
        refuse(closings.firstKey(), QStringLiteral("CARİSİ DEĞİŞTİRİLEMEZ!"));
    if (stored.value(QStringLiteral("TIP")).toInt() != h.TIP)
        refuse(closings.firstKey(), QStringLiteral("TÜRÜ DEĞİŞTİRİLEMEZ!"));
    // The documents that closed it fulfilled it after it was given: the order keeps a date not
    // after theirs.
    const QVariantMap late =
        db::Query::rows(tr,
                        QStringLiteral("SELECT FIRST 1 STKREFNO, EVRSERI, EVRNO, MIKTAR, EVRTARIH "
                                       "FROM SIPKAPAT WHERE SIPREFNO = :R AND EVRTARIH < :D "
                                       "ORDER BY EVRTARIH, REFNO"),
                        {{QStringLiteral("R"), refNo}, {QStringLiteral("D"), h.TARIH}})
            .value(0);
    // The query picks the earliest closing document, and a date that suits it suits the later ones
    // too. An order dated the same day as that document passes; one dated a day later is refused.
    // The quantity in the message is that single row's, not the stock's total.
    if (!late.isEmpty())
        throw core::RefusalError(ClosingRefs::closedOrderRefusal(
            tr, late.value(QStringLiteral("STKREFNO")).toInt(),
            late.value(QStringLiteral("EVRSERI")), late.value(QStringLiteral("EVRNO")),
            db::Decimal::fromVariant(late.value(QStringLiteral("MIKTAR"))),
            QStringLiteral("TARİHİ KAPATAN EVRAĞIN TARİHİNDEN (%1) SONRAYA ALINAMAZ!")
                .arg(late.value(QStringLiteral("EVRTARIH"))
                         .toDate()
                         .toString(QStringLiteral("dd.MM.yyyy")))));
    // Quantities are summed per stock, so a line may be split: with 5 closed, lines of 2 and 3
    // pass while lines of 2 and 2 are refused.
    QMap<int, db::Decimal> ordered;
    for (const trade::OrderLine& l : lines)
        if (l.STOKREFNO > 0)
            ordered[l.STOKREFNO] += l.MIKTAR;
    // A stock no longer on the order reads as zero here, which selects the message about a changed
    // or deleted line instead of the one about a reduced quantity.
    for (auto it = closings.cbegin(); it != closings.cend(); ++it)
        if (ordered.value(it.key()) < it.value().closed)
            refuse(it.key(), ordered.value(it.key()).isZero()
                                 ? QStringLiteral("STOĞU DEĞİŞTİRİLEMEZ, KALEMİ SİLİNEMEZ!")
                                 : QStringLiteral("MİKTARI KAPATILANIN ALTINA İNDİRİLEMEZ!"));
}

// What a save or delete of an order compares: its header and its lines, keys included (a save
// rewrites every line, so another clerk's save shows even when it kept the figures).
const core::StoredShape& storedShape()
{
    // Snapshots and comparisons both use this one shape, so they cover the same columns. A column
    // added to save's statements must be added here as well, or another clerk's change to it would
    // go unnoticed.
    static const core::StoredShape shape{
        QStringLiteral("SIPARIS"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT CARIREFNO, EVRAKSERI, EVRAKNO, TARIH, ONAY, KUR, TOPE, KDVDAHIL, "
                         "SANOKREFNO, TIP, ACK FROM SIPARIS WHERE REFNO = :R"),
          {}},
         {QStringLiteral("SELECT REFNO, STOKREFNO, MIKTAR, BFIYAT, MIKTARHESAP, KDVORAN, EN, BOY, "
                         "ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, GBFIYAT, ORANTEXT, ORAN FROM "
                         "SIPKALEM WHERE SIPREFNO = :R ORDER BY REFNO"),
          {}}}};
    return shape;
}

// "<series>-<number> NOLU SİPARİŞ": how a refusal names the order.
QString orderName(db::Transaction& tr, int refNo)
{
    const QVariantMap h =
        db::Query::rows(tr,
                        QStringLiteral("SELECT EVRAKSERI, EVRAKNO FROM SIPARIS WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    // An order that no longer exists still gets a usable name for the message.
    if (h.isEmpty())
        return QStringLiteral("SİPARİŞ");
    return ClosingRefs::documentText(h.value(QStringLiteral("EVRAKSERI")),
                                     h.value(QStringLiteral("EVRAKNO"))) +
           QStringLiteral(" NOLU SİPARİŞ");
}

core::StoredState storedState(db::Transaction& tr, int refNo)
{
    return core::StoredState::read(tr, storedShape(), refNo, orderName(tr, refNo));
}

} // namespace

// This name is also the right that save and remove require. Every type other than kPurchase counts
// as a sale.
QString orderCommand(int type)
{
    return type == order::kPurchase ? QStringLiteral("TSatSipFrm.Alis")
                                    : QStringLiteral("TSatSipFrm.Satis");
}

// Uses the type held in the database, so remove checks the right for the order's stored kind
// without being told it by the caller.
QString storedOrderCommand(db::Transaction& tr, int refNo)
{
    return orderCommand(
        db::Query::scalar(tr, QStringLiteral("SELECT TIP FROM SIPARIS WHERE REFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toInt());
}

QString orderNoAccountMessage()
{
    return QStringLiteral("CARİ SEÇMEDEN KAYIT YAPAMAZSINIZ");
}

QString orderNoLinesMessage()
{
    return QStringLiteral("SİPARİŞ KALEMLERİ GİRİLMEDEN KAYIT YAPILAMAZ");
}

QString orderNoNumberMessage()
{
    return QStringLiteral("EVRAK NUMARASI GİRİLMEDEN KAYIT YAPILAMAZ");
}

namespace OrderStore {

// Gives nullopt when the order does not exist. The caller must keep the returned loaded field and
// hand it to save or remove.
std::optional<OrderHeader> load(db::Transaction& tr, int refNo)
{
    // Read first: a change committed while the header and lines are read makes the save refuse.
    core::StoredState state = storedState(tr, refNo);
    const auto rows = db::Query::rows(tr, QStringLiteral("SELECT * FROM SIPARIS WHERE REFNO = :R"),
                                      {{QStringLiteral("R"), refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    OrderHeader h = headerOf(rows.first());
    h.loaded = std::move(state);
    return h;
}

// save inserts the lines in list order with rising generator keys, so sorting by REFNO brings back
// the order the clerk entered. invoiceFromOrder relies on it when it spreads the closed
// quantities.
QList<trade::OrderLine> loadLines(db::Transaction& tr, int refNo)
{
    QList<trade::OrderLine> lines;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT * FROM SIPKALEM WHERE SIPREFNO = :R ORDER BY REFNO"),
             {{QStringLiteral("R"), refNo}})) {
        trade::OrderLine l;
        l.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        l.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        l.BFIYAT = db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT")));
        l.MIKTARHESAP = r.value(QStringLiteral("MIKTARHESAP")).toString();
        l.KDVORAN = db::Decimal::fromVariant(r.value(QStringLiteral("KDVORAN")));
        // The measures stay variants, so a NULL read here is written back as NULL and does not
        // become 0.
        l.EN = r.value(QStringLiteral("EN"));
        l.BOY = r.value(QStringLiteral("BOY"));
        l.ADET = r.value(QStringLiteral("ADET"));
        l.GEOMETRI = r.value(QStringLiteral("GEOMETRI"));
        l.YATCAP = r.value(QStringLiteral("YATCAP"));
        l.DIKCAP = r.value(QStringLiteral("DIKCAP"));
        l.ALCEV = r.value(QStringLiteral("ALCEV"));
        l.GBFIYAT = db::Decimal::fromVariant(r.value(QStringLiteral("GBFIYAT")));
        l.ORANTEXT = r.value(QStringLiteral("ORANTEXT")).toString();
        l.ORAN = db::Rate::fromVariant(r.value(QStringLiteral("ORAN")));
        lines.append(l);
    }
    return lines;
}

// When several orders share the type, series and number, the one with the lowest REFNO is
// returned.
std::optional<int> find(db::Transaction& tr, int type, const QString& series, double number)
{
    const QVariant key = db::Query::scalar(
        tr,
        QStringLiteral("SELECT FIRST 1 REFNO FROM SIPARIS WHERE EVRAKSERI = :S AND EVRAKNO = :N "
                       "AND TIP = :T ORDER BY REFNO"),
        {{QStringLiteral("S"), series},
         {QStringLiteral("N"), number},
         {QStringLiteral("T"), type}});
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// Starts at 1 when the numbering has no next number to give.
qint64 nextNumber(db::Transaction& tr, int type, const QString& series)
{
    return core::nextDocumentNumber(tr, core::NumberedDocument::Order, series, type).value_or(1);
}

// Both end dates are included. A customer or sales point of 0 or less means no filter, and the
// left join keeps orders whose account row is absent, with an empty name.
QList<OrderListRow> list(db::Transaction& tr, int type, const QDate& from, const QDate& to,
                         int cariRefNo, int salesPointRefNo)
{
    QString sql = QStringLiteral(
        "SELECT S.REFNO, S.TARIH, C.UNVANI, S.EVRAKSERI, S.EVRAKNO, S.ONAY FROM SIPARIS S "
        "LEFT JOIN CARI C ON C.REFNO = S.CARIREFNO "
        "WHERE S.TIP = :T AND S.TARIH BETWEEN :D1 AND :D2");
    QVariantMap params{
        {QStringLiteral("T"), type}, {QStringLiteral("D1"), from}, {QStringLiteral("D2"), to}};
    // Each optional condition adds its parameter together with its SQL, so no parameter is bound
    // without a placeholder.
    if (cariRefNo > 0) {
        sql += QStringLiteral(" AND S.CARIREFNO = :C");
        params.insert(QStringLiteral("C"), cariRefNo);
    }
    if (salesPointRefNo > 0) {
        sql += QStringLiteral(" AND S.SANOKREFNO = :P");
        params.insert(QStringLiteral("P"), salesPointRefNo);
    }
    sql += QStringLiteral(" ORDER BY S.TARIH, S.EVRAKSERI, S.EVRAKNO");
    QList<OrderListRow> out;
    for (const QVariantMap& r : db::Query::rows(tr, sql, params))
        out.append({r.value(QStringLiteral("REFNO")).toInt(),
                    r.value(QStringLiteral("TARIH")).toDate(),
                    r.value(QStringLiteral("UNVANI")).toString(),
                    r.value(QStringLiteral("EVRAKSERI")).toString(),
                    r.value(QStringLiteral("EVRAKNO")).toDouble(),
                    r.value(QStringLiteral("ONAY")).toInt()});
    return out;
}

// Needs no transaction, so it can be asked before any database work; save asks it again. The
// checks run in a fixed order and the first one that fails gives the message.
std::optional<core::Refusal> saveRefusal(const OrderHeader& header,
                                         const QList<trade::OrderLine>& lines)
{
    const QString dikkat = QStringLiteral("DİKKAT");
    if (header.CARIREFNO <= 0)
        return core::Refusal{orderNoAccountMessage(), dikkat};
    // An empty list counts as having no lines too, since none_of is true for it.
    if (std::none_of(lines.begin(), lines.end(),
                     [](const trade::OrderLine& l) { return l.STOKREFNO > 0; }))
        return core::Refusal{orderNoLinesMessage(), dikkat};
    if (header.EVRAKNO.isNull())
        return core::Refusal{orderNoNumberMessage(), dikkat};
    // Negative quantities are looked for in all lines before the row checks, so they win over an
    // incomplete line further up.
    for (const trade::OrderLine& l : lines)
        if (l.MIKTAR.sign() < 0)
            return core::Refusal{stock::negativeQuantityMessage(), dikkat};
    // A line typed without its stock or left at quantity 0 is refused, never left out of the
    // stored order.
    for (int row = 0; row < lines.size(); ++row)
        if (auto refused = stock::typedLineRefusal(row, lines[row].STOKREFNO, lines[row].MIKTAR,
                                                   lines[row].BFIYAT))
            return refused;
    return std::nullopt;
}

OrderHeader save(db::Transaction& tr, const OrderHeader& header,
                 const QList<trade::OrderLine>& lines)
{
    // The right and the input are checked before the scope opens, so a refusal here has written
    // nothing.
    core::requireRight(orderCommand(header.TIP));
    if (const auto refused = saveRefusal(header, lines))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr);
    // Works on a copy: the caller's header stays as it was, and the new REFNO and snapshot are
    // found only in the returned one.
    OrderHeader h = header;
    // Texts are cut here, the series to 4 characters and ACK to 120, so a longer one is shortened
    // without a message. A sales point of 0 or less is stored as NULL, which headerOf reads back
    // as 0.
    const QVariantMap values{
        {QStringLiteral("REFNO"), h.REFNO},
        {QStringLiteral("CARIREFNO"), h.CARIREFNO},
        {QStringLiteral("EVRAKSERI"), db::textOrNull(h.EVRAKSERI.left(4))},
        {QStringLiteral("EVRAKNO"), h.EVRAKNO},
        {QStringLiteral("TARIH"), date(h.TARIH)},
        {QStringLiteral("ONAY"), h.ONAY},
        {QStringLiteral("KUR"), h.KUR.toVariant()},
        {QStringLiteral("TOPE"), db::textOrNull(h.TOPE)},
        {QStringLiteral("KDVDAHIL"), h.KDVDAHIL},
        {QStringLiteral("SANOKREFNO"), h.SANOKREFNO > 0 ? QVariant(h.SANOKREFNO) : QVariant()},
        {QStringLiteral("TIP"), h.TIP},
        {QStringLiteral("ACK"), db::textOrNull(h.ACK.left(120))},
    };
    // A REFNO of 0 or less marks a new order. The generator gives the key and RETURNING brings it
    // back, because the lines below need it as their SIPREFNO.
    if (h.REFNO <= 0) {
        db::Query q(tr);
        q.prepare(QStringLiteral(
            "INSERT INTO SIPARIS (REFNO, CARIREFNO, EVRAKSERI, EVRAKNO, TARIH, ONAY, KANAL, KUR, "
            "TOPE, KDVDAHIL, SANOKREFNO, TIP, ACK) VALUES (GEN_ID(SIPARIS_REFGEN, 1), :CARIREFNO, "
            ":EVRAKSERI, :EVRAKNO, :TARIH, :ONAY, 0, :KUR, :TOPE, :KDVDAHIL, :SANOKREFNO, :TIP, "
            ":ACK) RETURNING REFNO"));
        q.bind(values);
        q.exec();
        h.REFNO = q.value(0).toInt();
    } else {
        // The comparison with the loaded snapshot comes first, so a clerk working on outdated data
        // is told so before any closing rule is tested.
        core::requireUnchanged(tr, storedShape(), h.REFNO, header.loaded, orderName(tr, h.REFNO));
        // Must run before the UPDATE, since it compares the new account and kind with those still
        // stored.
        keepClosingsTrue(tr, h.REFNO, h, lines);
        db::Query q(tr);
        q.prepare(QStringLiteral(
            "UPDATE SIPARIS SET CARIREFNO = :CARIREFNO, EVRAKSERI = :EVRAKSERI, EVRAKNO = "
            ":EVRAKNO, TARIH = :TARIH, ONAY = :ONAY, KANAL = 0, KUR = :KUR, TOPE = :TOPE, "
            "KDVDAHIL = :KDVDAHIL, SANOKREFNO = :SANOKREFNO, TIP = :TIP, ACK = :ACK "
            "WHERE REFNO = :REFNO"));
        q.bind(values);
        q.exec();
        // An order deleted meanwhile by another clerk is not brought back half-way.
        if (q.rowsAffected() != 1)
            throw db::DbError(
                QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"));
        // Lines are not matched with the stored ones: all are deleted and inserted again under new
        // keys.
        db::Query::run(tr, QStringLiteral("DELETE FROM SIPKALEM WHERE SIPREFNO = :R"),
                       {{QStringLiteral("R"), h.REFNO}});
    }
    // Called after the header row is written, so the order's REFNO and its final series and number
    // are in place.
    core::syncDocumentNumbers(tr, QStringLiteral("SIPARIS"), h.REFNO);
    // Prepared once and bound anew for each line.
    db::Query insert(tr);
    insert.prepare(QStringLiteral(
        "INSERT INTO SIPKALEM (REFNO, SIPREFNO, STOKREFNO, MIKTAR, BFIYAT, MIKTARHESAP, KDVORAN, "
        "EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, GBFIYAT, ORANTEXT, ORAN) VALUES "
        "(GEN_ID(SIPKALEM_REFGEN, 1), :SIP, :STOK, :MIKTAR, :BFIYAT, :MIKTARHESAP, :KDVORAN, "
        ":EN, :BOY, :ADET, :GEOMETRI, :YATCAP, :DIKCAP, :ALCEV, :GBFIYAT, :ORANTEXT, :ORAN)"));
    for (const trade::OrderLine& l : lines) {
        // saveRefusal has already turned down rows it counts as typed but incomplete; what is left
        // without a stock or quantity is passed over here.
        if (l.MIKTAR.isZero() || l.STOKREFNO <= 0)
            continue;
        // MIKTARHESAP is cut to 25 characters and ORANTEXT to 11, and the VAT rate is rounded
        // before it is stored.
        insert.bind({{QStringLiteral("SIP"), h.REFNO},
                     {QStringLiteral("STOK"), l.STOKREFNO},
                     {QStringLiteral("MIKTAR"), l.MIKTAR.toVariant()},
                     {QStringLiteral("BFIYAT"), l.BFIYAT.toVariant()},
                     {QStringLiteral("MIKTARHESAP"), db::textOrNull(l.MIKTARHESAP.left(25))},
                     {QStringLiteral("KDVORAN"), core::RoundedMoney(l.KDVORAN).toVariant()},
                     {QStringLiteral("EN"), l.EN},
                     {QStringLiteral("BOY"), l.BOY},
                     {QStringLiteral("ADET"), l.ADET},
                     {QStringLiteral("GEOMETRI"), l.GEOMETRI},
                     {QStringLiteral("YATCAP"), l.YATCAP},
                     {QStringLiteral("DIKCAP"), l.DIKCAP},
                     {QStringLiteral("ALCEV"), l.ALCEV},
                     {QStringLiteral("GBFIYAT"), l.GBFIYAT.toVariant()},
                     {QStringLiteral("ORANTEXT"), db::textOrNull(l.ORANTEXT.left(11))},
                     {QStringLiteral("ORAN"), l.ORAN.toVariant()}});
        insert.exec();
    }
    // Taken after the line inserts because the snapshot includes their new keys. Read any earlier,
    // it would differ from the stored order and the next save with this header would be refused.
    h.loaded = storedState(tr, h.REFNO);
    scope.commit();
    return h;
}

// Takes the snapshot from load, as save does, and refuses the deletion if the order has changed
// since or has closings.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(storedOrderCommand(tr, refNo));
    db::TransactionScope scope(tr);
    const QVariantMap key{{QStringLiteral("R"), refNo}};
    // A closed order is the other half of its closing documents' record: it goes only after its
    // closing rows were deleted in the closing window.
    core::requireUnchanged(tr, storedShape(), refNo, loaded, orderName(tr, refNo));
    // Called only for its lock, so the result is dropped. It has to stand before closingsOf, as in
    // keepClosingsTrue.
    lockedStored(tr, refNo);
    const QMap<int, StockClosings> closings = closingsOf(tr, refNo);
    if (!closings.isEmpty()) {
        // first() and firstKey() refer to the same entry, the closed stock with the lowest number.
        const StockClosings& c = closings.first();
        throw core::RefusalError(ClosingRefs::closedOrderRefusal(
            tr, closings.firstKey(), c.series, c.number, c.closed,
            QStringLiteral("SİPARİŞ SİLİNEMEZ, ÖNCE SİPARİŞ KAPATMA KAYDINI SİLİNİZ!")));
    }
    // The lines go before the header, so no line is left pointing at a deleted order. If the
    // header's deletion is then refused, the exception skips the commit below.
    db::Query::run(tr, QStringLiteral("DELETE FROM SIPKALEM WHERE SIPREFNO = :R"), key);
    // A closing another clerk's save wrote meanwhile is refused by the engine's key, told as
    // the closing that uses the order.
    core::deleteReferencedRow(tr, QStringLiteral("SIPARIS"), refNo, QStringLiteral("SİPARİŞ"));
    // Runs after the row is gone, where save runs it after the row is written.
    core::syncDocumentNumbers(tr, QStringLiteral("SIPARIS"), refNo);
    scope.commit();
}

} // namespace OrderStore

} // namespace trade
