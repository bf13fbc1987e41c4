/*
 * Keeps production documents that turn materials into products: a DURETIM header, with STKHAREKET
 * rows of one kind for products entering the target warehouse and of another for materials leaving
 * the source warehouse. A material is tied to its product by the product's stock key, and its cost
 * reaches the product's stored unit price that way. Saving and deleting first compare the stored
 * document with what was loaded, then ask whether sales invoices already draw on it, and only then
 * rewrite or remove rows, all in one transaction scope. The sale functions at the end read those
 * invoices through their source document key, to offer what is left to invoice and to refuse
 * selling more than was made.
 */
#include "stock/NonStandardProduction.h"

#include "core/AmountOverflow.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/UnfinishedLine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocumentNames.h"
#include "stock/ProductionChoices.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialKind.h"
#include "stock/StockCost.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"

#include <QSet>

namespace {

// A key of 0 or less means no warehouse and is stored as NULL; load() reads that NULL back as 0,
// so the value survives the round trip.
QVariant keyValue(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

// The two kinds lie under one document key and are handled as a pair when rows are deleted, costs
// are asked for and serial-tracked stocks are gathered. With one kind left out, a save would add
// its new rows beside the old ones.
QVector<stock::DocKind> documentKinds()
{
    return {stock::DocKind::StandartDisiUretim, stock::DocKind::StandartDisiUretimHm};
}

// What a save or delete of a document compares: its header and its stock rows of both
// kinds, keys included.
const core::StoredShape& documentShape()
{
    // Built once, on first use. The rows are ordered by key so that two reads of an unchanged
    // document list them in the same sequence.
    static const core::StoredShape shape{
        QStringLiteral("DURETIM"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT TARIH, EVRSERI, EVRNO, ACK, KAYNAKDEPO, HEDEFDEPO FROM DURETIM "
                         "WHERE REFNO = :R"),
          {}},
         {QStringLiteral("SELECT REFNO, EVRAKTIPI, TIPI, STOKREFNO, MIKTAR, BFIYAT, EN, BOY, "
                         "ADET, MIKTARHESAP, KABULDEPO, VERENDEPO FROM STKHAREKET WHERE "
                         "EVRAKREFNO = :R AND EVRAKTIPI IN (:P, :M) ORDER BY REFNO"),
          {{QStringLiteral("P"), stockkind::standartDisiUretim()},
           {QStringLiteral("M"), stockkind::standartDisiUretimHm()}}}}};
    return shape;
}

// "<series> <number> NOLU ÜRETİM": how a refusal names the document.
QString documentText(db::Transaction& tr, int refNo)
{
    const QVariantMap h =
        db::Query::rows(tr, QStringLiteral("SELECT EVRSERI, EVRNO FROM DURETIM WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    // value(0) of an empty result is an empty map, so a missing header gives the bare word instead
    // of failing.
    if (h.isEmpty())
        return QStringLiteral("ÜRETİM");
    return (stock::documentName(h.value(QStringLiteral("EVRSERI")).toString(),
                                h.value(QStringLiteral("EVRNO"))) +
            QStringLiteral(" NOLU ÜRETİM"))
        .trimmed();
}

} // namespace

namespace stock {

// Materials are matched by the product's stock key, not by a row position. Two product rows of the
// same stock would therefore each be charged the full sum, which is one reason save() refuses
// duplicates.
db::Decimal DuretimDoc::materialCost(int productStock) const
{
    db::Decimal sum;
    for (const DuretimMaterial& m : materials)
        if (m.URREFNO == productStock)
            sum += m.MALFIYAT;
    return sum;
}

// Materials costing 30 and 20 for a quantity of 4 give 12.5 a unit. A quantity of zero or less
// gives 0, which also keeps the division away from zero.
db::Decimal DuretimDoc::unitCost(const DuretimProduct& product) const
{
    return product.MIKTAR > 0 ? materialCost(product.STKREFNO) / product.MIKTAR : db::Decimal();
}

// Rows without a stock yet are passed over, so two blank rows are not taken for duplicates; save()
// refuses them later as unfinished lines.
bool DuretimDoc::hasDuplicateProduct() const
{
    QSet<int> seen;
    for (const DuretimProduct& p : products) {
        if (p.STKREFNO <= 0)
            continue;
        if (seen.contains(p.STKREFNO))
            return true;
        seen.insert(p.STKREFNO);
    }
    return false;
}

} // namespace stock

namespace duretim {

QString missingNumberMessage()
{
    return QStringLiteral("EVRAK NUMARASI GİRMEDEN KAYIT YAPILAMAZ");
}

QString duplicateProductMessage()
{
    return QStringLiteral("BU ÜRÜN LİSTEDE ZATEN VAR, AYNI ÜRÜN İKİNCİ KEZ GİRİLEMEZ");
}

QString unsavedSaleMessage()
{
    return QStringLiteral("Üretimin Kaydı Yapılmadan Satışı Yapılamaz");
}

QString soldDeleteMessage(const QStringList& invoices)
{
    return QStringLiteral("BU ÜRETİMİN ÜRÜNLERİ %1 NOLU SATIŞ FATURASINDA KULLANILIYOR, ÜRETİM "
                          "SİLİNEMEZ")
        .arg(invoices.join(QStringLiteral(", ")));
}

QString soldBelowMessage(const QString& product, const QStringList& invoices,
                         const db::Decimal& sold)
{
    // The texts go in through one arg() call, which replaces all markers in a single pass: a
    // product name that itself contains "%2" stays as it is. Chained calls would fill it in.
    return QStringLiteral("BU ÜRETİMİN \"%1\" ÜRÜNÜ %2 NOLU SATIŞ FATURASINDA KULLANILIYOR, "
                          "ÜRETİLEN MİKTAR SATILAN MİKTARIN (%3) ALTINA İNDİRİLEMEZ")
        .arg(product, invoices.join(QStringLiteral(", ")), production::numberText(sold));
}

QString soldDepotMessage(const QStringList& invoices)
{
    return QStringLiteral("BU ÜRETİMİN ÜRÜNLERİ %1 NOLU SATIŞ FATURASINDA KULLANILIYOR, HEDEF "
                          "DEPO DEĞİŞTİRİLEMEZ")
        .arg(invoices.join(QStringLiteral(", ")));
}

// The document's own key and kinds are handed over as the document to leave out, so that a stored
// production is not costed from its own movements. When no unit cost is found, MALFIYAT keeps the
// value it had; otherwise 2.5 units at 4 give 10.
void costMaterial(db::Transaction& tr, stock::DuretimMaterial& line, const QDate& date,
                  int documentRefNo)
{
    if (const auto unit = stock::productionUnitCost(
            tr, line.STKREFNO, date, stock::LeftOutDocument{documentRefNo, documentKinds()}))
        line.MALFIYAT = core::refusingOverflow([&] { return line.MIKTAR * *unit; });
}

// load() does not fill MALFIYAT, and save() prices the products from whatever it finds there. A
// loaded document therefore has to be costed before it is saved if its products are to carry their
// materials' cost.
void costMaterials(db::Transaction& tr, stock::DuretimDoc& doc)
{
    for (stock::DuretimMaterial& m : doc.materials)
        costMaterial(tr, m, doc.header.TARIH, doc.header.REFNO);
}

} // namespace duretim

namespace stock {

NonStandardProductionStore::NonStandardProductionStore(db::Transaction& tr) : tr_(tr)
{
}

// Only a proposal: save() stores the number the document carries and does not ask here again.
qint64 NonStandardProductionStore::nextNumber(const QString& series)
{
    return core::nextDocumentNumber(tr_, core::NumberedDocument::NonStandardProduction, series)
        .value_or(1);
}

std::optional<int> NonStandardProductionStore::findByNumber(const QString& series, double number)
{
    // An empty series is stored as NULL, which no "=" comparison matches, so it needs its own
    // condition. Only one of two fixed texts goes into the statement; the series itself travels as
    // a parameter. If several documents share the number, the lowest key is returned.
    QVariantMap params{{QStringLiteral("NO"), number}};
    QString where = QStringLiteral("EVRSERI IS NULL");
    if (!series.isEmpty()) {
        where = QStringLiteral("EVRSERI = :SERI");
        params.insert(QStringLiteral("SERI"), series);
    }
    const QVariant key = db::Query::scalar(
        tr_,
        QStringLiteral("SELECT FIRST 1 REFNO FROM DURETIM WHERE %1 AND EVRNO = :NO ORDER BY REFNO")
            .arg(where),
        params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

core::StoredState NonStandardProductionStore::storedState(int refNo)
{
    return core::StoredState::read(tr_, documentShape(), refNo, documentText(tr_, refNo));
}

std::optional<DuretimDoc> NonStandardProductionStore::load(int refNo)
{
    // Read first: a change committed while the document is read makes its save refuse.
    core::StoredState state = storedState(refNo);
    const auto heads =
        db::Query::rows(tr_, QStringLiteral("SELECT * FROM DURETIM WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}});
    // Without a header there is no document, whatever rows may lie under the key; the state read
    // above is dropped.
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    DuretimDoc doc;
    DuretimHeader& hd = doc.header;
    hd.REFNO = refNo;
    hd.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    hd.EVRSERI = h.value(QStringLiteral("EVRSERI")).toString();
    hd.EVRNO = h.value(QStringLiteral("EVRNO"));
    hd.ACK = h.value(QStringLiteral("ACK")).toString();
    hd.KAYNAKDEPO = h.value(QStringLiteral("KAYNAKDEPO")).toInt();
    hd.HEDEFDEPO = h.value(QStringLiteral("HEDEFDEPO")).toInt();
    // The state travels with the header, so that the save() or remove() that follows can compare
    // against exactly this reading.
    hd.loaded = std::move(state);
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("SELECT TIPI, EVRAKTIPI, STOKREFNO, MIKTAR, EN, BOY, ADET, MIKTARHESAP "
                            "FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI IN (:P, :M) "
                            "ORDER BY REFNO"),
             {{QStringLiteral("R"), refNo},
              {QStringLiteral("P"), stockkind::standartDisiUretim()},
              {QStringLiteral("M"), stockkind::standartDisiUretimHm()}})) {
        const std::optional<stock::DocKind> kind =
            stock::docKindOf(r.value(QStringLiteral("EVRAKTIPI")).toString());
        const QString tipi = r.value(QStringLiteral("TIPI")).toString();
        // Kind and direction must both fit: a product is an incoming row of the first kind, a
        // material an outgoing row of the second. A row with another combination is passed over.
        if (kind == stock::DocKind::StandartDisiUretim && tipi == stockkind::in()) {
            DuretimProduct p;
            p.STKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
            p.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
            p.EN = r.value(QStringLiteral("EN"));
            p.BOY = r.value(QStringLiteral("BOY"));
            p.ADET = r.value(QStringLiteral("ADET"));
            doc.products.append(p);
        } else if (kind == stock::DocKind::StandartDisiUretimHm && tipi == stockkind::out()) {
            DuretimMaterial m;
            // For a material this text column holds the stock key of the product it went into,
            // written by save(): "57" is read back as 57. Text that is not a number gives 0, which
            // belongs to no product.
            m.URREFNO = r.value(QStringLiteral("MIKTARHESAP")).toString().toInt();
            m.STKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
            m.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
            m.EN = r.value(QStringLiteral("EN"));
            m.BOY = r.value(QStringLiteral("BOY"));
            m.ADET = r.value(QStringLiteral("ADET"));
            doc.materials.append(m);
        }
    }
    return doc;
}

// Checks that need only the document come first, before the scope opens. Those that need stored
// rows run inside it, so they see the same unit of work that writes. Each refusal is thrown before
// scope.commit() is reached. Returns the document's key, new or old.
int NonStandardProductionStore::save(const DuretimDoc& doc)
{
    core::requireRight(QStringLiteral("StdDisUrFrm"));
    const DuretimHeader& h = doc.header;
    if (h.EVRNO.isNull() || h.EVRNO.toString().trimmed().isEmpty())
        throw core::RefusalError(duretim::missingNumberMessage(), QStringLiteral("DİKKAT"));
    if (doc.hasDuplicateProduct())
        throw core::RefusalError(duretim::duplicateProductMessage(), QStringLiteral("DİKKAT"));
    // A line holding what was typed without its stock is refused naming its row: a product by
    // its row among the products, a material by its row among its product's materials.
    // A line of quantity 0 is refused the same way: it would store a movement of nothing.
    for (int row = 0; row < doc.products.size(); ++row)
        if (doc.products[row].STKREFNO <= 0)
            throw core::RefusalError(core::unfinishedLineRefusal(row, QStringLiteral("ÜRÜN")));
        else if (doc.products[row].MIKTAR.isZero())
            throw core::RefusalError(core::noQuantityLineRefusal(row));
    for (const DuretimProduct& p : doc.products) {
        // The row restarts for each product, because the clerk sees materials under their product.
        // With materials belonging to products 5, 7 and 5, the third one is row 1 of product 5,
        // not row 2 of the document.
        int row = 0;
        for (const DuretimMaterial& m : doc.materials) {
            if (m.URREFNO != p.STKREFNO)
                continue;
            if (m.STKREFNO <= 0)
                throw core::RefusalError(
                    core::unfinishedLineRefusal(row, QStringLiteral("HAMMADDE")));
            if (m.MIKTAR.isZero())
                throw core::RefusalError(core::noQuantityLineRefusal(row));
            ++row;
        }
    }
    // A trial run: the unit costs are worked out and thrown away, just to learn whether they fit
    // an amount while nothing has been written yet.
    if (!core::totalsComputable([&doc] {
            for (const DuretimProduct& p : doc.products)
                doc.unitCost(p);
        }))
        throw core::RefusalError(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));

    db::TransactionScope scope(tr_);
    // A new document has no stored state to compare and no invoices that could name it, so both
    // questions are for existing ones.
    if (h.REFNO > 0) {
        core::requireUnchanged(tr_, documentShape(), h.REFNO, h.loaded, documentText(tr_, h.REFNO));
        if (const auto refusal = soldRefusal(h.REFNO, &doc))
            throw core::RefusalError(*refusal);
    }
    // What its stored materials left unnumbered (a document saved before they took their units).
    const QMap<int, int> unitsShortBefore =
        serial::storedUnitsShort(tr_, serial::Kind::NonStandardProduction, h.REFNO);
    // An existing document keeps its key, since invoices point to it through KAYNAKEVRREFNO.
    const int refNo =
        h.REFNO > 0 ? h.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("DURETIM")));
    // One set of values serves both the UPDATE and the INSERT below, so a new column has to be
    // added to both statements. A note longer than 50 characters is cut, not refused.
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("TARIH"), h.TARIH},
                             {QStringLiteral("EVRSERI"), db::textOrNull(h.EVRSERI)},
                             {QStringLiteral("EVRNO"), h.EVRNO},
                             {QStringLiteral("ACK"), db::textOrNull(h.ACK.left(50))},
                             {QStringLiteral("KAYNAKDEPO"), keyValue(h.KAYNAKDEPO)},
                             {QStringLiteral("HEDEFDEPO"), keyValue(h.HEDEFDEPO)}};
    if (h.REFNO > 0)
        db::Query::run(
            tr_,
            QStringLiteral("UPDATE DURETIM SET TARIH = :TARIH, EVRSERI = :EVRSERI, EVRNO = "
                           ":EVRNO, ACK = :ACK, KAYNAKDEPO = :KAYNAKDEPO, HEDEFDEPO = "
                           ":HEDEFDEPO WHERE REFNO = :REFNO"),
            values);
    else
        db::Query::run(tr_,
                       QStringLiteral("INSERT INTO DURETIM (REFNO, TARIH, EVRSERI, EVRNO, ACK, "
                                      "KAYNAKDEPO, HEDEFDEPO) VALUES (:REFNO, :TARIH, :EVRSERI, "
                                      ":EVRNO, :ACK, :KAYNAKDEPO, :HEDEFDEPO)"),
                       values);

    // Its quantities count in the serial agreement of the tracked stocks it made or used up, and
    // makes and uses up now: it takes its turn with the other clerks' postings of them
    // (serial::AgreementWatch), which read those quantities before and after they write.
    QVector<int> moved = serial::documentStocks(tr_, h.REFNO, documentKinds());
    // The new stocks join the ones the stored rows name, because a stock dropped from the document
    // changes too: replacing product 5 by product 8 puts both under watch. For a new document only
    // the new ones count.
    for (const DuretimProduct& p : doc.products)
        moved << p.STKREFNO;
    for (const DuretimMaterial& m : doc.materials)
        moved << m.STKREFNO;
    // Has to exist before the first stock row is touched, as its counterpart, agreement.require(),
    // is called after the last one is written.
    const serial::AgreementWatch agreement(tr_, moved);
    // Zero quantities were refused above, so this test leaves out negative ones: only products
    // really made are asked about.
    QVector<int> made;
    for (const DuretimProduct& p : doc.products)
        if (p.MIKTAR > db::Decimal())
            made << p.STKREFNO;
    if (const auto refusal = serial::trackedProductRefusal(tr_, made))
        throw core::RefusalError(*refusal);

    StockMovementWriter writer(tr_);
    // Found by the document key and its kinds: an empty series is stored as NULL, so a
    // series-and-number lookup would miss the old rows and every save would add a copy.
    numbers_.sync(QStringLiteral("DURETIM"), refNo);
    // Both kinds are deleted at once and then written anew. What depends on the old rows, the
    // stocks they name and the units they left short, has to be read before this point.
    writer.deleteDocument(refNo, documentKinds());
    const StockMovementWriter::Options options = StockMovementWriter::defaultOptions(false);
    // One head serves both groups of lines; only EVRAKTIPI changes between the two insertLines()
    // calls, and it must be set before each.
    StockDocument sd;
    sd.EVRAKREFNO = refNo;
    sd.EVRAKSERI = h.EVRSERI;
    sd.EVRAKNO = h.EVRNO.toDouble();
    sd.EVRAKTARIHI = h.TARIH;

    QVector<StockMovementLine> products;
    for (const DuretimProduct& p : doc.products) {
        StockMovementLine l;
        l.TIPI = stockkind::in();
        l.KABULDEPO = h.HEDEFDEPO;
        l.STOKREFNO = p.STKREFNO;
        l.MIKTAR = p.MIKTAR;
        // The materials' cost enters stock here, spread over the quantity made.
        l.BFIYAT = doc.unitCost(p);
        l.EN = p.EN;
        l.BOY = p.BOY;
        l.ADET = p.ADET;
        products.append(l);
    }
    sd.EVRAKTIPI = stockkind::standartDisiUretim();
    writer.insertLines(sd, products, options);

    QVector<StockMovementLine> materials;
    // No BFIYAT is set on a material: its cost is carried by the product's price alone.
    for (const DuretimMaterial& m : doc.materials) {
        StockMovementLine l;
        l.TIPI = stockkind::out();
        l.VERENDEPO = h.KAYNAKDEPO;
        l.STOKREFNO = m.STKREFNO;
        l.MIKTAR = m.MIKTAR;
        l.EN = m.EN;
        l.BOY = m.BOY;
        l.ADET = m.ADET;
        // The link back to the product, which load() turns into URREFNO again. Without it the
        // material would return belonging to no product, and the product's cost would lose it.
        l.MIKTARHESAP = QString::number(m.URREFNO);
        materials.append(l);
    }
    sd.EVRAKTIPI = stockkind::standartDisiUretimHm();
    writer.insertLines(sd, materials, options);
    // No window types the numbers of the materials it uses: they take the units in stock at the
    // source warehouse, the oldest first.
    serial::issueStoredByQuantity(tr_, serial::Kind::NonStandardProduction, refNo, h.KAYNAKDEPO,
                                  unitsShortBefore, QStringLiteral("ÜRETİMİN"));
    // The name is passed as a function because the header is still there to be read whenever it is
    // wanted; remove() has to pass a finished text.
    agreement.require([&] { return documentText(tr_, refNo); }, false);
    // Read before the commit, so it holds what this save wrote and not a change another clerk
    // makes right after. It reaches saved_ only once the commit has succeeded; a failed save
    // leaves the previous state there.
    core::StoredState written = storedState(refNo);
    scope.commit();
    saved_ = std::move(written);
    return refNo;
}

// Runs the same guards as save(), in the same order, then undoes the document from the outside in:
// serial units, stock rows, header, number.
void NonStandardProductionStore::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("StdDisUrFrm"));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, documentShape(), refNo, loaded, documentText(tr_, refNo));
    // The invoices would name a source that is gone and sell what was never made.
    if (const auto refusal = soldRefusal(refNo, nullptr))
        throw core::RefusalError(*refusal);
    // Its turn with the other postings of the tracked stocks it made or used up, as it saved.
    const serial::AgreementWatch agreement(tr_,
                                           serial::documentStocks(tr_, refNo, documentKinds()));
    // Taken while the header still exists: after the DELETE below, documentText() would find
    // nothing and answer with the bare word.
    const QString name = documentText(tr_, refNo);
    serial::returnStoredToStock(tr_, serial::Kind::NonStandardProduction, refNo);
    StockMovementWriter(tr_).deleteDocument(refNo, documentKinds());
    db::Query::run(tr_, QStringLiteral("DELETE FROM DURETIM WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    // Gets only the table and the key, so it runs after the header has reached its final state,
    // here its absence.
    numbers_.sync(QStringLiteral("DURETIM"), refNo);
    agreement.require(name, true);
    scope.commit();
}

// A null doc means deletion, which any sale prevents. With a doc, a sold product may neither
// change its target warehouse nor fall below what was sold. The loop follows the stored products,
// not those of the doc, so a product the clerk removed is checked as well; products without sales
// may change freely.
std::optional<core::Refusal> NonStandardProductionStore::soldRefusal(int refNo,
                                                                     const DuretimDoc* doc)
{
    // An invoice can sell the same product on several lines; it is named once, in the order of the
    // sales.
    const auto invoiceNames = [](const QList<ProductionSaleLine>& lines) {
        QStringList names;
        for (const ProductionSaleLine& l : lines) {
            const QString name = documentName(l.EVRAKSERI, l.EVRAKNO);
            if (!names.contains(name))
                names << name;
        }
        return names;
    };
    const QString caption = QStringLiteral("DİKKAT");
    for (const ProductionSaleProduct& made : productionsale::products(tr_, refNo)) {
        const QList<ProductionSaleLine> sales = productionsale::sales(tr_, refNo, made.STOKREFNO);
        if (sales.isEmpty())
            continue;
        const QStringList invoices = invoiceNames(sales);
        if (!doc)
            return core::Refusal{duretim::soldDeleteMessage(invoices), caption};
        // The warehouse is read from the table because the doc already holds the new choice. NULL
        // reads as 0, the header's own value for none.
        const QVariant target =
            db::Query::scalar(tr_, QStringLiteral("SELECT HEDEFDEPO FROM DURETIM WHERE REFNO = :R"),
                              {{QStringLiteral("R"), refNo}});
        if (target.toInt() != doc->header.HEDEFDEPO)
            return core::Refusal{duretim::soldDepotMessage(invoices), caption};
        // Starts from zero, so a product missing from the doc counts as 0 made. With 6 sold,
        // lowering 10 to 6 passes and lowering it to 5 is refused.
        db::Decimal makes;
        for (const DuretimProduct& p : doc->products)
            if (p.STKREFNO == made.STOKREFNO)
                makes += p.MIKTAR;
        if (makes < made.sold)
            return core::Refusal{duretim::soldBelowMessage(made.STOKADI, invoices, made.sold),
                                 caption};
    }
    return std::nullopt;
}

} // namespace stock

namespace productionsale {

// One entry for each stored product row, with the quantity made and, from a further query per
// product, the total sold over its invoices. The stock is joined loosely, so a product whose stock
// record is gone still appears, with an empty name.
QList<stock::ProductionSaleProduct> products(db::Transaction& tr, int docRefNo)
{
    QList<stock::ProductionSaleProduct> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT H.STOKREFNO, S.STOKADI, H.MIKTAR FROM STKHAREKET H LEFT JOIN "
                            "STOK S ON S.REFNO = H.STOKREFNO WHERE H.EVRAKREFNO = :R AND "
                            "H.EVRAKTIPI = :K AND H.TIPI = :G ORDER BY H.REFNO"),
             {{QStringLiteral("R"), docRefNo},
              {QStringLiteral("K"), stockkind::standartDisiUretim()},
              {QStringLiteral("G"), stockkind::in()}})) {
        stock::ProductionSaleProduct p;
        p.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        p.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        p.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        for (const stock::ProductionSaleLine& s : sales(tr, docRefNo, p.STOKREFNO))
            p.sold += s.MIKTAR;
        out.append(p);
    }
    return out;
}

// A sale belongs to the production when its invoice header names the document in KAYNAKEVRREFNO.
// Only rows of the sales invoice kind count. The customer is joined loosely, so an invoice without
// a customer record is still counted as sold.
QList<stock::ProductionSaleLine> sales(db::Transaction& tr, int docRefNo, int stockRefNo)
{
    QList<stock::ProductionSaleLine> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT F.REFNO, C.UNVANI, H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO, "
                            "H.MIKTAR FROM STKHAREKET H JOIN IRSFAT F ON F.REFNO = H.EVRAKREFNO "
                            "LEFT JOIN CARI C ON C.REFNO = F.CARIREFNO WHERE H.EVRAKTIPI = :K "
                            "AND H.STOKREFNO = :S AND F.KAYNAKEVRREFNO = :D ORDER BY "
                            "H.EVRAKTARIHI, H.REFNO"),
             {{QStringLiteral("K"), stockkind::satisFaturasi()},
              {QStringLiteral("S"), stockRefNo},
              {QStringLiteral("D"), docRefNo}})) {
        stock::ProductionSaleLine l;
        l.IRSFATREFNO = r.value(QStringLiteral("REFNO")).toInt();
        l.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        l.EVRAKTARIHI = r.value(QStringLiteral("EVRAKTARIHI")).toDate();
        l.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        l.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
        l.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        out.append(l);
    }
    return out;
}

// Each product is offered with what is still uninvoiced. One with nothing left goes by name into
// skipped, for skippedMessage(); a caller that does not want the names passes null.
QVector<InvoiceLine> invoiceLines(const QList<stock::ProductionSaleProduct>& marked,
                                  QStringList* skipped)
{
    QVector<InvoiceLine> lines;
    for (const stock::ProductionSaleProduct& p : marked) {
        if (p.remainder() > 0)
            lines.append({p.STOKREFNO, p.remainder()});
        else if (skipped)
            skipped->append(p.STOKADI);
    }
    return lines;
}

QString oversoldMessage(const QString& invoice, const QString& production, const QString& product,
                        const db::Decimal& made, const db::Decimal& sold)
{
    return QStringLiteral("%1 KAYDEDİLEMEZ: %2 NOLU STANDART DIŞI ÜRETİMDE \"%3\" ÜRÜNÜNDEN "
                          "ÜRETİLEN MİKTAR (%4) SATILAN MİKTARIN (%5) ALTINDA KALIRDI")
        .arg(invoice, production, product, production::numberText(made),
             production::numberText(sold));
}

// The invoice side of the rule that soldRefusal() keeps for the production. It compares stored
// rows, so an invoice being saved counts only once its lines are written in the same transaction.
// With 10 made and 7 sold, another 3 passes and another 4 is refused. The first product found
// oversold is the one named.
std::optional<core::Refusal> oversoldRefusal(db::Transaction& tr, int docRefNo,
                                             const QString& invoice)
{
    // An invoice with no source document has no production to exceed.
    if (docRefNo <= 0)
        return std::nullopt;
    for (const stock::ProductionSaleProduct& p : products(tr, docRefNo)) {
        if (p.sold <= p.MIKTAR)
            continue;
        const QVariantMap h =
            db::Query::rows(tr,
                            QStringLiteral("SELECT EVRSERI, EVRNO FROM DURETIM WHERE REFNO = :R"),
                            {{QStringLiteral("R"), docRefNo}})
                .value(0);
        return core::Refusal{
            oversoldMessage(invoice,
                            stock::documentName(h.value(QStringLiteral("EVRSERI")).toString(),
                                                h.value(QStringLiteral("EVRNO"))),
                            p.STOKADI, p.MIKTAR, p.sold),
            QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

QString skippedMessage(const QStringList& names)
{
    return QStringLiteral("ÜRETİLEN MİKTARIN TAMAMI FATURALANMIŞ OLAN ÜRÜNLER FATURAYA "
                          "AKTARILMADI :\n") +
           names.join(QLatin1Char('\n'));
}

} // namespace productionsale
