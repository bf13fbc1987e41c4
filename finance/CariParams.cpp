/*
 * Reads, saves and deletes two small lookup tables, account groups in CRGRP and account types in
 * CRTIP. A list call gives every entry a StoredState snapshot of the row it came from, and the
 * caller hands that snapshot back when it saves or removes the entry. Writers check the right
 * first, open a transaction scope, compare the stored row with the snapshot, write, and commit
 * last. A refusal is thrown, so it leaves the function before the commit is reached. After a save
 * the entry carries a fresh snapshot and can be saved again without listing anew.
 */
#include "finance/CariParams.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace finance {

namespace CariParams {

namespace {

// The rows as the lists read them: what a save writes over.
const core::StoredShape& groupShape()
{
    // The column list matches the one groups() selects. Change both together, since the snapshot
    // taken from the list is compared with the row read through this shape.
    static const core::StoredShape shape{
        QStringLiteral("CRGRP"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select REFNO, GRUPADI, ACK, SFGRUBU from CRGRP where REFNO = :R"), {}}}};
    return shape;
}

// Counterpart of groupShape() for CRTIP; its two columns are the ones types() selects.
const core::StoredShape& typeShape()
{
    static const core::StoredShape shape{
        QStringLiteral("CRTIP"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select REFNO, TIPI from CRTIP where REFNO = :R"), {}}}};
    return shape;
}

// Builds the label a snapshot carries for its row: "A" gives "A CARİ GRUBU".
QString groupName(const QString& name)
{
    return name + QStringLiteral(" CARİ GRUBU");
}

QString typeName(const QString& name)
{
    return name + QStringLiteral(" CARİ TİPİ");
}

} // namespace

QList<CariGroup> groups(db::Transaction& tr)
{
    QList<CariGroup> list;
    // REFNO breaks ties, so groups sharing a name keep the same order from one listing to the
    // next.
    for (const QVariantMap& r :
         db::Query::rows(tr, QStringLiteral("select REFNO, GRUPADI, ACK, SFGRUBU from CRGRP "
                                            "order by GRUPADI, REFNO"))) {
        CariGroup g;
        // The snapshot is taken from the raw row, before the null default below is applied, so it
        // holds what the table holds.
        g.loaded = core::StoredState::ofRows({{r}}, groupName(r.value("GRUPADI").toString()));
        g.REFNO = r.value("REFNO").toInt();
        g.GRUPADI = r.value("GRUPADI").toString();
        g.ACK = r.value("ACK").toString();
        // A null price list is shown as 1, the same default a new CariGroup has. Saving such a
        // group then writes the 1 into the column.
        g.SFGRUBU =
            static_cast<qint16>(r.value("SFGRUBU").isNull() ? 1 : r.value("SFGRUBU").toInt());
        list.append(g);
    }
    return list;
}

// Inserts when REFNO is 0, otherwise updates the row that REFNO names. Only the update compares
// with `loaded`, because a new group has no stored row yet.
void saveGroup(db::Transaction& tr, CariGroup& group)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    int refNo = group.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("CRGRP")));
    else
        core::requireUnchanged(tr, groupShape(), refNo, group.loaded, groupName(group.GRUPADI));
    // Texts are cut to 50 characters here, so a name of 60 loses its last 10 instead of reaching
    // the database whole. Insert and update use the same four parameters, so one map serves both.
    const QVariantMap p{{"REFNO", refNo},
                        {"GRUPADI", group.GRUPADI.left(50)},
                        {"ACK", group.ACK.left(50)},
                        {"SFGRUBU", group.SFGRUBU}};
    db::Query::run(tr,
                   isNew ? QStringLiteral("insert into CRGRP (REFNO, GRUPADI, ACK, SFGRUBU) "
                                          "values (:REFNO, :GRUPADI, :ACK, :SFGRUBU)")
                         : QStringLiteral("update CRGRP set GRUPADI = :GRUPADI, ACK = :ACK, "
                                          "SFGRUBU = :SFGRUBU where REFNO = :REFNO"),
                   p);
    // Read back inside the same scope, so the snapshot shows the row as stored, cut texts
    // included, and not as it was typed.
    const core::StoredState written =
        core::StoredState::read(tr, groupShape(), refNo, groupName(group.GRUPADI.left(50)));
    scope.commit();
    // The caller's object changes only after the commit. If a step above throws, a new group still
    // has REFNO 0 and the next attempt is an insert again.
    group.REFNO = refNo;
    group.loaded = written;
}

// Takes only the key and the snapshot, so messages use the bare label without the group's name.
// The comparison with the snapshot comes before the in-use check, and both come before the delete.
void removeGroup(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, groupShape(), refNo, loaded, QStringLiteral("CARİ GRUBU"));
    // A stored document keeps the account group it was written with.
    if (const auto refusal =
            core::inUseRefusal(tr, QStringLiteral("CRGRP"), refNo, QStringLiteral("CARİ GRUBU")))
        throw core::RefusalError(*refusal);
    db::Query::run(tr, QStringLiteral("delete from CRGRP where REFNO = :REFNO"),
                   {{"REFNO", refNo}});
    scope.commit();
}

QList<CariType> types(db::Transaction& tr)
{
    QList<CariType> list;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("select REFNO, TIPI from CRTIP order by TIPI, REFNO"))) {
        list.append({r.value("REFNO").toInt(), r.value("TIPI").toString(),
                     core::StoredState::ofRows({{r}}, typeName(r.value("TIPI").toString()))});
    }
    return list;
}

// Follows the same steps as saveGroup(), with the name cut to 25 characters.
void saveType(db::Transaction& tr, CariType& type)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    int refNo = type.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("CRTIP")));
    else
        core::requireUnchanged(tr, typeShape(), refNo, type.loaded, typeName(type.TIPI));
    db::Query::run(tr,
                   isNew ? QStringLiteral("insert into CRTIP (REFNO, TIPI) values (:REFNO, :TIPI)")
                         : QStringLiteral("update CRTIP set TIPI = :TIPI where REFNO = :REFNO"),
                   {{"REFNO", refNo}, {"TIPI", type.TIPI.left(25)}});
    const core::StoredState written =
        core::StoredState::read(tr, typeShape(), refNo, typeName(type.TIPI.left(25)));
    scope.commit();
    // As with a group, key and snapshot are handed over only once the commit has succeeded.
    type.REFNO = refNo;
    type.loaded = written;
}

void removeType(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, typeShape(), refNo, loaded, QStringLiteral("CARİ TİPİ"));
    // A stored document keeps the account type it was written with.
    if (const auto refusal =
            core::inUseRefusal(tr, QStringLiteral("CRTIP"), refNo, QStringLiteral("CARİ TİPİ")))
        throw core::RefusalError(*refusal);
    db::Query::run(tr, QStringLiteral("delete from CRTIP where REFNO = :REFNO"),
                   {{"REFNO", refNo}});
    scope.commit();
}

// The pattern matches BANKA anywhere in the name, so "BANKA" and "X BANKASI" both count. Renaming
// a type through saveType() can therefore add it to this list or take it out; without a match the
// list is empty.
QList<int> bankTypes(db::Transaction& tr)
{
    QList<int> keys;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("select REFNO from CRTIP where TIPI like '%BANKA%' order by REFNO")))
        keys.append(r.value("REFNO").toInt());
    return keys;
}

} // namespace CariParams

} // namespace finance
