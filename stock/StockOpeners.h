#pragma once
// Windows of other features that the stock windows open (the stock ledger, the bulk variant
// creation, the stock import). Whoever builds them registers an opener at start-up; a
// command whose opener is not registered says the module is not in this version.
#include <functional>

class QWidget;
namespace db {
class Transaction;
}

namespace stock {

struct StockOpeners
{
    // The stock ledger of one stock, modal, extraWidth pixels wider than designed.
    std::function<void(QWidget* parent, db::Transaction& tr, int stockRefNo, int extraWidth)>
        stockLedger;
    std::function<void(QWidget* parent, db::Transaction& tr)> bulkVariants;
    std::function<void(QWidget* parent, db::Transaction& tr)> stockImport;
};

StockOpeners& stockOpeners();

} // namespace stock
