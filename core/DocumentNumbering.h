#pragma once
// The next number of a new document: the largest number used so far in the same series and
// of the same kind, plus one; and the duplicate check of the sales numbers at save time.
// What the user typed and the kind always reach the database as bound parameters.
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace core {

enum class NumberedDocument {
    CollectionReceipt,     // CARIHAREKET, "Tahsilat Makbuzu"
    PaymentReceipt,        // CARIHAREKET, "Ödeme Makbuzu"
    ChequeBordereau,       // CEKBORDRO, kind = the window's bordereau name
    NoteBordereau,         // SENETBORDRO, kind = the window's bordereau name
    Voucher,               // DEKONT, kind = the voucher kind
    CashToExpense,         // GIDEREVIRMAN
    WarehouseSlip,         // DEPOHRK, kind = "G", "Ç" or "S"
    SalesWaybill,          // IRSFAT.IRNO
    SalesInvoice,          // IRSFAT.FATNO (also the quick sale)
    NonStandardProduction, // DURETIM
    ConsignmentSlip,       // KONSINYE, kind = TIPI
    Order,                 // SIPARIS, kind = TIP (0 sales, 1 purchase)
    ProductionOrder,       // URSEVK
    ProductionResult,      // URSONUC
};

// How one kind of document is numbered.
struct NumberingRule
{
    QString table;
    QString numberColumn;
    QString seriesColumn;
    QString kindCondition;  // fixed SQL; ":KIND" where the caller supplies the kind
    bool likeSeries;        // the typed series is matched with LIKE (its wildcards escaped)
    bool emptySeriesIsNull; // an empty series selects null series, else the empty text
};

// Throws std::invalid_argument for a value outside the kinds above.
const NumberingRule& numberingRule(NumberedDocument document);

// The number proposed for a new document of the series: 1 for the first of a series. (The
// optional is kept for callers that read it so; it always holds a number.)
std::optional<qint64> nextDocumentNumber(db::Transaction& tr, NumberedDocument document,
                                         const QString& series, const QVariant& kind = {});

// The typed series as a LIKE pattern that matches only itself ('\' escapes).
QString likeLiteral(const QString& text);

// Whether a new sales waybill or invoice would reuse a number: a sales invoice collides with a
// "Satış Faturası" or "Faturalaşmış Satış İrsaliyesi" of the same FATSERI and FATNO, a sales
// waybill with a "Satış İrsaliyesi" of the same IRSERI and IRNO.
bool salesNumberTaken(db::Transaction& tr, NumberedDocument document, const QString& series,
                      double number);

// The same check for a posting object that saves many documents: each kind's statement is
// prepared on first use and kept for the object's lifetime.
class SalesNumberCheck
{
public:
    explicit SalesNumberCheck(db::Transaction& tr);
    ~SalesNumberCheck();
    SalesNumberCheck(const SalesNumberCheck&) = delete;
    SalesNumberCheck& operator=(const SalesNumberCheck&) = delete;

    // As salesNumberTaken.
    bool taken(NumberedDocument document, const QString& series, double number);

private:
    db::Transaction& tr_;
    std::unique_ptr<db::Query> invoice_;
    std::unique_ptr<db::Query> waybill_;
};

// The refusal of a duplicate sales number (caption "DİKKAT").
QString duplicateNumberMessage(NumberedDocument document);

} // namespace core
