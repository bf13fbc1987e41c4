#pragma once
// The open items the year-end transfer carries: quantities sold and not yet delivered,
// instalments not yet collected, cheques and notes still held or out (each with a carry-over
// bordereau of its own), and serial numbers still in stock.
#include <QHash>
#include <QList>
#include <QVariantMap>
#include <memory>

namespace db {
class Query;
}

namespace ravon {

class YearEndContext;

namespace yearend {

// Inside the stock card step: the undelivered quantities of the old period (its sales lines
// with EMIKTAR above 0 and its own carried rows with EKSIK above 0), read once, written card
// by card before the card itself.
class UndeliveredQuantities
{
public:
    explicit UndeliveredQuantities(YearEndContext& ctx);
    ~UndeliveredQuantities();
    // Whether the card still owes a quantity (the card is then always carried).
    bool owes(int card) const { return rows_.contains(card); }
    // Writes the card's rows, after the card itself (each names it); true when it had any.
    bool carry(int card);

private:
    YearEndContext& ctx_;
    QHash<int, QList<QVariantMap>> rows_;
    std::unique_ptr<db::Query> write_; // prepared on the first card that has rows
};

void carryInstalments(YearEndContext& ctx); // step 25
void carryCheques(YearEndContext& ctx);     // step 28
void carryNotes(YearEndContext& ctx);       // step 29
void carrySerials(YearEndContext& ctx);     // step 31, after the carry-over documents

} // namespace yearend
} // namespace ravon
