/*
 * Answers rate questions from memory where it can and from the database otherwise. rate() settles
 * the base currency first, then storedRate tries the document and after it the day. Answers are
 * kept for the life of the instance, "no rate" included, so a repeated miss costs no second query
 * and a rate changed meanwhile is not noticed.
 */
#include "core/CurrencyRates.h"

#include "db/Query.h"

namespace {

// The sign is tested after the conversion to six decimals, so 0.0000004 has already become 0 and
// counts as no rate.
std::optional<db::Rate> positive(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const db::Rate x = db::Rate::fromVariant(v);
    if (x.sign() <= 0)
        return std::nullopt;
    return x;
}

} // namespace

namespace core {

int baseCurrency(db::Transaction& tr)
{
    return db::Query::scalar(tr,
                             QStringLiteral("select first 1 REFNO from DOVIZTIP where AKTIF = 'E' "
                                            "order by REFNO"))
        .toInt();
}

CurrencyRates::CurrencyRates(db::Transaction& tr) : tr_(tr)
{
}

// Defined here, where db::Query is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete it.
CurrencyRates::~CurrencyRates() = default;

int CurrencyRates::baseCurrency()
{
    // An optional rather than a 0 marks "not read yet", because 0 is itself an answer: no active
    // currency.
    if (!base_)
        base_ = core::baseCurrency(tr_);
    return *base_;
}

bool CurrencyRates::isBase(int currency)
{
    return currency == 0 || currency == baseCurrency();
}

} // namespace core

namespace {

QString documentRateKey(const QString& table, int key, int currency)
{
    return table + QLatin1Char('|') + QString::number(key) + QLatin1Char('|') +
           QString::number(currency);
}

} // namespace

namespace core {

void CurrencyRates::loadAllDocumentRates()
{
    if (allDocumentRates_)
        return;
    // Answers from earlier single lookups are dropped, or the contains test below would keep them
    // over the rows now read.
    documentRates_.clear();
    db::Query q(tr_, QStringLiteral("select EVRTABLO, EVRREFNO, DOVIZREFNO, KUR from EVRAKKURU "
                                    "order by REFNO"));
    q.exec();
    while (q.next()) {
        // The first row of a document and currency is its rate, as a single lookup takes it.
        const QString k =
            documentRateKey(q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt());
        // The first row decides even when its rate is 0: it is stored as no rate, and a later row
        // of the same key is not consulted.
        if (!documentRates_.contains(k))
            documentRates_.insert(k, positive(q.value(3)));
    }
    // Set only after the whole read, so an error on the way leaves the single lookups in use.
    allDocumentRates_ = true;
}

std::optional<db::Rate> CurrencyRates::documentRate(const QString& table, int key, int currency)
{
    const QString cacheKey = documentRateKey(table, key, currency);
    const auto cached = documentRates_.constFind(cacheKey);
    if (cached != documentRates_.constEnd())
        return *cached;
    // With everything loaded, a key missing from the hash has no row, and no query is needed.
    if (allDocumentRates_)
        return std::nullopt;
    // Prepared on first use, then run again with new values for each further key.
    if (!documentQuery_) {
        documentQuery_ = std::make_unique<db::Query>(tr_);
        documentQuery_->prepare(
            QStringLiteral("select first 1 KUR from EVRAKKURU where EVRTABLO = :TABLO and "
                           "EVRREFNO = :REFNO and DOVIZREFNO = :DVZREFNO order by REFNO"));
    }
    documentQuery_->bind({{"TABLO", table}, {"REFNO", key}, {"DVZREFNO", currency}});
    documentQuery_->exec();
    const std::optional<db::Rate> rate =
        documentQuery_->next() ? positive(documentQuery_->value(0)) : std::nullopt;
    documentQuery_->close();
    documentRates_.insert(cacheKey, rate);
    return rate;
}

std::optional<db::Rate> CurrencyRates::dailyRate(const QDate& day, int currency)
{
    // Each day gets a block of 1048576 numbers, so currencies below that cannot collide: day 10
    // with currency 3 gives 10485763, and day 11 starts at 11534336.
    const qint64 cacheKey = day.toJulianDay() * (qint64(1) << 20) + currency;
    const auto cached = dailyRates_.constFind(cacheKey);
    if (cached != dailyRates_.constEnd())
        return *cached;
    if (!dailyQuery_) {
        dailyQuery_ = std::make_unique<db::Query>(tr_);
        dailyQuery_->prepare(QStringLiteral(
            "select SATIS from DOVIZKUR where TARIH = :TARIH and DOVIZREFNO = :DVZREFNO"));
    }
    dailyQuery_->bind({{"TARIH", day}, {"DVZREFNO", currency}});
    dailyQuery_->exec();
    const std::optional<db::Rate> rate =
        dailyQuery_->next() ? positive(dailyQuery_->value(0)) : std::nullopt;
    dailyQuery_->close();
    dailyRates_.insert(cacheKey, rate);
    return rate;
}

std::optional<db::Rate> CurrencyRates::storedRate(int currency, const QDate& day,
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
    // The default result is rate 1 with missing false, which sets the base currency apart from the
    // fallback at the end, also 1 but flagged.
    if (isBase(currency))
        return {};
    if (auto r = storedRate(currency, day, docTable, docKey))
        return {*r, false};
    return {1, true};
}

} // namespace core
