#pragma once
// The printed order (".\FRF\siparis.frf"): the header and totals as variables, the lines as
// the dataset "Kalemler", and the customer's balance after the order ("sonbakiye").
#include "db/Decimal.h"

#include <QString>

namespace trade {
class OrderEditor;
}
class Report;
namespace db {
class Transaction;
}

namespace OrderPrint {
// The balance line of the print: the order total plus what the customer owes (a debit
// balance), less what is owed to the customer (a credit balance). balanceCents is the
// ledger's signed closing balance in hundredths (credit minus debit).
db::Decimal balanceAfterOrder(const db::Decimal& orderTotal, qint64 balanceCents);
// Loads the template and fills it; false with error set when the template cannot be read.
bool build(Report& report, db::Transaction& tr, const trade::OrderEditor& editor, QString* error);
} // namespace OrderPrint
