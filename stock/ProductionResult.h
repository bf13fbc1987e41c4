#pragma once
// Production results ("Üretim Sonuç Fişi"): what an order produced, posted to the stock
// ledger. Products enter the target warehouse with the produced quantity; the materials of
// their recipes, in proportion to the ordered quantity, leave the source warehouse. Each
// material is costed at its average cost on the working date (its average receipt price once
// an earlier line of the same result used it up) and the product's unit price is the material
// cost over the quantity produced. The result keeps no lines of its own: they are
// its order's lines, and the produced quantities live only in its STKHAREKET rows.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

class Transaction;

struct ResultHeader
{
    int REFNO = 0; // 0 for a new result
    QDate EVRTARIHI;
    QString EVRSERI;
    QVariant EVRNO;
    int SEVKREFNO = 0;
    QString ACIKLAMA;
    int DEPOREFNO = 0;  // target warehouse: products enter
    int KAYNAKDEPO = 0; // source warehouse: materials leave
};

struct ResultLine
{
    QString BARKOD;
    int STKREFNO = 0;
    double SEVKMIKTAR = 0;  // ordered
    double SONUCMIKTAR = 0; // produced
};

struct ProductionResultDoc
{
    ResultHeader header;
    QVector<ResultLine> lines;
};

// One material of one product as the save consumes it (TukKalem).
struct MaterialUse
{
    int STOKREFNO = 0;
    double UURUNMIK = 0;            // ordered quantity of the product
    double RURUNMIK = 0;            // recipe batch quantity
    double RTUKMIK = 0;             // material per batch
    std::optional<double> BMALIYET; // unit cost; none counts as 0
    QVariant EN;
    QVariant BOY;
    double RTUKADET = 0;

    double UTUKMIK() const;    // ordered / batch × per batch (0 without a batch)
    double UTUKADET() const;   // the same for pieces, rounded half to even
    double TOPMALIYET() const; // UTUKMIK × BMALIYET
};

// A product of the result has no recipe: the whole save is refused.
class MissingRecipe : public std::runtime_error
{
public:
    MissingRecipe();
};
QString missingRecipeMessage(); // "ÜRÜNE AİT REÇETEDE BİR SORUN VAR LÜTFEN KONTROL EDİNİZ"

// Rounding of a non-negative or negative value to a whole number, exact halves to even.
double roundHalfEven(double value);

class ProductionResultStore
{
public:
    explicit ProductionResultStore(Transaction& tr);

    // The largest number of the series (matched literally) plus 1; 1 for the first.
    qint64 nextNumber(const QString& series);
    std::optional<int> findByNumber(const QString& series, double number);

    // The lines of an order as a new result starts them: produced = ordered.
    QVector<ResultLine> orderLines(int orderRefNo);
    // A stored result: its order's lines, each with the produced quantity of the stored product
    // row of the same stock (rows taken in key order, each once); 0 for a line with no row.
    std::optional<ProductionResultDoc> load(int refNo);

    // Header, product and material rows in one unit of work; costs at workDate. Throws
    // MissingRecipe or DbError after rolling back. Returns the key.
    int save(const ProductionResultDoc& doc, const QDate& workDate);
    // Deletes the result with its stock rows.
    void remove(int refNo);

private:
    int writeHeader(const ResultHeader& h);

    Transaction& tr_;
};
