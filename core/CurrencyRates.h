#pragma once
// The base currency and the one rate lookup every writer and report converts with (stock's
// sale prices as well as finance's ledger). A rate is the value of one unit of a currency in
// base-currency units; the base currency's rate is 1 whatever DOVIZKUR holds for it. A missing
// rate row and a stored rate of 0 are the same thing: no rate. Rates are exact six-decimal
// values (a stored DOUBLE PRECISION rate enters at its nearest six decimals; one too small to
// hold there is no rate either).
#include "db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace core {

// REFNO of the first active DOVIZTIP row by REFNO; 0 when no currency is active.
int baseCurrency(db::Transaction& tr);

// A looked-up rate: the document's own rate, else the day's selling rate, else 1 with
// missing set, so the caller warns.
struct RateResult
{
    db::Rate rate = 1;
    bool missing = false;
};

class CurrencyRates
{
public:
    explicit CurrencyRates(db::Transaction& tr);
    ~CurrencyRates();
    CurrencyRates(const CurrencyRates&) = delete;
    CurrencyRates& operator=(const CurrencyRates&) = delete;

    // Read once per instance: one statement or report run sees one base currency, and each
    // rate it asked for once (a run over many rows asks the same day and document again).
    int baseCurrency();
    bool isBase(int currency); // 0 (empty) counts as the base currency

    // Reads every document rate at once: a run that converts many rows of many documents
    // then asks the database nothing more for them.
    void loadAllDocumentRates();
    // EVRAKKURU.KUR of (table, key, currency) when above 0.
    std::optional<db::Rate> documentRate(const QString& table, int key, int currency);
    // DOVIZKUR.SATIS of (day, currency) when above 0.
    std::optional<db::Rate> dailyRate(const QDate& day, int currency);

    // 1 for the base currency; else the document rate, else the day's rate, else
    // 1 with missing. An empty table or key 0 skips the document rate.
    RateResult rate(int currency, const QDate& day, const QString& docTable = {}, int docKey = 0);

    // The document rate (when a table and key are given), else the day's rate; nullopt when
    // neither is stored. Does not know the base currency: callers ask isBase() first.
    std::optional<db::Rate> storedRate(int currency, const QDate& day, const QString& docTable,
                                       int docKey);

private:
    db::Transaction& tr_;
    std::optional<int> base_;
    std::unique_ptr<db::Query> documentQuery_;
    std::unique_ptr<db::Query> dailyQuery_;
    QHash<QString, std::optional<db::Rate>> documentRates_; // "table|key|currency"
    bool allDocumentRates_ = false;
    QHash<qint64, std::optional<db::Rate>> dailyRates_; // julian day x 2^20 + currency
};

} // namespace core
