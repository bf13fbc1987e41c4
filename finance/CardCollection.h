#pragma once
// Credit-card collections (KKTAHSILAT): the customer is credited the amount on the collection
// day, the terminal's bank debited the amount less the commission on the day the bank pays.
// Both are "K.K. ile Tahsilat" ledger rows under the collection's key. Save and delete are each
// one unit of work on the given transaction.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct CardCollection
{
    int REFNO = 0; // 0 until saved
    QDate TARIH;
    int CARIREFNO = 0;
    int POSREFNO = 0;
    QString TAHTIPI;      // "Tek Çekim" or the instalment count as text
    db::Decimal KOMORANI; // fixed by the save from the terminal
    db::Decimal TUTAR;
    QString ACK;
    int SANOKREFNO = 0; // the clerk's point of sale, set by the save
    // What was read of the stored collection (its row and ledger rows) when it was loaded or
    // last saved: its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// What the bank pays: the amount less the commission, to the hundredth (halves up).
db::Decimal netOfCommission(const db::Decimal& amount, const db::Decimal& commissionPercent);
// The commission itself, as the collection list shows it.
db::Decimal commissionOf(const db::Decimal& amount, const db::Decimal& commissionPercent);

// A collection as the list shows it, with the customer's title.
struct CardCollectionListRow
{
    CardCollection collection;
    QString UNVANI;
    db::Decimal KOMISYON;
};

class CardCollectionPosting
{
public:
    explicit CardCollectionPosting(db::Transaction& tr);

    // Whether the collection can be saved at all: a customer, a terminal, an instalment the
    // terminal has and an amount above 0. An incomplete collection is not saved.
    bool complete(const CardCollection& c);
    // The refusal of a complete collection whose terminal has no bank account to debit.
    static QString noBankMessage();
    // The refusal of a collection whose commission would leave the bank a negative amount.
    static QString negativeBankAmountMessage();
    // The refusal of a complete collection (no bank, a negative bank amount); nullopt when it
    // may be saved.
    std::optional<core::Refusal> refusal(const CardCollection& c);

    // Fixes the commission from the terminal, stamps the point of sale, writes the collection
    // (a new key for a new one) and replaces its two ledger rows; returns the key. Throws
    // std::invalid_argument for an incomplete collection, a core::RefusalError for a terminal
    // without a bank or a negative bank amount. A stored collection is saved only over what
    // c.loaded read (core::requireUnchanged); savedState() then holds what the save wrote.
    int save(const CardCollection& c);
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the collection with its ledger rows; refused like save() when it is no longer
    // what `loaded` read.
    void remove(int refNo, const core::StoredState& loaded = {});
    // The collection with the state of the stored one read first (CardCollection::loaded).
    std::optional<CardCollection> load(int refNo);

    // The collections dated in the range; a clerk at a point of sale sees only that point's.
    QList<CardCollectionListRow> list(const QDate& from, const QDate& to, int salesPointRefNo);

private:
    core::StoredState storedState(int refNo);

    db::Transaction& tr_;
    core::StoredState saved_;
};

} // namespace finance
