/*
 * Computes log volumes in exact integer arithmetic and stores a document's log list as one TOMRUK
 * row with its TOMRUKKALEM pieces. load finds a list by the document's kind and key and records
 * the state it read. save and remove compare that state with the database before writing, so the
 * caller has to keep it with the list. The right they ask for follows the kind of document. A save
 * replaces all the pieces and hands the new key and state back, which leaves the list ready for
 * another save.
 */
#include "stock/TomrukStore.h"

#include "core/PostingRights.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocKindRights.h"
#include "stock/StockDocKind.h"

#include <stdexcept>

using db::DbError;
using db::Decimal;
using db::nextKey;
using db::Query;
using db::Transaction;
using db::TransactionScope;
using stock::TomrukList;
using stock::TomrukPiece;

namespace {

// pi = 3.1415926535897932385 in two halves of ten digits after its first: 3141592653 x 10^-9
// and 5897932385 x 10^-19, so that each product with the measures stays inside 128 bits.
constexpr __int128 kPiHigh = 3141592653;
constexpr __int128 kPiLow = 5897932385;
constexpr __int128 kTen10 = 10000000000LL;

// Throws instead of overflowing, which for a signed type would be undefined behaviour.
__int128 checkedMul(__int128 a, __int128 b)
{
    __int128 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("log volume out of range");
    return r;
}

// A key of 0 or less means none and is stored as NULL, which load reads back as 0.
QVariant orNull(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

// An unset date is stored as NULL and loads again as an invalid QDate.
QVariant orNull(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

namespace stock {

// A log 30 cm across and 4 m long has 300000 and 40000 units, so m is 3.6 x 10^15 and pi x m / (40
// x 10^12) is 282.74 thousandths, returned as 0.283. A negative boy gives a negative volume; the
// sign of cap is lost in the square.
Decimal logPieceVolume(const Decimal& capCm, const Decimal& boyM)
{
    // With cap and boy in units of 10^-4 (m = capUnits² x boyUnits) the volume in thousandths
    // is pi x m / (40 x 10^12), and with pi = (high x 10^10 + low) x 10^-19 that is
    // (high x 10^10 + low) x m / (40 x 10^31): taken in two steps, exactly, with its remainder.
    const __int128 measures = checkedMul(
        checkedMul(static_cast<__int128>(capCm.units()), capCm.units()), boyM.abs().units());
    // The limit is 10^28. Up to it, measures times either half of pi stays below 6 x 10^37, under
    // the 1.7 x 10^38 a signed 128-bit integer holds, so the plain products below need no check.
    if (measures > static_cast<__int128>(1000000000000000000LL) * kTen10)
        throw std::overflow_error("log volume out of range");
    const __int128 denominator = 40 * kTen10 * kTen10 * kTen10 * 10; // 40 x 10^31
    const __int128 highPart = measures * kPiHigh;                    // x 10^10 / denominator
    // The factor 10^10 is taken out of the divisor because multiplying highPart by it could pass
    // 128 bits.
    const __int128 highDivisor = denominator / kTen10;
    __int128 thousandths = highPart / highDivisor;
    // The first remainder is scaled back to the full denominator and joined with the low half of
    // pi. In the example the first division gives 282 and rest is about 0.743 of the denominator,
    // so the second adds 0.
    const __int128 rest = highPart % highDivisor * kTen10 + measures * kPiLow;
    thousandths += rest / denominator;
    const __int128 remainder = rest % denominator;
    // In the example 0.743 is over a half, so 282 becomes 283.
    if (2 * remainder > denominator || (2 * remainder == denominator && (thousandths & 1) != 0))
        ++thousandths; // to nearest, an exact half to even
    // At the limit above this is about 7.9 x 10^14, well within 64 bits.
    const qint64 value = decimalmath::narrow(thousandths);
    return Decimal::fromScaled(boyM.sign() < 0 ? -value : value, 3);
}

// The piece is rounded before the count multiplies it: ten of the logs above give 10 x 0.283 =
// 2.83, not the 2.827 of rounding once at the end.
Decimal logRowVolume(const Decimal& adet, const Decimal& capCm, const Decimal& boyM)
{
    return logPieceVolume(capCm, boyM) * adet;
}

// Adds the same M3() that save writes to each piece's MT3, so the total agrees with the stored
// rows.
Decimal TomrukList::piecesVolume() const
{
    Decimal sum;
    for (const TomrukPiece& p : pieces)
        sum += p.M3();
    return sum;
}

// The kinds are named one by one, so a kind added to DocKind answers false until it is listed
// here.
bool tomrukPiecesOnly(DocKind kind)
{
    return kind == stock::DocKind::DepoCikis || kind == stock::DocKind::DepoSevk ||
           kind == stock::DocKind::SatisIrsaliyesi || kind == stock::DocKind::SatisFaturasi;
}

} // namespace stock

namespace TomrukStore {

namespace {

// A log list belongs to a document: its measures are written with the right of the document's
// window, whichever window opens the list. The kind is stored cut to its column's width.
QString documentCommand(const QString& evrakTipi)
{
    // A kind text longer than 20 characters matches only in its cut form, so callers must pass it
    // as the column holds it. An empty or unknown kind gives an empty command.
    for (const stock::DocKind kind : stock::kDocKinds)
        if (!evrakTipi.isEmpty() && stock::docKindText(kind).left(20) == evrakTipi)
            return stock::docKindCommand(kind);
    return {};
}

// A list's row and its pieces: what its save and delete write over.
const core::StoredShape& listShape()
{
    // Shared by load, save and remove so that all compare the same readings. SELECT * makes a
    // change in any column count, and the fixed order keeps unchanged pieces from reading as
    // moved.
    static const core::StoredShape shape{
        QStringLiteral("TOMRUK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT * FROM TOMRUK WHERE REFNO = :R"), {}},
         {QStringLiteral("SELECT * FROM TOMRUKKALEM WHERE TOMRUKREFNO = :R ORDER BY REFNO"), {}}}};
    return shape;
}

const QString kListName = QStringLiteral("TOMRUK LİSTESİ");

} // namespace

// A document without a list gives nullopt, which differs from a list without pieces.
std::optional<TomrukList> load(Transaction& tr, const QString& evrakTipi, int evrakRefNo)
{
    const auto rows =
        Query::rows(tr,
                    QStringLiteral("SELECT * FROM TOMRUK WHERE EVRAKTIPI = :TIPI AND "
                                   "EVRAKREFNO = :REFNO"),
                    {{QStringLiteral("TIPI"), evrakTipi}, {QStringLiteral("REFNO"), evrakRefNo}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    auto text = [&](const char* name) { return r.value(QLatin1String(name)).toString(); };
    auto number = [&](const char* name) {
        return Decimal::fromVariant(r.value(QLatin1String(name)));
    };
    TomrukList l;
    l.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    l.EVRAKTIPI = text("EVRAKTIPI");
    l.EVRAKREFNO = r.value(QStringLiteral("EVRAKREFNO")).toInt();
    l.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    l.SEFLIK = text("SEFLIK");
    l.SATTARIHI = r.value(QStringLiteral("SATTARIHI")).toDate();
    l.SATNOSU = text("SATNOSU");
    l.MT3BEDELI = number("MT3BEDELI");
    l.KERESTE = text("KERESTE");
    l.TOMRUK = text("TOMRUK");
    l.MDIREK = text("MDIREK");
    l.TELDIREK = text("TELDIREK");
    l.SANAYI = text("SANAYI");
    l.TOPMT3 = number("TOPMT3");
    l.NAKPLAKA = text("NAKPLAKA");
    l.NAKADISOYADI = text("NAKADISOYADI");
    l.NAKTUTARI = number("NAKTUTARI");
    l.TARTIFISNO = text("TARTIFISNO");
    l.AGIRLIK = number("AGIRLIK");
    // save draws the piece keys in list order, and this ORDER BY relies on it. The stored MT3 is
    // not read.
    for (const QVariantMap& p :
         Query::rows(tr,
                     QStringLiteral("SELECT ADET, CAP, BOY FROM TOMRUKKALEM WHERE TOMRUKREFNO = "
                                    ":REFNO ORDER BY REFNO"),
                     {{QStringLiteral("REFNO"), l.REFNO}})) {
        TomrukPiece piece;
        piece.ADET = Decimal::fromVariant(p.value(QStringLiteral("ADET")));
        piece.CAP = Decimal::fromVariant(p.value(QStringLiteral("CAP")));
        piece.BOY = Decimal::fromVariant(p.value(QStringLiteral("BOY")));
        l.pieces << piece;
    }
    // Taken with the key just read, for the comparison a later save or remove makes.
    l.loaded = core::StoredState::read(tr, listShape(), l.REFNO, kListName);
    return l;
}

void save(Transaction& tr, TomrukList& list)
{
    // The list is found again only by its document's kind and key, so both must exist before it
    // can be stored.
    if (list.EVRAKREFNO <= 0 || list.EVRAKTIPI.isEmpty())
        throw DbError(QStringLiteral("Evrak henüz kaydedilmemiş."));
    core::requireRight(documentCommand(list.EVRAKTIPI));
    TransactionScope scope(tr);
    const bool isNew = list.REFNO <= 0;
    if (!isNew)
        core::requireUnchanged(tr, listShape(), list.REFNO, list.loaded, kListName);
    const int refNo = isNew ? static_cast<int>(nextKey(tr, QStringLiteral("TOMRUK"))) : list.REFNO;
    // TOPMT3 is stored as the caller set it; it is not summed from the pieces here.
    const QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("EVRAKTIPI"), list.EVRAKTIPI},
        {QStringLiteral("EVRAKREFNO"), list.EVRAKREFNO},
        {QStringLiteral("CARIREFNO"), orNull(list.CARIREFNO)},
        {QStringLiteral("SEFLIK"), list.SEFLIK},
        {QStringLiteral("SATTARIHI"), orNull(list.SATTARIHI)},
        {QStringLiteral("SATNOSU"), list.SATNOSU},
        {QStringLiteral("MT3BEDELI"), list.MT3BEDELI.toVariant()},
        {QStringLiteral("KERESTE"), list.KERESTE},
        {QStringLiteral("TOMRUK"), list.TOMRUK},
        {QStringLiteral("MDIREK"), list.MDIREK},
        {QStringLiteral("TELDIREK"), list.TELDIREK},
        {QStringLiteral("SANAYI"), list.SANAYI},
        {QStringLiteral("TOPMT3"), list.TOPMT3.toVariant()},
        {QStringLiteral("NAKPLAKA"), list.NAKPLAKA},
        {QStringLiteral("NAKADISOYADI"), list.NAKADISOYADI},
        {QStringLiteral("NAKTUTARI"), list.NAKTUTARI.toVariant()},
        {QStringLiteral("TARTIFISNO"), list.TARTIFISNO},
        {QStringLiteral("AGIRLIK"), list.AGIRLIK.toVariant()},
    };
    // Both statements are built from these names, and each needs its entry in values: SEFLIK
    // becomes :SEFLIK in the insert and SEFLIK = :SEFLIK in the update. REFNO is left out because
    // it is the key.
    const QString columns = QStringLiteral(
        "EVRAKTIPI, EVRAKREFNO, CARIREFNO, SEFLIK, SATTARIHI, SATNOSU, MT3BEDELI, KERESTE, "
        "TOMRUK, MDIREK, TELDIREK, SANAYI, TOPMT3, NAKPLAKA, NAKADISOYADI, NAKTUTARI, "
        "TARTIFISNO, AGIRLIK");
    if (isNew) {
        QStringList markers;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            markers << QLatin1Char(':') + c;
        Query::run(tr,
                   QStringLiteral("INSERT INTO TOMRUK (REFNO, %1) VALUES (:REFNO, %2)")
                       .arg(columns, markers.join(QStringLiteral(", "))),
                   values);
    } else {
        QStringList sets;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = :") + c;
        Query::run(tr,
                   QStringLiteral("UPDATE TOMRUK SET %1 WHERE REFNO = :REFNO")
                       .arg(sets.join(QStringLiteral(", "))),
                   values);
    }
    // Pieces carry no key in the list, so they can't be matched with stored rows; all are deleted
    // and written anew under new keys.
    Query::run(tr, QStringLiteral("DELETE FROM TOMRUKKALEM WHERE TOMRUKREFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    for (const TomrukPiece& p : list.pieces) {
        // The marker :TOMRUK is the list's key here, not the text column of that name used above.
        Query::run(tr,
                   QStringLiteral("INSERT INTO TOMRUKKALEM (REFNO, TOMRUKREFNO, ADET, CAP, BOY, "
                                  "MT3) VALUES (:REFNO, :TOMRUK, :ADET, :CAP, :BOY, :MT3)"),
                   {{QStringLiteral("REFNO"), nextKey(tr, QStringLiteral("TOMRUKKALEM"))},
                    {QStringLiteral("TOMRUK"), refNo},
                    {QStringLiteral("ADET"), p.ADET.toVariant()},
                    {QStringLiteral("CAP"), p.CAP.toVariant()},
                    {QStringLiteral("BOY"), p.BOY.toVariant()},
                    {QStringLiteral("MT3"), p.M3().toVariant()}});
    }
    // Read after the pieces are written, since their new keys are part of the state; an earlier
    // reading would make the next save look like another clerk's change.
    const core::StoredState written = core::StoredState::read(tr, listShape(), refNo, kListName);
    scope.commit();
    // The list changes only after the commit, so if anything above throws, a new list still counts
    // as new and a loaded one keeps its old state.
    list.REFNO = refNo;
    list.loaded = written;
}

void remove(Transaction& tr, int refNo, const core::StoredState& loaded)
{
    // The right is judged by the kind stored in the row, as the caller passes only a key.
    const QVariant kind =
        Query::scalar(tr, QStringLiteral("SELECT EVRAKTIPI FROM TOMRUK WHERE REFNO = :REFNO"),
                      {{QStringLiteral("REFNO"), refNo}});
    // Nothing stored to delete; a list the window read and another clerk deleted is told.
    if (kind.isNull() && loaded.isEmpty())
        return;
    // A row that is gone has no kind to judge by, so the call goes on to requireUnchanged.
    if (!kind.isNull())
        core::requireRight(documentCommand(kind.toString()));
    TransactionScope scope(tr);
    // Inside the scope, so the comparison and the delete belong to one unit of work.
    core::requireUnchanged(tr, listShape(), refNo, loaded, kListName);
    Query::run(tr, QStringLiteral("DELETE FROM TOMRUK WHERE REFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

} // namespace TomrukStore
