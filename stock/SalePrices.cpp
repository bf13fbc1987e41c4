/*
 * Reads, converts and writes the four sale prices of a stock, together with two VAT switches kept
 * in AYARLAR. list fills the editor's rows from SFLIST, convert changes them in memory, and
 * saveEdits writes the switches and then the rows through post in one transaction. Rows and
 * switches carry the state they were read with, and a write compares that state with the database
 * first. forStock and viewerPrice read SFIYAT directly and take no part in saving.
 */
#include "stock/SalePrices.h"

#include "core/CurrencyRates.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/StoredColumns.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>

namespace {

// Builds the column names from the prefix and 1 to 4, so "SF" puts SF1 in p[0] and SF4 in p[3]. It
// serves rows of SFIYAT and SFLIST alike, as both use these names.
std::array<db::Decimal, 4> prices(const QVariantMap& r, const QString& prefix)
{
    std::array<db::Decimal, 4> p{};
    for (int i = 0; i < 4; ++i)
        p[i] =
            db::Decimal::fromVariant(r.value(prefix + QString::number(i + 1))); // null reads as 0
    return p;
}

// What a save writes over: the stock's price row as SFLIST shows it (its first one), read by
// the stock's key so a row another clerk added, changed or deleted reads otherwise. The list
// keeps the same columns of the same view, so its rows are their own states.
const QStringList& priceColumns()
{
    // Feeds both the SELECT in priceShape() and the copy in priceState(). The two sides must hold
    // the same columns, or an untouched row would look changed.
    static const QStringList columns{QStringLiteral("FREFNO"), QStringLiteral("DVZREFNO"),
                                     QStringLiteral("SF1"),    QStringLiteral("SF2"),
                                     QStringLiteral("SF3"),    QStringLiteral("SF4")};
    return columns;
}

const core::StoredShape& priceShape()
{
    // The shape is keyed by the card in STOK rather than by the price row, so a stock that has no
    // price row yet can be guarded too.
    static const core::StoredShape shape{QStringLiteral("STOK"),
                                         QStringLiteral("REFNO"),
                                         {{QStringLiteral("SELECT %1 FROM SFLIST WHERE REFNO = :R")
                                               .arg(priceColumns().join(QStringLiteral(", "))),
                                           {}}}};
    return shape;
}

QString priceName(const QString& stockName)
{
    // The outer trimmed() removes the leading space that is left when the stock has a blank name.
    return (stockName.trimmed() + QStringLiteral(" SATIŞ FİYATI")).trimmed();
}

core::StoredState priceState(const QVariantMap& listed)
{
    // list() selects every column of the view, so the compared ones are picked out here. Others,
    // such as BARKOD, would not be in the state read at save time.
    QVariantMap row;
    for (const QString& column : priceColumns())
        row.insert(column, listed.value(column));
    return core::StoredState::ofRows({{row}},
                                     priceName(listed.value(QStringLiteral("STOKADI")).toString()));
}

// The price window writes only these two columns of the company's settings row: another
// window's columns saved meanwhile refuse nothing.
const QStringList& vatSwitchColumns()
{
    static const QStringList columns{QStringLiteral("SFKDVDAHIL"), QStringLiteral("AFKDVDAHIL")};
    return columns;
}

const QString kVatSwitchesName = QStringLiteral("KDV DAHİL FİYAT AYARLARI");

} // namespace

namespace SalePrices {

std::optional<stock::SalePriceRow> forStock(db::Transaction& tr, int stockRefNo)
{
    // The lowest REFNO wins when a stock has several price rows, which is the same row the quick
    // stock grid picks with MIN(REFNO).
    const auto rows = db::Query::rows(tr,
                                      QStringLiteral("SELECT FIRST 1 * FROM SFIYAT WHERE "
                                                     "STOKREFNO = :REFNO ORDER BY REFNO"),
                                      {{QStringLiteral("REFNO"), stockRefNo}});
    if (rows.isEmpty())
        return std::nullopt;
    stock::SalePriceRow row;
    row.REFNO = rows.first().value(QStringLiteral("REFNO")).toInt();
    row.STOKREFNO = stockRefNo;
    row.SF = prices(rows.first(), QStringLiteral("SF"));
    row.DVZREFNO = rows.first().value(QStringLiteral("DVZREFNO")).toInt();
    return row;
}

QList<stock::SalePriceListRow> list(db::Transaction& tr)
{
    QList<stock::SalePriceListRow> result;
    const auto rows = db::Query::rows(tr, QStringLiteral("SELECT * FROM SFLIST ORDER BY STOKADI"));
    for (const QVariantMap& r : rows) {
        stock::SalePriceListRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        row.BARKOD = r.value(QStringLiteral("BARKOD")).toString();
        row.GRUPREFNO = r.value(QStringLiteral("GRUPREFNO")).toInt();
        row.MARKAREFNO = r.value(QStringLiteral("MARKAREFNO")).toInt();
        row.FREFNO = r.value(QStringLiteral("FREFNO")).toInt();
        row.DVZREFNO = r.value(QStringLiteral("DVZREFNO")).toInt();
        row.FSF = prices(r, QStringLiteral("SF"));
        row.loaded = priceState(r);
        result.append(row);
    }
    return result;
}

// Changes FREFNO and loaded in the caller's row before the surrounding transaction is committed. A
// caller that may still roll back should pass a copy, as saveEdits does.
int post(db::Transaction& tr, stock::SalePriceListRow& row)
{
    core::requireRight(QStringLiteral("SatFiyatFrm"));
    // The name comes from the stored card, not from row.STOKADI, and serves both the refusal and
    // the new state.
    const QString name =
        priceName(db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :R"),
                                    {{QStringLiteral("R"), row.REFNO}})
                      .toString());
    core::requireUnchanged(tr, priceShape(), row.REFNO, row.loaded, name);
    // One map serves the INSERT and the UPDATE; each branch adds only its REFNO, the key of the
    // price row. STOK is the key of the card, so the two must not be mixed up. A currency of 0 or
    // below is stored as NULL.
    QVariantMap params{
        {QStringLiteral("STOK"), row.REFNO},
        {QStringLiteral("SF1"), row.FSF[0].toVariant()},
        {QStringLiteral("SF2"), row.FSF[1].toVariant()},
        {QStringLiteral("SF3"), row.FSF[2].toVariant()},
        {QStringLiteral("SF4"), row.FSF[3].toVariant()},
        {QStringLiteral("DVZ"), row.DVZREFNO > 0 ? QVariant(row.DVZREFNO) : QVariant()}};
    if (row.FREFNO <= 0) {
        db::Query proc(tr, QStringLiteral("EXECUTE PROCEDURE SFIYAT_REFPRC"));
        proc.exec();
        const int key = proc.value(QStringLiteral("REF_ID")).toInt();
        params.insert(QStringLiteral("REFNO"), key);
        db::Query::run(
            tr,
            QStringLiteral("INSERT INTO SFIYAT (REFNO, STOKREFNO, SF1, SF2, SF3, SF4, "
                           "DVZREFNO) VALUES (:REFNO, :STOK, :SF1, :SF2, :SF3, :SF4, :DVZ)"),
            params);
        row.FREFNO = key;
    } else {
        params.insert(QStringLiteral("REFNO"), row.FREFNO);
        db::Query::run(
            tr,
            QStringLiteral("UPDATE SFIYAT SET STOKREFNO = :STOK, SF1 = :SF1, SF2 = :SF2, "
                           "SF3 = :SF3, SF4 = :SF4, DVZREFNO = :DVZ WHERE REFNO = :REFNO"),
            params);
    }
    // Has to follow the write, so that a second save of the same row compares with what this one
    // stored and not with the older listing.
    row.loaded = core::StoredState::read(tr, priceShape(), row.REFNO, name);
    return row.FREFNO;
}

db::Rate dayRate(db::Transaction& tr, int currency, const QDate& day, bool* missing)
{
    const core::RateResult rate = core::CurrencyRates(tr).rate(currency, day);
    // Callers that don't care whether the rate was found, such as viewerPrice, leave the pointer
    // null.
    if (missing)
        *missing = rate.missing;
    return rate.rate;
}

stock::PriceConversion convert(db::Transaction& tr, QList<stock::SalePriceListRow>& rows,
                               int newCurrency, const QDate& day)
{
    stock::PriceConversion result;
    core::CurrencyRates lookup(tr);
    QHash<int, db::Rate> rates; // currency -> rate, looked up once
    auto rateOf = [&](int currency) {
        auto it = rates.find(currency);
        if (it != rates.end())
            return *it;
        const core::RateResult r = lookup.rate(currency, day);
        if (r.missing && !result.currenciesWithoutRate.contains(currency))
            result.currenciesWithoutRate.append(currency);
        const db::Rate rate = r.rate;
        rates.insert(currency, rate);
        return rate;
    };
    // Looked up before the loop, so a target currency without a rate is reported even when no row
    // has a price.
    const db::Rate newRate = rateOf(newCurrency);
    for (stock::SalePriceListRow& row : rows) {
        if (!row.anyPrice())
            continue;
        // Each row converts from its own currency: rows may differ.
        const db::Rate oldRate = rateOf(row.DVZREFNO);
        // A price of 10 at an old rate of 30 and a new rate of 40 becomes 10 x 30 / 40 = 7.5.
        // Prices of 0 in the row stay 0.
        for (db::Decimal& v : row.FSF)
            v = db::Decimal::mulDiv(v, oldRate, newRate);
        // Must come after oldRate was looked up from this field. A row already in the new currency
        // keeps its prices, since both rates are equal, but still counts as converted.
        row.DVZREFNO = newCurrency;
        ++result.convertedRows;
    }
    return result;
}

void saveEdits(db::Transaction& tr, QList<stock::SalePriceListRow>& rows,
               stock::VatSwitches& switches, bool salesIncludeVat, bool purchasesIncludeVat)
{
    // Needed although post checks the same right: with an empty list post never runs, and
    // saveVatSwitches has no check of its own.
    core::requireRight(QStringLiteral("SatFiyatFrm"));
    // Keys are handed back only when everything is stored: a failed save leaves the rows as
    // they were, so the next try inserts again.
    QList<stock::SalePriceListRow> written = rows;
    // Copied for the same reason as the rows: saveVatSwitches updates its argument right after its
    // UPDATE, before the commit.
    stock::VatSwitches writtenSwitches = switches;
    db::TransactionScope scope(tr);
    saveVatSwitches(tr, writtenSwitches, salesIncludeVat, purchasesIncludeVat);
    // Each row in the list is written, changed or not, so the caller decides what counts as an
    // edit by what it passes.
    for (stock::SalePriceListRow& row : written)
        post(tr, row);
    scope.commit();
    rows = written;
    switches = writtenSwitches;
}

db::Decimal viewerPrice(db::Transaction& tr, int stockRefNo, int index, const QDate& day)
{
    const auto row = forStock(tr, stockRefNo);
    // The index counts from 1, so 0 or 5 gives a price of 0, just as a stock without a price row
    // does.
    if (!row || index < 1 || index > 4)
        return db::Decimal();
    // Dividing by 1 lets mulDiv multiply and round in one step: 2.50 at a rate of 30 gives 75.
    return db::Decimal::mulDiv(row->SF[index - 1], dayRate(tr, row->DVZREFNO, day), db::Decimal(1));
}

stock::VatSwitches vatSwitches(db::Transaction& tr)
{
    // value(0) on an empty result gives an empty map, so without a settings row both switches read
    // as off instead of failing.
    const QVariantMap row = db::Query::rows(tr, QStringLiteral("SELECT FIRST 1 REFNO, SFKDVDAHIL, "
                                                               "AFKDVDAHIL FROM AYARLAR ORDER BY "
                                                               "REFNO"))
                                .value(0);
    stock::VatSwitches s;
    // Only a stored 1 means on; NULL and other numbers read as off.
    s.salesIncludeVat = row.value(QStringLiteral("SFKDVDAHIL")).toInt() == 1;
    s.purchasesIncludeVat = row.value(QStringLiteral("AFKDVDAHIL")).toInt() == 1;
    s.loaded = core::columnsState(row, vatSwitchColumns(), kVatSwitchesName);
    return s;
}

void saveVatSwitches(db::Transaction& tr, stock::VatSwitches& switches, bool salesIncludeVat,
                     bool purchasesIncludeVat)
{
    // Compares with the switches as they were read, not with the database, so an unchanged window
    // touches nothing and can't be refused here.
    if (switches.salesIncludeVat == salesIncludeVat &&
        switches.purchasesIncludeVat == purchasesIncludeVat)
        return;
    // Uses the same first-by-REFNO choice as vatSwitches(), so the row compared and written is the
    // one the switches were read from.
    const QVariant refNo =
        db::Query::scalar(tr, QStringLiteral("SELECT FIRST 1 REFNO FROM AYARLAR ORDER BY REFNO"));
    if (refNo.isNull())
        return;
    const core::StoredShape shape =
        core::columnsShape(QStringLiteral("AYARLAR"), vatSwitchColumns());
    core::requireUnchanged(tr, shape, refNo.toInt(), switches.loaded, kVatSwitchesName);
    db::Query::run(tr,
                   QStringLiteral("UPDATE AYARLAR SET SFKDVDAHIL = :S, AFKDVDAHIL = :A WHERE "
                                  "REFNO = :R"),
                   {{QStringLiteral("S"), salesIncludeVat ? 1 : 0},
                    {QStringLiteral("A"), purchasesIncludeVat ? 1 : 0},
                    {QStringLiteral("R"), refNo}});
    switches.salesIncludeVat = salesIncludeVat;
    switches.purchasesIncludeVat = purchasesIncludeVat;
    switches.loaded = core::StoredState::read(tr, shape, refNo.toInt(), kVatSwitchesName);
}

} // namespace SalePrices
