#pragma once
// What the web shop reads and writes in the company database: the shop order of the stock
// groups (STKGRP.NETSIRANO), the shown and recommended stocks (STOK.NETKONTROL, ONERI), the
// customers' web sign-in (CARI.NETKULADI, NETPAROLA) and the open web orders (NETCARI with
// their SEPET lines). Each change is one unit of work committed retaining on the company
// transaction. The web password is write-only: no read here returns it.
//
// A group's, a stock's or an account's web columns are written only over what the grid listed
// (core::requireUnchanged): a change another clerk saved to them since, or the card deleted
// meanwhile, refuses the write, and the write hands back the state it left.
#include "core/StoredState.h"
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
    QVariant NETSIRANO;       // null while no order is set
    core::StoredState loaded; // GRUPADI and NETSIRANO as listed, named "<GRUPADI> STOK GRUBU"
};

struct WebStock
{
    int REFNO = 0;
    QString STOKADI;
    QString GRUPADI; // of the stock's group; empty without one
    qint16 NETKONTROL = 0;
    qint16 ONERI = 0;
    core::StoredState loaded; // NETKONTROL and ONERI as listed, named "<STOKADI> STOK KARTI"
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
    // NETKULADI and the stored password (only a fingerprint of it, taken in the database) as
    // listed, named "<UNVANI> CARİ KARTI".
    core::StoredState loaded;
};

struct WebCustomer
{
    int REFNO = 0;
    QString UNVAN;
    QString TEL;
    QString FAX;
    QString ADRES;
    // The customer's row with its order lines as listed, named "<UNVAN> WEB SİPARİŞİ": a line
    // the shop wrote since is no line the clerk saw deleted.
    core::StoredState loaded;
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
// Writes the group's name and shop order over what group.loaded read (as setStockFlags); its
// other columns stay. Returns the state written.
core::StoredState saveGroup(db::Transaction& tr, const core::WebGroup& group);

// Stocks ordered by name.
QList<core::WebStock> stocks(db::Transaction& tr);
// Writes the two switches over what `loaded` read (an empty state only requires the card) and
// returns the state written; refused (core::RefusalError, nothing written) otherwise.
core::StoredState setStockFlags(db::Transaction& tr, int stockRefNo, qint16 netKontrol,
                                qint16 oneri, const core::StoredState& loaded = {});

// Accounts ordered by title.
QList<core::WebAccount> accounts(db::Transaction& tr);
// Both write over what `loaded` read as setStockFlags does, and return the state written.
core::StoredState setAccountUserName(db::Transaction& tr, int cariRefNo, const QString& userName,
                                     const core::StoredState& loaded = {});
// Stores the password as the web shop reads it; an empty one removes it.
core::StoredState setAccountPassword(db::Transaction& tr, int cariRefNo, const QString& password,
                                     const core::StoredState& loaded = {});

// Web customers ordered by name.
QList<core::WebCustomer> customers(db::Transaction& tr);
// The order lines of a web customer (the lines of new members, YENIMUS = 1).
QList<core::BasketLine> basket(db::Transaction& tr, int customerRefNo);
// Deletes the customer with its order lines in one unit of work, only as `loaded` read them
// (refused, nothing deleted, when the shop or another clerk changed them since; an empty state
// only requires the customer).
void removeCustomer(db::Transaction& tr, int customerRefNo, const core::StoredState& loaded = {});

} // namespace WebShopStore
