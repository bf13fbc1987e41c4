#pragma once
// The work of the label layout window on a transaction of its own on the company database, so
// nothing of the window waits in the shared company transaction between its saves.
#include "db/Transaction.h"
#include "stock/BarcodeLabels.h"

namespace db {
class Database;
}

namespace stock {

class BarcodeLayoutWork
{
public:
    explicit BarcodeLayoutWork(db::Database& companyDb);
    BarcodeLayoutWork(const BarcodeLayoutWork&) = delete;
    BarcodeLayoutWork& operator=(const BarcodeLayoutWork&) = delete;

    // The stored layout, or a new one (print flags off) when the table has none; the read is
    // committed, nothing stays open. Throws DbError.
    BarcodeLabelLayout read();
    // BarcodeLabels::saveLayout on the work's transaction: committed, or rolled back and thrown.
    void save(BarcodeLabelLayout& layout);

private:
    db::Transaction tr_;
};

} // namespace stock
