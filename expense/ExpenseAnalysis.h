#pragma once
// What the firm spent on expenses: per group over a date range with each group's share, per
// item within one group, month by month over a year, and one item's accrued quantity against
// its expense by month. Spending is the cash payments (GIDODEME) plus the debits by other means
// (GIDBORC) except the opening-balance debits the year-end transfer writes with the text
// "DEVİR". All amounts are in the base currency. Nothing is written.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Transaction;
}

namespace expense {

// One row of a distribution: a group (GiderTmp) or an item (GrupGiderTmp).
struct ExpenseShareRow
{
    QString name;
    db::Decimal amount;
    QVariant share; // amount / total x 100 to four decimals (a Decimal); null when the total is 0
};

struct ExpenseShares
{
    QList<ExpenseShareRow> rows;
    db::Decimal total; // "Toplam Gider Miktarı"
};

// A month of the year (AylikGider).
struct ExpenseMonth
{
    QString month;
    db::Decimal amount;
};

// A month of one item (AlacakTmp): the quantity accrued and the expense.
struct ExpenseItemMonth
{
    QString month;
    db::Decimal quantity; // ALATUTAR
    db::Decimal expense;  // ODTUTAR
};

// "Ocak" to "Aralık", in month order.
const QStringList& turkishMonthNames();

class ExpenseAnalysis
{
public:
    explicit ExpenseAnalysis(db::Transaction& tr);

    // Per group over the range; groups whose names differ only in case share one row.
    // Empty unless both dates are valid.
    ExpenseShares byGroup(const QDate& from, const QDate& to);
    // The group's items over the range; items of the same name share one row.
    ExpenseShares byItem(int group, const QDate& from, const QDate& to);
    // The range's expense: payments + debits other than "DEVİR"; 0 unless both dates are valid.
    db::Decimal total(const QDate& from, const QDate& to);
    // Twelve months, January to December of the year; every group when group is 0.
    QList<ExpenseMonth> byMonth(int year, int group = 0);
    // Twelve months of one item.
    QList<ExpenseItemMonth> itemByMonth(int item, int year);

private:
    // (key, name, amount in hundredths) of payments and of debits, summed per key.
    struct KeySum
    {
        int key;
        QString name;
        qint64 cents;
    };
    QList<KeySum> sums(const QString& table, const QString& dateColumn, const QString& keyColumn,
                       const QString& nameSql, int group, const QDate& from, const QDate& to);
    ExpenseShares shares(const QList<KeySum>& payments, const QList<KeySum>& debits);
    QList<qint64> monthCents(const QString& table, const QString& dateColumn,
                             const QString& condition, const QVariantMap& params, int year,
                             const QString& valueColumn);

    db::Transaction& tr_;
};

} // namespace expense
