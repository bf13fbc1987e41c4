#include "stock/SalePrices.h"

#include "db/Query.h"
#include "finance/CurrencyRates.h"

#include <QHash>

namespace {

std::array<double, 4> prices(const QVariantMap& r, const QString& prefix)
{
    std::array<double, 4> p{};
    for (int i = 0; i < 4; ++i)
        p[i] = r.value(prefix + QString::number(i + 1)).toDouble(); // null reads as 0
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
        {QStringLiteral("SF1"), row.FSF[0]},
        {QStringLiteral("SF2"), row.FSF[1]},
        {QStringLiteral("SF3"), row.FSF[2]},
        {QStringLiteral("SF4"), row.FSF[3]},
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

double dayRate(Transaction& tr, int currency, const QDate& day, bool* missing)
{
    const std::optional<double> rate = CurrencyRates(tr).dailyRate(day, currency);
    if (missing)
        *missing = !rate.has_value();
    return rate.value_or(1.0);
}

PriceConversion convertAll(Transaction& tr, int newCurrency, const QDate& day)
{
    PriceConversion result;
    QHash<int, double> rates; // currency -> rate, looked up once
    auto rateOf = [&](int currency) {
        auto it = rates.find(currency);
        if (it != rates.end())
            return *it;
        bool missing = false;
        const double r = dayRate(tr, currency, day, &missing);
        if (missing && !result.currenciesWithoutRate.contains(currency))
            result.currenciesWithoutRate.append(currency);
        rates.insert(currency, r);
        return r;
    };
    const double newRate = rateOf(newCurrency);
    const auto rows = Query::rows(tr, QStringLiteral("SELECT * FROM SFIYAT ORDER BY REFNO"));
    for (const QVariantMap& r : rows) {
        auto p = prices(r, QStringLiteral("SF"));
        if (!(p[0] > 0 || p[1] > 0 || p[2] > 0 || p[3] > 0))
            continue;
        // Each row converts from its own currency: rows may differ.
        const double factor = rateOf(r.value(QStringLiteral("DVZREFNO")).toInt()) / newRate;
        for (double& v : p)
            v *= factor;
        Query::run(tr,
                   QStringLiteral("UPDATE SFIYAT SET SF1 = :SF1, SF2 = :SF2, SF3 = :SF3, "
                                  "SF4 = :SF4, DVZREFNO = :DVZ WHERE REFNO = :REFNO"),
                   {{QStringLiteral("SF1"), p[0]},
                    {QStringLiteral("SF2"), p[1]},
                    {QStringLiteral("SF3"), p[2]},
                    {QStringLiteral("SF4"), p[3]},
                    {QStringLiteral("DVZ"), newCurrency},
                    {QStringLiteral("REFNO"), r.value(QStringLiteral("REFNO"))}});
        ++result.convertedRows;
    }
    return result;
}

double viewerPrice(Transaction& tr, int stockRefNo, int index, const QDate& day)
{
    const auto row = forStock(tr, stockRefNo);
    if (!row || index < 1 || index > 4)
        return 0;
    return row->SF[index - 1] * dayRate(tr, row->DVZREFNO, day);
}

void saveVatSwitches(Transaction& tr, bool salesIncludeVat, bool purchasesIncludeVat)
{
    Query::run(tr, QStringLiteral("UPDATE AYARLAR SET SFKDVDAHIL = :S, AFKDVDAHIL = :A"),
               {{QStringLiteral("S"), salesIncludeVat ? 1 : 0},
                {QStringLiteral("A"), purchasesIncludeVat ? 1 : 0}});
}

} // namespace SalePrices
