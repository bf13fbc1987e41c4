#pragma once
// Completing the missing deliveries of sales lines ("Eksik Teslimat Tamamlama İşlemleri"): the
// lines with a missing quantity (STKHAREKET.EMIKTAR), the ones carried over from the previous
// period (DEVIREKSIKTESLIM.EKSIK), the deliveries made since (TESLIMAT), a delivery and its
// cancellation. Each delivery, cancellation and note change is one unit of work on the
// transaction given: written and committed retaining, or rolled back retaining and thrown on.
// No stock movement is written: the goods left with the sales document itself.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace trade {

// A line still owed to the customer, of this period (a movement line) or carried over.
struct MissingDelivery
{
    int REFNO = 0; // STKHAREKET.REFNO, or DEVIREKSIKTESLIM.REFNO when carriedOver
    bool carriedOver = false;
    QDate ETARIHI;
    QString ESERI;
    QVariant EVRAKNO;
    int CARIREFNO = 0;
    QString UNVANI;
    int STKREFNO = 0;
    QString STOKADI;
    db::Decimal SATMIK;
    db::Decimal EKSIK;
};

// A TESLIMAT row with the names it shows.
struct Delivery
{
    int REFNO = 0;
    QDate TARIH;
    int CARIREFNO = 0;
    QString UNVANI;
    int STKREFNO = 0;
    QString STOKADI;
    db::Decimal TESMIKTAR;
    QString ACK;
    int EVRAKREFNO = 0;
    bool carriedOver = false; // TIP 1
    // The row as the list read it: a cancellation or note change over a delivery another
    // clerk cancelled or changed since is refused.
    core::StoredState loaded;
};

namespace Deliveries {
// Movement lines with a missing quantity, newest document first.
QList<MissingDelivery> missing(db::Transaction& tr);
// Carried-over rows with a missing quantity.
QList<MissingDelivery> carriedOver(db::Transaction& tr);
// Every delivery, newest first, then by stock and customer.
QList<Delivery> delivered(db::Transaction& tr);
// Stock on hand per stock in one warehouse (0: every warehouse) at the date.
QHash<int, db::Decimal> onHand(db::Transaction& tr, int depotRefNo, const QDate& date);
// "Geçen Gün".
int daysSince(const QDate& documentDate, const QDate& workDate);

// The refusal of a quantity against what is missing; nullopt when it may be delivered.
std::optional<core::Refusal> quantityRefusal(const MissingDelivery& line,
                                             const db::Decimal& quantity);
// Records the delivery and lowers the missing quantity. Throws core::RefusalError when the
// quantity is refused or the line no longer misses that much (nothing is written then), and
// DbError after rolling back.
int deliver(db::Transaction& tr, const MissingDelivery& line, const QDate& date,
            const db::Decimal& quantity, const QString& note);
// Raises the missing quantity again and deletes the delivery. Throws core::RefusalError when the
// line it was made against no longer exists, or the delivery reads otherwise than `loaded` (the
// list's row: another clerk cancelled it or changed its note since), after rolling back
// (nothing changes). An empty `loaded` only requires the row.
void cancel(db::Transaction& tr, int deliveryRefNo,
            const core::StoredState& loaded = core::StoredState());
// Writes the note over the delivery as `loaded` shows it (refused as cancel is); returns the
// state written, for the next change from the same list.
core::StoredState setNote(db::Transaction& tr, int deliveryRefNo, const QString& note,
                          const core::StoredState& loaded = core::StoredState());

// The deliveries made against the lines of a stored document (its key and the STKHAREKET kinds
// of its lines): a re-save writes the lines under new keys, so they are carried to the new
// line, and a line they were made against may neither go nor change its stock.
struct DeliveredLine
{
    int line = 0; // STKHAREKET.REFNO the deliveries point at
    int STKREFNO = 0;
    QString STOKADI;
    QDate TARIH; // of the first delivery
    db::Decimal delivered;
};
QList<DeliveredLine> deliveredLines(db::Transaction& tr, int docRefNo,
                                    const QVector<stock::DocKind>& kinds);
// The refusal of deleting the document while any of its lines was delivered against.
std::optional<core::Refusal> deleteRefusal(const QList<DeliveredLine>& lines);
QString deletedMessage(const QDate& date);
// "BU EVRAĞIN SATIRLARI <date> TARİHLİ TESLİMATTA KULLANILIYOR, <refused>!": the refusal of
// whatever would take the delivered lines away (a waybill merge or its undoing).
std::optional<core::Refusal> linesInUseRefusal(db::Transaction& tr, int docRefNo,
                                               const QVector<stock::DocKind>& kinds,
                                               const QString& refused);
QString linesInUseMessage(const QDate& date, const QString& refused);
// A line as a re-save wrote it: the new key, stock and quantity of the line that was stored
// under the old key.
struct RewrittenLine
{
    int line = 0;
    int STKREFNO = 0;
    db::Decimal MIKTAR;
};
// Points the deliveries of each old line at its rewritten line, in the caller's unit of work.
// Throws core::RefusalError (nothing is changed then) when a delivered line is gone, sells
// another stock or now sells less than was delivered.
void carryAlong(db::Transaction& tr, const QList<DeliveredLine>& lines,
                const QHash<int, RewrittenLine>& rewritten);
QString lineGoneMessage(const QString& stockName, const QDate& date);
QString belowDeliveredMessage(const QString& stockName, const db::Decimal& delivered);
} // namespace Deliveries

} // namespace trade
