#pragma once
// Closing an order's lines by the saved documents that fulfilled them (SIPKAPAT), the closed
// quantity per order and stock (the view SIPKAPANMA), the document lines that may still close
// an order's stock, and the state of every order line from a date (tracking). Each closing row
// written or deleted is its own unit of work, committed at once.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

// One stock of an order, its lines summed.
struct OrderStockLine
{
    int STOKREFNO = 0;
    QString STOKADI;
    db::Decimal SIPMIKTAR; // sum of the order's lines of the stock
    db::Decimal KAPMIKTAR; // closed; 0 without closing rows
    db::Decimal BAKIYE() const { return SIPMIKTAR - KAPMIKTAR; }
};

struct ClosingRow
{
    int REFNO = 0;
    int SIPREFNO = 0;
    int STKREFNO = 0;
    QString EVRSERI;
    double EVRNO = 0;
    db::Decimal MIKTAR;
    QString ACK; // the closing document line's kind
    QDate EVRTARIH;
    // The row as the list read it: its delete is refused when another clerk deleted it since
    // or a save of its document renumbered or redated it.
    core::StoredState loaded;
};

// A document line that can still close the order's stock.
struct ClosingCandidate
{
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    double EVRAKNO = 0;
    QString EVRAKTIPI;
    db::ExactDouble BFIYAT; // as its DOUBLE PRECISION column holds it
    db::Decimal MIKTAR;     // the whole line
    db::Decimal available;  // "Karşılama Miktarı": the line less what closings used of it
    db::Decimal used() const { return MIKTAR - available; }
};

// One row of the tracking list: an order's stock with its lines summed.
struct TrackingRow
{
    QString UNVANI;
    QString EVRAKSERI;
    double EVRAKNO = 0;
    QDate TARIH;
    int TIP = 0;
    QString STOKADI;
    db::Decimal BFIYAT; // the lines' amount over their exact quantity, to four decimals
    db::Decimal MIKTAR;
    // MIKTAR as exactly as it is known (a formula line's exact result, six decimals): the
    // amounts of formula lines were computed from those results, so the price and the
    // remaining value divide by them, not by the rounded MIKTAR.
    db::Rate exactQuantity{};
    db::Decimal KAPANAN;
    // The lines' quantity x price (a formula quantity's line: its amount) summed exactly, in
    // 10^-8.
    __int128 amount = 0;
    db::Decimal KALAN() const { return MIKTAR - KAPANAN; }
    // The remaining quantity at the lines' average price: amount x KALAN / exactQuantity from
    // the exact amount, rounded once to four decimals (0 without a quantity).
    db::Decimal KALTUT() const;
};

namespace OrderClosing {
// The order with its customer's title: one row (EVRAKSERI, EVRAKNO, TARIH, TIP, CARIREFNO,
// UNVANI), none when there is no such order.
QList<QVariantMap> heading(db::Transaction& tr, int orderRefNo);
// Closed quantity per stock of the order (SIPKAPANMA).
QMap<int, db::Decimal> closedByStock(db::Transaction& tr, int orderRefNo);
// The order's stocks with ordered and closed quantities, by stock name.
QList<OrderStockLine> stockLines(db::Transaction& tr, int orderRefNo);
// The closing rows of the order's stock, in the order they were written.
QList<ClosingRow> closingRows(db::Transaction& tr, int orderRefNo, int stockRefNo);

// The lines of saved documents of the customer for the stock, dated on or after the order
// date, of a sales kind for a sales order (purchase kind for a purchase order), that closings
// have not used up. A closing uses a line when its series, number, stock and kind are the
// line's and its order is the same customer's.
QList<ClosingCandidate> candidates(db::Transaction& tr, int cariRefNo, int stockRefNo,
                                   const QDate& orderDate, int orderType);

// The refusal of an amount ("Aktarılacak Miktar") for a candidate and the order stock's
// remainder; nullopt when it may be closed.
std::optional<core::Refusal> transferRefusal(const db::Decimal& amount,
                                             const db::Decimal& available,
                                             const db::Decimal& remainder);
// Writes a closing row of the order's stock; returns its key. An amount transferRefusal refuses
// for the candidate's available quantity and the order stock's remainder is refused
// (core::RefusalError), nothing written. Both are read again in the unit of work with the order
// and the document locked (what the window read may be stale): a gone order, a document gone
// or no longer of the customer, the kind or from the order's date, and an amount above what
// the document or the order line now offer are refused naming them.
// Both writes first ask the right of the order's window by the order's kind (orderCommand) for
// the session's user, before anything is written.
int addClosing(db::Transaction& tr, int orderRefNo, int stockRefNo, const ClosingCandidate& c,
               const db::Decimal& amount, const db::Decimal& remainder);
// Deletes a closing row as `loaded` (the list's row) shows it: a row another clerk deleted or
// whose document was renumbered or redated since is refused (core::changedMeanwhileMessage),
// nothing deleted. An empty `loaded` only requires the row.
void removeClosing(db::Transaction& tr, int closingRefNo,
                   const core::StoredState& loaded = core::StoredState());

// Every order line from the date, its stock's lines summed and its closings counted once.
QList<TrackingRow> tracking(db::Transaction& tr, const QDate& from);
} // namespace OrderClosing

} // namespace trade
