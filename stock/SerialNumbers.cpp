/*
 * Keeps the rows of SERI, where one row is one stay of a numbered unit in stock: the GEVR columns
 * name the document that brought it in, the CEVR columns the one that took it out, and a null
 * CEVRREFNO means it is still there. The serial functions write in the caller's transaction and
 * leave the commit to the caller. SerialEntry has a transaction of its own: open builds the table
 * of rows, setSerial checks what is typed, and save writes the rows and commits. serialHistory
 * only reads, turning one number's rows into document lines.
 */
#include "stock/SerialNumbers.h"

#include "core/PostingRights.h"
#include "db/ColumnFit.h"
#include "db/DbError.h"
#include "db/IntCount.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocKindRights.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include <QMap>
#include <algorithm>

#include <cmath>

namespace serial {

int documentSerialCount(db::Transaction& tr, Kind kind, int docRefNo)
{
    // A document is matched by kind and number together, because stores with their own generators
    // can give two documents the same number. An entry's count includes its units that have left
    // since, as their GEVR columns stay filled.
    const QString sql =
        isEntryKind(kind)
            ? QStringLiteral("SELECT COUNT(*) FROM SERI WHERE GEVRTIPI = :K AND GEVRREFNO = :R")
            : QStringLiteral("SELECT COUNT(*) FROM SERI WHERE CEVRTIPI = :K AND CEVRREFNO = :R");
    return db::Query::scalar(
               tr, sql, {{QStringLiteral("K"), kindText(kind)}, {QStringLiteral("R"), docRefNo}})
        .toInt();
}

// Expects an entry kind, since the document is looked up in the GEVR columns. One unit with an
// exit is enough for true, whichever document took it.
bool anyLeftStock(db::Transaction& tr, Kind entryKind, int docRefNo)
{
    return db::Query::scalar(
               tr,
               QStringLiteral("SELECT COUNT(*) FROM SERI WHERE GEVRTIPI = :K AND "
                              "GEVRREFNO = :R AND CEVRREFNO IS NOT NULL"),
               {{QStringLiteral("K"), kindText(entryKind)}, {QStringLiteral("R"), docRefNo}})
               .toInt() > 0;
}

// The rows stay, with their entry document and DEPO untouched, so the units are back in the
// warehouse they were issued from. Both CEVR columns are cleared together: the stock queries test
// CEVRREFNO alone, while a document's own units are found by the pair.
void returnToStock(db::Transaction& tr, Kind exitKind, int docRefNo)
{
    db::Query::run(tr,
                   QStringLiteral("UPDATE SERI SET CEVRTIPI = NULL, CEVRREFNO = NULL WHERE "
                                  "CEVRTIPI = :K AND CEVRREFNO = :R"),
                   {{QStringLiteral("K"), kindText(exitKind)}, {QStringLiteral("R"), docRefNo}});
}

// Deletes the rows whatever their CEVR columns hold, so a unit that has been issued would vanish
// from the issuing document too. anyLeftStock answers beforehand whether the document has such
// units.
void deleteEntered(db::Transaction& tr, Kind entryKind, int docRefNo)
{
    db::Query::run(tr, QStringLiteral("DELETE FROM SERI WHERE GEVRTIPI = :K AND GEVRREFNO = :R"),
                   {{QStringLiteral("K"), kindText(entryKind)}, {QStringLiteral("R"), docRefNo}});
}

void moveEntered(db::Transaction& tr, Kind entryKind, int docRefNo, int fromDepot, int toDepot)
{
    if (fromDepot == toDepot)
        return;
    // A depot of 0 or less stands for no warehouse and is stored as NULL, which is why the old one
    // is compared with IS NOT DISTINCT FROM: a plain = would not match NULL to NULL. Going from 0
    // to 3, units with a null DEPO get 3. Units already issued, or in stock at some warehouse
    // other than fromDepot, keep theirs.
    db::Query::run(
        tr,
        QStringLiteral("UPDATE SERI SET DEPO = :D WHERE GEVRTIPI = :K AND GEVRREFNO = :R "
                       "AND CEVRREFNO IS NULL AND DEPO IS NOT DISTINCT FROM :F"),
        {{QStringLiteral("D"), toDepot > 0 ? QVariant(toDepot) : QVariant()},
         {QStringLiteral("F"), fromDepot > 0 ? QVariant(fromDepot) : QVariant()},
         {QStringLiteral("K"), kindText(entryKind)},
         {QStringLiteral("R"), docRefNo}});
}

namespace {

// Gives the document's unit back to stock while the document still holds it.
void giveBack(db::Transaction& tr, Kind exitKind, int docRefNo, const QVariant& unit)
{
    // The kind and document in the condition make this a no-op for a unit the document no longer
    // holds, so another document's exit is not cleared by a key read earlier.
    db::Query::run(tr,
                   QStringLiteral("UPDATE SERI SET CEVRTIPI = NULL, CEVRREFNO = NULL WHERE "
                                  "REFNO = :U AND CEVRTIPI = :K AND CEVRREFNO = :R"),
                   {{QStringLiteral("U"), unit},
                    {QStringLiteral("K"), kindText(exitKind)},
                    {QStringLiteral("R"), docRefNo}});
}

// Issues to the document up to `wanted` of the oldest units of the stock in stock at the
// warehouse. Each goes by an update conditional on the unit being still in stock: a unit
// another clerk issued after it was read is not taken from that clerk's document, the next
// one is tried instead. Returns how many were issued.
int issueOldest(db::Transaction& tr, Kind exitKind, int docRefNo, int stock,
                const QVariant& depotKey, int wanted)
{
    // issueByQuantity passes the wanted count less the units held, which is negative when the
    // document holds too many.
    if (wanted <= 0)
        return 0;
    db::Query pick(tr);
    // Oldest means the lowest REFNO. The warehouse is compared with =, which is not true for a
    // null key, so a document without a warehouse is issued nothing here.
    pick.prepare(QStringLiteral("SELECT FIRST 1 REFNO FROM SERI WHERE STOKREFNO = :S AND DEPO = "
                                ":D AND CEVRREFNO IS NULL ORDER BY REFNO"));
    db::Query take(tr);
    take.prepare(QStringLiteral("UPDATE SERI SET CEVRTIPI = :K, CEVRREFNO = :R WHERE REFNO = :U "
                                "AND CEVRREFNO IS NULL"));
    int issued = 0;
    // Every failed take is a unit another clerk committed meanwhile, which the next pick no
    // longer sees: the loop ends.
    while (issued < wanted) {
        pick.bind({{QStringLiteral("S"), stock}, {QStringLiteral("D"), depotKey}});
        pick.exec();
        if (!pick.next())
            break;
        // The key is copied out and the cursor closed before the update, so the same prepared
        // statement can be run again in the next round.
        const QVariant unit = pick.value(0);
        pick.close();
        take.bind({{QStringLiteral("K"), kindText(exitKind)},
                   {QStringLiteral("R"), docRefNo},
                   {QStringLiteral("U"), unit}});
        take.exec();
        // No affected row means the unit went elsewhere between the two statements. It is not
        // counted, and the loop picks again. When stock runs out first, the result is less than
        // wanted and no error is raised.
        if (take.rowsAffected() == 1)
            ++issued;
    }
    return issued;
}

} // namespace

void followExitWarehouse(db::Transaction& tr, Kind exitKind, int docRefNo, int depot)
{
    const QVariant depotKey = depot > 0 ? QVariant(depot) : QVariant();
    // The list is read in full before the first update, so the changes below don't disturb it. IS
    // DISTINCT FROM also finds units whose DEPO is NULL when the document has a warehouse.
    const QList<QVariantMap> strays = db::Query::rows(
        tr,
        QStringLiteral("SELECT REFNO, STOKREFNO FROM SERI WHERE CEVRTIPI = :K AND CEVRREFNO = :R "
                       "AND DEPO IS DISTINCT FROM :D ORDER BY REFNO"),
        {{QStringLiteral("K"), kindText(exitKind)},
         {QStringLiteral("R"), docRefNo},
         {QStringLiteral("D"), depotKey}});
    for (const QVariantMap& unit : strays) {
        // One stray is swapped for one unit of the same stock at the new warehouse. The unit given
        // back lies in another warehouse, so issueOldest can't choose it again. If the new
        // warehouse runs short the document ends up with fewer units: three strays against two
        // units in stock there leave it holding two.
        giveBack(tr, exitKind, docRefNo, unit.value(QStringLiteral("REFNO")));
        issueOldest(tr, exitKind, docRefNo, unit.value(QStringLiteral("STOKREFNO")).toInt(),
                    depotKey, 1);
    }
}

void issueByQuantity(db::Transaction& tr, Kind exitKind, int docRefNo, int depot,
                     const QMap<int, db::Decimal>& quantities)
{
    // Strays are swapped before the document's units are read, so the counts below are of units in
    // the right warehouse, and any the swap could not replace are tried again as a shortage.
    followExitWarehouse(tr, exitKind, docRefNo, depot);
    const QVariant depotKey = depot > 0 ? QVariant(depot) : QVariant();
    QMap<int, QVector<int>> issued; // stock -> its units this document issued, oldest first
    for (const QVariantMap& u : db::Query::rows(
             tr,
             QStringLiteral("SELECT REFNO, STOKREFNO FROM SERI WHERE CEVRTIPI = :K AND "
                            "CEVRREFNO = :R ORDER BY REFNO"),
             {{QStringLiteral("K"), kindText(exitKind)}, {QStringLiteral("R"), docRefNo}}))
        issued[u.value(QStringLiteral("STOKREFNO")).toInt()].append(
            u.value(QStringLiteral("REFNO")).toInt());
    // The stocks are those the document holds units of plus those in its quantities. A stock taken
    // off the document is missing from quantities, so its quantity reads as zero and its units all
    // go back.
    QVector<int> stocks = issued.keys().toVector();
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
        if (!stocks.contains(it.key()))
            stocks.append(it.key());
    for (int stock : stocks) {
        const QVector<int> units = issued.value(stock);
        const int wanted = unitCount(quantities.value(stock));
        // Units are in REFNO order, so those past the wanted count are the newest. With a quantity
        // of 2.5, three are wanted: a document holding five gives back the last two, and one
        // holding a single unit is issued two more.
        for (int i = wanted; i < units.size(); ++i)
            giveBack(tr, exitKind, docRefNo, units[i]);
        issueOldest(tr, exitKind, docRefNo, stock, depotKey,
                    wanted - static_cast<int>(units.size()));
    }
}

// Brings the document's entered units in line with its quantities. Surplus units still in stock
// are deleted, newest first, and a shortage is filled with the numbers of units that went out on
// documents of issuedKind, optionally those of one account. A number coming back gets a new row;
// the row of its earlier stay is left as it was. If too few numbers are out, fewer rows are
// entered and no error is raised.
void enterByQuantity(db::Transaction& tr, Kind entryKind, int docRefNo, int depot,
                     const QMap<int, db::Decimal>& quantities, Kind issuedKind,
                     const QString& accountSql, int account)
{
    const QVariant depotKey = depot > 0 ? QVariant(depot) : QVariant();
    // Units still in stock follow the document's warehouse, as an entry's do.
    db::Query::run(tr,
                   QStringLiteral("UPDATE SERI SET DEPO = :D WHERE GEVRTIPI = :K AND GEVRREFNO = "
                                  ":R AND CEVRREFNO IS NULL"),
                   {{QStringLiteral("D"), depotKey},
                    {QStringLiteral("K"), kindText(entryKind)},
                    {QStringLiteral("R"), docRefNo}});
    QMap<int, QVector<QPair<int, bool>>> entered; // stock -> (unit, still in stock), oldest first
    for (const QVariantMap& u : db::Query::rows(
             tr,
             QStringLiteral("SELECT REFNO, STOKREFNO, CEVRREFNO FROM SERI WHERE GEVRTIPI = :K AND "
                            "GEVRREFNO = :R ORDER BY REFNO"),
             {{QStringLiteral("K"), kindText(entryKind)}, {QStringLiteral("R"), docRefNo}}))
        entered[u.value(QStringLiteral("STOKREFNO")).toInt()].append(
            {u.value(QStringLiteral("REFNO")).toInt(),
             u.value(QStringLiteral("CEVRREFNO")).isNull()});
    // Stocks the document has units of but no longer lists are included with a quantity of zero,
    // so their units still in stock are deleted.
    QVector<int> stocks = entered.keys().toVector();
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
        if (!stocks.contains(it.key()))
            stocks.append(it.key());
    for (int stock : stocks) {
        const QVector<QPair<int, bool>> units = entered.value(stock);
        const int wanted = unitCount(quantities.value(stock));
        int extra = static_cast<int>(units.size()) - wanted;
        // Goes from the newest unit back and passes over those that have left. With five units,
        // three wanted and the fifth already issued, extra is 2: the fifth is skipped, the fourth
        // and third are deleted, and three remain. When too many have left, extra stays above zero
        // and the document keeps more than wanted.
        for (int i = static_cast<int>(units.size()) - 1; i >= 0 && extra > 0; --i) {
            if (!units[i].second)
                continue; // a unit that has left again stays (the save's check refuses)
            db::Query::run(tr, QStringLiteral("DELETE FROM SERI WHERE REFNO = :R"),
                           {{QStringLiteral("R"), units[i].first}});
            --extra;
        }
        // Units that have left again count as entered, so they are not replaced by new numbers.
        if (wanted <= units.size())
            continue;
        // Units still out: issued by such a document, with no later row of their number.
        QString sql = QStringLiteral(
            "SELECT FIRST %1 U.SERINO FROM SERI U WHERE U.STOKREFNO = :S AND U.CEVRTIPI = :I AND "
            "NOT EXISTS (SELECT 1 FROM SERI L WHERE L.STOKREFNO = U.STOKREFNO AND L.SERINO = "
            "U.SERINO AND L.REFNO > U.REFNO)");
        QVariantMap params{{QStringLiteral("S"), stock},
                           {QStringLiteral("I"), kindText(issuedKind)}};
        // accountSql is a subquery giving the numbers of the account's documents, with the account
        // as :ACCOUNT. It must contain no % marker, because the whole statement goes through arg
        // once more below to fill in the FIRST count. Without a subquery or an account, units out
        // on any document of issuedKind qualify.
        if (!accountSql.isEmpty() && account > 0) {
            sql += QStringLiteral(" AND U.CEVRREFNO IN (%1)").arg(accountSql);
            params.insert(QStringLiteral("ACCOUNT"), account);
        }
        sql += QStringLiteral(" ORDER BY U.REFNO");
        // The NOT EXISTS keeps a number from coming back twice. If row 10 of a number went out and
        // row 25 of the same stock and number was entered later, row 10 no longer qualifies. The
        // rows inserted here work the same way for the next call. Both the number and its stock
        // are compared, so equal numbers of two stocks don't hide each other.
        for (const QVariantMap& out : db::Query::rows(tr, sql.arg(wanted - units.size()), params))
            db::Query::run(
                tr,
                QStringLiteral("INSERT INTO SERI (REFNO, STOKREFNO, SERINO, GEVRTIPI, GEVRREFNO, "
                               "DEPO) VALUES (:REFNO, :S, :N, :K, :R, :D)"),
                {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("SERI"))},
                 {QStringLiteral("S"), stock},
                 {QStringLiteral("N"), out.value(QStringLiteral("SERINO"))},
                 {QStringLiteral("K"), kindText(entryKind)},
                 {QStringLiteral("R"), docRefNo},
                 {QStringLiteral("D"), depotKey}});
    }
}

// Rounds up, since part of a unit still needs a number: 2 gives 2 and 2.5 gives 3. Zero and
// negative quantities give 0. Adding Scale - 1 before the integer division carries any fraction to
// the next whole unit and leaves whole quantities alone.
int unitCount(const db::Decimal& quantity)
{
    if (quantity <= db::Decimal())
        return 0;
    const qint64 units = quantity.units();
    return static_cast<int>((units + db::Decimal::Scale - 1) / db::Decimal::Scale);
}

bool incomplete(int recordedCount, const QVector<db::Decimal>& trackedQuantities)
{
    // The quantities are added as they are, without rounding each line up. Lines of 1 and 1.5 make
    // 2.5, so two recorded numbers are incomplete and three are not. No tracked lines make zero,
    // which no count falls short of, and more numbers than units is not reported here.
    db::Decimal units;
    for (const db::Decimal& q : trackedQuantities)
        units += q;
    return db::Decimal(recordedCount) < units;
}

QString alreadyTypedMessage()
{
    return QStringLiteral("Bu Seri Numaralı Ürünü Zaten Girdiniz");
}
QString alreadyInStockMessage()
{
    return QStringLiteral("Bu Seri Numaralı Ürün Zaten Mevcut");
}
QString notInStockMessage()
{
    return QStringLiteral("Bu Seri Numaralı Ürün Mevcut Değil");
}
QString untrackedMessage(const QString& document, const QString& stockName)
{
    // Both texts go into one arg call, which replaces the markers in a single pass, so a %
    // sequence inside a stock name is not taken for a marker.
    return QStringLiteral("%1 KAYDEDİLEMEZ: \"%2\" STOĞUNUN SERİ NO TAKİBİ YOK, SERİ NUMARASI "
                          "GİRİLEMEZ")
        .arg(document, stockName);
}

QString alreadyIssuedMessage()
{
    return QStringLiteral("Bu Ürünün Çıkışı Yapılmış, Bu Nedenle Düzeltme Yapamazsınız");
}

} // namespace serial

namespace stock {

// The depot given here is the window's and serves the checks while typing. save does not use it
// but reads the stored one through storedDepot.
SerialEntry::SerialEntry(db::Database& db, serial::Kind kind, int docRefNo, int depot)
    : tr_(std::make_unique<db::Transaction>(db)), kind_(kind), doc_(docRefNo), depot_(depot),
      entry_(serial::isEntryKind(kind))
{
}

SerialEntry::~SerialEntry() = default;

QString SerialEntry::stockName(int stockRefNo)
{
    return db::Query::scalar(*tr_, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :R"),
                             {{QStringLiteral("R"), stockRefNo}})
        .toString();
}

// Lays out one blank row for each unit of the tracked lines, then puts the document's stored units
// into them by stock, in REFNO order. Earlier rows are dropped first, so calling it again discards
// numbers typed but not saved.
void SerialEntry::open(const QVector<SerialSourceLine>& lines)
{
    rows_.clear();
    openedRefNos_.clear();
    for (const SerialSourceLine& l : lines) {
        if (!l.SERITAKIP || l.STOKREFNO <= 0)
            continue;
        // A fraction takes a row of its own, as in unitCount: a MIKTAR of 2.5 is above 0, 1 and 2,
        // which makes three rows. Zero or a negative quantity makes none.
        for (int unit = 0; db::Decimal(unit) < l.MIKTAR; ++unit) {
            SerialWorkRow r;
            r.STOKREFNO = l.STOKREFNO;
            r.STOK = l.STOKADI;
            rows_.append(r);
        }
    }
    const QString sql =
        entry_ ? QStringLiteral("SELECT * FROM SERI WHERE GEVRTIPI = :K AND GEVRREFNO = :R "
                                "ORDER BY REFNO")
               : QStringLiteral("SELECT * FROM SERI WHERE CEVRTIPI = :K AND CEVRREFNO = :R "
                                "ORDER BY REFNO");
    for (const QVariantMap& s : db::Query::rows(
             *tr_, sql,
             {{QStringLiteral("K"), serial::kindText(kind_)}, {QStringLiteral("R"), doc_}})) {
        const int stock = s.value(QStringLiteral("STOKREFNO")).toInt();
        openedRefNos_.append(s.value(QStringLiteral("REFNO")).toInt());
        // A REFNO of 0 marks a row with no stored unit behind it, and the same mark decides in
        // save whether an entry's number is inserted or updated.
        auto free = std::find_if(rows_.begin(), rows_.end(), [&](const SerialWorkRow& r) {
            return r.STOKREFNO == stock && r.REFNO == 0;
        });
        // Stored units beyond the lines' quantity, or of a stock no longer listed, still get a
        // row. For an exit this matters to save, which returns the document's units to stock and
        // issues again only those that have a row.
        if (free == rows_.end()) {
            SerialWorkRow extra;
            extra.STOKREFNO = stock;
            extra.STOK = stockName(stock);
            rows_.append(extra);
            free = rows_.end() - 1;
        }
        free->REFNO = s.value(QStringLiteral("REFNO")).toInt();
        free->SERINO = s.value(QStringLiteral("SERINO")).toString();
        // Set only for entries: the unit came in by this document and has left by another, so its
        // number is fixed. On an exit the CEVR columns name this very document, which is no reason
        // to lock the row.
        free->issued = entry_ && !s.value(QStringLiteral("CEVRREFNO")).isNull();
    }
    for (int i = 0; i < rows_.size(); ++i)
        rows_[i].SATIR = i;
}

std::optional<core::Refusal> SerialEntry::editRefusal(int row) const
{
    if (row < 0 || row >= rows_.size() || !rows_[row].issued)
        return std::nullopt;
    return core::Refusal{serial::alreadyIssuedMessage(), QStringLiteral("DİKKAT")};
}

// Expects a row inside the table and a trimmed, non-empty number, which setSerial sees to. For an
// exit it does more than check: on success it puts the REFNO of the unit found into the row, and
// that is the unit save will issue.
std::optional<core::Refusal> SerialEntry::check(int row, const QString& number)
{
    SerialWorkRow& r = rows_[row];
    // Numbers are unique within a stock, not across stocks, so the same number on a row of another
    // stock is allowed.
    for (int i = 0; i < rows_.size(); ++i)
        if (i != row && rows_[i].STOKREFNO == r.STOKREFNO && rows_[i].SERINO == number)
            return core::Refusal{serial::alreadyTypedMessage(), QStringLiteral("DİKKAT")};
    // A number longer than the column names no unit: none is in stock, none can be issued.
    const bool fits =
        db::fitsColumn(*tr_, QStringLiteral("SERI"), QStringLiteral("SERINO"), number);
    if (entry_) {
        if (!fits)
            return std::nullopt;
        // Only a unit still in stock blocks an entry, so a number that has left may come in again.
        // The row's own stored unit is excluded by REFNO, otherwise confirming an unchanged number
        // would be refused. A new row has REFNO 0, the mark for no stored unit.
        const QVariant other = db::Query::scalar(
            *tr_,
            QStringLiteral("SELECT FIRST 1 REFNO FROM SERI WHERE SERINO = :S AND STOKREFNO = :K "
                           "AND CEVRREFNO IS NULL AND REFNO <> :R"),
            {{QStringLiteral("S"), number},
             {QStringLiteral("K"), r.STOKREFNO},
             {QStringLiteral("R"), r.REFNO}});
        if (!other.isNull())
            return core::Refusal{serial::alreadyInStockMessage(), QStringLiteral("DİKKAT")};
        return std::nullopt;
    }
    // An exit takes a unit in stock in the document's warehouse, or one this very document
    // had issued (it goes back to stock when the table is saved).
    if (!fits)
        return core::Refusal{serial::notInStockMessage(), QStringLiteral("DİKKAT")};
    const QVariant unit = db::Query::scalar(
        *tr_,
        QStringLiteral("SELECT FIRST 1 REFNO FROM SERI WHERE SERINO = :S AND STOKREFNO = :K "
                       "AND DEPO = :D AND (CEVRREFNO IS NULL OR (CEVRTIPI = :T AND CEVRREFNO = "
                       ":R)) ORDER BY REFNO"),
        {{QStringLiteral("S"), number},
         {QStringLiteral("K"), r.STOKREFNO},
         {QStringLiteral("D"), depot_},
         {QStringLiteral("T"), serial::kindText(kind_)},
         {QStringLiteral("R"), doc_}});
    if (unit.isNull())
        return core::Refusal{serial::notInStockMessage(), QStringLiteral("DİKKAT")};
    r.REFNO = unit.toInt();
    return std::nullopt;
}

// A refusal leaves the row blank and does not bring back the number it had before. A row outside
// the table is ignored without a refusal.
std::optional<core::Refusal> SerialEntry::setSerial(int row, const QString& number)
{
    if (row < 0 || row >= rows_.size())
        return std::nullopt;
    if (auto refusal = editRefusal(row))
        return refusal;
    // Trimmed and cut to 30 characters before the check, so the text compared with the stored
    // numbers is the same text the row keeps.
    const QString typed = number.trimmed().left(30);
    if (!typed.isEmpty()) {
        if (auto refusal = check(row, typed)) {
            rows_[row].SERINO.clear();
            // An exit row lets go of its unit along with the number. An entry row keeps its REFNO,
            // by which save finds the stored unit to rename or, if the row is still blank, to
            // delete.
            if (!entry_)
                rows_[row].REFNO = 0;
            return refusal;
        }
    } else if (!entry_) {
        rows_[row].REFNO = 0;
    }
    rows_[row].SERINO = typed;
    return std::nullopt;
}

// Locks the document's header and returns the warehouse of its first stored movement line, or 0
// when that line has none. Throws a refusal if the header is gone or the document has no movement
// line of the expected kinds and direction.
int SerialEntry::storedDepot()
{
    // The header row is locked first: a delete or save of the document by another clerk fails
    // rather than leave units issued by, or entered by, a document that is not there.
    const bool depotSlip = kind_ == serial::Kind::Entry || kind_ == serial::Kind::Exit;
    const bool found =
        !db::Query::rows(
             *tr_,
             depotSlip ? QStringLiteral("SELECT REFNO FROM DEPOHRK WHERE REFNO = :R WITH LOCK")
                       : QStringLiteral("SELECT REFNO FROM IRSFAT WHERE REFNO = :R WITH LOCK"),
             {{QStringLiteral("R"), doc_}})
             .isEmpty();
    // The warehouse and kind as its rows are stored, not as the window that opened this one
    // shows them unsaved.
    QStringList markers;
    QVariantMap params{{QStringLiteral("R"), doc_},
                       {QStringLiteral("T"), entry_ ? stockkind::in() : stockkind::out()}};
    // One serial kind can cover several movement kinds, so the IN list is built with a marker for
    // each: two kinds give :K0,:K1, and the texts are bound rather than written into the
    // statement.
    const QVector<DocKind> kinds = serial::movementKinds(kind_);
    for (int i = 0; i < kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), docKindText(kinds[i]));
    }
    // An entry's goods arrive at KABULDEPO and an exit's leave from VERENDEPO, so the column read
    // depends on the side.
    const QList<QVariantMap> rows =
        found ? db::Query::rows(
                    *tr_,
                    QStringLiteral("SELECT FIRST 1 %1 AS D FROM STKHAREKET WHERE "
                                   "EVRAKREFNO = :R AND TIPI = :T AND EVRAKTIPI IN "
                                   "(%2) ORDER BY REFNO")
                        .arg(entry_ ? QStringLiteral("KABULDEPO") : QStringLiteral("VERENDEPO"),
                             markers.join(QLatin1Char(','))),
                    params)
              : QList<QVariantMap>();
    if (rows.isEmpty())
        throw core::RefusalError(
            QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"),
            QStringLiteral("DİKKAT"));
    return rows.first().value(QStringLiteral("D")).toInt();
}

// The order matters: rights first, then the header lock, then the refusals that need no write,
// then the units, and last the agreement check and the commit. A refusal thrown on the way ends
// the save before tr_ is committed.
void SerialEntry::save()
{
    // A document's units are written with the right of the document's window (the windows of
    // one side of trade share it), whichever window types them.
    QStringList commands;
    for (const DocKind kind : serial::movementKinds(kind_))
        if (!commands.contains(docKindCommand(kind)))
            commands << docKindCommand(kind);
    core::requireRights(commands);
    db::TransactionScope scope(*tr_);
    const int depot = storedDepot();
    const QVariant depotKey = depot > 0 ? QVariant(depot) : QVariant();
    // Stocks of the typed rows are added to those of the stored lines, so a stock taken off the
    // document since the window opened is also watched and tested for tracking.
    QVector<int> stocks = serial::documentStocks(*tr_, doc_, serial::movementKinds(kind_));
    for (const SerialWorkRow& r : rows_)
        if (!stocks.contains(r.STOKREFNO))
            stocks.append(r.STOKREFNO);
    // The window's numbers are a posting like the document's own: more units than its stored
    // lines count, or a warehouse's units parting from its quantity, are refused.
    const serial::AgreementWatch agreement(*tr_, stocks);
    // A number is a unit only of a stock that tracks them: one whose tracking another clerk
    // switched off since the window opened takes none.
    const QVector<int> tracked = serial::TrackedStocks(*tr_).among(stocks);
    // Blank rows pass: a stock that has lost its tracking stops the save only if a number is typed
    // for it.
    for (const SerialWorkRow& r : rows_)
        if (!r.SERINO.isEmpty() && !tracked.contains(r.STOKREFNO))
            throw core::RefusalError(serial::untrackedMessage(serial::issuerName(*tr_, kind_, doc_),
                                                              stockName(r.STOKREFNO)),
                                     QStringLiteral("DİKKAT"));
    // All the document's units go back first and the loop issues the typed ones again. Without
    // this, units it already holds would fail the CEVRREFNO IS NULL condition below, and a number
    // removed from the table would stay issued.
    if (!entry_)
        serial::returnToStock(*tr_, kind_, doc_);
    for (SerialWorkRow& r : rows_) {
        if (entry_) {
            // For an entry, REFNO and SERINO together decide: no unit and a number inserts, a unit
            // and no number deletes, both update the number unless the unit was issued, and
            // neither does nothing.
            if (r.REFNO == 0 && !r.SERINO.isEmpty()) {
                r.REFNO = static_cast<int>(db::nextKey(*tr_, QStringLiteral("SERI")));
                db::Query::run(
                    *tr_,
                    QStringLiteral("INSERT INTO SERI (REFNO, STOKREFNO, SERINO, GEVRTIPI, "
                                   "GEVRREFNO, DEPO) VALUES (:REFNO, :STOK, :SERINO, :K, "
                                   ":DOC, :DEPO)"),
                    {{QStringLiteral("REFNO"), r.REFNO},
                     {QStringLiteral("STOK"), r.STOKREFNO},
                     {QStringLiteral("SERINO"), r.SERINO},
                     {QStringLiteral("K"), serial::kindText(kind_)},
                     {QStringLiteral("DOC"), doc_},
                     {QStringLiteral("DEPO"), depotKey}});
            } else if (r.REFNO != 0 && r.SERINO.isEmpty()) {
                db::Query::run(*tr_, QStringLiteral("DELETE FROM SERI WHERE REFNO = :R"),
                               {{QStringLiteral("R"), r.REFNO}});
                // With the unit gone the row counts as new again, so a number typed into it later
                // is inserted instead of updating a deleted row.
                r.REFNO = 0;
            } else if (r.REFNO != 0 && !r.issued) {
                db::Query::run(*tr_, QStringLiteral("UPDATE SERI SET SERINO = :S WHERE REFNO = :R"),
                               {{QStringLiteral("S"), r.SERINO}, {QStringLiteral("R"), r.REFNO}});
            }
            continue;
        }
        // Nothing to issue. A unit this row held before is already back in stock through
        // returnToStock.
        if (r.REFNO == 0 || r.SERINO.isEmpty())
            continue;
        // Issued only while still in stock at the document's stored warehouse: a unit another
        // document took out meanwhile, or one of another warehouse, is refused, so no serial
        // leaves stock twice or from where the document does not sell.
        db::Query q(*tr_);
        q.prepare(QStringLiteral("UPDATE SERI SET STOKREFNO = :STOK, SERINO = :S, CEVRTIPI = :K, "
                                 "CEVRREFNO = :DOC WHERE REFNO = :R AND CEVRREFNO IS NULL AND "
                                 "DEPO IS NOT DISTINCT FROM :D"));
        q.bind({{QStringLiteral("STOK"), r.STOKREFNO},
                {QStringLiteral("S"), r.SERINO},
                {QStringLiteral("K"), serial::kindText(kind_)},
                {QStringLiteral("DOC"), doc_},
                {QStringLiteral("R"), r.REFNO},
                {QStringLiteral("D"), depotKey}});
        q.exec();
        // The update names one REFNO, so anything but one affected row means the unit was not free
        // at that warehouse. The whole save is refused, not just this number.
        if (q.rowsAffected() != 1)
            throw core::RefusalError(r.SERINO + QStringLiteral(" : ") + serial::notInStockMessage(),
                                     QStringLiteral("DİKKAT"));
    }
    // Numbers typed on an entry whose goods a transfer took on before they were typed go where
    // those goods went, as units that transfer moved.
    if (entry_)
        serial::settleCarried(*tr_, stocks, kind_, doc_);
    // Asked after the last write, settleCarried included, so it judges the units as they would be
    // committed. The issuer's name is passed as a function, to be looked up when it is called for.
    agreement.require([this] { return serial::issuerName(*tr_, kind_, doc_); }, false);
    scope.commit();
    tr_->commit();
}

// Gives each stay of the number as its entry line followed by its exit line if it has left,
// ordered by stock and then by REFNO. A number that came in, was sold and came back has two rows
// and makes three lines. The number is matched exactly as passed, without trimming.
QVector<SerialHistoryLine> serialHistory(db::Transaction& tr, const QString& number)
{
    QVector<SerialHistoryLine> out;
    if (!db::fitsColumn(tr, QStringLiteral("SERI"), QStringLiteral("SERINO"), number))
        return out;
    const QList<QVariantMap> units = db::Query::rows(
        tr,
        QStringLiteral("SELECT S.*, K.STOKADI FROM SERI S LEFT JOIN STOK K ON K.REFNO = "
                       "S.STOKREFNO WHERE S.SERINO = :S ORDER BY S.STOKREFNO, S.REFNO"),
        {{QStringLiteral("S"), number}});
    // Builds the line for one document, entry or exit. If the document's row is not found, the
    // line is still returned with the stock filled in and the date and number left unset, so the
    // stay remains visible.
    auto documentLine = [&](const QVariantMap& unit, const QString& storedKind, int docRefNo) {
        SerialHistoryLine l;
        l.STOKREFNO = unit.value(QStringLiteral("STOKREFNO")).toInt();
        l.STOK = unit.value(QStringLiteral("STOKADI")).toString();
        const QVariantMap key{{QStringLiteral("R"), docRefNo}};
        // The row's kind text is shown as stored; the value picks the document's table.
        const std::optional<serial::Kind> kind = serial::kindOf(storedKind);
        if (kind == serial::Kind::Entry || kind == serial::Kind::Exit) {
            l.EVRAKTIPI = storedKind;
            const QList<QVariantMap> h = db::Query::rows(
                tr,
                QStringLiteral(
                    "SELECT EVRAKTARIHI, EVRAKSERI, EVRAKNO FROM DEPOHRK WHERE REFNO = :R"),
                key);
            if (!h.isEmpty()) {
                l.EVRAKTARIHI = h.first().value(QStringLiteral("EVRAKTARIHI")).toDate();
                l.EVRAKSERI = h.first().value(QStringLiteral("EVRAKSERI")).toString();
                l.EVRAKNO = h.first().value(QStringLiteral("EVRAKNO"));
            }
            return l;
        }
        if (kind == serial::Kind::ProductionResult || kind == serial::Kind::NonStandardProduction) {
            l.EVRAKTIPI = storedKind;
            const QList<QVariantMap> p = db::Query::rows(
                tr,
                kind == serial::Kind::ProductionResult
                    ? QStringLiteral("SELECT EVRTARIHI AS TARIH, EVRSERI, EVRNO FROM URSONUC "
                                     "WHERE REFNO = :R")
                    : QStringLiteral("SELECT TARIH, EVRSERI, EVRNO FROM DURETIM WHERE REFNO = :R"),
                key);
            if (!p.isEmpty()) {
                l.EVRAKTARIHI = p.first().value(QStringLiteral("TARIH")).toDate();
                l.EVRAKSERI = p.first().value(QStringLiteral("EVRSERI")).toString();
                l.EVRAKNO = p.first().value(QStringLiteral("EVRNO"));
            }
            return l;
        }
        if (kind == serial::Kind::ConsignmentExit || kind == serial::Kind::ConsignmentEntry) {
            l.EVRAKTIPI = storedKind;
            // The LEFT JOIN keeps the document when it has no matching account; CARI is then
            // empty.
            const QList<QVariantMap> k = db::Query::rows(
                tr,
                QStringLiteral("SELECT K.TARIH, K.EVRSERI, K.EVRNO, C.UNVANI FROM KONSINYE K "
                               "LEFT JOIN CARI C ON C.REFNO = K.CARIREFNO WHERE K.REFNO = :R"),
                key);
            if (!k.isEmpty()) {
                l.EVRAKTARIHI = k.first().value(QStringLiteral("TARIH")).toDate();
                l.EVRAKSERI = k.first().value(QStringLiteral("EVRSERI")).toString();
                l.EVRAKNO = k.first().value(QStringLiteral("EVRNO"));
                l.CARI = k.first().value(QStringLiteral("UNVANI")).toString();
            }
            return l;
        }
        // Purchase and Sales end up here, and so does a stored text that kindOf doesn't recognize.
        const QList<QVariantMap> h = db::Query::rows(
            tr,
            QStringLiteral("SELECT F.*, C.UNVANI FROM IRSFAT F LEFT JOIN CARI C ON C.REFNO = "
                           "F.CARIREFNO WHERE F.REFNO = :R"),
            key);
        if (h.isEmpty())
            return l;
        const QVariantMap& f = h.first();
        // The type shown comes from the document itself, as the serial row stores only the side of
        // trade.
        l.EVRAKTIPI = f.value(QStringLiteral("TIPI")).toString();
        l.CARI = f.value(QStringLiteral("UNVANI")).toString();
        // FATNO decides for date, series and number together, so a line doesn't mix a waybill's
        // date with an invoice's number.
        const bool invoiced = !f.value(QStringLiteral("FATNO")).isNull();
        l.EVRAKTARIHI =
            f.value(invoiced ? QStringLiteral("FATTARIHI") : QStringLiteral("IRTARIHI")).toDate();
        l.EVRAKSERI =
            f.value(invoiced ? QStringLiteral("FATSERI") : QStringLiteral("IRSERI")).toString();
        l.EVRAKNO = f.value(invoiced ? QStringLiteral("FATNO") : QStringLiteral("IRNO"));
        QVariantMap p{{QStringLiteral("R"), docRefNo}, {QStringLiteral("STOK"), l.STOKREFNO}};
        QStringList markers;
        const QStringList kinds = stockkind::tradeKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            markers << QStringLiteral(":K%1").arg(i);
            p.insert(QStringLiteral("K%1").arg(i), kinds[i]);
        }
        // Taken from the document's first movement line of this stock. The kinds are part of the
        // condition because EVRAKREFNO alone doesn't say which store the document belongs to.
        l.GARANTI = db::Query::scalar(tr,
                                      QStringLiteral("SELECT FIRST 1 GS FROM STKHAREKET WHERE "
                                                     "EVRAKREFNO = :R AND STOKREFNO = :STOK AND "
                                                     "EVRAKTIPI IN (%1) ORDER BY REFNO")
                                          .arg(markers.join(QLatin1Char(','))),
                                      p);
        return l;
    };
    for (const QVariantMap& u : units) {
        out.append(documentLine(u, u.value(QStringLiteral("GEVRTIPI")).toString(),
                                u.value(QStringLiteral("GEVRREFNO")).toInt()));
        // A null CEVRREFNO means the unit is still in stock, so there is no exit document to show.
        if (!u.value(QStringLiteral("CEVRREFNO")).isNull())
            out.append(documentLine(u, u.value(QStringLiteral("CEVRTIPI")).toString(),
                                    u.value(QStringLiteral("CEVRREFNO")).toInt()));
    }
    return out;
}

} // namespace stock
