/*
 * Costs production results from their recipes and posts them to the stock ledger: products in,
 * materials out. Both the check before a save and the save itself go through costResultLine, which
 * reads the recipe, fills one MaterialUse per material and derives the product's unit price from
 * them. A save replaces the document's stock rows as a whole, so loading has to rebuild the lines
 * from the order and the stored product rows. Saving and deleting compare the stored result with
 * what the caller loaded before they change anything, and each runs in one transaction scope.
 */
#include "stock/ProductionResult.h"

#include "core/AmountOverflow.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocumentNames.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialKind.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"

#include <stdexcept>

namespace {

// An unset key (0 or below) becomes a null QVariant, so the reference column is stored as NULL and
// not as 0.
QVariant keyValue(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

} // namespace

namespace stock {

// Traced for 5 x 1 / 2: the units are 50000 x 10000 = 500000000 over 20000 x 10000 = 200000000, so
// whole is 2 and rest 100000000. Twice the rest equals the denominator and 2 is even, so the
// result stays 2.
db::Decimal wholeHalfEven(const db::Decimal& a, const db::Decimal& b, const db::Decimal& c)
{
    // In units of 10^-4 each factor carries the scale once: a x b / c in whole numbers is
    // (a.units x b.units) / (c.units x Scale), which fits 128 bits for any 64-bit factors.
    __int128 numerator = static_cast<__int128>(a.units()) * b.units();
    __int128 denominator = static_cast<__int128>(c.units()) * db::Decimal::Scale;
    if (denominator == 0)
        throw std::domain_error("division by zero");
    // The sign moves to the numerator, because the floor step and the half test below compare the
    // rest with a positive denominator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 whole = numerator / denominator;
    __int128 rest = numerator % denominator;
    // C++ division truncates toward zero: -2.5 gives whole -2 with a negative rest. The correction
    // makes it -3 with a rest of one half, and the tie test then sees an odd number and steps up
    // to -2.
    if (rest < 0) { // floor, so that the rest lies in [0, denominator)
        rest += denominator;
        --whole;
    }
    if (2 * rest > denominator || (2 * rest == denominator && (whole & 1) != 0))
        ++whole;
    return db::Decimal::fromScaled(decimalmath::narrow(whole), 0);
}

// Multiplying before dividing keeps the one rounding at the end. With 1 ordered, 3 per batch and a
// batch of 3 the result is exactly 1; dividing first would give 0.3333 x 3 = 0.9999.
db::Decimal MaterialUse::UTUKMIK() const
{
    return RURUNMIK.isZero() ? db::Decimal() : db::Decimal::mulDiv(UURUNMIK, RTUKMIK, RURUNMIK);
}

// Pieces stay whole: 10 ordered, 1 piece per batch and a batch of 4 give 2.5, stored as 2.
db::Decimal MaterialUse::UTUKADET() const
{
    return RURUNMIK.isZero() ? db::Decimal() : wholeHalfEven(UURUNMIK, RTUKADET, RURUNMIK);
}

// Works from the already rounded UTUKMIK, so the cost agrees with the quantity that the save
// writes to the material row.
db::Decimal MaterialUse::TOPMALIYET() const
{
    return UTUKMIK() * BMALIYET.value_or(db::Decimal());
}

// The uses are costed for the ordered quantity, while the divisor is the produced one, so a short
// yield raises the price: materials costing 15 give 1.5 each for 10 produced and 2.5 each for 6.
db::Decimal productUnitPrice(const QVector<MaterialUse>& uses, const db::Decimal& produced)
{
    if (produced.isZero())
        return {};
    db::Decimal totalCost;
    for (const MaterialUse& use : uses)
        totalCost += use.TOPMALIYET();
    return totalCost / produced;
}

QString missingRecipeMessage()
{
    return QStringLiteral("ÜRÜNE AİT REÇETEDE BİR SORUN VAR LÜTFEN KONTROL EDİNİZ");
}

stock::ResultLineCosting costResultLine(db::Transaction& tr, const ResultLine& line,
                                        const QDate& date, const LeftOutDocument& leftOut)
{
    // The inner join repeats the recipe header on each material row. A recipe that has a header
    // but no materials therefore returns no rows, and is refused just like a missing one.
    const QList<QVariantMap> recipe = db::Query::rows(
        tr,
        QStringLiteral("SELECT URUN.URETIMMIKTARI, URUN.EN AS UREN, URUN.BOY AS UBOY, "
                       "URUN.ADET AS UADET, HAMMADDE.KALEMTUKMIKTARI, HAMMADDE.KALEMSTKREFNO, "
                       "HAMMADDE.EN, HAMMADDE.BOY, HAMMADDE.ADET FROM HAMMADDE INNER JOIN "
                       "URUN ON URUN.REFNO = HAMMADDE.URUNREFNO WHERE URUN.STOKREFNO = :S "
                       "ORDER BY HAMMADDE.KALEMSIRANO, HAMMADDE.REFNO"),
        {{QStringLiteral("S"), line.STKREFNO}});
    if (recipe.isEmpty())
        // A product without a recipe refuses the whole save; the scope rolls it back.
        throw core::RefusalError(missingRecipeMessage(), QStringLiteral("DİKKAT"));

    stock::ResultLineCosting c;
    const QVariantMap& first = recipe.first();
    const db::Decimal batch =
        db::Decimal::fromVariant(first.value(QStringLiteral("URETIMMIKTARI")));
    const db::Decimal uadet = db::Decimal::fromVariant(first.value(QStringLiteral("UADET")));
    // Without a piece count in the recipe, EN, BOY and ADET stay null, and the save writes them to
    // the product row as NULL.
    if (uadet > 0) {
        c.EN = first.value(QStringLiteral("UREN"));
        c.BOY = first.value(QStringLiteral("UBOY"));
        // The number of batches is rounded to a whole first and only then multiplied: 10 produced
        // with a batch of 4 is 2.5, taken as 2, and 3 pieces per batch give 6. It counts from the
        // produced quantity, unlike the materials below.
        c.ADET =
            (batch.isZero() ? db::Decimal() : uadet * wholeHalfEven(line.SONUCMIKTAR, 1, batch))
                .toVariant();
    }
    for (const QVariantMap& r : recipe) {
        MaterialUse use;
        use.STOKREFNO = r.value(QStringLiteral("KALEMSTKREFNO")).toInt();
        // Consumption follows the ordered quantity, not the produced one, so correcting
        // SONUCMIKTAR leaves the material quantities as they were.
        use.UURUNMIK = line.SEVKMIKTAR;
        use.RURUNMIK = batch;
        use.RTUKMIK = db::Decimal::fromVariant(r.value(QStringLiteral("KALEMTUKMIKTARI")));
        use.EN = r.value(QStringLiteral("EN"));
        use.BOY = r.value(QStringLiteral("BOY"));
        use.RTUKADET = db::Decimal::fromVariant(r.value(QStringLiteral("ADET")));
        if (const auto unit = productionUnitCost(tr, use.STOKREFNO, date, leftOut))
            use.BMALIYET = *unit;
        // What the save stores of the material: its quantity, pieces and cost.
        use.UTUKMIK();
        // The results are dropped on purpose: the calls matter for the overflow error they raise.
        // With nothing produced, productUnitPrice returns before it looks at the uses, so without
        // these calls a value that does not fit would first show up while the save is writing.
        use.UTUKADET();
        use.TOPMALIYET();
        c.uses.append(use);
    }
    c.BFIYAT = productUnitPrice(c.uses, line.SONUCMIKTAR);
    return c;
}

// Only the refusal is swallowed. An overflow error passes through to the caller, where save turns
// it into the totals message.
void checkResultLineAmounts(db::Transaction& tr, const ResultHeader& header, const ResultLine& line)
{
    // The check runs while the old rows of a stored result are still in the ledger, so they have
    // to be left out by key and kind. The save deletes them first and can cost without this
    // argument.
    const LeftOutDocument own{header.REFNO, {DocKind::UretimSonuc}};
    try {
        costResultLine(tr, line, header.EVRTARIHI, own);
    } catch (const core::RefusalError&) {
        // The save refuses the product; nothing here to compute.
    }
}

ProductionResultStore::ProductionResultStore(db::Transaction& tr) : tr_(tr)
{
}

qint64 ProductionResultStore::nextNumber(const QString& series)
{
    return core::nextDocumentNumber(tr_, core::NumberedDocument::ProductionResult, series)
        .value_or(1);
}

// An empty series is searched as NULL, since LIKE would not match a NULL column. If several
// results share the number, the lowest key is returned.
std::optional<int> ProductionResultStore::findByNumber(const QString& series, double number)
{
    QVariantMap params{{QStringLiteral("NO"), number}};
    QString where = QStringLiteral("EVRSERI IS NULL");
    if (!series.isEmpty()) {
        where = QStringLiteral("EVRSERI LIKE :SERI ESCAPE '\\'");
        params.insert(QStringLiteral("SERI"), core::likeLiteral(series));
    }
    const QVariant key = db::Query::scalar(
        tr_,
        QStringLiteral("SELECT FIRST 1 REFNO FROM URSONUC WHERE %1 AND EVRNO = :NO ORDER BY REFNO")
            .arg(where),
        params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// The left join keeps an order line whose stock card is not found; it just gets an empty barcode.
// The produced quantity set here is a starting value that load overwrites.
QVector<ResultLine> ProductionResultStore::orderLines(int orderRefNo)
{
    QVector<ResultLine> lines;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("SELECT K.STKREFNO, K.MIKTAR, S.BARKOD FROM SEVKKALEM K LEFT "
                            "JOIN STOK S ON S.REFNO = K.STKREFNO WHERE K.URSEVKREFNO = "
                            ":R ORDER BY K.REFNO"),
             {{QStringLiteral("R"), orderRefNo}})) {
        ResultLine l;
        l.STKREFNO = r.value(QStringLiteral("STKREFNO")).toInt();
        l.SEVKMIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        l.SONUCMIKTAR = l.SEVKMIKTAR;
        l.BARKOD = r.value(QStringLiteral("BARKOD")).toString();
        lines.append(l);
    }
    return lines;
}

namespace {

// What a save or delete of a result compares: its header and its stock rows, keys included.
const core::StoredShape& resultShape()
{
    // Built once and shared by load, save and remove, so that they all compare the same columns.
    // The ORDER BY matters: without it the database may return the same rows in a different
    // sequence.
    static const core::StoredShape shape{
        QStringLiteral("URSONUC"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT EVRTARIHI, EVRSERI, EVRNO, SEVKREFNO, ACIKLAMA, DEPOREFNO, "
                         "KAYNAKDEPO FROM URSONUC WHERE REFNO = :R"),
          {}},
         {QStringLiteral("SELECT REFNO, TIPI, STOKREFNO, MIKTAR, BFIYAT, EN, BOY, ADET, KABULDEPO, "
                         "VERENDEPO FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI = :K0 "
                         "ORDER BY REFNO"),
          {{QStringLiteral("K0"), stockkind::uretimSonuc()}}}}};
    return shape;
}

// "<series> <number> NOLU SONUÇ FİŞİ": how a refusal names the result.
QString resultName(db::Transaction& tr, int refNo)
{
    // value(0) on an empty list gives an empty map, so a result that is already gone still gets a
    // usable name for its refusal.
    const QVariantMap h =
        db::Query::rows(tr, QStringLiteral("SELECT EVRSERI, EVRNO FROM URSONUC WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    if (h.isEmpty())
        return QStringLiteral("SONUÇ FİŞİ");
    return (documentName(h.value(QStringLiteral("EVRSERI")).toString(),
                         h.value(QStringLiteral("EVRNO"))) +
            QStringLiteral(" NOLU SONUÇ FİŞİ"))
        .trimmed();
}

} // namespace

core::StoredState ProductionResultStore::storedState(int refNo)
{
    return core::StoredState::read(tr_, resultShape(), refNo, resultName(tr_, refNo));
}

std::optional<ProductionResultDoc> ProductionResultStore::load(int refNo)
{
    // Read first: a change committed while the result is read makes its save refuse.
    core::StoredState state = storedState(refNo);
    const auto heads =
        db::Query::rows(tr_, QStringLiteral("SELECT * FROM URSONUC WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    ProductionResultDoc doc;
    ResultHeader& hd = doc.header;
    hd.REFNO = refNo;
    hd.EVRTARIHI = h.value(QStringLiteral("EVRTARIHI")).toDate();
    hd.EVRSERI = h.value(QStringLiteral("EVRSERI")).toString();
    hd.EVRNO = h.value(QStringLiteral("EVRNO"));
    hd.SEVKREFNO = h.value(QStringLiteral("SEVKREFNO")).toInt();
    hd.ACIKLAMA = h.value(QStringLiteral("ACIKLAMA")).toString();
    hd.DEPOREFNO = h.value(QStringLiteral("DEPOREFNO")).toInt();
    hd.KAYNAKDEPO = h.value(QStringLiteral("KAYNAKDEPO")).toInt();
    hd.loaded = std::move(state);

    struct Stored
    {
        // The used flag lets each stored row serve one order line only. If the order lists a stock
        // twice and the stored rows hold 4 and 6, the first line takes 4 and the second 6; without
        // the flag both would show 4.
        int stock;
        db::Decimal qty;
        bool used;
    };
    QVector<Stored> products;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("SELECT STOKREFNO, MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                            "EVRAKTIPI = :K AND TIPI = :G ORDER BY REFNO"),
             {{QStringLiteral("R"), refNo},
              {QStringLiteral("K"), stockkind::uretimSonuc()},
              {QStringLiteral("G"), stockkind::in()}}))
        products.append({r.value(QStringLiteral("STOKREFNO")).toInt(),
                         db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR"))), false});
    // Without an order, or without stored product rows, the document is returned with its header
    // and no lines.
    if (hd.SEVKREFNO > 0 && !products.isEmpty()) {
        // Matched by product stock, not by position: an order line added after the save finds
        // no row and loads 0 produced.
        doc.lines = orderLines(hd.SEVKREFNO);
        for (ResultLine& l : doc.lines) {
            l.SONUCMIKTAR = db::Decimal();
            for (Stored& p : products) {
                if (!p.used && p.stock == l.STKREFNO) {
                    l.SONUCMIKTAR = p.qty;
                    p.used = true;
                    break;
                }
            }
        }
    }
    return doc;
}

int ProductionResultStore::writeHeader(const ResultHeader& h)
{
    // A new result draws its key here, before the insert, because the stock rows written later
    // refer to it.
    const int refNo =
        h.REFNO > 0 ? h.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("URSONUC")));
    // One set of values serves both statements, so a new column must be added here and in both SQL
    // texts. ACIKLAMA is cut to its first 50 characters.
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("EVRTARIHI"), h.EVRTARIHI},
                             {QStringLiteral("EVRSERI"), db::textOrNull(h.EVRSERI)},
                             {QStringLiteral("EVRNO"), h.EVRNO},
                             {QStringLiteral("SEVKREFNO"), keyValue(h.SEVKREFNO)},
                             {QStringLiteral("ACIKLAMA"), db::textOrNull(h.ACIKLAMA.left(50))},
                             {QStringLiteral("DEPOREFNO"), keyValue(h.DEPOREFNO)},
                             {QStringLiteral("KAYNAKDEPO"), keyValue(h.KAYNAKDEPO)}};
    if (h.REFNO > 0)
        db::Query::run(
            tr_,
            QStringLiteral("UPDATE URSONUC SET EVRTARIHI = :EVRTARIHI, EVRSERI = :EVRSERI, "
                           "EVRNO = :EVRNO, SEVKREFNO = :SEVKREFNO, ACIKLAMA = :ACIKLAMA, "
                           "DEPOREFNO = :DEPOREFNO, KAYNAKDEPO = :KAYNAKDEPO WHERE REFNO = "
                           ":REFNO"),
            values);
    else
        db::Query::run(tr_,
                       QStringLiteral("INSERT INTO URSONUC (REFNO, EVRTARIHI, EVRSERI, EVRNO, "
                                      "SEVKREFNO, ACIKLAMA, DEPOREFNO, KAYNAKDEPO) VALUES (:REFNO, "
                                      ":EVRTARIHI, :EVRSERI, :EVRNO, :SEVKREFNO, :ACIKLAMA, "
                                      ":DEPOREFNO, :KAYNAKDEPO)"),
                       values);
    return refNo;
}

int ProductionResultStore::save(const ProductionResultDoc& doc)
{
    core::requireRight(QStringLiteral("UrSonucFrm"));
    const ResultHeader& h = doc.header;
    // Costs every line before the scope opens, so an amount that does not fit is refused with
    // nothing written.
    if (!core::totalsComputable([&] {
            for (const ResultLine& line : doc.lines)
                checkResultLineAmounts(tr_, h, line);
        }))
        throw core::RefusalError(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
    db::TransactionScope scope(tr_);
    if (h.REFNO > 0)
        core::requireUnchanged(tr_, resultShape(), h.REFNO, h.loaded, resultName(tr_, h.REFNO));
    // The stocks it made or used before, and those it makes and uses now (below).
    QVector<int> moved = serial::documentStocks(tr_, h.REFNO, {stock::DocKind::UretimSonuc});
    // Lines with nothing produced are left out: only stocks that really come in go through the
    // tracked product check. The material side is covered by `moved`.
    QVector<int> products;
    for (const ResultLine& line : doc.lines)
        if (line.SONUCMIKTAR > db::Decimal())
            products << line.STKREFNO;
    // What it made before and makes now is watched: goods it made that a transfer carried on
    // before their numbers were typed must stay made.
    const serial::AgreementWatch agreement(tr_, moved + products);
    if (const auto refusal = serial::trackedProductRefusal(tr_, products))
        throw core::RefusalError(*refusal);
    // What its stored materials left unnumbered (a result saved before they took their units).
    const QMap<int, int> unitsShortBefore =
        serial::storedUnitsShort(tr_, serial::Kind::ProductionResult, h.REFNO);
    const int refNo = writeHeader(h);
    // Follows writeHeader because it needs the key and works on the header as now stored; remove
    // calls it after its delete for the same reason.
    numbers_.sync(QStringLiteral("URSONUC"), refNo);

    StockDocument sd;
    sd.EVRAKREFNO = refNo;
    sd.EVRAKTIPI = stockkind::uretimSonuc();
    sd.EVRAKSERI = h.EVRSERI;
    sd.EVRAKNO = h.EVRNO.toDouble();
    sd.EVRAKTARIHI = h.EVRTARIHI;
    StockMovementWriter writer(tr_);
    const StockMovementWriter::Options options = StockMovementWriter::defaultOptions(false);
    // The old rows go before any line is costed, so a repeated save does not count its own earlier
    // postings in the material costs.
    writer.deleteDocument(refNo, stock::DocKind::UretimSonuc);

    db::Query update(tr_);
    // Price and measures are known only after costing, which comes after the product row is
    // inserted, so they are added by this update. It is prepared once and run for each line.
    update.prepare(QStringLiteral("UPDATE STKHAREKET SET BFIYAT = :BFIYAT, EN = :EN, BOY = :BOY, "
                                  "ADET = :ADET WHERE REFNO = :REFNO"));
    for (const ResultLine& line : doc.lines) {
        StockMovementLine product;
        product.TIPI = stockkind::in();
        product.KABULDEPO = h.DEPOREFNO;
        product.STOKREFNO = line.STKREFNO;
        product.MIKTAR = line.SONUCMIKTAR;
        // The key of the new product row is kept, since the update at the end of the loop finds
        // the row by it.
        const int productRow = writer.insertLines(sd, {product}, options).value(0);
        moved << line.STKREFNO;

        // Costed after the earlier lines' materials left: a material an earlier line used up
        // is costed at its average receipt price.
        const stock::ResultLineCosting c = costResultLine(tr_, line, h.EVRTARIHI);
        QVector<StockMovementLine> materials;
        for (const MaterialUse& use : c.uses) {
            StockMovementLine m;
            m.TIPI = stockkind::out();
            m.VERENDEPO = h.KAYNAKDEPO;
            m.STOKREFNO = use.STOKREFNO;
            m.MIKTAR = use.UTUKMIK();
            m.EN = use.EN;
            m.BOY = use.BOY;
            m.ADET = use.UTUKADET().toVariant();
            materials.append(m);
            moved << use.STOKREFNO;
        }
        writer.insertLines(sd, materials, options);

        update.bind({{QStringLiteral("BFIYAT"), c.BFIYAT.toVariant()},
                     {QStringLiteral("EN"), c.EN},
                     {QStringLiteral("BOY"), c.BOY},
                     {QStringLiteral("ADET"), c.ADET},
                     {QStringLiteral("REFNO"), productRow}});
        update.exec();
    }
    // Its quantities count in the serial agreement of the tracked stocks it makes or uses up: it
    // takes its turn with the other clerks' postings of them (serial::AgreementWatch), which
    // read those quantities before and after they write.
    serial::TrackedStocks(tr_).lockAmong(moved);
    // No window types the numbers of the materials it uses: they take the units in stock at the
    // source warehouse, the oldest first.
    serial::issueStoredByQuantity(tr_, serial::Kind::ProductionResult, refNo, h.KAYNAKDEPO,
                                  unitsShortBefore, QStringLiteral("SONUÇ FİŞİNİN"));
    agreement.require([&] { return resultName(tr_, refNo); }, false);
    // Read after the last write and inside the same transaction, so it holds the new row keys and
    // a following save can be compared with it. A save that throws earlier leaves the previous
    // state in place.
    saved_ = storedState(refNo);
    scope.commit();
    return refNo;
}

void ProductionResultStore::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("UrSonucFrm"));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, resultShape(), refNo, loaded, resultName(tr_, refNo));
    // Its turn with the other postings of the tracked stocks it made or used up, as it saved;
    // what it made that a transfer carried on before its numbers were typed stays made.
    const serial::AgreementWatch agreement(
        tr_, serial::documentStocks(tr_, refNo, {stock::DocKind::UretimSonuc}));
    // Taken before the delete: afterwards resultName would find no header and give only the
    // general name.
    const QString name = resultName(tr_, refNo);
    serial::returnStoredToStock(tr_, serial::Kind::ProductionResult, refNo);
    StockMovementWriter(tr_).deleteDocument(refNo, stock::DocKind::UretimSonuc);
    db::Query::run(tr_, QStringLiteral("DELETE FROM URSONUC WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    numbers_.sync(QStringLiteral("URSONUC"), refNo);
    // Tested after the rows are gone but before the commit, so a refusal here still undoes the
    // whole delete.
    agreement.require(name, true);
    scope.commit();
}

} // namespace stock
