#pragma once
// The checks that keep serial-numbered units true to the documents that moved them: a unit
// that left stock stays accounted for when the document that brought it in, or moved it to the
// warehouse it left from, changes or goes. Each returns the refusal naming the unit and the
// document that issued it, or nullopt.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "stock/SerialKind.h"
#include "stock/StockDocKind.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace db {
class Transaction;
}

namespace serial {

// "<series> <number> NOLU <document>": the document of a unit's entry or exit (its kind as
// SERI.GEVRTIPI or CEVRTIPI keeps it).
QString issuerName(db::Transaction& tr, Kind kind, int docRefNo);

// An entry document (its SERI kind, key and the STKHAREKET kinds of its rows) that now brings
// in fewer units of a stock than have left stock of the units it brought.
std::optional<core::Refusal> cutBelowIssuedRefusal(db::Transaction& tr, Kind entryKind,
                                                   int docRefNo,
                                                   const QVector<stock::DocKind>& rowKinds);
QString cutBelowIssuedMessage(const QString& serialNo, const QString& issuer,
                              const QString& stockName, int issued);

// An exit document with no serial window of its own (its SERI kind and key) about to be
// deleted (deleting: true) or saved from `depot` with `quantities` per stock: a unit it issued
// whose number has come back in stock since must stay issued by it (giving it back would put
// the number in stock twice). Refused when the save would give back any of that stock's units
// or the warehouse changes.
std::optional<core::Refusal> cameBackRefusal(db::Transaction& tr, Kind exitKind, int docRefNo,
                                             int depot, const QMap<int, db::Decimal>& quantities,
                                             bool deleting);
QString cameBackMessage(const QString& serialNo, const QString& entry, bool deleting);

// An exit document with no serial window of its own (its SERI kind and key) taking `quantities`
// per stock: per serial-tracked stock among them, how many of the units they call for it has
// not issued.
QMap<int, int> unitsShort(db::Transaction& tr, Kind exitKind, int docRefNo,
                          const QMap<int, db::Decimal>& quantities);
// Such a document takes numbered units its warehouse (`depot`) holds, or none: no window types
// the numbers of what it leaves unnumbered. Having issued by quantity, one that leaves more of a
// stock's units unnumbered than `before` (its unitsShort before the change; a stored document
// of old may have left some) is refused naming the stock and the warehouse. `documentOf` names
// the document's units in the message ("KONSİNYE ÇIKIŞININ").
std::optional<core::Refusal> unitsShortRefusal(db::Transaction& tr, Kind exitKind, int docRefNo,
                                               int depot, const QMap<int, db::Decimal>& quantities,
                                               const QMap<int, int>& before,
                                               const QString& documentOf);
QString unitsShortMessage(const QString& depotName, const QString& stockName,
                          const QString& documentOf, int units);
// The same for a stored document whose rows of its kind (movementKinds) count what it takes:
// before its change, what its stored rows leave unnumbered; once its new rows are written, its
// units follow them from `depot` (issueByQuantity), refused as cameBackRefusal and
// unitsShortRefusal have it; on its delete, before its rows go, its units go back to stock
// unless one's number came back since. Join the caller's unit of work.
QMap<int, int> storedUnitsShort(db::Transaction& tr, Kind exitKind, int docRefNo);
void issueStoredByQuantity(db::Transaction& tr, Kind exitKind, int docRefNo, int depot,
                           const QMap<int, int>& before, const QString& documentOf);
void returnStoredToStock(db::Transaction& tr, Kind exitKind, int docRefNo);

// An exit document whose numbers the clerk typed (a sale, a warehouse exit) now taking its units
// from `depot`: a unit it issued from another warehouse is not there. Its numbers are the
// clerk's, not to be swapped for others: the move is refused naming the document and the unit
// until they are typed again for the new warehouse.
std::optional<core::Refusal> unitsElsewhereRefusal(db::Transaction& tr, Kind exitKind, int docRefNo,
                                                   int depot);
QString unitsElsewhereMessage(const QString& document, const QString& serialNo,
                              const QString& heldDepot, const QString& newDepot);

// Per serial-tracked stock and warehouse of the given ones: the units issued from the
// warehouse beyond all that ever came into it (in quantity); pairs without such units are left
// out.
using IssuedExcess = QMap<QPair<int, int>, db::Decimal>;
IssuedExcess issuedBeyondReceipts(db::Transaction& tr, const QVector<int>& stocks,
                                  const QVector<int>& depots);
// A transfer changed or deleted (deleting: true) so that a warehouse has issued more units than
// came into it, more than `before` (the same sums before the change) had.
std::optional<core::Refusal> transferIssuedRefusal(db::Transaction& tr, const IssuedExcess& before,
                                                   const IssuedExcess& after, bool deleting);
QString transferIssuedMessage(const QString& serialNo, const QString& depotName,
                              const QString& issuer, bool deleting);

} // namespace serial
