/*
 * Lists and edits the web shop's columns of stock groups, stocks and accounts, and lists and
 * deletes web orders. Except for basket(), the list functions pack what they read into a
 * StoredState, under the same column names that the matching StoredShape selects, so that the two
 * can be compared later. The caller hands that state back with a change. The setters check the
 * NetFrm right, then writeOver compares the card, writes it and returns the state to use for the
 * next change; removeCustomer makes the same checks before its deletes. A column added to a shape
 * must also be added to its list function.
 */
#include "core/WebShopStore.h"

#include "core/PostingRights.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// A null column and a column name missing from the row both come out as an empty string, so a
// misspelt name raises no error here.
QString text(const QVariantMap& row, const char* column)
{
    return row.value(QLatin1String(column)).toString();
}

// The columns of a stock group the shop's group grid writes, as it reads them.
const core::StoredShape& groupShape()
{
    // Built on the first call and shared afterwards. The reading must select exactly the columns
    // groups() puts in its map; a column on one side only would leave the two states of an
    // untouched group different.
    static const core::StoredShape shape{
        QStringLiteral("STKGRP"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select GRUPADI, NETSIRANO from STKGRP where REFNO = :R"), {}}}};
    return shape;
}

// Trimming twice covers both ends: "Kalem " gives "Kalem STOK GRUBU", and an empty name gives
// "STOK GRUBU" without the leading blank.
QString groupName(const QString& name)
{
    return (name.trimmed() + QStringLiteral(" STOK GRUBU")).trimmed();
}

// A web customer with the order lines of a new member: what deleting the order deletes.
const core::StoredShape& customerShape()
{
    // The order of the readings matters: customers() takes the second one by its index and builds
    // its state as customer row first, then lines. Sorting the lines by REFNO gives both reads the
    // same sequence.
    static const core::StoredShape shape{
        QStringLiteral("NETCARI"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select * from NETCARI where REFNO = :R"), {}},
         {QStringLiteral("select * from SEPET where CARIREFNO = :R and YENIMUS = 1 order by REFNO"),
          {}}}};
    return shape;
}

QString customerName(const QString& name)
{
    return (name.trimmed() + QStringLiteral(" WEB SİPARİŞİ")).trimmed();
}

// The web columns of a stock card, as the stock list reads them.
const core::StoredShape& stockShape()
{
    // Only the two switches are read, so a change to the stock's name or price does not stand in
    // the way of a write.
    static const core::StoredShape shape{
        QStringLiteral("STOK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select NETKONTROL, ONERI from STOK where REFNO = :R"), {}}}};
    return shape;
}

// The web columns of an account; the password only as the database's fingerprint of it, so
// the password itself never leaves the database.
const QString kPasswordPrint = QStringLiteral("hash(NETPAROLA) as PAROLAIZI");

const core::StoredShape& accountShape()
{
    // Both sign-in columns share one shape, so a password changed since the listing also counts as
    // a change when only the user name is written, and the other way round. The alias PAROLAIZI
    // must match the key accounts() uses.
    static const core::StoredShape shape{
        QStringLiteral("CARI"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select NETKULADI, %1 from CARI where REFNO = :R").arg(kPasswordPrint),
          {}}}};
    return shape;
}

QString stockName(const QString& name)
{
    return (name.trimmed() + QStringLiteral(" STOK KARTI")).trimmed();
}

QString accountName(const QString& title)
{
    return (title.trimmed() + QStringLiteral(" CARİ KARTI")).trimmed();
}

// Fetches one column of one card, here used for the card's display name. The SQL has to call its
// key :R. A null value becomes an empty string, which the name functions turn into their bare
// suffix.
QString storedText(db::Transaction& tr, const QString& sql, int refNo)
{
    return db::Query::scalar(tr, sql, {{QStringLiteral("R"), refNo}}).toString();
}

// One web column write over what `loaded` read: the card locked and read again, the write,
// the state it leaves; committed together.
core::StoredState writeOver(db::Transaction& tr, const core::StoredShape& shape, int refNo,
                            const core::StoredState& loaded, const QString& name,
                            const QString& sql, const QVariantMap& params)
{
    // Opened before the check, so that check, write and re-read belong to one unit of work; an
    // exception from any of them leaves without reaching commit().
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, shape, refNo, loaded, name);
    // The update keys on :REFNO while the shape's readings use :R, so `params` must carry its own
    // REFNO equal to refNo. Otherwise one card would be checked and another written.
    db::Query::run(tr, sql, params);
    // Read back instead of built from `params`, so the state holds the values as the database
    // returns them, in the form the next comparison will read.
    core::StoredState written = core::StoredState::read(tr, shape, refNo, name);
    scope.commit();
    return written;
}

} // namespace

namespace WebShopStore {

QList<core::WebGroup> groups(db::Transaction& tr, GroupOrder order)
{
    // In sequence order, groups sharing a NETSIRANO are sorted by name, which keeps their order
    // steady between listings.
    const QString sql =
        order == GroupOrder::ByName
            ? QStringLiteral("select REFNO, GRUPADI, NETSIRANO from STKGRP order by GRUPADI")
            : QStringLiteral(
                  "select REFNO, GRUPADI, NETSIRANO from STKGRP order by NETSIRANO, GRUPADI");
    QList<core::WebGroup> list;
    for (const QVariantMap& row : db::Query::rows(tr, sql)) {
        // The raw variants go into the state, so a null NETSIRANO stays null there instead of
        // turning into 0.
        const QVariantMap written{
            {QStringLiteral("GRUPADI"), row.value(QStringLiteral("GRUPADI"))},
            {QStringLiteral("NETSIRANO"), row.value(QStringLiteral("NETSIRANO"))}};
        // The outer list holds one entry per reading of the shape and the inner one that reading's
        // rows: here one reading with one row.
        list << core::WebGroup{
            row.value(QStringLiteral("REFNO")).toInt(), text(row, "GRUPADI"),
            row.value(QStringLiteral("NETSIRANO")),
            core::StoredState::ofRows({{written}}, groupName(text(row, "GRUPADI")))};
    }
    return list;
}

core::StoredState saveGroup(db::Transaction& tr, const core::WebGroup& group)
{
    core::requireRight(QStringLiteral("NetFrm"));
    // The display name is read from the database because group.GRUPADI may already hold the
    // clerk's new name. Being an argument, it is read before writeOver opens its scope.
    return writeOver(
        tr, groupShape(), group.REFNO, group.loaded,
        groupName(storedText(tr, QStringLiteral("select GRUPADI from STKGRP where REFNO = :R"),
                             group.REFNO)),
        QStringLiteral(
            "update STKGRP set GRUPADI = :GRUPADI, NETSIRANO = :NETSIRANO where REFNO = :REFNO"),
        {{QStringLiteral("GRUPADI"), group.GRUPADI},
         {QStringLiteral("NETSIRANO"), group.NETSIRANO},
         {QStringLiteral("REFNO"), group.REFNO}});
}

QList<core::WebStock> stocks(db::Transaction& tr)
{
    QList<core::WebStock> list;
    // The left join keeps stocks whose GRUPREFNO matches no group; their GRUPADI comes out empty.
    for (const QVariantMap& row :
         db::Query::rows(tr, QStringLiteral("select S.REFNO, S.STOKADI, G.GRUPADI, S.NETKONTROL, "
                                            "S.ONERI from STOK S left join STKGRP G on G.REFNO = "
                                            "S.GRUPREFNO order by S.STOKADI"))) {
        const QVariantMap web{
            {QStringLiteral("NETKONTROL"), row.value(QStringLiteral("NETKONTROL"))},
            {QStringLiteral("ONERI"), row.value(QStringLiteral("ONERI"))}};
        // toInt() turns a null switch into 0 for display, while `web` keeps the null. The
        // comparison therefore works on the stored value, not on the displayed one.
        list << core::WebStock{row.value(QStringLiteral("REFNO")).toInt(),
                               text(row, "STOKADI"),
                               text(row, "GRUPADI"),
                               static_cast<qint16>(row.value(QStringLiteral("NETKONTROL")).toInt()),
                               static_cast<qint16>(row.value(QStringLiteral("ONERI")).toInt()),
                               core::StoredState::ofRows({{web}}, stockName(text(row, "STOKADI")))};
    }
    return list;
}

core::StoredState setStockFlags(db::Transaction& tr, int stockRefNo, qint16 netKontrol,
                                qint16 oneri, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("NetFrm"));
    // Both columns are always written, so a caller changing only ONERI must pass the listed
    // NETKONTROL along with it.
    return writeOver(
        tr, stockShape(), stockRefNo, loaded,
        stockName(storedText(tr, QStringLiteral("select STOKADI from STOK where REFNO = :R"),
                             stockRefNo)),
        QStringLiteral(
            "update STOK set NETKONTROL = :NETKONTROL, ONERI = :ONERI where REFNO = :REFNO"),
        {{QStringLiteral("NETKONTROL"), netKontrol},
         {QStringLiteral("ONERI"), oneri},
         {QStringLiteral("REFNO"), stockRefNo}});
}

QList<core::WebAccount> accounts(db::Transaction& tr)
{
    QList<core::WebAccount> list;
    // The password column is only tested for a value, never fetched.
    for (const QVariantMap& row : db::Query::rows(
             tr, QStringLiteral("select REFNO, UNVANI, NETKULADI, "
                                "case when coalesce(NETPAROLA, '') = '' then 0 else 1 end "
                                "as PAROLAVAR, %1, YETKILI, ADRES, IL, TEL1, EMAIL "
                                "from CARI order by UNVANI")
                     .arg(kPasswordPrint))) {
        core::WebAccount a;
        a.REFNO = row.value(QStringLiteral("REFNO")).toInt();
        a.UNVANI = text(row, "UNVANI");
        a.NETKULADI = text(row, "NETKULADI");
        // PAROLAVAR is 0 for a null and for an empty password alike, and 1 otherwise.
        a.hasPassword = row.value(QStringLiteral("PAROLAVAR")).toInt() == 1;
        a.YETKILI = text(row, "YETKILI");
        a.ADRES = text(row, "ADRES");
        a.IL = text(row, "IL");
        a.TEL1 = text(row, "TEL1");
        a.EMAIL = text(row, "EMAIL");
        // Only the sign-in columns enter the state; an address or phone number edited elsewhere
        // does not block a write here.
        const QVariantMap web{
            {QStringLiteral("NETKULADI"), row.value(QStringLiteral("NETKULADI"))},
            {QStringLiteral("PAROLAIZI"), row.value(QStringLiteral("PAROLAIZI"))}};
        a.loaded = core::StoredState::ofRows({{web}}, accountName(a.UNVANI));
        list << a;
    }
    return list;
}

core::StoredState setAccountUserName(db::Transaction& tr, int cariRefNo, const QString& userName,
                                     const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("NetFrm"));
    // An empty user name is passed as a null variant, not as an empty string. The returned state
    // must replace the caller's old one, or a following setAccountPassword would compare against
    // the former user name.
    return writeOver(
        tr, accountShape(), cariRefNo, loaded,
        accountName(
            storedText(tr, QStringLiteral("select UNVANI from CARI where REFNO = :R"), cariRefNo)),
        QStringLiteral("update CARI set NETKULADI = :NETKULADI where REFNO = :REFNO"),
        {{QStringLiteral("NETKULADI"), userName.isEmpty() ? QVariant() : QVariant(userName)},
         {QStringLiteral("REFNO"), cariRefNo}});
}

core::StoredState setAccountPassword(db::Transaction& tr, int cariRefNo, const QString& password,
                                     const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("NetFrm"));
    // The password is passed on untrimmed, exactly as given. The state read back carries the
    // fingerprint of the new password, so it serves for the next change.
    return writeOver(
        tr, accountShape(), cariRefNo, loaded,
        accountName(
            storedText(tr, QStringLiteral("select UNVANI from CARI where REFNO = :R"), cariRefNo)),
        QStringLiteral("update CARI set NETPAROLA = :NETPAROLA where REFNO = :REFNO"),
        {{QStringLiteral("NETPAROLA"), password.isEmpty() ? QVariant() : QVariant(password)},
         {QStringLiteral("REFNO"), cariRefNo}});
}

QList<core::WebCustomer> customers(db::Transaction& tr)
{
    QList<core::WebCustomer> list;
    for (const QVariantMap& row :
         db::Query::rows(tr, QStringLiteral("select * from NETCARI order by UNVAN"))) {
        const int key = row.value(QStringLiteral("REFNO")).toInt();
        // Runs once per customer and reuses the shape's own SQL, so the listed lines have the same
        // columns and order as those read again before a delete.
        const QList<QVariantMap> lines =
            db::Query::rows(tr, customerShape().readings[1].sql, {{QStringLiteral("R"), key}});
        // The whole row goes into the state, not just the five fields shown, because the shape
        // also selects every NETCARI column. A customer without lines gets an empty second
        // reading.
        list << core::WebCustomer{
            key,
            text(row, "UNVAN"),
            text(row, "TEL"),
            text(row, "FAX"),
            text(row, "ADRES"),
            core::StoredState::ofRows({{row}, lines}, customerName(text(row, "UNVAN")))};
    }
    return list;
}

QList<core::BasketLine> basket(db::Transaction& tr, int customerRefNo)
{
    QList<core::BasketLine> list;
    // The inner join yields nothing once the customer's row is gone, while the left joins keep
    // lines whose stock or currency is missing. YENIMUS = 1 is needed because CARIREFNO 12 may
    // mean customer 12 or account 12.
    for (const QVariantMap& row : db::Query::rows(
             tr,
             QStringLiteral("select S.REFNO, S.CARIREFNO, S.STOKREFNO, K.STOKADI, S.MIKTAR, "
                            "S.FIYAT, S.DVZREFNO, D.KISALTMA from SEPET S "
                            "join NETCARI N on N.REFNO = S.CARIREFNO "
                            "left join STOK K on K.REFNO = S.STOKREFNO "
                            "left join DOVIZTIP D on D.REFNO = S.DVZREFNO "
                            "where S.CARIREFNO = :REFNO and S.YENIMUS = 1 "
                            "order by S.CARIREFNO, S.REFNO"),
             {{QStringLiteral("REFNO"), customerRefNo}})) {
        core::BasketLine l;
        l.REFNO = row.value(QStringLiteral("REFNO")).toInt();
        l.CARIREFNO = row.value(QStringLiteral("CARIREFNO")).toInt();
        l.STOKREFNO = row.value(QStringLiteral("STOKREFNO")).toInt();
        l.STOKADI = text(row, "STOKADI");
        l.MIKTAR = db::Decimal::fromVariant(row.value(QStringLiteral("MIKTAR")));
        l.FIYAT = db::Decimal::fromVariant(row.value(QStringLiteral("FIYAT")));
        // A line without a currency gets 0 here and an empty KISALTMA.
        l.DVZREFNO = row.value(QStringLiteral("DVZREFNO")).toInt();
        l.KISALTMA = text(row, "KISALTMA");
        list << l;
    }
    return list;
}

void removeCustomer(db::Transaction& tr, int customerRefNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("NetFrm"));
    const QVariantMap key{{QStringLiteral("REFNO"), customerRefNo}};
    db::TransactionScope scope(tr);
    // The check covers the order lines as well as the customer, so it must come before the first
    // delete, which would itself change what is compared.
    core::requireUnchanged(
        tr, customerShape(), customerRefNo, loaded,
        customerName(storedText(tr, QStringLiteral("select UNVAN from NETCARI where REFNO = :R"),
                                customerRefNo)));
    // Only the lines of new members name a NETCARI key; a dealer's lines name an account.
    db::Query::run(tr, QStringLiteral("delete from SEPET where CARIREFNO = :REFNO and YENIMUS = 1"),
                   key);
    // Goes in the same scope as the lines, so the customer is not removed without them or left
    // behind with an emptied order.
    db::Query::run(tr, QStringLiteral("delete from NETCARI where REFNO = :REFNO"), key);
    scope.commit();
}

} // namespace WebShopStore
