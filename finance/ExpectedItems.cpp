/*
 * Lists what falls due in a date range by reading the cheque, note and instalment tables in turn
 * into one list. expectedItems() turns the mode into an instrument type, a position and an account
 * column, and appendInstruments() runs the same query with them for cheques and for notes.
 * Instalments are read for collections alone. expectedTotal() adds up such a list without the
 * database.
 */
#include "finance/ExpectedItems.h"

#include "core/Rounding.h"
#include "db/Query.h"
#include "finance/Instalments.h"
#include "finance/PortfolioKinds.h"

namespace finance {

namespace {

// One family of instruments: its instrument type ("Müşteri Çeki", ...) and position for the
// mode, the row's account column, limited to the chosen account in the query itself.
void appendInstruments(db::Transaction& tr, QList<ExpectedItem>& items, const QString& table,
                       const QString& typeColumn, const QString& type, const QString& position,
                       const QString& accountColumn, const QString& shownAs, const QDate& from,
                       const QDate& to, int account)
{
    // Table and column names can't be bound as parameters, so they are put into the text, while
    // the values are bound. The between condition takes in both end dates.
    QString sql = QStringLiteral("select VADTARIHI, %1, TUTAR from %2 where %3 = :TIP and "
                                 "VADTARIHI between :BAS and :SON and POZISYON = :POZ")
                      .arg(accountColumn, table, typeColumn);
    QVariantMap params{{QStringLiteral("TIP"), type},
                       {QStringLiteral("BAS"), from},
                       {QStringLiteral("SON"), to},
                       {QStringLiteral("POZ"), position}};
    // The condition and its parameter are added together, so the bound names match the text;
    // account 0 leaves both out.
    if (account > 0) {
        sql += QStringLiteral(" and %1 = :CARI").arg(accountColumn);
        params.insert(QStringLiteral("CARI"), account);
    }
    sql += QStringLiteral(" order by VADTARIHI, REFNO");
    db::Query q(tr, sql);
    q.bind(params);
    q.exec();
    while (q.next())
        items.append({q.value(0).toDate(), shownAs, q.value(1).toInt(),
                      db::Decimal::fromVariant(q.value(2))});
}

} // namespace

QList<ExpectedItem> expectedItems(db::Transaction& tr, int paymentMode, const QDate& from,
                                  const QDate& to, int account)
{
    QList<ExpectedItem> items;
    // A mode other than ExpectedPayments is read as collections.
    const bool payments = paymentMode == ExpectedPayments;
    const QString position =
        payments ? portfolio::Position::CiroEdildi : portfolio::Position::Portfoyde;
    const QString accountColumn =
        payments ? QStringLiteral("CARIREFNO") : QStringLiteral("GIRISCARI");
    appendInstruments(tr, items, QStringLiteral("CEKV2"), QStringLiteral("CEKTIPI"),
                      payments ? QStringLiteral("Firma Çeki") : QStringLiteral("Müşteri Çeki"),
                      position, accountColumn, QStringLiteral("Çek"), from, to, account);
    appendInstruments(tr, items, QStringLiteral("SENETV2"), QStringLiteral("SENETTIPI"),
                      payments ? QStringLiteral("Firma Senedi") : QStringLiteral("Müşteri Senedi"),
                      position, accountColumn, QStringLiteral("Senet"), from, to, account);
    // Instalments are owed by customers, so the payments list is complete here.
    if (payments)
        return items;

    QString sql = QStringLiteral("select TARIH, CARREFNO, TUTAR from TAKSITLER where "
                                 "TARIH between :BAS and :SON and DURUMU = :DURUM");
    QVariantMap params{{QStringLiteral("BAS"), from},
                       {QStringLiteral("SON"), to},
                       {QStringLiteral("DURUM"), instalment::unpaid()}};
    if (account > 0) {
        sql += QStringLiteral(" and CARREFNO = :CARI");
        params.insert(QStringLiteral("CARI"), account);
    }
    sql += QStringLiteral(" order by TARIH, REFNO");
    db::Query q(tr, sql);
    q.bind(params);
    q.exec();
    while (q.next())
        items.append({q.value(0).toDate(), QStringLiteral("Taksit"), q.value(1).toInt(),
                      db::Decimal::fromVariant(q.value(2))});
    return items;
}

db::Decimal expectedTotal(const QList<ExpectedItem>& items)
{
    // Each amount is rounded before adding, so the total matches amounts shown at two decimals:
    // two items of 10.004 give 10.00 + 10.00 = 20.00, where the exact sum 20.008 would round to
    // 20.01.
    db::Decimal sum;
    for (const ExpectedItem& i : items)
        sum += core::RoundedMoney(i.TUTAR);
    return sum;
}

} // namespace finance
