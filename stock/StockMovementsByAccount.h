#pragma once
// Stock movements by current account: for each chosen stock, its purchase and sales movements
// of a date range (the six waybill and invoice kinds) grouped by the current account of the
// document they belong to. Accounts are told apart and chosen by their key; the title is what
// is printed. A movement whose document has no account falls under an empty title.
#include "db/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace stock {

// Which stocks: one stock; else those of a group and/or a brand; else all. 0: not chosen.
struct StockChoiceFilter
{
    int stockRefNo = 0;
    int groupRefNo = 0;
    int brandRefNo = 0;
};

struct AccountMovement
{
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    QVariant EVRAKNO;
    db::Decimal GMIKTAR; // quantity in (TIPI "G")
    db::Decimal CMIKTAR; // quantity out (any other)
    QVariant GS;
};

struct AccountGroup
{
    int CARIREFNO = 0;                // 0: the document has no account
    QString CARI;                     // title
    QList<AccountMovement> movements; // by date and key
};

struct StockAccountMovements
{
    int REFNO = 0;
    QString STOKADI;
    QList<AccountGroup> accounts; // by title
};

// accountRefNo: only that account's movements (0: all).
QList<StockAccountMovements> stockMovementsByAccount(db::Transaction& tr, const QDate& from,
                                                     const QDate& to,
                                                     const StockChoiceFilter& stocks,
                                                     int accountRefNo);

} // namespace stock
