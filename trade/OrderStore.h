#pragma once
// SIPARIS and SIPKALEM: an order's header and lines, finding an order by series and number,
// the next number of a series, the order list, and the save and delete. Save and delete are
// each one unit of work on the given transaction: everything is written and committed
// retaining, or on any error rolled back retaining and the DbError thrown on to the caller.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

namespace order {
constexpr int kSales = 0;    // TIP 0
constexpr int kPurchase = 1; // TIP 1
} // namespace order

struct OrderHeader
{
    int REFNO = 0; // 0 for an order not saved yet
    int CARIREFNO = 0;
    QString EVRAKSERI;
    QVariant EVRAKNO; // null while empty
    QDate TARIH;
    int ONAY = 0;
    QVariant KULID; // never written by the window; kept as read
    db::Rate KUR;   // the alternate-currency rate, as stored (up to six decimals)
    QString TOPE = QStringLiteral("P");
    int KDVDAHIL = 0;
    int SANOKREFNO = 0;
    int TIP = order::kSales;
    QString ACK;
    // What was read of the stored order (header and lines) when it was loaded or last saved:
    // its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// The production order line (stock/) has the same short name: two types of one name linked into
// one program would share their template code, which the folder's namespace prevents.
struct OrderLine
{
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
    db::ExactDouble BFIYAT; // after the line discount, as its DOUBLE PRECISION column holds it
    QString MIKTARHESAP;
    db::Decimal KDVORAN;
    QVariant EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV;
    db::Decimal GBFIYAT; // before the line discount
    QString ORANTEXT;
    db::Rate ORAN; // six decimals, as the DOUBLE PRECISION column holds the combined rate
};

// One row of the order list.
struct OrderListRow
{
    int REFNO = 0;
    QDate TARIH;
    QString UNVANI;
    QString EVRAKSERI;
    double EVRAKNO = 0;
    int ONAY = 0;
};

// The command whose right writes orders of the type (the order window's), and that of a stored
// order by its key (a sales order's when it is gone): an order, its lines and its closings are
// written with it.
QString orderCommand(int type);
QString storedOrderCommand(db::Transaction& tr, int refNo);

// The refusals of an order's save.
QString orderNoAccountMessage(); // "CARİ SEÇMEDEN KAYIT YAPAMAZSINIZ"
QString orderNoLinesMessage();   // "SİPARİŞ KALEMLERİ GİRİLMEDEN KAYIT YAPILAMAZ"
QString orderNoNumberMessage();  // "EVRAK NUMARASI GİRİLMEDEN KAYIT YAPILAMAZ"

namespace OrderStore {
// The header with the state of the stored order read first (OrderHeader::loaded): a change
// committed while the window reads the header and lines makes its save refuse.
std::optional<OrderHeader> load(db::Transaction& tr, int refNo);
// The stored lines in the order they were written.
QList<trade::OrderLine> loadLines(db::Transaction& tr, int refNo);
// The order of this type with this series and number.
std::optional<int> find(db::Transaction& tr, int type, const QString& series, double number);
// The largest number of the series within the type plus one; 1 for the first.
qint64 nextNumber(db::Transaction& tr, int type, const QString& series);
// Orders of the type dated between the dates (the customer's only when cariRefNo > 0, the
// point of sale's only when salesPointRefNo > 0), by date, series and number.
QList<OrderListRow> list(db::Transaction& tr, int type, const QDate& from, const QDate& to,
                         int cariRefNo, int salesPointRefNo);

// The first reason the order cannot be saved: no account, no line with a stock, no number, a
// line's quantity below 0, a line of a stock at quantity 0 (named by its place in lines).
// nullopt when it may be.
std::optional<core::Refusal> saveRefusal(const OrderHeader& header,
                                         const QList<trade::OrderLine>& lines);
// Writes the header (a new order takes its key) and rewrites its lines: every line whose
// quantity is not 0, in the given order, VAT rate kept to hundredths. KANAL is written as 0.
// Returns the header as stored. Throws the refusal of saveRefusal (core::RefusalError),
// writing nothing, while it refuses. A closed order keeps what its closing rows rest on: another
// account or kind, or a closed stock's lines below what was closed (a line moved to another
// stock) is refused naming the closing document (ClosingRefs::closedOrderRefusal).
// A stored order is saved only over what header.loaded read (core::requireUnchanged); the
// header returned holds in `loaded` what the save wrote, so the same window saves again.
OrderHeader save(db::Transaction& tr, const OrderHeader& header,
                 const QList<trade::OrderLine>& lines);
// Deletes the order with its lines; a closed order is refused naming the closing document, and
// one that is no longer what `loaded` read like save().
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});
} // namespace OrderStore

} // namespace trade
