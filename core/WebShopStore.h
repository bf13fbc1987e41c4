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

namespace db {
class Transaction;
}

namespace core {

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
    db::Decimal MIKTAR;
    db::Decimal FIYAT;
    int DVZREFNO = 0;
    QString KISALTMA; // the currency's abbreviation
};

} // namespace core

namespace WebShopStore {

enum class GroupOrder { ByName, BySequence };

QList<core::WebGroup> groups(db::Transaction& tr, GroupOrder order = GroupOrder::ByName);
// Writes the group's name and shop order; its other columns stay.
void saveGroup(db::Transaction& tr, const core::WebGroup& group);

// Stocks ordered by name.
QList<core::WebStock> stocks(db::Transaction& tr);
void setStockFlags(db::Transaction& tr, int stockRefNo, qint16 netKontrol, qint16 oneri);

// Accounts ordered by title.
QList<core::WebAccount> accounts(db::Transaction& tr);
void setAccountUserName(db::Transaction& tr, int cariRefNo, const QString& userName);
// Stores the password as the web shop reads it; an empty one removes it.
void setAccountPassword(db::Transaction& tr, int cariRefNo, const QString& password);

// Web customers ordered by name.
QList<core::WebCustomer> customers(db::Transaction& tr);
// The order lines of a web customer (the lines of new members, YENIMUS = 1).
QList<core::BasketLine> basket(db::Transaction& tr, int customerRefNo);
// Deletes the customer with its order lines in one unit of work.
void removeCustomer(db::Transaction& tr, int customerRefNo);

} // namespace WebShopStore
