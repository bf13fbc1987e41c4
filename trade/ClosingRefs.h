#pragma once
// What an order's closing rows (SIPKAPAT) rest on. A closing row names the document line that
// fulfilled the order by the line's series, number, kind and stock, the document being one of
// the order's customer. A waybill or invoice written again, turned back into its waybill,
// merged, taken apart or deleted must leave every closing row naming lines that exist and hold
// at least what was closed of them: a renumbered document or a changed kind takes its closing
// rows along in the same unit of work; a lower quantity, a removed line, another account or a
// delete that would leave them holding less is refused with a message naming the order.
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace trade {

namespace ClosingRefs {

// One way closing rows name a document line: its series, number, kind and stock, the
// customer of the orders (the document's account) and the document's date. The date tells the
// document apart from another of the same number: a closing rests only on the one it was made
// from (null for a closing stored without its date, which any of them holds).
struct LineName
{
    QVariant series;
    QVariant number;
    QString storedKind; // the line's EVRAKTIPI as stored
    int account = 0;
    int stock = 0;
    QVariant date;
};

// The names of the document's lines that closing rows use now. Read before the document is
// written again or deleted, and handed to keepTrue after.
QList<LineName> heldBy(db::Transaction& tr, int documentRefNo);

// After the document was written or deleted in the open unit of work: every name it held that
// no longer holds what was closed by it follows the document's new series, number, kind and
// date when the document still exists under the same account and nothing is left under the old
// name; the closing rows are then checked under the new name, and a date before the closed
// order's is refused (the document fulfilled the order after it was given). Otherwise throws
// core::RefusalError naming the order; `deletedText` ends the message when the document is
// gone ("EVRAK SİLİNEMEZ!"). The caller's unit of work rolls back on it.
void keepTrue(db::Transaction& tr, const QList<LineName>& heldBefore, int documentRefNo,
              const QString& deletedText);

// What the customer's documents still offer under the name: their lines of the stock (a line
// below 0 counting as nothing) less what the closing rows naming it closed.
db::Decimal stillOffered(db::Transaction& tr, const LineName& n);

// A document as a message names it: "F-2", its number alone without a series.
QString documentText(const QVariant& series, const QVariant& number);

// The refusal of changing or deleting a closed order: its stock's line is closed by the
// document (the first closing row's) for `closed`; `ending` tells what may not be done.
core::Refusal closedOrderRefusal(db::Transaction& tr, int stock, const QVariant& series,
                                 const QVariant& number, const db::Decimal& closed,
                                 const QString& ending);

} // namespace ClosingRefs

} // namespace trade
