/*
 * Adds up expense payments (GIDODEME) and debits by other means (GIDBORC) in SQL, then joins the
 * two in memory as whole hundredths, so the adding is exact. The range reports run sums once per
 * table and hand both lists to shares, which merges them by name and works out percentages. The
 * yearly reports run monthCents once per table and add the twelve slots index by index. A query on
 * the debits needs two things that are supplied separately: the notCarriedOver condition in its
 * text and the DEVIR value in its parameters.
 */
#include "expense/ExpenseAnalysis.h"

#include "core/Rounding.h"
#include "core/TurkishText.h"
#include "db/Query.h"

#include <QHash>

namespace expense {

namespace {

// The opening balances the year-end transfer writes are no spending of the period.
const QString CarriedOver = QStringLiteral("DEVİR");

// The null test keeps debits that have no text: in SQL a null compared with <> is unknown, so
// without it those rows would drop out of the sum. The alias carries its own dot ("m." gives
// m.ACK). The caller must bind :DEVIR.
QString notCarriedOver(const QString& alias = {})
{
    return QStringLiteral(" and (%1ACK is null or %1ACK <> :DEVIR)").arg(alias);
}

// A summed amount in hundredths, read exactly and rounded by the money rule.
qint64 cents(const QVariant& v)
{
    // Called on sums the database has already added up, so rounding happens once per key or month,
    // not once per row.
    return core::RoundToHundredths(db::Decimal::fromVariant(v));
}

} // namespace

// In calendar order because callers index it with the month slot: index 0 is the first month, the
// same as slot 0 of monthCents.
const QStringList& turkishMonthNames()
{
    static const QStringList names{
        QStringLiteral("Ocak"),   QStringLiteral("Şubat"),   QStringLiteral("Mart"),
        QStringLiteral("Nisan"),  QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
        QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
        QStringLiteral("Ekim"),   QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
    return names;
}

ExpenseAnalysis::ExpenseAnalysis(db::Transaction& tr) : tr_(tr)
{
}

// One row per key. The table, column and name texts become part of the statement, since SQL cannot
// bind identifiers, so they must be fixed strings of the callers; the dates and the group are
// bound. Both range ends count, and a range whose end comes before its start matches nothing.
QList<ExpenseAnalysis::KeySum>
ExpenseAnalysis::sums(const QString& table, const QString& dateColumn, const QString& keyColumn,
                      const QString& nameSql, int group, const QDate& from, const QDate& to)
{
    // The name is a subquery on the row's key and not a join, so a move whose key has no
    // definition still counts; its name then reads as empty.
    QString sql = QStringLiteral("select m.%1 as K, (%2) as N, sum(m.ODTUTAR) as S from %3 m "
                                 "where m.%4 between :B and :E")
                      .arg(keyColumn, nameSql, table, dateColumn);
    QVariantMap params{{QStringLiteral("B"), from}, {QStringLiteral("E"), to}};
    if (group > 0) {
        sql += QStringLiteral(" and m.GRUPREFNO = :G");
        params.insert(QStringLiteral("G"), group);
    }
    // Payments have no carried-over rows to leave out. The condition and its parameter are added
    // together, as a bound name must occur in the statement.
    if (table == QLatin1String("GIDBORC")) {
        sql += notCarriedOver(QStringLiteral("m."));
        params.insert(QStringLiteral("DEVIR"), CarriedOver);
    }
    sql += QStringLiteral(" group by m.%1 order by m.%1").arg(keyColumn);
    QList<KeySum> out;
    for (const QVariantMap& r : db::Query::rows(tr_, sql, params))
        out << KeySum{r.value(QStringLiteral("K")).toInt(), r.value(QStringLiteral("N")).toString(),
                      cents(r.value(QStringLiteral("S")))};
    return out;
}

// Rows keep the order in which their names first appear: payments by key, then the debit names not
// met among the payments. The first spelling met is the one shown.
ExpenseShares ExpenseAnalysis::shares(const QList<KeySum>& payments, const QList<KeySum>& debits)
{
    // Rows are named, not keyed: a group and another of the same name (in any case) are one.
    QList<qint64> rowCents;
    QStringList names;
    QHash<QString, qsizetype> rowOfName;
    qint64 total = 0;
    for (const QList<KeySum>* list : {&payments, &debits}) {
        for (const KeySum& s : *list) {
            // Counted before the name lookup, so an entry merged into an existing row is in the
            // total too.
            total += s.cents;
            const QString key = core::TrUpperCase(s.name);
            const auto it = rowOfName.constFind(key);
            if (it != rowOfName.constEnd()) {
                rowCents[*it] += s.cents;
                continue;
            }
            // The size before the append is the index the new row will get: with two rows present,
            // the third is filed under 2.
            rowOfName.insert(key, names.size());
            names << s.name;
            rowCents << s.cents;
        }
    }
    ExpenseShares out;
    out.total = db::Decimal::fromHundredths(total);
    for (int i = 0; i < names.size(); ++i) {
        ExpenseShareRow row{names[i], db::Decimal::fromHundredths(rowCents[i]), QVariant()};
        // The share stays null when the total is 0, which can happen with rows present if their
        // amounts cancel out. Otherwise 25.00 of 200.00 gives 25.00 x 100 / 200.00 = 12.5. Shares
        // are rounded row by row, so three equal rows show 33.3333 each and add up to 99.9999.
        if (total != 0)
            row.share = db::Decimal::mulDiv(db::Decimal::fromHundredths(rowCents[i]), 100,
                                            db::Decimal::fromHundredths(total))
                            .toVariant();
        out.rows << row;
    }
    return out;
}

ExpenseShares ExpenseAnalysis::byGroup(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    const QString name =
        QStringLiteral("select g.GRUPADI from GIDERGRP g where g.REFNO = m.GRUPREFNO");
    return shares(sums(QStringLiteral("GIDODEME"), QStringLiteral("ODTARIHI"),
                       QStringLiteral("GRUPREFNO"), name, 0, from, to),
                  sums(QStringLiteral("GIDBORC"), QStringLiteral("TARIH"),
                       QStringLiteral("GRUPREFNO"), name, 0, from, to));
}

ExpenseShares ExpenseAnalysis::byItem(int group, const QDate& from, const QDate& to)
{
    // The group must be tested here: sums takes a group of 0 or less as no filter and would return
    // the items of every group.
    if (group <= 0 || !from.isValid() || !to.isValid())
        return {};
    const QString name =
        QStringLiteral("select k.KALEMADI from GIDERKALEM k where k.REFNO = m.GIDREFNO");
    return shares(sums(QStringLiteral("GIDODEME"), QStringLiteral("ODTARIHI"),
                       QStringLiteral("GIDREFNO"), name, group, from, to),
                  sums(QStringLiteral("GIDBORC"), QStringLiteral("TARIH"),
                       QStringLiteral("GIDREFNO"), name, group, from, to));
}

db::Decimal ExpenseAnalysis::total(const QDate& from, const QDate& to)
{
    // Taken from the distribution and not from a query of its own, so it equals the sum of the
    // rounded group amounts that byGroup shows.
    return byGroup(from, to).total;
}

// The condition is appended straight after the date range, so it must be empty or begin with "
// and". Its parameters come in params, without B and E, which are set here on a copy.
QList<qint64> ExpenseAnalysis::monthCents(const QString& table, const QString& dateColumn,
                                          const QString& condition, const QVariantMap& params,
                                          int year, const QString& valueColumn)
{
    QVariantMap p = params;
    p.insert(QStringLiteral("B"), QDate(year, 1, 1));
    p.insert(QStringLiteral("E"), QDate(year, 12, 31));
    const QString sql =
        QStringLiteral("select extract(month from %1) as AY, sum(%2) as S from %3 "
                       "where %1 between :B and :E%4 group by extract(month from %1)")
            .arg(dateColumn, valueColumn, table, condition);
    // The query returns no row for a month without moves; such a month keeps its 0. A row with AY
    // = 6 goes to out[5].
    QList<qint64> out(12, 0);
    for (const QVariantMap& r : db::Query::rows(tr_, sql, p)) {
        const int month = r.value(QStringLiteral("AY")).toInt();
        if (month >= 1 && month <= 12)
            out[month - 1] += cents(r.value(QStringLiteral("S")));
    }
    return out;
}

QList<ExpenseMonth> ExpenseAnalysis::byMonth(int year, int group)
{
    QString condition;
    QVariantMap params;
    if (group > 0) {
        condition = QStringLiteral(" and GRUPREFNO = :G");
        params.insert(QStringLiteral("G"), group);
    }
    const QList<qint64> paid = monthCents(QStringLiteral("GIDODEME"), QStringLiteral("ODTARIHI"),
                                          condition, params, year, QStringLiteral("ODTUTAR"));
    // Added only after the payments query has run, because that statement has no :DEVIR.
    params.insert(QStringLiteral("DEVIR"), CarriedOver);
    const QList<qint64> debited =
        monthCents(QStringLiteral("GIDBORC"), QStringLiteral("TARIH"), condition + notCarriedOver(),
                   params, year, QStringLiteral("ODTUTAR"));
    QList<ExpenseMonth> out;
    for (int m = 0; m < 12; ++m)
        out << ExpenseMonth{turkishMonthNames()[m],
                            db::Decimal::fromHundredths(paid[m] + debited[m])};
    return out;
}

// Without a valid item the list is empty, not twelve zero months. The item's column is GIDERREFNO
// in GIDERHRK but GIDREFNO in the other two tables, hence the separate conditions.
QList<ExpenseItemMonth> ExpenseAnalysis::itemByMonth(int item, int year)
{
    QList<ExpenseItemMonth> out;
    if (item <= 0)
        return out;
    const QVariantMap params{{QStringLiteral("I"), item}};
    // This sums a quantity (MIKTAR), not money, yet it takes the same path through cents and so is
    // kept to two decimals.
    const QList<qint64> accrued =
        monthCents(QStringLiteral("GIDERHRK"), QStringLiteral("TARIH"),
                   QStringLiteral(" and GIDERREFNO = :I"), params, year, QStringLiteral("MIKTAR"));
    const QString ofItem = QStringLiteral(" and GIDREFNO = :I");
    const QList<qint64> paid = monthCents(QStringLiteral("GIDODEME"), QStringLiteral("ODTARIHI"),
                                          ofItem, params, year, QStringLiteral("ODTUTAR"));
    QVariantMap debitParams = params;
    debitParams.insert(QStringLiteral("DEVIR"), CarriedOver);
    const QList<qint64> debited =
        monthCents(QStringLiteral("GIDBORC"), QStringLiteral("TARIH"), ofItem + notCarriedOver(),
                   debitParams, year, QStringLiteral("ODTUTAR"));
    for (int m = 0; m < 12; ++m)
        out << ExpenseItemMonth{turkishMonthNames()[m], db::Decimal::fromHundredths(accrued[m]),
                                db::Decimal::fromHundredths(paid[m] + debited[m])};
    return out;
}

} // namespace expense
