/*
 * Loads stock cards, accounts and warehouses into memory in one go and answers lookups from there
 * without further queries. refresh fills the lists in name order and, alongside them, hashes that
 * map a key or barcode to a position in its list; the lookup methods go through those hashes or
 * scan the list. refresh must run before the first lookup, and the pointers handed out point into
 * the lists, so they must not be kept across another refresh.
 */
#include "trade/LineLookups.h"

#include "core/TurkishText.h"
#include "db/IntCount.h"
#include "db/Query.h"

namespace trade {

// Lists and hashes are cleared together because the hashes hold positions: an entry left from an
// earlier load would point at a different row or past the end.
void LineLookups::refresh(db::Transaction& tr)
{
    stocks_.clear();
    accounts_.clear();
    depots_.clear();
    stockIndex_.clear();
    barcodeIndex_.clear();
    accountIndex_.clear();
    // The left joins keep a card that has no unit or VAT row; an inner join would drop it from the
    // lookups. The order by name also decides which card wins in the name and barcode searches.
    const auto stockRows = db::Query::rows(
        tr, QStringLiteral("SELECT S.REFNO, S.STOKADI, S.BARKOD, S.BIRIMREFNO, B.BIRIM, S.GARANTI, "
                           "P.ORAN AS PERORAN, T.ORAN AS TOPORAN, S.SERITAKIP, S.RENKTAKIP, "
                           "S.BEDENTAKIP FROM STOK S "
                           "LEFT JOIN STKBIRIM B ON B.REFNO = S.BIRIMREFNO "
                           "LEFT JOIN KDVORAN P ON P.REFNO = S.PERKDVREFNO "
                           "LEFT JOIN KDVORAN T ON T.REFNO = S.TOPKDVREFNO ORDER BY S.STOKADI"));
    for (const QVariantMap& r : stockRows) {
        LineStock s;
        s.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        s.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        s.BARKOD = r.value(QStringLiteral("BARKOD")).toString();
        s.BIRIMREFNO = r.value(QStringLiteral("BIRIMREFNO")).toInt();
        s.BIRIM = r.value(QStringLiteral("BIRIM")).toString();
        s.GARANTI = r.value(QStringLiteral("GARANTI")).toDouble();
        s.perakendeKdv = db::Decimal::fromVariant(r.value(QStringLiteral("PERORAN")));
        s.toptanKdv = db::Decimal::fromVariant(r.value(QStringLiteral("TOPORAN")));
        s.SERITAKIP = r.value(QStringLiteral("SERITAKIP")).toInt();
        s.RENKTAKIP = r.value(QStringLiteral("RENKTAKIP")).toInt();
        s.BEDENTAKIP = r.value(QStringLiteral("BEDENTAKIP")).toInt();
        // The size before the append is the position the card is about to take: the first card
        // gets 0, the second 1. Appending earlier would shift each entry by one.
        stockIndex_.insert(s.REFNO, counts::asInt(stocks_.size()));
        if (!s.BARKOD.isEmpty()) {
            const QString key = core::TrUpperCase(s.BARKOD);
            // When cards share a barcode, the first by name keeps it; a plain insert would let the
            // last one replace it. Cards without a barcode are not indexed.
            if (!barcodeIndex_.contains(key))
                barcodeIndex_.insert(key, counts::asInt(stocks_.size()));
        }
        stocks_.append(s);
    }
    const auto accountRows = db::Query::rows(
        tr, QStringLiteral("SELECT C.REFNO, C.UNVANI, G.SFGRUBU FROM CARI C "
                           "LEFT JOIN CRGRP G ON G.REFNO = C.GRUPREFNO ORDER BY C.UNVANI"));
    // An account without a group has a NULL SFGRUBU from the left join, which toInt() turns into
    // 0.
    for (const QVariantMap& r : accountRows) {
        LineAccount a;
        a.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        a.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        a.SFGRUBU = r.value(QStringLiteral("SFGRUBU")).toInt();
        accountIndex_.insert(a.REFNO, counts::asInt(accounts_.size()));
        accounts_.append(a);
    }
    const auto depotRows =
        db::Query::rows(tr, QStringLiteral("SELECT REFNO, DEPOADI FROM DEPO ORDER BY DEPOADI"));
    for (const QVariantMap& r : depotRows)
        depots_.append({r.value(QStringLiteral("REFNO")).toInt(),
                        r.value(QStringLiteral("DEPOADI")).toString()});
}

const LineStock* LineLookups::stock(int refNo) const
{
    auto it = stockIndex_.find(refNo);
    return it == stockIndex_.end() ? nullptr : &stocks_.at(*it);
}

// A name match comes before a barcode match, so digits that begin one card's name select that card
// even if they are another's barcode. The name is compared with the text as typed, the barcode
// with its outer blanks removed.
const LineStock* LineLookups::stockByNameOrBarcode(const QString& typed) const
{
    if (typed.trimmed().isEmpty())
        return nullptr;
    for (const LineStock& s : stocks_)
        if (stock::nameStartsWith(s.STOKADI, typed))
            return &s;
    return stockByBarcode(typed.trimmed());
}

const LineStock* LineLookups::stockByBarcode(const QString& barcode) const
{
    // The text must go through the same upper-casing as the keys stored by refresh, or equal
    // barcodes would miss each other.
    auto it = barcodeIndex_.find(core::TrUpperCase(barcode));
    return it == barcodeIndex_.end() ? nullptr : &stocks_.at(*it);
}

const LineAccount* LineLookups::account(int refNo) const
{
    auto it = accountIndex_.find(refNo);
    return it == accountIndex_.end() ? nullptr : &accounts_.at(*it);
}

// Warehouses have no hash, so this scans the list; an unknown key gives an empty string.
QString LineLookups::depotName(int refNo) const
{
    for (const LineDepot& d : depots_) {
        if (d.REFNO == refNo)
            return d.DEPOADI;
    }
    return QString();
}

} // namespace trade
