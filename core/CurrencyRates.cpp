#include "core/CurrencyRates.h"

#include "db/Query.h"

namespace {

std::optional<double> positive(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const double x = v.toDouble();
    if (!(x > 0))
        return std::nullopt;
    return x;
}

} // namespace

int baseCurrency(Transaction& tr)
{
    return Query::scalar(tr, QStringLiteral("select first 1 REFNO from DOVIZTIP where AKTIF = 'E' "
                                            "order by REFNO"))
        .toInt();
}

CurrencyRates::CurrencyRates(Transaction& tr) : tr_(tr)
{
}

int CurrencyRates::baseCurrency()
{
    if (!base_)
        base_ = ::baseCurrency(tr_);
    return *base_;
}

bool CurrencyRates::isBase(int currency)
{
    return currency == 0 || currency == baseCurrency();
}

std::optional<double> CurrencyRates::documentRate(const QString& table, int key, int currency)
{
    return positive(Query::scalar(
        tr_,
        QStringLiteral("select first 1 KUR from EVRAKKURU where EVRTABLO = :TABLO and "
                       "EVRREFNO = :REFNO and DOVIZREFNO = :DVZREFNO order by REFNO"),
        {{"TABLO", table}, {"REFNO", key}, {"DVZREFNO", currency}}));
}

std::optional<double> CurrencyRates::dailyRate(const QDate& day, int currency)
{
    return positive(Query::scalar(
        tr_,
        QStringLiteral(
            "select SATIS from DOVIZKUR where TARIH = :TARIH and DOVIZREFNO = :DVZREFNO"),
        {{"TARIH", day}, {"DVZREFNO", currency}}));
}

std::optional<double> CurrencyRates::storedRate(int currency, const QDate& day,
                                                const QString& docTable, int docKey)
{
    if (!docTable.isEmpty() && docKey != 0) {
        if (auto r = documentRate(docTable, docKey, currency))
            return r;
    }
    return dailyRate(day, currency);
}

RateResult CurrencyRates::rate(int currency, const QDate& day, const QString& docTable, int docKey)
{
    if (isBase(currency))
        return {};
    if (auto r = storedRate(currency, day, docTable, docKey))
        return {*r, false};
    return {1.0, true};
}
