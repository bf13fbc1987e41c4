#pragma once
// Non-standard production ("Standart Dışı Üretim"): a production without a recipe. The clerk
// types the products made and, for each product, the materials used. Saving posts the
// products into the target warehouse and the materials out of the source warehouse; each
// material is costed at its average cost on the document date and each product is priced at
// the cost of its materials. The document's lines are its STKHAREKET rows (DURETIM is the
// header only); materials are tied to their product by the product's stock key, which is why a
// document holds at most one product line per stock.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace stock {

struct DuretimHeader
{
    int REFNO = 0; // 0 for a new document
    QDate TARIH;
    QString EVRSERI;
    QVariant EVRNO; // null while not numbered
    QString ACK;
    int KAYNAKDEPO = 0; // materials leave it
    int HEDEFDEPO = 0;  // products enter it
    // What was read of the stored document (header and stock rows) when it was loaded or last
    // saved: its save and delete write only over that (empty for a new document).
    core::StoredState loaded;
};

struct DuretimProduct
{
    int STKREFNO = 0;
    db::Decimal MIKTAR;
    QVariant EN;
    QVariant BOY;
    QVariant ADET;
};

struct DuretimMaterial
{
    int URREFNO = 0; // the stock key of the product it belongs to
    int STKREFNO = 0;
    db::Decimal MIKTAR;
    db::Decimal MALFIYAT; // cost of the line
    QVariant EN;
    QVariant BOY;
    QVariant ADET;
};

struct DuretimDoc
{
    DuretimHeader header;
    QVector<DuretimProduct> products;
    QVector<DuretimMaterial> materials;

    // Total cost of the materials of a product stock.
    db::Decimal materialCost(int productStock) const;
    // The unit cost of a product line: its materials' cost over its quantity, to four decimals;
    // 0 for a line without a quantity above 0, which takes no cost.
    db::Decimal unitCost(const DuretimProduct& product) const;
    // Whether a second product line has the stock of an earlier one.
    bool hasDuplicateProduct() const;
};

} // namespace stock

namespace duretim {

QString missingNumberMessage();    // "EVRAK NUMARASI GİRMEDEN KAYIT YAPILAMAZ"
QString duplicateProductMessage(); // a second product line of one stock
QString unsavedSaleMessage();      // "Üretimin Kaydı Yapılmadan Satışı Yapılamaz"
// The refusals of a production its sales invoices (named) sold from: deleting it, making less
// of a product than was sold, moving its products to another warehouse.
QString soldDeleteMessage(const QStringList& invoices);
QString soldBelowMessage(const QString& product, const QStringList& invoices,
                         const db::Decimal& sold);
QString soldDepotMessage(const QStringList& invoices);

// Costs a material line at its stock's production unit cost on the date (productionUnitCost,
// the rule of the production result): MIKTAR × unit cost (the unit cost at four decimals, the
// product rounded once to four); a stock without any receipt keeps the line's cost. A stored
// document (documentRefNo above 0) is costed without its own rows, as when it was first
// saved: its own issues would otherwise use up the very material they are costing.
void costMaterial(db::Transaction& tr, stock::DuretimMaterial& line, const QDate& date,
                  int documentRefNo = 0);
// Every material line of a document, costed as costMaterial does.
void costMaterials(db::Transaction& tr, stock::DuretimDoc& doc);

} // namespace duretim

namespace stock {

class NonStandardProductionStore
{
public:
    explicit NonStandardProductionStore(db::Transaction& tr);

    // The largest number of the series plus 1 (no series: of the documents without one).
    qint64 nextNumber(const QString& series);
    std::optional<int> findByNumber(const QString& series, double number);
    // The header with the stored product and material rows (by document key and kinds).
    std::optional<DuretimDoc> load(int refNo);
    // Header and rows in one unit of work; old rows found by key and kinds. Throws
    // core::RefusalError (nothing written) or DbError (rolled back). Returns the key. What
    // sales invoices sold from a stored document (soldRefusal) stays made: a save that makes
    // less of a sold product, or moves the products to another warehouse, is refused; so is a
    // product or material line without its stock, named by its row (core/UnfinishedLine). A
    // stored document is saved only over what header.loaded read (core::requireUnchanged:
    // another clerk's change or delete since refuses it); savedState() then holds what the
    // save wrote.
    int save(const DuretimDoc& doc);
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the document with its stock rows; refused (core::RefusalError, nothing deleted)
    // while a sales invoice sold from it, or when it no longer reads as `loaded` did.
    void remove(int refNo, const core::StoredState& loaded = {});
    // Why the stored document may not become `doc` (nullptr: may not be deleted) now that
    // sales invoices sold from it; nullopt when it may.
    std::optional<core::Refusal> soldRefusal(int refNo, const DuretimDoc* doc);

private:
    core::StoredState storedState(int refNo);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
    core::StoredState saved_;
};

// "Üretim Satış Listesi": the products of a document and what was invoiced of them.
struct ProductionSaleProduct
{
    int STOKREFNO = 0;
    QString STOKADI;
    db::Decimal MIKTAR; // made
    db::Decimal sold;   // invoiced from this document ("Toplam Satış Miktarı")
    db::Decimal remainder() const { return MIKTAR - sold; }
};

struct ProductionSaleLine
{
    int IRSFATREFNO = 0;
    QString UNVANI;
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    QVariant EVRAKNO;
    db::Decimal MIKTAR;
};

} // namespace stock

namespace productionsale {

QList<stock::ProductionSaleProduct> products(db::Transaction& tr, int docRefNo);
// The sales-invoice lines of the stock that came from the document.
QList<stock::ProductionSaleLine> sales(db::Transaction& tr, int docRefNo, int stockRefNo);

// The lines of a new sales invoice for the marked products: each product's remainder; a
// product whose remainder is not above 0 is left out and named in skipped.
struct InvoiceLine
{
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
};
QVector<InvoiceLine> invoiceLines(const QList<stock::ProductionSaleProduct>& marked,
                                  QStringList* skipped);
// The notice that names the skipped products.
QString skippedMessage(const QStringList& names);

// A sales invoice (named) saved from the document: refused when the invoices sold from it now
// sell more of a product than it made. nullopt when they do not, or for no document (0).
std::optional<core::Refusal> oversoldRefusal(db::Transaction& tr, int docRefNo,
                                             const QString& invoice);
QString oversoldMessage(const QString& invoice, const QString& production, const QString& product,
                        const db::Decimal& made, const db::Decimal& sold);

} // namespace productionsale
