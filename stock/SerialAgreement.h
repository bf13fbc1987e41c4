#pragma once
// The agreement of the two records of a serial-tracked stock, kept by every posting that moves
// one: the quantity record (STKHAREKET) and the unit record (SERI).
//  - A document holds no more units than its lines of the stock count (2.5 counts three), and
//    a unit is held only by a document that is there: a unit it issued, or brought in, names
//    it. A unit a year-end carried out on consignment with no entry document (one whose slip's
//    lines stayed in the period before) is held by the slip alone.
//  - Once every document of the stock that records units (purchases, sales, warehouse entries
//    and exits, consignment slips, the materials a production uses; the products it makes
//    record none) holds as many as its lines count, the quantity on hand in each warehouse
//    equals its units in stock there. A document that still waits for numbers (its quantity
//    less the units it holds; a production's products hold none) counts at its own warehouse,
//    or where the transfers that took its goods on before their numbers were typed carried them
//    (their record, SEVKSERI): on hand = units in stock + units awaited by the entries there -
//    units awaited by the exits from there, exactly, and no transfer carried on more of a
//    receipt's waiting goods than were where it took them.
//  - Every unit a transfer recorded as moved (SEVKSERINO) is still there.
// A posting reads the agreement of its stocks before it writes and refuses, naming its
// document, whatever part of it the writing breaks or widens.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "stock/SerialKind.h"
#include "stock/StockDocKind.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace serial {

// One place where the records part: units a transfer moved that are gone (gone set), a
// warehouse whose on hand is not its units in stock and
// awaited (depot above 0, receipt empty), a receipt whose un-numbered units transfers carried
// on from a warehouse where fewer of them were (receipt set: its serial kind's text, or a
// production's rows' kind, and docRefNo),
// or a document holding more units than its lines count (kind set).
struct Fault
{
    int stock = 0;
    int depot = 0;
    std::optional<Kind> kind;
    QString receipt;
    int docRefNo = 0;
    // The warehouse's on hand less what its documents still await (entries less exits); the
    // document's unit count.
    db::Decimal quantity;
    int units = 0; // the warehouse's units in stock; the units the document holds
    // A warehouse's units its records cannot account for (above 0 it holds fewer than its on
    // hand calls for, below 0 more); a receipt's units carried on beyond what was there.
    int apart = 0;
    int carrier = 0; // a receipt's: the newest transfer that carried them on
    // Units transfers recorded as moved that are gone (apart: how many; carrier: the newest
    // such transfer, depot its target).
    bool gone = false;

    QString key() const;
    // How far the records part.
    db::Decimal gap() const;
};

// The faults of the serial-tracked ones among the stocks (other stocks have none).
QVector<Fault> agreementFaults(db::Transaction& tr, const QVector<int>& stocks);

// A transfer's record of the units it carried that had no number yet (SEVKSERI) is rewritten
// with it: dropped before its rows change or go, then, once it has moved its numbered units
// (moveUnits), what the target still lacks is carried from the receipts waiting at
// the source, the oldest first. Join the caller's unit of work.
void dropCarried(db::Transaction& tr, int transfer);
void carryAwaited(db::Transaction& tr, int transfer);
// The numbered units a transfer moved (SEVKSERINO): its save takes them at its source, the
// oldest in stock there first, and sends them to its target; a change or delete first brings
// them back to the source it stored.
// A unit recorded that has since left the target (issued from there, moved on by a later
// transfer, gone) cannot come back: the first such one.
struct UnitLeft
{
    int stock = 0;
    int depot = 0;  // the transfer's stored target
    QString holder; // the document that took it on; empty when none is known
};
// Before the transfer's rows change or go: its units of each stock go back to its stored source,
// those of a stock it keeps moving between the same warehouses (`from`, `to` and `quantities`:
// the transfer as it will be; none for a delete) but beyond the units its new quantity counts,
// the newest first. Units that left are kept out of that (the first is returned: the save is
// refused with leftRefusal once it has written). Joins the caller's unit of work.
std::optional<UnitLeft> takeBackMoved(db::Transaction& tr, int transfer, int from, int to,
                                      const QMap<int, db::Decimal>& quantities);
// Once the transfer's rows are written: per serial-tracked stock, the units its quantity counts
// beyond those it still records are taken at its source, the oldest in stock there first, while
// there are any, recorded and sent to its target. What it moves beyond them had no number yet
// (carryAwaited). Joins the caller's unit of work.
void moveUnits(db::Transaction& tr, int transfer);
// The refusal of a change or delete whose unit left the target: the agreement message of that
// warehouse as the change leaves it, naming the document that holds the unit.
core::Refusal leftRefusal(db::Transaction& tr, const UnitLeft& left, const QString& document,
                          bool deleting);
// A firm's database brought up to the company template: its stored transfers take the record of
// the numbered units they moved, derived once per serial-tracked stock that has none, newest
// transfer first, from where the units are: each took, of the units at its target then, as
// many as its quantity counts beyond what it carried un-numbered, the newest first (going
// forward, the oldest at its source first, as a save takes them), and had them from its source.
// Returns the rows written. Joins the caller's unit of work.
int fillMoved(db::Transaction& tr);
// A firm's database brought up to the company template: the record of what its stored
// transfers carried of goods whose numbers were not typed yet, rebuilt per serial-tracked stock
// that has none from what its warehouses show (a warehouse holding fewer units than its on
// hand less what its own documents await was sent them along its transfers by warehouses whose
// receipts await more than they hold; the oldest receipts' first). Returns the rows written.
// Joins the caller's unit of work.
int fillCarried(db::Transaction& tr);
// Numbers typed on a receipt (its serial kind and key) whose un-numbered units transfers
// carried on: its rows leaving a warehouse where it now waits for fewer are settled, so those
// units are numbered ones now: each settled row's transfer records as many of the receipt's
// units at its source, the newest first, and sends them on, the oldest row first. Joins the
// caller's unit of work.
void settleCarried(db::Transaction& tr, const QVector<int>& stocks, Kind kind, int docRefNo);

// The document kinds whose rows count a serial kind's units, and the movement code they count.
QVector<stock::DocKind> movementKinds(Kind kind);

// Per stock, the units the document's rows of its serial kind count (its quantity).
QMap<int, db::Decimal> documentQuantities(db::Transaction& tr, Kind kind, int docRefNo);
// The stocks of a stored document's rows of the kinds.
QVector<int> documentStocks(db::Transaction& tr, int docRefNo,
                            const QVector<stock::DocKind>& kinds);

// A document whose lines now count fewer units of a stock than it holds lets its newest go:
// an issuing one gives them back to stock, an entering one (into `depot`) drops those still in
// stock, in its warehouse first (one that has left stays; cutBelowIssuedRefusal names it).
// Joins the caller's unit of work.
void fitToQuantities(db::Transaction& tr, Kind kind, int docRefNo, int depot);

QString agreementMessage(const QString& document, bool deleting, const QString& stockName,
                         const QString& depotName, const db::Decimal& onHand, int inStock);
// A warehouse fault whose units left with a document (`holder`).
QString unitsHeldMessage(const QString& document, bool deleting, const QString& stockName,
                         const QString& depotName, const db::Decimal& onHand, int inStock,
                         const QString& holder);
// A transfer (`carrier`) carried un-numbered units from a warehouse where no receipt awaits them.
QString carriedMessage(const QString& document, bool deleting, const QString& stockName,
                       const QString& depotName, const QString& carrier, int units);
// A production making a serial-tracked stock: no window types the numbers of what it makes.
// The refusal names the first such one among the products; nullopt when none tracks them.
QString trackedProductMessage(const QString& stockName);
std::optional<core::Refusal> trackedProductRefusal(db::Transaction& tr,
                                                   const QVector<int>& products);
QString heldMessage(const QString& document, bool deleting, const QString& holder,
                    const QString& stockName, int held, int units);

// Which of a posting's stocks track serials: one statement, prepared once for the postings of
// one window and executed once per document, so that a posting of stocks that track none pays
// for nothing more.
class TrackedStocks
{
public:
    explicit TrackedStocks(db::Transaction& tr);
    ~TrackedStocks();
    TrackedStocks(const TrackedStocks&) = delete;
    TrackedStocks& operator=(const TrackedStocks&) = delete;
    // The serial-tracked ones among the stocks, in key order.
    QVector<int> among(const QVector<int>& stocks);
    // The same, their card rows locked until the transaction ends (SELECT ... WITH LOCK): two
    // clerks' postings of one serial-tracked stock take turns, the later one told at once that
    // the other is saving (db::DbError::isLockConflict), and a switch of the card's tracking
    // waits for the posting too. A stock that tracks none is not locked.
    QVector<int> lockAmong(const QVector<int>& stocks);

private:
    QVector<int> select(const QVector<int>& stocks, bool lock);

    db::Transaction& tr_;
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<db::Query> lockQuery_;
};

// The agreement of the stocks as a posting found it, to be checked once it has written. Made
// at the start of the posting's unit of work, before it reads what it writes over or what its
// guards rest on: it locks the serial-tracked stocks (TrackedStocks::lockAmong), so that what
// it reads before and after, and the posting's own reads and writes of their units, are not
// crossed by another clerk's posting of the same stock.
class AgreementWatch
{
public:
    // `trackedStocks`: the posting's own statement, kept between its saves; none: one of its own.
    AgreementWatch(db::Transaction& tr, const QVector<int>& stocks,
                   TrackedStocks* trackedStocks = nullptr);

    // Whether any of the stocks tracks serials: a posting of none has nothing to check.
    bool watches() const { return !tracked_.isEmpty(); }
    // The first fault the posting of `document` made or widened; nullopt when none. The name is
    // read only for a refusal.
    std::optional<core::Refusal> refusal(const std::function<QString()>& document,
                                         bool deleting) const;
    // Throws core::RefusalError with that refusal.
    void require(const std::function<QString()>& document, bool deleting) const;
    void require(const QString& document, bool deleting) const;

private:
    db::Transaction& tr_;
    QVector<int> tracked_;              // the serial-tracked ones among the stocks, read once
    QMap<QString, db::Decimal> before_; // fault key -> gap
};

} // namespace serial
