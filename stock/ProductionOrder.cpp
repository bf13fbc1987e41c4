/*
 * Stores production orders and keeps their lines in step with the production results that refer to
 * them. A save validates the document before it opens its transaction scope. Inside the scope it
 * confirms that the stored order is still what the caller read, checks the lines against referring
 * results, then writes the header, rewrites the lines and records the new stored state. That state
 * travels with the document: load() puts it in the document, a save leaves it in savedState(), and
 * the next save or remove compares against it. Removal makes the same comparison and then refuses
 * while a result refers to the order.
 */
#include "stock/ProductionOrder.h"

#include "core/AmountOverflow.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/UnfinishedLine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocumentNames.h"
#include "stock/ProductionResult.h"

#include <algorithm>
#include <tuple>

namespace stock {

QString orderInUseMessage()
{
    return QStringLiteral("BU SEVK EMRİNE AİT ÜRETİM SONUÇ FİŞİ VAR, SEVK EMRİ SİLİNEMEZ");
}

// The names are joined into one text, so results "A 12" and "15" appear in the refusal as "A 12,
// 15".
QString orderLinesInUseMessage(const QStringList& results)
{
    return QStringLiteral("BU SEVK EMRİ %1 NOLU ÜRETİM SONUÇ FİŞİNDE KULLANILIYOR, SEVK EMRİNİN "
                          "SATIRLARI DEĞİŞTİRİLEMEZ")
        .arg(results.join(QStringLiteral(", ")));
}

} // namespace stock

namespace {

// The lines as a result reads them: which product, by which recipe, how many. Their order
// does not matter, a result matches its rows by product stock.
bool sameLines(QVector<stock::OrderLine> a, QVector<stock::OrderLine> b)
{
    // Equal quantities split differently do not match: two lines of 5 against one line of 10
    // already differ in size.
    if (a.size() != b.size())
        return false;
    // Sorting by all three compared fields puts equal sets of lines in the same sequence, repeated
    // products included. Lines for products 7 and 3 compare equal to lines for 3 and 7, because
    // both copies become 3, 7. The vectors are taken by value, so the caller's order is untouched.
    const auto before = [](const stock::OrderLine& x, const stock::OrderLine& y) {
        return std::tie(x.STKREFNO, x.URREFNO, x.MIKTAR) <
               std::tie(y.STKREFNO, y.URREFNO, y.MIKTAR);
    };
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    for (int i = 0; i < a.size(); ++i)
        if (a[i].URREFNO != b[i].URREFNO || a[i].STKREFNO != b[i].STKREFNO ||
            a[i].MIKTAR != b[i].MIKTAR)
            return false;
    return true;
}

} // namespace

namespace stock {

ProductionOrderStore::ProductionOrderStore(db::Transaction& tr) : tr_(tr)
{
}

qint64 ProductionOrderStore::nextNumber(const QString& series)
{
    // An empty result means the series has no number to continue from, so numbering starts at 1.
    return core::nextDocumentNumber(tr_, core::NumberedDocument::ProductionOrder, series)
        .value_or(1);
}

// Returns the lowest key when several orders share the series and number, and nullopt when none
// does.
std::optional<int> ProductionOrderStore::findByNumber(const QString& series, double number)
{
    QVariantMap params{{QStringLiteral("NO"), number}};
    // In SQL a comparison with NULL is never true, so orders without a series need IS NULL. This
    // matches save(), which stores an empty series as null. SERI is bound only when the statement
    // contains its placeholder.
    QString where = QStringLiteral("EVRAKSERI IS NULL");
    if (!series.isEmpty()) {
        where = QStringLiteral("EVRAKSERI = :SERI");
        params.insert(QStringLiteral("SERI"), series);
    }
    const QVariant key = db::Query::scalar(
        tr_,
        QStringLiteral("SELECT FIRST 1 REFNO FROM URSEVK WHERE %1 AND EVRAKNO = :NO ORDER BY REFNO")
            .arg(where),
        params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

namespace {

// What a save or delete of an order compares: its header and its lines, keys included.
const core::StoredShape& orderShape()
{
    // Built once and shared by reading and checking, so both compare the same columns. A header
    // column that save() writes must also be listed here, or another clerk's change to it would go
    // unnoticed. The fixed ORDER BY keeps unchanged lines in the same sequence at each reading.
    static const core::StoredShape shape{
        QStringLiteral("URSEVK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT EVRAKSERI, EVRAKNO, TARIH, ACK FROM URSEVK WHERE REFNO = :R"), {}},
         {QStringLiteral("SELECT REFNO, URREFNO, STKREFNO, MIKTAR FROM SEVKKALEM WHERE "
                         "URSEVKREFNO = :R ORDER BY REFNO"),
          {}}}};
    return shape;
}

// "<series> <number> NOLU SEVK EMRİ": how a refusal names the order.
QString orderName(db::Transaction& tr, int refNo)
{
    // A missing row gives an empty map, and the refusal then falls back to the general name. This
    // matters when the order was deleted meanwhile and the refusal still has to name something.
    const QVariantMap h =
        db::Query::rows(tr,
                        QStringLiteral("SELECT EVRAKSERI, EVRAKNO FROM URSEVK WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    if (h.isEmpty())
        return QStringLiteral("SEVK EMRİ");
    return (documentName(h.value(QStringLiteral("EVRAKSERI")).toString(),
                         h.value(QStringLiteral("EVRAKNO"))) +
            QStringLiteral(" NOLU SEVK EMRİ"))
        .trimmed();
}

} // namespace

core::StoredState ProductionOrderStore::storedState(int refNo)
{
    return core::StoredState::read(tr_, orderShape(), refNo, orderName(tr_, refNo));
}

std::optional<ProductionOrderDoc> ProductionOrderStore::load(int refNo)
{
    // Read first: a change committed while the order is read makes its save refuse.
    core::StoredState state = storedState(refNo);
    const auto heads = db::Query::rows(tr_, QStringLiteral("SELECT * FROM URSEVK WHERE REFNO = :R"),
                                       {{QStringLiteral("R"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    ProductionOrderDoc d;
    d.REFNO = refNo;
    d.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    d.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    d.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    d.ACK = h.value(QStringLiteral("ACK")).toString();
    // save() inserts the lines in document order with rising generator keys, so sorting by REFNO
    // gives that order back.
    for (const QVariantMap& l :
         db::Query::rows(tr_,
                         QStringLiteral("SELECT URREFNO, STKREFNO, MIKTAR FROM SEVKKALEM WHERE "
                                        "URSEVKREFNO = :R ORDER BY REFNO"),
                         {{QStringLiteral("R"), refNo}}))
        d.lines.append({l.value(QStringLiteral("URREFNO")).toInt(),
                        l.value(QStringLiteral("STKREFNO")).toInt(),
                        db::Decimal::fromVariant(l.value(QStringLiteral("MIKTAR")))});
    d.loaded = std::move(state);
    return d;
}

void checkOrderLineAmounts(db::Transaction& tr, const QDate& date, const stock::OrderLine& line)
{
    // Tries the line as if it were produced in full: an order of 12 is checked as 12 sent and 12
    // produced. Nothing is stored; the call matters only for the overflow it may throw, which
    // save() turns into a refusal.
    ResultLine result;
    result.STKREFNO = line.STKREFNO;
    result.SEVKMIKTAR = line.MIKTAR;
    result.SONUCMIKTAR = line.MIKTAR;
    ResultHeader header; // a result not stored yet, on the order's date
    header.EVRTARIHI = date;
    checkResultLineAmounts(tr, header, result);
}

int ProductionOrderStore::save(const ProductionOrderDoc& d)
{
    core::requireRight(QStringLiteral("UrSevkFrm"));
    // A quantity typed on a row without its product is refused, never left out unsaid.
    for (int row = 0; row < d.lines.size(); ++row)
        if (d.lines[row].STKREFNO <= 0)
            throw core::RefusalError(core::unfinishedLineRefusal(row, QStringLiteral("ÜRÜN")));
        else if (d.lines[row].MIKTAR.isZero())
            throw core::RefusalError(core::noQuantityLineRefusal(row));
    // Runs before the scope opens and before a key is drawn, so an order whose amounts do not fit
    // is refused without touching the tables.
    if (!core::totalsComputable([&] {
            for (const stock::OrderLine& l : d.lines)
                checkOrderLineAmounts(tr_, d.TARIH, l);
        }))
        throw core::RefusalError(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
    db::TransactionScope scope(tr_);
    // A result posted the order's lines as they were: changing them under it would leave its
    // stock rows describing an order that no longer exists, and its next save would post that.
    if (d.REFNO > 0) {
        // Comes before the search for results, so that the answer about them concerns the order as
        // the caller read it.
        core::requireUnchanged(tr_, orderShape(), d.REFNO, d.loaded, orderName(tr_, d.REFNO));
        const QStringList results = resultsUsing(d.REFNO);
        if (!results.isEmpty()) {
            // Only the lines are compared, so a new date or description passes although results
            // exist. Changing a quantity from 10 to 12 is refused, while swapping two lines is
            // not.
            const auto stored = load(d.REFNO);
            if (stored && !sameLines(stored->lines, d.lines))
                throw core::RefusalError(orderLinesInUseMessage(results), QStringLiteral("DİKKAT"));
        }
    }
    // A stored order keeps its key, which results refer to through SEVKREFNO; only a new one draws
    // a key.
    const int refNo =
        d.REFNO > 0 ? d.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("URSEVK")));
    // Empty texts become null, which findByNumber() relies on for the series. The description is
    // cut to 50 characters here, so the stored text can be shorter than the one in the document.
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("EVRAKSERI"), db::textOrNull(d.EVRAKSERI)},
                             {QStringLiteral("EVRAKNO"), d.EVRAKNO},
                             {QStringLiteral("TARIH"), d.TARIH},
                             {QStringLiteral("ACK"), db::textOrNull(d.ACK.left(50))}};
    if (d.REFNO > 0)
        db::Query::run(
            tr_,
            QStringLiteral("UPDATE URSEVK SET EVRAKSERI = :EVRAKSERI, EVRAKNO = :EVRAKNO, "
                           "TARIH = :TARIH, ACK = :ACK WHERE REFNO = :REFNO"),
            values);
    else
        db::Query::run(tr_,
                       QStringLiteral("INSERT INTO URSEVK (REFNO, EVRAKSERI, EVRAKNO, TARIH, ACK) "
                                      "VALUES (:REFNO, :EVRAKSERI, :EVRAKNO, :TARIH, :ACK)"),
                       values);
    // Follows the header write and precedes the commit, so the number's claim belongs to the same
    // unit of work as the order.
    numbers_.sync(QStringLiteral("URSEVK"), refNo);
    // Lines are replaced as a whole, not matched one by one, so they get new keys on each save.
    // For a new order this deletes nothing.
    db::Query::run(tr_, QStringLiteral("DELETE FROM SEVKKALEM WHERE URSEVKREFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    db::Query insert(tr_);
    insert.prepare(QStringLiteral("INSERT INTO SEVKKALEM (REFNO, URSEVKREFNO, STKREFNO, URREFNO, "
                                  "MIKTAR) VALUES (GEN_ID(SEVKKALEM_REFGEN, 1), :O, :S, :U, :M)"));
    for (const stock::OrderLine& l : d.lines) {
        // A recipe key of 0 is written as null, and load() turns that null back into 0.
        insert.bind({{QStringLiteral("O"), refNo},
                     {QStringLiteral("S"), l.STKREFNO > 0 ? QVariant(l.STKREFNO) : QVariant()},
                     {QStringLiteral("U"), l.URREFNO > 0 ? QVariant(l.URREFNO) : QVariant()},
                     {QStringLiteral("M"), l.MIKTAR.toVariant()}});
        insert.exec();
    }
    // Read back after the lines were rewritten, because their new keys are part of the compared
    // state. The state loaded before this save would no longer match on the next one.
    saved_ = storedState(refNo);
    scope.commit();
    return refNo;
}

bool ProductionOrderStore::usedByResult(int refNo)
{
    return db::Query::scalar(tr_,
                             QStringLiteral("SELECT COUNT(*) FROM URSONUC WHERE SEVKREFNO = :R"),
                             {{QStringLiteral("R"), refNo}})
               .toInt() > 0;
}

QStringList ProductionOrderStore::resultsUsing(int refNo)
{
    return documentNames(tr_,
                         QStringLiteral("SELECT EVRSERI, EVRNO FROM URSONUC WHERE SEVKREFNO = :R "
                                        "ORDER BY REFNO"),
                         {{QStringLiteral("R"), refNo}}, QStringLiteral("EVRSERI"),
                         QStringLiteral("EVRNO"));
}

void ProductionOrderStore::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("UrSevkFrm"));
    db::TransactionScope scope(tr_);
    // Locked first: a result saved meanwhile on the order waits or is seen below.
    core::requireUnchanged(tr_, orderShape(), refNo, loaded, orderName(tr_, refNo));
    // Unlike save(), which lets the header of a used order change, removal is refused as soon as
    // one result refers to the order.
    if (usedByResult(refNo))
        throw core::RefusalError(orderInUseMessage(), QStringLiteral("DİKKAT"));
    db::Query::run(tr_, QStringLiteral("DELETE FROM URSEVK WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    numbers_.sync(QStringLiteral("URSEVK"), refNo);
    scope.commit();
}

} // namespace stock
