#pragma once
// Saving and deleting a waybill or invoice: the header row, one STKHAREKET row per line with
// its colour/size, line-discount and line-text rows, the invoice's one ledger row and its
// alternate-currency rate. Each of save, delete and back-to-waybill is one unit of work on the
// company transaction: everything is written and committed retaining, or on any error
// everything is rolled back retaining and the error is thrown on to the caller.
#include "core/CompanySettings.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "finance/LedgerWriter.h"
#include "stock/SerialAgreement.h"
#include "stock/StockMovement.h"
#include "trade/IrsFatStore.h"
#include "trade/TradeKinds.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace db {
class DbError;
class Query;
class Transaction;
} // namespace db

namespace trade {

// What a window hands over to be saved.
struct IrsFatDocument
{
    trade::WindowKind windowKind; // the window's kind; none for a window opened without one
    IrsFatHeader header;          // REFNO 0 for a document not saved yet
    QList<StoredLine> lines; // grid order; lines without a stock or with quantity 0 are skipped
    db::Decimal grandTotal;  // as the grand-total box shows it (two decimals)
    db::Rate alternateRate;  // the document's alternate-currency rate; 0 = none
    // What the window read of the stored document (storedState) when it opened it; empty for a
    // new document, and for a caller that read nothing beforehand (only the lock is taken).
    core::StoredState loaded;
};

// A posting prepares each of its statements on first use and keeps it for its lifetime:
// one posting saving many documents prepares each statement once, and every row it writes
// is one call to the database (keys are drawn inside the inserts).
class IrsFatPosting
{
public:
    // Settings and point of sale of the running session.
    explicit IrsFatPosting(db::Transaction& tr);
    IrsFatPosting(db::Transaction& tr, const core::CompanySettingsRecord& settings,
                  int salesPointRefNo);
    ~IrsFatPosting();
    IrsFatPosting(const IrsFatPosting&) = delete;
    IrsFatPosting& operator=(const IrsFatPosting&) = delete;

    // Whether the window's series and number are the invoice's (FATSERI, FATNO) rather than
    // the waybill's.
    static bool invoiceNumbered(trade::WindowKind windowKind);
    static QString seriesOf(const IrsFatDocument& doc);
    static QVariant numberOf(const IrsFatDocument& doc);

    // The first missing required entry (series, number, account, warehouse, lines).
    static std::optional<core::Refusal> missingEntry(const IrsFatDocument& doc);
    // A document without the date of its kind (an invoice's, a waybill's): its ledger row and
    // stock movements are dated by it. save() refuses it before anything is written.
    static std::optional<core::Refusal> dateRefusal(const IrsFatDocument& doc);
    // The first line holding a quantity or a price without a stock, or its stock at quantity
    // 0, named by its row (its place among the document's lines, 0 up); save() refuses it too.
    static std::optional<core::Refusal> unfinishedLine(const IrsFatDocument& doc);
    // A document whose line amounts or totals cannot be computed (a value too large for them):
    // its save would post a total that is not the lines'. save() refuses it too.
    static std::optional<core::Refusal> totalsRefusal(const IrsFatDocument& doc);
    // Amounts no document may hold: a general discount of 100 % or more (the grand total would
    // be nothing or less), or a grand total below 0.
    static std::optional<core::Refusal> amountRefusal(const IrsFatDocument& doc);
    static QString negativeTotalMessage();
    // A new sales invoice or sales waybill whose number is already kept in its series.
    std::optional<core::Refusal> duplicateNumber(const IrsFatDocument& doc);
    // The refusal of a number the save found held by another document of its kind (also one
    // that raced with another clerk's save); nullopt for any other error.
    static std::optional<core::Refusal> duplicateNumberError(const db::DbError& error,
                                                             trade::WindowKind windowKind);

    // Every refusal of a save, in the order the window tells them: missingEntry, totalsRefusal,
    // amountRefusal, colourSizeMismatch, duplicateNumber, instalmentTotalRefusal. nullopt when
    // the document may be written. save() refuses the same, writing nothing.
    std::optional<core::Refusal> saveRefusal(const IrsFatDocument& doc);

    // Writes the document; returns the header as stored (its key and kind). An invoiced
    // waybill re-saved from the waybill window rewrites its invoice's ledger row as well.
    // Serial numbers follow a changed warehouse in the same unit of work: a purchase's units
    // still in stock at its old warehouse move along, a sale's issued units become units of
    // the warehouse it now sells from. Throws DbError after rolling back; throws the refusal of
    // saveRefusal (core::RefusalError), writing nothing, while it refuses.
    // A stored purchase whose serial-tracked line now brings in fewer units than have been sold
    // of it throws core::RefusalError (serial::cutBelowIssuedRefusal), nothing written. The
    // order closings its lines fulfil follow a new number or kind; a quantity below what they
    // closed or another account throws core::RefusalError naming the order (ClosingRefs).
    // A stored document is saved only over what doc.loaded read: changed or deleted by
    // another clerk since, it is refused (core::changedMeanwhileMessage), nothing written.
    IrsFatHeader save(const IrsFatDocument& doc);
    // The state of the document as the last save() wrote it, read inside its unit of work: the
    // window keeps it for its next save.
    const core::StoredState& savedState() const { return saved_; }
    // What a save or delete compares: the header as a save writes it and the stock lines under
    // every kind the document has had (keys included, so any rewrite of them shows).
    static const core::StoredShape& storedShape();
    // The stored document read now, named as the window of that kind names it ("A-12 NOLU
    // FATURA", "A-12 NOLU İRSALİYE"). A window reads it before it loads the document.
    static core::StoredState storedState(db::Transaction& tr, int refNo,
                                         trade::WindowKind windowKind);
    // That name alone; empty for a document gone or without a number.
    static QString storedName(db::Transaction& tr, int refNo, trade::WindowKind windowKind);
    // The same from the stored header row (its IRSERI, IRNO, FATSERI and FATNO).
    static QString storedName(const QVariantMap& head, trade::WindowKind windowKind);
    // The name of the document as the caller holds it (a save's refusal when the caller read
    // nothing beforehand).
    static QString shownName(const IrsFatDocument& doc);
    // Deletes the document with its lines, its log detail (TOMRUK), the invoice window's ledger
    // row and its serial numbers (purchase serials are deleted, sales serials go back to stock). A
    // purchase one of whose serial-numbered units has left stock is refused (core::RefusalError
    // with serialsLeftNotice()), nothing deleted; so is what instalmentSaleRefusal and
    // invoicedWaybillRefusal refuse, and a document whose lines close an order.
    // Refused like save() when the document is no longer what `loaded` read.
    void remove(int refNo, trade::WindowKind windowKind, const core::StoredState& loaded = {});
    // An invoiced waybill turned back into its waybill: the invoice part of the header and
    // the ledger row go, the lines stay under the waybill kind, and so do the order closings
    // they fulfil. Throws the refusal (core::RefusalError), changing nothing, while
    // backToWaybillRefusal refuses.
    void backToWaybill(int refNo, trade::WindowKind windowKind,
                       const core::StoredState& loaded = {});
    // A sales waybill saved meanwhile under the waybill's series and number keeps it: the
    // invoice cannot become that waybill again. The message names the waybill.
    std::optional<core::Refusal> backToWaybillRefusal(int refNo, trade::WindowKind windowKind);

    // A sales invoice spread by an instalment sale stays while the sale exists: its delete
    // (and its turning back into a waybill) is refused with this.
    std::optional<core::Refusal> instalmentSaleRefusal(int refNo, trade::WindowKind windowKind);
    // A waybill that was invoiced goes with its invoice only: deleted from a waybill window it
    // is refused with "BU İRSALİYE FATURALAŞTIRILMIŞTIR.\r  FATURA SİLİNMEDEN SİLİNEMEZ !".
    std::optional<core::Refusal> invoicedWaybillRefusal(int refNo, trade::WindowKind windowKind);
    static QString instalmentSaleExistsMessage();
    // A stored sales invoice spread by an instalment sale keeps the total and the account the
    // sale spreads: another grand total or account is refused with a message naming the sale
    // (its date and amount), since the plan and down payment would no longer add up to what
    // the account owes. save() refuses it too, writing nothing.
    std::optional<core::Refusal> instalmentTotalRefusal(const IrsFatDocument& doc);
    static QString instalmentTotalMessage(const QDate& saleDate, const db::Decimal& amount);
    // A merge result (its waybills kept in IRSARSIV) is not deleted: remove() refuses it with
    // this (core::RefusalError); the merge is undone first.
    static QString mergedWaybillMessage();
    // The end of the refusal of deleting a document whose lines close an order: the order's
    // closing rows would name a document that is gone (trade::ClosingRefs).
    static QString deletedByOrderText();

    // Serial rows the document has recorded (0 while the company keeps no serial numbers).
    int serialCount(int refNo, trade::WindowKind windowKind);

    // "<series>-<number> Numaralı Fatura".
    static QString ledgerText(const QString& series, const QVariant& number);

private:
    int writeHeader(IrsFatHeader& h);
    void writeLines(const IrsFatDocument& doc, const IrsFatHeader& h, bool storedBefore);
    void writeLedger(stock::DocKind invoiceKind, const db::Decimal& grandTotal,
                     const IrsFatHeader& h, bool storedBefore);
    // The point of sale the stored header carries (0: none).
    int storedSalesPoint(int refNo);
    bool hasSerialTable();
    // The statement kept in the slot, prepared on first use.
    db::Query& statement(std::unique_ptr<db::Query>& slot, const QString& sql);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_};   // the claim statements, prepared once
    core::SalesNumberCheck numberCheck_{tr_}; // the duplicate-number statements, prepared once
    core::CompanySettingsRecord settings_;
    int salesPoint_ = 0;
    std::optional<bool> serialTable_;
    std::unique_ptr<serial::TrackedStocks> trackedStocks_; // the serial watch's, kept
    // The statements that read the document's state after each save, prepared once.
    std::map<QString, std::unique_ptr<db::Query>> stateReads_;
    QList<QVariantMap> keptRows(const QString& sql, const QVariantMap& params);
    core::StoredState saved_;
    stock::StockMovementWriter movements_;
    finance::LedgerWriter ledger_;
    std::unique_ptr<db::Query> headerInsert_;
    std::unique_ptr<db::Query> headerUpdate_;
    std::unique_ptr<db::Query> discount_;
    std::unique_ptr<db::Query> lineText_;
};

} // namespace trade
