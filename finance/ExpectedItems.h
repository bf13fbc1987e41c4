#pragma once
// Expected collections and payments (TBeklenenFrm without its window): what falls due in a
// date range. Collections: customers' cheques and notes still in the portfolio and the unpaid
// instalments; payments: the firm's own cheques and notes given out. Rows come cheques first,
// then notes, then instalments, each by due date.
#include <QDate>
#include <QList>
#include <QString>

#include "db/Decimal.h"

namespace db {
class Transaction;
}

namespace finance {

enum ExpectedMode { ExpectedCollections = 0, ExpectedPayments = 1 }; // TBeklenenFrm.PaymentMode

struct ExpectedItem
{
    QDate TARIH;       // the due date
    QString EVRAKTIPI; // "Çek", "Senet" or "Taksit"
    int CARIREFNO = 0; // who gave it (collections) or to whom it was given (payments)
    db::Decimal TUTAR;
};

// account 0: every account.
QList<ExpectedItem> expectedItems(db::Transaction& tr, int paymentMode, const QDate& from,
                                  const QDate& to, int account);

// The sum of the amounts, each at hundredths.
db::Decimal expectedTotal(const QList<ExpectedItem>& items);

} // namespace finance
