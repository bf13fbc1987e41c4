/*
 * Loads, checks, saves and deletes stock cards, and holds the arithmetic of unit chains and
 * generated barcodes. A loaded card carries a snapshot of its stored rows; save and remove compare
 * it with the database inside their own transaction scope, then run the checks that depend on
 * stored data, and commit last. The checks return a refusal as a value, which save and remove
 * throw as an exception. A saved record gets a fresh snapshot, so it can be saved again without
 * reloading. The store only refers to the caller's transaction, which must outlive it.
 */
#include "stock/StockCard.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "db/ColumnFit.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>

namespace {

// Turns the record's "no reference" value into a database NULL, for 0 and for negative numbers
// alike. load reads the NULL back as 0, so an unset reference survives a load and save unchanged.
QVariant key(int refNo)
{
    return refNo > 0 ? QVariant(refNo) : QVariant();
}

} // namespace

namespace stock {

// Each step multiplies by the product so far, so CARPAN counts base units and not units of the row
// before. With ALTCARPAN 12 and then 10 the rows get 12 and 120. The rows must already be in chain
// order; CARPAN values they hold are overwritten.
void chainMultipliers(QVector<AlternativeUnit>& units)
{
    UnitFactor previous = 1;
    for (AlternativeUnit& u : units) {
        u.CARPAN = u.ALTCARPAN * previous;
        previous = u.CARPAN;
    }
}

// The result has one entry per row, shifted by one against the units: base unit 1 with rows of
// units 5 and 7 gives 1 and 5. The last row's unit is not used, and no rows give an empty list.
QVector<int> previousUnits(const QVector<AlternativeUnit>& units, int baseUnit)
{
    QVector<int> previous;
    int unit = baseUnit;
    for (const AlternativeUnit& u : units) {
        previous.append(unit);
        unit = u.BRREFNO;
    }
    return previous;
}

// Digits at even indexes, counted from 0 at the left, weigh 1 and those at odd indexes 3. For
// 900000123456 that is 18 + 3 * 12 = 54, so the check digit is 6.
int ean13CheckDigit(const QString& twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i) {
        const int digit = twelveDigits.at(i).digitValue();
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    // The outer remainder is for a sum ending in 0: with 60 the bracket gives 10, which has to
    // become the single digit 0.
    return (10 - sum % 10) % 10;
}

// The result depends on n alone: n = 1 pads to 900000000001, whose sum is 9 + 3 = 12, so the check
// digit is 8 and the barcode 9000000000018. Whether another card already has it is for
// uniqueBarcode to find out.
QString autoBarcode(int n)
{
    const QString twelve =
        QStringLiteral("9") + QStringLiteral("%1").arg(n, 11, 10, QLatin1Char('0'));
    return twelve + QString::number(ean13CheckDigit(twelve));
}

StockCardStore::StockCardStore(db::Transaction& tr) : tr_(tr)
{
}

namespace {

// What a save or delete of a card compares: the columns the card window writes, its detail row
// and its unit chain (the units page shows them and a save may rewrite them).
const core::StoredShape& cardShape()
{
    // Built once and shared by storedState, save and remove, so the snapshot and the later
    // comparison read the same columns. A column added to the save has to be added here too, or
    // another clerk's change to it would go unnoticed. The ORDER BY clauses keep the row order
    // fixed, so that order alone cannot look like a change.
    static const core::StoredShape shape{
        QStringLiteral("STOK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT STOKADI, GRUPREFNO, MARKAREFNO, BIRIMREFNO, GARANTI, TOPKDVREFNO, "
                         "PERKDVREFNO, BARKOD, SERITAKIP, NETKONTROL, ONERI, RENKTAKIP, BEDENTAKIP "
                         "FROM STOK WHERE REFNO = :R"),
          {}},
         {QStringLiteral("SELECT RESIM, OZELLIK FROM STOKDETAY WHERE STOKREFNO = :R ORDER BY "
                         "REFNO"),
          {}},
         {QStringLiteral("SELECT REFNO, BRREFNO, ALTCARPAN, CARPAN FROM STKALTBR WHERE STKREFNO = "
                         ":R ORDER BY REFNO"),
          {}}}};
    return shape;
}

} // namespace

// Gives a usable text even when the card is gone or its name is blank: the name is then left out
// and "STOK KARTI" stands alone. A refusal about a deleted card can therefore still be worded.
QString StockCardStore::storedName(db::Transaction& tr, int refNo)
{
    const QVariant name =
        db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    const QString text = name.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("STOK KARTI") : text + QStringLiteral(" STOK KARTI");
}

core::StoredState StockCardStore::storedState(int refNo)
{
    return core::StoredState::read(tr_, cardShape(), refNo, storedName(tr_, refNo));
}

std::optional<StockCardRecord> StockCardStore::load(int refNo)
{
    // Read first: a change committed while the card is read makes its save refuse.
    core::StoredState state = storedState(refNo);
    const auto rows =
        db::Query::rows(tr_, QStringLiteral("SELECT * FROM STOK WHERE REFNO = :REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    // A missing card is reported as nullopt, and the snapshot read above is dropped with it.
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows[0];
    StockCardRecord c;
    c.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    c.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
    c.GRUPREFNO = r.value(QStringLiteral("GRUPREFNO")).toInt();
    c.MARKAREFNO = r.value(QStringLiteral("MARKAREFNO")).toInt();
    c.BIRIMREFNO = r.value(QStringLiteral("BIRIMREFNO")).toInt();
    c.GARANTI = db::Decimal::fromVariant(r.value(QStringLiteral("GARANTI")));
    c.TOPKDVREFNO = r.value(QStringLiteral("TOPKDVREFNO")).toInt();
    c.PERKDVREFNO = r.value(QStringLiteral("PERKDVREFNO")).toInt();
    c.BARKOD = r.value(QStringLiteral("BARKOD")).toString();
    c.SERITAKIP = r.value(QStringLiteral("SERITAKIP")).toInt();
    c.NETKONTROL = r.value(QStringLiteral("NETKONTROL")).toInt();
    c.ONERI = r.value(QStringLiteral("ONERI")).toInt();
    c.RENKTAKIP = r.value(QStringLiteral("RENKTAKIP")).toInt();
    c.BEDENTAKIP = r.value(QStringLiteral("BEDENTAKIP")).toInt();
    const auto detail =
        db::Query::rows(tr_, QStringLiteral("SELECT * FROM STOKDETAY WHERE STOKREFNO = :REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    // A card without a detail row is still loaded, with an empty picture and empty features; save
    // creates the missing row.
    if (!detail.isEmpty()) {
        c.RESIM = detail[0].value(QStringLiteral("RESIM")).toByteArray();
        c.OZELLIK = detail[0].value(QStringLiteral("OZELLIK")).toString();
    }
    c.loaded = std::move(state);
    return c;
}

// The chain order is the key order. save inserts the rows in chain order, each with a key drawn in
// turn, so this holds as long as later keys are larger. CARPAN is taken as stored and not worked
// out again here.
QVector<AlternativeUnit> StockCardStore::loadUnits(int refNo)
{
    QVector<AlternativeUnit> units;
    const auto rows = db::Query::rows(
        tr_, QStringLiteral("SELECT * FROM STKALTBR WHERE STKREFNO = :REFNO ORDER BY REFNO"),
        {{QStringLiteral("REFNO"), refNo}});
    for (const QVariantMap& r : rows) {
        AlternativeUnit u;
        u.BRREFNO = r.value(QStringLiteral("BRREFNO")).toInt();
        u.ALTCARPAN = UnitFactor::fromVariant(r.value(QStringLiteral("ALTCARPAN")));
        u.CARPAN = UnitFactor::fromVariant(r.value(QStringLiteral("CARPAN")));
        units.append(u);
    }
    return units;
}

std::optional<core::Refusal> StockCardStore::trackingSwitchRefusal(const StockCardRecord& card)
{
    const QVariantMap key{{QStringLiteral("R"), card.REFNO}};
    const QVariant stored =
        db::Query::scalar(tr_, QStringLiteral("SELECT SERITAKIP FROM STOK WHERE REFNO = :R"), key);
    // Both sides are reduced to "is 1" before they are compared, so going from 0 to another value
    // that is not 1 is no switch. A stored value that is NULL, or a card that is not there, also
    // passes without looking at the units.
    if (stored.isNull() || (stored.toInt() == 1) == (card.SERITAKIP == 1))
        return std::nullopt;
    // Units in stock are the serial record of what is on hand: switched off, documents would
    // move the quantity without them; switched on again, the two records would part. A unit a
    // document issued comes back to stock when that document is deleted or lowered, so the
    // units its documents hold count as well.
    const QList<QVariantMap> counts = db::Query::rows(
        tr_,
        QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(CASE WHEN CEVRREFNO IS NULL THEN 1 "
                       "ELSE 0 END), 0) AS INSTOCK FROM SERI WHERE STOKREFNO = :R"),
        key);
    // One query gives both numbers: N counts all units of the stock, INSTOCK those with an empty
    // CEVRREFNO. SUM over no rows is NULL, hence the COALESCE to 0.
    const int units = counts.value(0).value(QStringLiteral("N")).toInt();
    const int inStock = counts.value(0).value(QStringLiteral("INSTOCK")).toInt();
    if (units == 0)
        return std::nullopt;
    // Units in stock decide the wording first. With 5 units of which 2 are in stock the message
    // names 2; with none in stock it names all 5 as issued.
    if (inStock > 0)
        return core::Refusal{QStringLiteral("BU STOĞUN STOKTA %1 SERİ NUMARALI ÜRÜNÜ VAR, SERİ NO "
                                            "TAKİBİ DEĞİŞTİRİLEMEZ!")
                                 .arg(inStock),
                             QStringLiteral("DİKKAT")};
    return core::Refusal{QStringLiteral("BU STOĞUN EVRAKLARIN ÇIKARDIĞI %1 SERİ NUMARALI ÜRÜNÜ "
                                        "VAR, SERİ NO TAKİBİ DEĞİŞTİRİLEMEZ!")
                             .arg(units),
                         QStringLiteral("DİKKAT")};
}

int StockCardStore::save(StockCardRecord& card,
                         const std::optional<QVector<AlternativeUnit>>& units, BarcodeCheck check)
{
    // The right and the name are checked before the scope opens, as neither needs the stored card.
    core::requireRight(QStringLiteral("StokTanitFrm"));
    if (const auto refusal = saveRefusal(card.STOKADI))
        throw core::RefusalError(*refusal);
    db::TransactionScope scope(tr_);
    // The comparison comes before the other stored-data checks, so a card changed or deleted by
    // someone else is refused for that reason first. A new card has no stored rows to compare.
    if (card.REFNO > 0)
        core::requireUnchanged(tr_, cardShape(), card.REFNO, card.loaded,
                               storedName(tr_, card.REFNO));
    if (check == BarcodeCheck::RefuseTaken) {
        // The card's own key is excluded, so saving a card again with its barcode unchanged is no
        // conflict.
        if (const auto refusal = barcodeRefusal(card.BARKOD, card.REFNO))
            throw core::RefusalError(*refusal);
    }
    const bool isNew = card.REFNO <= 0;
    // A new card is skipped because it has no stored tracking flag and its key is not drawn yet.
    if (!isNew)
        if (const auto refusal = trackingSwitchRefusal(card))
            throw core::RefusalError(*refusal);
    // The key is drawn only after the refusal checks have passed. It is kept in a local variable,
    // and the caller's record gets it after the commit.
    const int refNo =
        isNew ? static_cast<int>(db::nextKey(tr_, QStringLiteral("STOK"))) : card.REFNO;
    // One map serves both the INSERT and the UPDATE, so a column added to the card needs an entry
    // here and a place in both statements.
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("STOKADI"), db::textOrNull(card.STOKADI)},
                             {QStringLiteral("GRUPREFNO"), key(card.GRUPREFNO)},
                             {QStringLiteral("MARKAREFNO"), key(card.MARKAREFNO)},
                             {QStringLiteral("BIRIMREFNO"), key(card.BIRIMREFNO)},
                             {QStringLiteral("GARANTI"), card.GARANTI.toVariant()},
                             {QStringLiteral("TOPKDVREFNO"), key(card.TOPKDVREFNO)},
                             {QStringLiteral("PERKDVREFNO"), key(card.PERKDVREFNO)},
                             {QStringLiteral("BARKOD"), db::textOrNull(card.BARKOD)},
                             {QStringLiteral("SERITAKIP"), card.SERITAKIP},
                             {QStringLiteral("NETKONTROL"), card.NETKONTROL},
                             {QStringLiteral("ONERI"), card.ONERI},
                             {QStringLiteral("RENKTAKIP"), card.RENKTAKIP},
                             {QStringLiteral("BEDENTAKIP"), card.BEDENTAKIP}};
    if (isNew) {
        db::Query::run(tr_,
                       QStringLiteral("INSERT INTO STOK (REFNO, STOKADI, GRUPREFNO, MARKAREFNO, "
                                      "BIRIMREFNO, GARANTI, TOPKDVREFNO, PERKDVREFNO, BARKOD, "
                                      "SERITAKIP, NETKONTROL, ONERI, RENKTAKIP, BEDENTAKIP) VALUES "
                                      "(:REFNO, :STOKADI, :GRUPREFNO, :MARKAREFNO, :BIRIMREFNO, "
                                      ":GARANTI, :TOPKDVREFNO, :PERKDVREFNO, :BARKOD, :SERITAKIP, "
                                      ":NETKONTROL, :ONERI, :RENKTAKIP, :BEDENTAKIP)"),
                       values);
    } else {
        db::Query::run(tr_,
                       QStringLiteral("UPDATE STOK SET STOKADI = :STOKADI, GRUPREFNO = :GRUPREFNO, "
                                      "MARKAREFNO = :MARKAREFNO, BIRIMREFNO = :BIRIMREFNO, "
                                      "GARANTI = :GARANTI, TOPKDVREFNO = :TOPKDVREFNO, "
                                      "PERKDVREFNO = :PERKDVREFNO, BARKOD = :BARKOD, "
                                      "SERITAKIP = :SERITAKIP, NETKONTROL = :NETKONTROL, "
                                      "ONERI = :ONERI, RENKTAKIP = :RENKTAKIP, "
                                      "BEDENTAKIP = :BEDENTAKIP WHERE REFNO = :REFNO"),
                       values);
    }

    // The detail row follows the card, created on its first save even when empty.
    const QVariant detailKey =
        db::Query::scalar(tr_, QStringLiteral("SELECT REFNO FROM STOKDETAY WHERE STOKREFNO = :S"),
                          {{QStringLiteral("S"), refNo}});
    // An empty picture is stored as NULL and not as an empty blob. This map fits the UPDATE as it
    // stands; the INSERT works on a copy that also carries the new row's own key.
    const QVariantMap detail{
        {QStringLiteral("S"), refNo},
        {QStringLiteral("RESIM"), card.RESIM.isEmpty() ? QVariant() : QVariant(card.RESIM)},
        {QStringLiteral("OZELLIK"), db::textOrNull(card.OZELLIK)}};
    if (detailKey.isNull()) {
        QVariantMap insert = detail;
        insert.insert(QStringLiteral("REFNO"), db::nextKey(tr_, QStringLiteral("STOKDETAY")));
        db::Query::run(tr_,
                       QStringLiteral("INSERT INTO STOKDETAY (REFNO, STOKREFNO, RESIM, OZELLIK) "
                                      "VALUES (:REFNO, :S, :RESIM, :OZELLIK)"),
                       insert);
    } else {
        db::Query::run(tr_,
                       QStringLiteral("UPDATE STOKDETAY SET RESIM = :RESIM, OZELLIK = :OZELLIK "
                                      "WHERE STOKREFNO = :S"),
                       detail);
    }

    // An empty list counts like no list: the stored chain stays as it is. A caller that did not
    // touch the units can therefore pass nullopt.
    if (units && !units->isEmpty()) {
        // Works on a copy because the caller's list is const. CARPAN is recomputed from ALTCARPAN
        // before writing, so CARPAN values in the given list have no effect on what is stored.
        QVector<AlternativeUnit> chain = *units;
        chainMultipliers(chain);
        // The old rows are deleted and the whole chain inserted anew, not matched row by row, as
        // rows may have been added, dropped or reordered. Each unit row gets a new key, drawn in
        // chain order because loadUnits sorts by it.
        db::Query::run(tr_, QStringLiteral("DELETE FROM STKALTBR WHERE STKREFNO = :S"),
                       {{QStringLiteral("S"), refNo}});
        for (const AlternativeUnit& u : chain) {
            db::Query::run(
                tr_,
                QStringLiteral("INSERT INTO STKALTBR (REFNO, STKREFNO, BRREFNO, ALTCARPAN, "
                               "CARPAN) VALUES (:REFNO, :S, :B, :A, :C)"),
                {{QStringLiteral("REFNO"), db::nextKey(tr_, QStringLiteral("STKALTBR"))},
                 {QStringLiteral("S"), refNo},
                 {QStringLiteral("B"), key(u.BRREFNO)},
                 {QStringLiteral("A"), u.ALTCARPAN.toDouble()},
                 {QStringLiteral("C"), u.CARPAN.toDouble()}});
        }
    }
    // Read before the commit, so the snapshot holds what this save wrote. Read afterwards, it
    // could already contain another clerk's change, and the next save would overwrite that change
    // without a refusal.
    core::StoredState written = storedState(refNo);
    scope.commit();
    // The caller's record is touched only once the commit has gone through. If something throws
    // earlier, a new card keeps its key of 0 and a stored card its old snapshot, so a retry starts
    // from the same state.
    card.REFNO = refNo;
    card.loaded = std::move(written);
    return refNo;
}

// Only existence matters, so the query stops at the first movement row; a NULL result means there
// is none.
bool StockCardStore::hasMovements(int refNo)
{
    return !db::Query::scalar(
                tr_, QStringLiteral("SELECT FIRST 1 REFNO FROM STKHAREKET WHERE STOKREFNO = :S"),
                {{QStringLiteral("S"), refNo}})
                .isNull();
}

// A name made only of spaces counts as empty. It needs no database, so a window can ask before it
// calls save, which applies the same rule.
std::optional<core::Refusal> StockCardStore::saveRefusal(const QString& name)
{
    if (name.trimmed().isEmpty())
        return core::Refusal{QStringLiteral("STOK ADI GİRİLMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    return std::nullopt;
}

// The checks run one after another and the first hit is returned, so the message names one holder
// even when several exist. After that one is cleared, the next attempt may name another.
std::optional<core::Refusal> StockCardStore::deleteRefusal(int refNo)
{
    if (hasMovements(refNo))
        return core::Refusal{
            QStringLiteral("BU STOK HAREKET GÖRMÜŞ,HAREKETLERİ SİLMEDEN SİLİNEMEZ!"),
            QStringLiteral("DİKKAT")};
    const QVariantMap key{{QStringLiteral("S"), refNo}};
    // Finds the stock in both roles, as the recipe's product and as one of its materials. P is
    // joined through the recipe's product, so the message names the recipe and not the material
    // being deleted.
    const QList<QVariantMap> recipe = db::Query::rows(
        tr_,
        QStringLiteral("SELECT FIRST 1 P.STOKADI FROM URUN U JOIN STOK P ON P.REFNO = "
                       "U.STOKREFNO WHERE U.STOKREFNO = :S OR EXISTS (SELECT 1 FROM HAMMADDE H "
                       "WHERE H.URUNREFNO = U.REFNO AND H.KALEMSTKREFNO = :S) ORDER BY U.REFNO"),
        key);
    if (!recipe.isEmpty())
        return core::Refusal{QStringLiteral("BU STOK \"%1\" REÇETESİNDE KULLANILIYOR, REÇETEDEN "
                                            "ÇIKARILMADAN SİLİNEMEZ!")
                                 .arg(recipe.first().value(QStringLiteral("STOKADI")).toString()),
                             QStringLiteral("DİKKAT")};
    const auto documentText = [](const QVariantMap& r) {
        const QString series = r.value(QStringLiteral("EVRAKSERI")).toString();
        const QString number = r.value(QStringLiteral("EVRAKNO")).isNull()
                                   ? QString()
                                   : QString::number(r.value(QStringLiteral("EVRAKNO")).toDouble());
        return (series + QLatin1Char(' ') + number).trimmed();
    };
    const QList<QVariantMap> order = db::Query::rows(
        tr_,
        QStringLiteral("SELECT FIRST 1 O.EVRAKSERI, O.EVRAKNO FROM SEVKKALEM K JOIN URSEVK O ON "
                       "O.REFNO = K.URSEVKREFNO WHERE K.STKREFNO = :S ORDER BY O.REFNO"),
        key);
    if (!order.isEmpty())
        return core::Refusal{QStringLiteral("BU STOK %1 NUMARALI ÜRETİM İŞ EMRİNDE KULLANILIYOR, "
                                            "SİLİNEMEZ!")
                                 .arg(documentText(order.first())),
                             QStringLiteral("DİKKAT")};
    // The left join keeps an order line whose SIPARIS row is missing. Such a line still blocks the
    // delete, and the message then has no document number to show.
    const QList<QVariantMap> sale = db::Query::rows(
        tr_,
        QStringLiteral("SELECT FIRST 1 O.EVRAKSERI, O.EVRAKNO FROM SIPKALEM K LEFT JOIN SIPARIS O "
                       "ON O.REFNO = K.SIPREFNO WHERE K.STOKREFNO = :S ORDER BY K.SIPREFNO"),
        key);
    if (!sale.isEmpty())
        return core::Refusal{
            QStringLiteral("BU STOK %1 NUMARALI SİPARİŞTE KULLANILIYOR, SİLİNEMEZ!")
                .arg(documentText(sale.first())),
            QStringLiteral("DİKKAT")};

    // Rows of other tables that keep the card's key without a movement: each names itself by
    // its first row's NAME (a date shown as the clerk types it), or NAME2 when that is empty.
    struct Holder
    {
        // Must take the card's key as :S and return a column NAME; NAME2 is optional. Its ORDER BY
        // makes the row that gets named a fixed one.
        const char* sql;
        // UTF-8 text with one %1, which takes the holder's name.
        const char* message;
    };
    // The entries are tried in this order. The basket entry looks the customer up in NETCARI when
    // YENIMUS is 1 and otherwise in CARI; IS DISTINCT FROM also sends a NULL YENIMUS to CARI, so
    // at most one of NAME and NAME2 is filled.
    static const Holder holders[] = {
        {"SELECT FIRST 1 TRIM(COALESCE(ESERI, '') || ' ' || COALESCE(CAST(CAST(EVRAKNO AS "
         "BIGINT) AS VARCHAR(20)), '')) AS NAME FROM DEVIREKSIKTESLIM WHERE STKREFNO = :S ORDER "
         "BY REFNO",
         "BU STOK %1 NUMARALI DEVREDEN EKSİK TESLİMATTA KULLANILIYOR, SİLİNEMEZ!"},
        {"SELECT FIRST 1 N.UNVAN AS NAME, C.UNVANI AS NAME2 FROM SEPET S LEFT JOIN NETCARI N ON "
         "S.YENIMUS = 1 AND N.REFNO = S.CARIREFNO LEFT JOIN CARI C ON S.YENIMUS IS DISTINCT "
         "FROM 1 AND C.REFNO = S.CARIREFNO WHERE S.STOKREFNO = :S ORDER BY S.REFNO",
         "BU STOK \"%1\" MÜŞTERİSİNİN WEB MAĞAZA SEPETİNDE KULLANILIYOR, SİLİNEMEZ!"},
        {"SELECT FIRST 1 SERINO AS NAME FROM SERI WHERE STOKREFNO = :S ORDER BY REFNO",
         "BU STOK %1 SERİ NUMARASINDA KULLANILIYOR, SİLİNEMEZ!"},
        {"SELECT FIRST 1 TARIH AS NAME FROM TESLIMAT WHERE STKREFNO = :S ORDER BY REFNO",
         "BU STOK %1 TARİHLİ TESLİMATTA KULLANILIYOR, SİLİNEMEZ!"},
        {"SELECT FIRST 1 TARIH AS NAME FROM PERURETIM WHERE URUNREFNO = :S ORDER BY REFNO",
         "BU STOK %1 TARİHLİ PERSONEL ÜRETİMİNDE KULLANILIYOR, SİLİNEMEZ!"},
        {"SELECT FIRST 1 TRIM(COALESCE(A.IRSERI, '') || ' ' || COALESCE(CAST(CAST(A.IRNO AS "
         "BIGINT) AS VARCHAR(20)), '')) AS NAME FROM IRSARKALEM K LEFT JOIN IRSARSIV A ON "
         "A.REFNO = K.IRSARSIVREFNO WHERE K.STOKREFNO = :S ORDER BY K.REFNO",
         "BU STOK %1 NUMARALI ARŞİV İRSALİYESİNDE KULLANILIYOR, SİLİNEMEZ!"},
    };
    const auto nameText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                              : v.toString().trimmed();
    };
    for (const Holder& h : holders) {
        const QList<QVariantMap> held = db::Query::rows(tr_, QString::fromUtf8(h.sql), key);
        // Whether a row came back decides, not its name: a holder with an empty name still blocks
        // the delete.
        if (held.isEmpty())
            continue;
        QString name = nameText(held.first().value(QStringLiteral("NAME")));
        // A query without a NAME2 column gives an empty variant here, so the name simply stays
        // empty.
        if (name.isEmpty())
            name = nameText(held.first().value(QStringLiteral("NAME2")));
        return core::Refusal{QString::fromUtf8(h.message).arg(name), QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

// Asks for the same right as save. The comparison and deleteRefusal run inside the scope that
// deletes, so they belong to the same unit of work as the delete and a refusal leaves before the
// commit.
void StockCardStore::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("StokTanitFrm"));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, cardShape(), refNo, loaded, storedName(tr_, refNo));
    if (const auto refusal = deleteRefusal(refNo))
        throw core::RefusalError(*refusal);
    core::deleteReferencedRow(tr_, QStringLiteral("STOK"), refNo, QStringLiteral("STOK"));
    scope.commit();
}

// A name too long for the column cannot belong to a stored card, so the answer is false without a
// query. The comparison is exact, with no trimming or case folding here.
bool StockCardStore::nameExists(const QString& name, int exceptRefNo)
{
    if (!db::fitsColumn(tr_, QStringLiteral("STOK"), QStringLiteral("STOKADI"), name))
        return false;
    return !db::Query::scalar(tr_,
                              QStringLiteral("SELECT FIRST 1 REFNO FROM STOK WHERE STOKADI = :N "
                                             "AND REFNO <> :R"),
                              {{QStringLiteral("N"), name}, {QStringLiteral("R"), exceptRefNo}})
                .isNull();
}

// Compares exactly, whereas barcodeRefusal ignores case. For the generated barcodes of
// uniqueBarcode this makes no difference, as they consist of digits.
bool StockCardStore::barcodeExists(const QString& barcode, int exceptRefNo)
{
    if (!db::fitsColumn(tr_, QStringLiteral("STOK"), QStringLiteral("BARKOD"), barcode))
        return false;
    return !db::Query::scalar(tr_,
                              QStringLiteral("SELECT FIRST 1 REFNO FROM STOK WHERE BARKOD = :B "
                                             "AND REFNO <> :R"),
                              {{QStringLiteral("B"), barcode}, {QStringLiteral("R"), exceptRefNo}})
                .isNull();
}

std::optional<core::Refusal> StockCardStore::barcodeRefusal(const QString& barcode, int exceptRefNo)
{
    // A barcode longer than the column is held by no card (the engine would refuse the cast).
    if (barcode.trimmed().isEmpty() ||
        !db::fitsColumn(tr_, QStringLiteral("STOK"), QStringLiteral("BARKOD"), barcode))
        return std::nullopt;
    // With "ABC1" stored on another card, typing "abc1" is refused. If several cards match, the
    // one with the lowest key is named.
    const QList<QVariantMap> other = db::Query::rows(
        tr_,
        // Documents find a stock by its barcode without regard to case.
        QStringLiteral("SELECT FIRST 1 STOKADI FROM STOK WHERE UPPER(BARKOD) = "
                       "UPPER(CAST(:B AS VARCHAR(30))) AND REFNO <> :R ORDER BY REFNO"),
        {{QStringLiteral("B"), barcode}, {QStringLiteral("R"), exceptRefNo}});
    if (other.isEmpty())
        return std::nullopt;
    return core::Refusal{
        QStringLiteral("BU BARKOD \"%1\" STOK KARTINDA KAYITLI, AYNI BARKOD İKİ STOĞA "
                       "VERİLEMEZ!")
            .arg(other.first().value(QStringLiteral("STOKADI")).toString()),
        QStringLiteral("DİKKAT")};
}

// Draws numbers until one gives a barcode no other card holds, so random must sooner or later
// yield a free one; a generator stuck on a taken number would never let it return. Nothing is
// reserved: the barcode belongs to a card only once it is saved, and save checks it again under
// RefuseTaken.
QString StockCardStore::uniqueBarcode(const std::function<int()>& random, int exceptRefNo)
{
    for (;;) {
        const QString barcode = autoBarcode(random());
        if (!barcodeExists(barcode, exceptRefNo))
            return barcode;
    }
}

} // namespace stock
