#pragma once
// Serial numbers of serial-tracked stocks (SERI): what one document recorded, the work table
// of the serial window with its checks, and the history of one number. A unit is in stock
// while CEVRREFNO is empty; an in-stock number is unique per stock and is issued at most once.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "stock/SerialKind.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace serial {

// The number of SERI rows the document recorded.
int documentSerialCount(db::Transaction& tr, Kind kind, int docRefNo);
// Whether any unit an entry document brought in has since left stock.
bool anyLeftStock(db::Transaction& tr, Kind entryKind, int docRefNo);
// An exit document's units go back to stock; an entry document's rows are deleted. They
// join the caller's unit of work.
void returnToStock(db::Transaction& tr, Kind exitKind, int docRefNo);
void deleteEntered(db::Transaction& tr, Kind entryKind, int docRefNo);
// An entry document whose warehouse changed from `fromDepot` to `toDepot`: its units still in
// stock at `fromDepot` move along (a unit that has left keeps the warehouse it left from, one a
// transfer took elsewhere stays there). Joins the caller's unit of work.
void moveEntered(db::Transaction& tr, Kind entryKind, int docRefNo, int fromDepot, int toDepot);

// An exit document (a warehouse exit or a sale) now takes its units from `depot`: each unit it
// had issued from another warehouse goes back to stock there, and a unit of the same stock in
// stock at `depot` (the oldest first) is issued in its place while the warehouse has one.
// Joins the caller's unit of work.
void followExitWarehouse(db::Transaction& tr, Kind exitKind, int docRefNo, int depot);
// A document that takes units out of `depot` with no serial window of its own (a consignment
// exit): the units it issued follow its quantities per stock (a quantity's unit count). First
// its units follow the warehouse as followExitWarehouse has them; then a stock with more units
// issued than its quantity gives its newest back to stock, and one with fewer issues the
// oldest units in stock at `depot` while there are any. Joins the caller's unit of work.
void issueByQuantity(db::Transaction& tr, Kind exitKind, int docRefNo, int depot,
                     const QMap<int, db::Decimal>& quantities);
// A document that brings units back into `depot` with no serial window of its own (a
// consignment entry): per stock its units follow its quantities. A unit coming back is one a
// document of `issuedKind` issued (of the `account`'s documents when `accountSql` is given: a
// query of the keys of those documents with the parameter :ACCOUNT) that has not come back
// since; it comes back as a row of its own entered by this document. A stock with more units
// than its quantity loses its newest ones still in stock. Joins the caller's unit of work.
void enterByQuantity(db::Transaction& tr, Kind entryKind, int docRefNo, int depot,
                     const QMap<int, db::Decimal>& quantities, Kind issuedKind,
                     const QString& accountSql, int account);
// The number of unit rows a quantity makes in the serial window (2.5 makes three; none for 0
// or less).
int unitCount(const db::Decimal& quantity);

// Serial completeness: fewer numbers recorded than the serial-tracked lines' units.
bool incomplete(int recordedCount, const QVector<db::Decimal>& trackedQuantities);

// The refusal texts of the checks.
QString alreadyTypedMessage();   // "Bu Seri Numaralı Ürünü Zaten Girdiniz"
QString alreadyInStockMessage(); // "Bu Seri Numaralı Ürün Zaten Mevcut"
QString notInStockMessage();     // "Bu Seri Numaralı Ürün Mevcut Değil"
QString alreadyIssuedMessage(); // "Bu Ürünün Çıkışı Yapılmış, Bu Nedenle Düzeltme Yapamazsınız"
// The serial window saved with numbers of a stock that no longer tracks them.
QString untrackedMessage(const QString& document, const QString& stockName);

} // namespace serial

namespace stock {

// One line of the opening document as the serial window needs it.
struct SerialSourceLine
{
    int STOKREFNO = 0;
    QString STOKADI;
    db::Decimal MIKTAR;
    bool SERITAKIP = false;
};

// One unit of the work table.
struct SerialWorkRow
{
    int REFNO = 0; // the SERI row; 0 for a number not stored yet
    int STOKREFNO = 0;
    QString STOK;
    QString SERINO;
    int SATIR = 0;
    bool issued = false; // entry kinds: the stored unit has left stock since
};

class SerialEntry
{
public:
    // kind: a purchase, sale, warehouse entry or exit; depot: the document's warehouse (exit: the
    // one the units must be in; entry: the one they enter).
    SerialEntry(db::Database& db, serial::Kind kind, int docRefNo, int depot);
    ~SerialEntry();

    // Reads the document's numbers and builds the work table: one row per unit of each
    // serial-tracked line (2.5 gives three), then every stored number in the first free row
    // of its stock, or in a row of its own when the lines have no room left (a lowered
    // quantity never hides a stored unit).
    void open(const QVector<SerialSourceLine>& lines);
    const QVector<SerialWorkRow>& rows() const { return rows_; }

    // Why the row may not be edited (an entry unit that has left stock), nullopt when it may.
    std::optional<core::Refusal> editRefusal(int row) const;
    // Types a number into a row after the checks; on a refusal the row's number is emptied
    // and the message returned.
    std::optional<core::Refusal> setSerial(int row, const QString& number);

    // Writes the table in one unit of work on the window's own transaction and commits it, a
    // posting like the document's own: the document as stored (its header locked, its rows of
    // the kind there, their warehouse, what they count), an exit's units only while in stock at
    // that warehouse (a conditional update), and the serial agreement of its stocks watched
    // (serial::AgreementWatch). Throws core::RefusalError for a document gone, a unit not in
    // stock there or a broken agreement, DbError for an engine error; nothing stays written.
    void save();

private:
    // The document's stored warehouse (entry: where its rows bring in, exit: where they take
    // from), its header locked; refused when the document or its rows of the kind are gone.
    int storedDepot();
    std::optional<core::Refusal> check(int row, const QString& number);
    QString stockName(int stockRefNo);

    std::unique_ptr<db::Transaction> tr_; // the window's own unit of work
    serial::Kind kind_;
    int doc_;
    int depot_;
    bool entry_;
    QVector<SerialWorkRow> rows_;
    QVector<int> openedRefNos_; // the document's rows as read at opening
};

// One line of a number's history (an entry and, once it left, an exit per SERI row).
struct SerialHistoryLine
{
    int STOKREFNO = 0;
    QString STOK;
    QDate EVRAKTARIHI;
    QString EVRAKTIPI;
    QString EVRAKSERI;
    QVariant EVRAKNO;
    QString CARI;
    QVariant GARANTI;
};

// Every SERI row of the number in stock order, each with its entry line and exit line.
QVector<SerialHistoryLine> serialHistory(db::Transaction& tr, const QString& number);

} // namespace stock
