#include "stock/SalePrices.h"

#include "core/CurrencyRates.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>

namespace {

std::array<Decimal, 4> prices(const QVariantMap& r, const QString& prefix)
{
    std::array<Decimal, 4> p{};
    for (int i = 0; i < 4; ++i)
        p[i] = Decimal::fromVariant(r.value(prefix + QString::number(i + 1))); // null reads as 0
    return p;
}

} // namespace

namespace SalePrices {

std::optional<SalePriceRow> forStock(Transaction& tr, int stockRefNo)
{
    const auto rows = Query::rows(tr,
                                  QStringLiteral("SELECT FIRST 1 * FROM SFIYAT WHERE "
                                                 "STOKREFNO = :REFNO ORDER BY REFNO"),
                                  {{QStringLiteral("REFNO"), stockRefNo}});
    if (rows.isEmpty())
        return std::nullopt;
    SalePriceRow row;
    row.REFNO = rows.first().value(QStringLiteral("REFNO")).toInt();
    row.STOKREFNO = stockRefNo;
    row.SF = prices(rows.first(), QStringLiteral("SF"));
    row.DVZREFNO = rows.first().value(QStringLiteral("DVZREFNO")).toInt();
    return row;
}

QList<SalePriceListRow> list(Transaction& tr)
{
    QList<SalePriceListRow> result;
    const auto rows = Query::rows(tr, QStringLiteral("SELECT * FROM SFLIST ORDER BY STOKADI"));
    for (const QVariantMap& r : rows) {
        SalePriceListRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        row.BARKOD = r.value(QStringLiteral("BARKOD")).toString();
        row.GRUPREFNO = r.value(QStringLiteral("GRUPREFNO")).toInt();
        row.MARKAREFNO = r.value(QStringLiteral("MARKAREFNO")).toInt();
        row.FREFNO = r.value(QStringLiteral("FREFNO")).toInt();
        row.DVZREFNO = r.value(QStringLiteral("DVZREFNO")).toInt();
        row.FSF = prices(r, QStringLiteral("SF"));
        result.append(row);
    }
    return result;
}

int post(Transaction& tr, SalePriceListRow& row)
{
    QVariantMap params{
        {QStringLiteral("STOK"), row.REFNO},
        {QStringLiteral("SF1"), row.FSF[0].toVariant()},
        {QStringLiteral("SF2"), row.FSF[1].toVariant()},
        {QStringLiteral("SF3"), row.FSF[2].toVariant()},
        {QStringLiteral("SF4"), row.FSF[3].toVariant()},
        {QStringLiteral("DVZ"), row.DVZREFNO > 0 ? QVariant(row.DVZREFNO) : QVariant()}};
    if (row.FREFNO <= 0) {
        Query proc(tr, QStringLiteral("EXECUTE PROCEDURE SFIYAT_REFPRC"));
        proc.exec();
        const int key = proc.value(QStringLiteral("REF_ID")).toInt();
        params.insert(QStringLiteral("REFNO"), key);
        Query::run(tr,
                   QStringLiteral("INSERT INTO SFIYAT (REFNO, STOKREFNO, SF1, SF2, SF3, SF4, "
                                  "DVZREFNO) VALUES (:REFNO, :STOK, :SF1, :SF2, :SF3, :SF4, :DVZ)"),
                   params);
        row.FREFNO = key;
        return key;
    }
    params.insert(QStringLiteral("REFNO"), row.FREFNO);
    Query::run(tr,
               QStringLiteral("UPDATE SFIYAT SET STOKREFNO = :STOK, SF1 = :SF1, SF2 = :SF2, "
                              "SF3 = :SF3, SF4 = :SF4, DVZREFNO = :DVZ WHERE REFNO = :REFNO"),
               params);
    return row.FREFNO;
}

Rate dayRate(Transaction& tr, int currency, const QDate& day, bool* missing)
{
    const RateResult rate = CurrencyRates(tr).rate(currency, day);
    if (missing)
        *missing = rate.missing;
    return rate.rate;
}

PriceConversion convert(Transaction& tr, QList<SalePriceListRow>& rows, int newCurrency,
                        const QDate& day)
{
    PriceConversion result;
    CurrencyRates lookup(tr);
    QHash<int, Rate> rates; // currency -> rate, looked up once
    auto rateOf = [&](int currency) {
        auto it = rates.find(currency);
        if (it != rates.end())
            return *it;
        const RateResult r = lookup.rate(currency, day);
        if (r.missing && !result.currenciesWithoutRate.contains(currency))
            result.currenciesWithoutRate.append(currency);
        const Rate rate = r.rate;
        rates.insert(currency, rate);
        return rate;
    };
    const Rate newRate = rateOf(newCurrency);
    for (SalePriceListRow& row : rows) {
        if (!row.anyPrice())
            continue;
        // Each row converts from its own currency: rows may differ.
        const Rate oldRate = rateOf(row.DVZREFNO);
        for (Decimal& v : row.FSF)
            v = Decimal::mulDiv(v, oldRate, newRate);
        row.DVZREFNO = newCurrency;
        ++result.convertedRows;
    }
    return result;
}

void saveEdits(Transaction& tr, QList<SalePriceListRow>& rows, bool salesIncludeVat,
               bool purchasesIncludeVat)
{
    // Keys are handed back only when everything is stored: a failed save leaves the rows as
    // they were, so the next try inserts again.
    QList<SalePriceListRow> written = rows;
    TransactionScope scope(tr);
    saveVatSwitches(tr, salesIncludeVat, purchasesIncludeVat);
    for (SalePriceListRow& row : written)
        post(tr, row);
    scope.commit();
    rows = written;
}

Decimal viewerPrice(Transaction& tr, int stockRefNo, int index, const QDate& day)
{
    const auto row = forStock(tr, stockRefNo);
    if (!row || index < 1 || index > 4)
        return Decimal();
    return Decimal::mulDiv(row->SF[index - 1], dayRate(tr, row->DVZREFNO, day), Decimal(1));
}

void saveVatSwitches(Transaction& tr, bool salesIncludeVat, bool purchasesIncludeVat)
{
    Query::run(tr, QStringLiteral("UPDATE AYARLAR SET SFKDVDAHIL = :S, AFKDVDAHIL = :A"),
               {{QStringLiteral("S"), salesIncludeVat ? 1 : 0},
                {QStringLiteral("A"), purchasesIncludeVat ? 1 : 0}});
}

} // namespace SalePrices
