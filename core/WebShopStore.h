#pragma once
// What the web shop reads and writes in the company database: the shop order of the stock
// groups (STKGRP.NETSIRANO), the shown and recommended stocks (STOK.NETKONTROL, ONERI), the
// customers' web sign-in (CARI.NETKULADI, NETPAROLA) and the open web orders (NETCARI with
// their SEPET lines). Each change is one unit of work committed retaining on the company
// transaction. The web password is write-only: no read here returns it.
#include "db/Decimal.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Transaction;

struct WebGroup
{
    int REFNO = 0;
    QString GRUPADI;
    QVariant NETSIRANO; // null while no order is set
};

struct WebStock
{
    int REFNO = 0;
    QString STOKADI;
    QString GRUPADI; // of the stock's group; empty without one
    qint16 NETKONTROL = 0;
    qint16 ONERI = 0;
};

struct WebAccount
{
    int REFNO = 0;
    QString UNVANI;
    QString NETKULADI;
    bool hasPassword = false; // a web password is set (the password itself is never read)
    QString YETKILI;
    QString ADRES;
    QString IL;
    QString TEL1;
    QString EMAIL;
};

struct WebCustomer
{
    int REFNO = 0;
    QString UNVAN;
    QString TEL;
    QString FAX;
    QString ADRES;
};

struct BasketLine
{
    int REFNO = 0;
    int CARIREFNO = 0;
    int STOKREFNO = 0;
    QString STOKADI;
    Decimal MIKTAR;
    Decimal FIYAT;
    int DVZREFNO = 0;
    QString KISALTMA; // the currency's abbreviation
};

namespace WebShopStore {

enum class GroupOrder { ByName, BySequence };

QList<WebGroup> groups(Transaction& tr, GroupOrder order = GroupOrder::ByName);
// Writes the group's name and shop order; its other columns stay.
void saveGroup(Transaction& tr, const WebGroup& group);

// Stocks ordered by name.
QList<WebStock> stocks(Transaction& tr);
void setStockFlags(Transaction& tr, int stockRefNo, qint16 netKontrol, qint16 oneri);

// Accounts ordered by title.
QList<WebAccount> accounts(Transaction& tr);
void setAccountUserName(Transaction& tr, int cariRefNo, const QString& userName);
// Stores the password as the web shop reads it; an empty one removes it.
void setAccountPassword(Transaction& tr, int cariRefNo, const QString& password);

// Web customers ordered by name.
QList<WebCustomer> customers(Transaction& tr);
// The order lines of a web customer (the lines of new members, YENIMUS = 1).
QList<BasketLine> basket(Transaction& tr, int customerRefNo);
// Deletes the customer with its order lines in one unit of work.
void removeCustomer(Transaction& tr, int customerRefNo);

} // namespace WebShopStore
