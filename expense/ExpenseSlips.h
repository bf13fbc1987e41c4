#pragma once
// The three expense slips: accruals (GIDERHRK), cash payments (GIDODEME) and debits by other
// means (GIDBORC typed by hand, CRVIRMAN empty). Each save and delete is its own unit of work
// on the given transaction, committed at once or rolled back and thrown on.
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace expense {

struct Accrual
{
    int REFNO = 0; // 0 until saved
    int GIDERREFNO = 0;
    int GIDERGRPREFNO = 0;
    QDate TARIH;
    QString DONEMI;
    QDate SONODTARIHI;
    db::Decimal MIKTAR;
    db::Decimal TUTAR;
    QString ACK;
    QString FATNO;
    db::Decimal KDV;
    // What was read of the stored accrual when it was loaded or last saved: its save and delete
    // are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// One row of the accrual list.
struct AccrualListRow
{
    int REFNO = 0;
    QDate TARIH;
    QString KALEM;
    QString DONEMI;
    QDate SONODTARIHI;
    db::Decimal TUTAR;
    QString ACK;
};

// A payment (GIDODEME) or a typed debit (GIDBORC): the same shape.
struct ExpenseMove
{
    int REFNO = 0; // 0 until saved
    QDate TARIH;   // ODTARIHI of a payment
    int GIDREFNO = 0;
    int GRUPREFNO = 0;
    QString ACK;
    db::Decimal TUTAR;  // ODTUTAR
    int SANOKREFNO = 0; // payments only; 0 is stored empty
    // The row as the day's list read it (or its last save wrote it): its save and delete are
    // refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// The month names the period box offers.
QStringList periodNames();

// "ÖDEME TUTARI GİRİLMEDEN KAYIT YAPILAMAZ"
QString zeroPaymentMessage();
// "TUTAR SIFIRDAN KÜÇÜK OLAMAZ": an accrual, payment or debit below 0.
QString negativeAmountMessage();

class ExpenseSlips
{
public:
    explicit ExpenseSlips(db::Transaction& tr);

    // Accruals. A slip, payment or debit without a date (finance::noDateMessage()), with an
    // amount below 0 (negativeAmountMessage()) or without its item or group
    // (finance::expenseChoiceRefusal) is refused (core::RefusalError) before anything is
    // written.
    // A stored accrual is saved only over what a.loaded read (core::requireUnchanged), and
    // a.loaded then holds what the save wrote; the delete is refused the same way.
    Accrual loadAccrual(int refNo); // REFNO 0 when there is none
    int saveAccrual(Accrual& a);
    void removeAccrual(int refNo, const core::StoredState& loaded = {});
    QList<AccrualListRow> accruals(const QDate& from, const QDate& to);

    // The payments of the day. A clerk of a point of sale (salesPoint > 0) sees only that
    // point's payments: the condition is part of the query, not a filter the grid can drop.
    QList<ExpenseMove> payments(const QDate& day, int salesPoint);
    // A payment of 0 is refused with zeroPaymentMessage() (core::RefusalError). A payment
    // or debit whose day's total (the slip's) would not fit an amount is refused with
    // totalsOverflowMessage() the same way, before anything is written.
    // A stored payment or debit is saved only over what p.loaded read (core::requireUnchanged),
    // and p.loaded then holds what the save wrote; the deletes are refused the same way.
    int savePayment(ExpenseMove& p);
    void removePayment(int refNo, const core::StoredState& loaded = {});

    // The typed debits of the day (those a transfer voucher wrote are not listed).
    QList<ExpenseMove> debits(const QDate& day);
    // A debit of 0 is refused naming the row it is typed on (row, 0 up, of its slip):
    // core::noAmountLineRefusal (core::RefusalError); nothing is written.
    int saveDebit(ExpenseMove& d, int row = 0);
    void removeDebit(int refNo, const core::StoredState& loaded = {});

private:
    db::Transaction& tr_;
};

} // namespace expense
