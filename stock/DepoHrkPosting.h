#pragma once
// Reading, numbering, saving and deleting warehouse documents (DEPOHRK with its STKHAREKET
// lines). Save and delete are each one unit of work on the given transaction: everything is
// written and committed retaining, or on any error everything is rolled back retaining and
// the DbError is thrown on to the caller. Lines go only through StockMovementWriter.
#include "core/DocumentNumberClaims.h"
#include "stock/DepoHrkDocument.h"

#include <optional>

namespace db {
class Transaction;
}

namespace stock {

// Every kind it takes is a warehouse slip's (depohrk::kSlipKinds); any other throws
// std::invalid_argument before anything is read or written.
class DepoHrkPosting
{
public:
    // colourSizeDetail: the company keeps colour or size detail (RENKVAR or BEDENVAR).
    DepoHrkPosting(db::Transaction& tr, bool colourSizeDetail);

    // The number proposed for a new document of the series and kind (1 for the first).
    qint64 nextNumber(stock::DocKind kind, const QString& series);
    // The key of the document of this series, number and kind, if there is one.
    std::optional<int> findByNumber(stock::DocKind kind, const QString& series, double number);

    // The stored document: header, lines in row order with their colour/size splits (the
    // issuing side of a transfer left out). nullopt when there is no such header.
    std::optional<DepoHrkDocument> load(int refNo);

    // Writes the header (a new key for a new one) and rewrites its lines; returns the key. What
    // saveRefusal refuses (no date, a line without its stock, a negative quantity, a missing
    // warehouse) is refused (core::RefusalError), nothing written. A document whose total
    // (quantity x price over its lines) does not fit an amount is refused (core::RefusalError,
    // totalsOverflowMessage()) before anything is written. Serial numbers follow in the same unit
    // of work: a stored entry's units still in stock move with it to its target warehouse, a stored
    // exit's issued units are units of its (possibly changed) source warehouse, and a transfer
    // moves in-stock units between its warehouses as far as their on-hand quantities ask. A stored
    // transfer changed so that its target has issued more serial-numbered units than came into it,
    // or a stored entry cut below its units that have left stock, throws core::RefusalError,
    // nothing written.
    // A stored slip is saved only over what header.loaded read (core::requireUnchanged).
    int save(const DepoHrkDocument& doc);
    // The state the last save() wrote, read inside its unit of work.
    const core::StoredState& savedState() const { return saved_; }
    // What a save or delete compares: the header and the slip's stock lines, keys included.
    static const core::StoredShape& storedShape();
    // The stored slip read now, named as its refusals name it.
    core::StoredState storedState(int refNo, stock::DocKind kind);
    // Deletes the document and its lines; an exit's serial numbers go back to stock, an
    // entry's are deleted, a transfer's units go back where they were on hand. An entry whose
    // serial-numbered units have partly left stock is refused (core::RefusalError with
    // serialsLeftNotice()), and a transfer whose units were issued from its target
    // (core::RefusalError), nothing deleted.
    // Refused like save() when the slip is no longer what `loaded` read.
    void remove(int refNo, stock::DocKind kind, const core::StoredState& loaded = {});

private:
    int writeHeader(const DepoHrkDocument& doc);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
    bool colourSize_;
    core::StoredState saved_;
};

} // namespace stock
