/*
 * Turns plain ints, strings, dates and doubles into the structures the expense classes save, so
 * that a test writes one row per call. Each save builder makes a short-lived ExpenseDefinitions or
 * ExpenseSlips on the caller's transaction and hands back the result of the save, which tests use
 * as the new row's key. A group therefore comes first, then an item with the group's key, then
 * slips with both.
 */
#pragma once
// Builders for expense tests: groups, items and movements in one line each.
#include "db/Query.h"
#include "db/Transaction.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/ExpenseSlips.h"

#include <QDate>

namespace gx {

inline int group(db::Transaction& tr, const QString& name)
{
    expense::ExpenseGroup g{0, name, {}};
    return expense::ExpenseDefinitions(tr).saveGroup(g);
}

inline int item(db::Transaction& tr, int group, const QString& name, const QString& barcode = {})
{
    expense::ExpenseItem i{0, group, name, {}, barcode};
    return expense::ExpenseDefinitions(tr).saveItem(i);
}

inline int accrual(db::Transaction& tr, int group, int item, const QDate& day, double amount,
                   const QString& text = {})
{
    expense::Accrual a;
    a.GIDERGRPREFNO = group;
    a.GIDERREFNO = item;
    a.TARIH = day;
    a.TUTAR = db::Decimal::fromDouble(amount);
    a.ACK = text;
    return expense::ExpenseSlips(tr).saveAccrual(a);
}

inline int payment(db::Transaction& tr, int group, int item, const QDate& day, double amount,
                   const QString& text = {}, int salesPoint = 0)
{
    expense::ExpenseMove m;
    m.TARIH = day;
    m.GIDREFNO = item;
    m.GRUPREFNO = group;
    m.ACK = text;
    m.TUTAR = db::Decimal::fromDouble(amount);
    m.SANOKREFNO = salesPoint;
    return expense::ExpenseSlips(tr).savePayment(m);
}

inline int debit(db::Transaction& tr, int group, int item, const QDate& day, double amount,
                 const QString& text = {})
{
    // ExpenseMove takes the item before the group, the reverse of the parameters above; both are
    // ints, so a swap would still compile.
    expense::ExpenseMove m{0, day, item, group, text, db::Decimal::fromDouble(amount), 0, {}};
    return expense::ExpenseSlips(tr).saveDebit(m);
}

// Reads the query's value as an int, so tests also use it for a key or a whole amount.
inline int count(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    return db::Query::scalar(tr, sql, params).toInt();
}

} // namespace gx
