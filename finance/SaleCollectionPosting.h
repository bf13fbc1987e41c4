#pragma once
// The collection right after a sale: the cash part becomes a collection receipt ("Tahsilat
// Makbuzu") and the card part a credit-card collection, as the clerk would enter them by hand,
// both written as one unit of work.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

enum class SaleCollectionKind { Cash, Card, CashAndCard };

struct SaleCollectionRequest
{
    QString saleMode = QStringLiteral("Hızlı"); // "Hızlı" (quick sale) or "Normal"
    int cariRefNo = 0;
    QString docSeries; // the invoice's series and number as shown
    QString docNo;
    SaleCollectionKind kind = SaleCollectionKind::Cash;
    db::Decimal cash;
    db::Decimal card;
    int posRefNo = 0;
    QString instalment; // "Tek Çekim" or the count as text
};

// What was written: the keys of the receipt row and the card collection (0 when skipped).
struct SaleCollectionResult
{
    int receiptRefNo = 0;
    int cardRefNo = 0;
};

class SaleCollectionPosting
{
public:
    explicit SaleCollectionPosting(db::Transaction& tr);

    // The refusal of "Tahsil Et" before anything is written: a card part without a terminal or
    // without an amount, or a negative amount. nullopt when the request may be posted.
    std::optional<core::Refusal> refusal(const SaleCollectionRequest& r);

    // Posts the parts the kind selects; a part of 0 is skipped. Both are one unit of work:
    // any error rolls back both and is thrown on. Before anything is written the session's user
    // must hold the right of each part's document (the collection receipt's, the card
    // collection's): core::RefusalError naming the missing ones.
    SaleCollectionResult post(const SaleCollectionRequest& r);

    // The receipt's series: the default series of "Tahsilat Makbuzu", else "HT" for a normal
    // sale and "HS" for a quick sale.
    static QString receiptSeries(const QString& saleMode);

private:
    int postReceipt(const SaleCollectionRequest& r);
    int postCard(const SaleCollectionRequest& r);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
};

} // namespace finance
