/*
 * Reads and writes the expense groups (GIDERGRP), their items (GIDERKALEM) and the personnel group
 * kept in AYARLAR. Reading a group or item attaches a StoredState of its row; saving or removing
 * an existing one hands that state to requireUnchanged before anything is written, so a record
 * must be loaded before it is changed. Rights are checked before the TransactionScope is opened,
 * and the work counts only once the scope is committed. A save reads the row back before the
 * commit and gives the caller the new state, so the same object can be saved again.
 */
#include "expense/ExpenseDefinitions.h"

#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StoredColumns.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/ExpenseChoice.h"

namespace expense {

namespace {

// The statements select the constant 1, so a null scalar can only mean that no row matched. Each
// must name its key :K.
bool anyRow(db::Transaction& tr, const QString& sql, int key)
{
    return !db::Query::scalar(tr, sql, {{QStringLiteral("K"), key}}).isNull();
}

// The groups, the items' names and descriptions and the personnel group are the expense
// definitions window's; a person's barcode is the personnel barcode window's, which gives the
// persons defined there their numbers.
const QString kDefinitions = QStringLiteral("GiderTanitFrm");
const QString kBarcodes = QStringLiteral("PerBarkodFrm");

// The rights an item's write needs, by what it changes against the stored row.
QStringList itemCommands(const ExpenseItem& stored, const ExpenseItem& written)
{
    // Texts are compared as cut to the stored lengths, as the save will write them: a 60-character
    // name whose first 50 characters equal the stored name is no change. A stored item without a
    // key stands for a new one and needs the definitions right whatever its fields hold; the
    // barcode right is added only when the barcode differs. When nothing differs, the list is
    // empty.
    QStringList commands;
    if (stored.REFNO <= 0 || stored.GREFNO != written.GREFNO ||
        stored.KALEMADI != written.KALEMADI.left(50) || stored.ACK != written.ACK.left(50))
        commands << kDefinitions;
    if (stored.BARKOD != written.BARKOD.left(30))
        commands << kBarcodes;
    return commands;
}

// The rows as the lists read them: what a save writes over.
const core::StoredShape& groupShape()
{
    // The columns must be those groups() selects, because the state taken there is later compared
    // with a reading through this shape.
    static const core::StoredShape shape{
        QStringLiteral("GIDERGRP"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select REFNO, GRUPADI, ACK from GIDERGRP where REFNO = :R"), {}}}};
    return shape;
}

// Must list the same columns as the select in itemShape: itemOf builds an item's state from these,
// and the save compares it with a reading through that shape. A new column has to be added in both
// places.
const QStringList kItemColumns{QStringLiteral("REFNO"), QStringLiteral("GREFNO"),
                               QStringLiteral("KALEMADI"), QStringLiteral("ACK"),
                               QStringLiteral("BARKOD")};

const core::StoredShape& itemShape()
{
    static const core::StoredShape shape{
        QStringLiteral("GIDERKALEM"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select REFNO, GREFNO, KALEMADI, ACK, BARKOD from GIDERKALEM where "
                         "REFNO = :R"),
          {}}}};
    return shape;
}

QString groupName(const QString& name)
{
    return name + QStringLiteral(" GİDER GRUBU");
}

QString itemName(const QString& name)
{
    return name + QStringLiteral(" GİDER KALEMİ");
}

// An item as listed, from its whole row.
ExpenseItem itemOf(const QVariantMap& r)
{
    // The callers select whole rows, so the row is cut down to the compared columns first;
    // otherwise the state would hold columns that itemShape does not read.
    QVariantMap read;
    for (const QString& c : kItemColumns)
        read.insert(c, r.value(c));
    return ExpenseItem{r.value(QStringLiteral("REFNO")).toInt(),
                       r.value(QStringLiteral("GREFNO")).toInt(),
                       r.value(QStringLiteral("KALEMADI")).toString(),
                       r.value(QStringLiteral("ACK")).toString(),
                       r.value(QStringLiteral("BARKOD")).toString(),
                       core::StoredState::ofRows(
                           {{read}}, itemName(r.value(QStringLiteral("KALEMADI")).toString()))};
}

} // namespace

// Goes with a false from removeGroup, which shows no message itself.
QString groupInUseMessage()
{
    return QStringLiteral("BU GİDER GRUBUNA AİT İŞLEM VAR, ÖNCE İŞLEMLERİ SİLMENİZ GEREKİYOR");
}

QString itemInUseMessage()
{
    return QStringLiteral("BU GİDER KALEMİNE AİT İŞLEM VAR, ÖNCE İŞLEMLERİ SİLMENİZ GEREKİYOR");
}

QString emptyGroupNameMessage()
{
    return QStringLiteral("GRUP ADI BOŞ BIRAKILAMAZ");
}

QString emptyItemNameMessage()
{
    return QStringLiteral("GİDER KALEMİ ADI BOŞ BIRAKILAMAZ");
}

ExpenseDefinitions::ExpenseDefinitions(db::Transaction& tr) : tr_(tr)
{
}

// REFNO breaks ties, so groups of the same name are listed in a fixed order. The state is taken
// from the very row that is shown.
QList<ExpenseGroup> ExpenseDefinitions::groups()
{
    QList<ExpenseGroup> out;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select REFNO, GRUPADI, ACK from GIDERGRP order by GRUPADI, REFNO")))
        out << ExpenseGroup{r.value(QStringLiteral("REFNO")).toInt(),
                            r.value(QStringLiteral("GRUPADI")).toString(),
                            r.value(QStringLiteral("ACK")).toString(),
                            core::StoredState::ofRows(
                                {{r}}, groupName(r.value(QStringLiteral("GRUPADI")).toString()))};
    return out;
}

QList<ExpenseItem> ExpenseDefinitions::items(int group)
{
    // A group of 0 or less lists the items of every group. REFNO is bound only when the statement
    // contains it.
    const QString sql = group > 0
                            ? QStringLiteral("select * from GIDERKALEM where GREFNO=:REFNO "
                                             "order by KALEMADI, REFNO")
                            : QStringLiteral("select * from GIDERKALEM order by KALEMADI, REFNO");
    QVariantMap params;
    if (group > 0)
        params.insert(QStringLiteral("REFNO"), group);
    QList<ExpenseItem> out;
    for (const QVariantMap& r : db::Query::rows(tr_, sql, params))
        out << itemOf(r);
    return out;
}

// A key that is not stored gives a default item; saveItem passes that on to itemCommands, which
// then treats the item as new.
ExpenseItem ExpenseDefinitions::item(int refNo)
{
    const QList<QVariantMap> rows =
        db::Query::rows(tr_, QStringLiteral("select * from GIDERKALEM where REFNO=:REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    if (rows.isEmpty())
        return {};
    return itemOf(rows.first());
}

// Inserts when REFNO is 0 or less, otherwise updates. The caller's object is touched only after
// the commit, so a failed save leaves it as it was and a new group still counts as new.
int ExpenseDefinitions::saveGroup(ExpenseGroup& g)
{
    core::requireRight(kDefinitions);
    db::TransactionScope scope(tr_);
    const bool isNew = g.REFNO <= 0;
    // The generator's name is spelled out because it does not follow from the table's (GIRDERGRP
    // against GIDERGRP). A number drawn is not given back on rollback, so a failed insert can
    // leave a gap in the keys.
    const int key =
        isNew ? static_cast<int>(db::generatorNext(tr_, QStringLiteral("GIRDERGRP_REFGEN")))
              : g.REFNO;
    // Done inside the scope and before the update: after it, the stored row would already hold the
    // new values. A new group has no stored row to compare.
    if (!isNew)
        core::requireUnchanged(tr_, groupShape(), key, g.loaded, groupName(g.GRUPADI));
    const QVariantMap values{{QStringLiteral("REFNO"), key},
                             {QStringLiteral("GRUPADI"), db::textOrNull(g.GRUPADI.left(50))},
                             {QStringLiteral("ACK"), db::textOrNull(g.ACK.left(50))}};
    db::Query::run(tr_,
                   isNew ? QStringLiteral("insert into GIDERGRP (REFNO, GRUPADI, ACK) values "
                                          "(:REFNO, :GRUPADI, :ACK)")
                         : QStringLiteral("update GIDERGRP set GRUPADI = :GRUPADI, ACK = :ACK "
                                          "where REFNO = :REFNO"),
                   values);
    // Read before the commit, while the row is still as this transaction wrote it, and from the
    // table, so the state holds the texts as cut to 50 characters.
    const core::StoredState written =
        core::StoredState::read(tr_, groupShape(), key, groupName(g.GRUPADI.left(50)));
    scope.commit();
    g.REFNO = key;
    g.loaded = written;
    return key;
}

int ExpenseDefinitions::saveItem(ExpenseItem& i)
{
    // Tested first, so an item without a group is refused before any right is asked for or any row
    // is read.
    if (i.GREFNO <= 0) // an item belongs to a group (a required column)
        throw core::RefusalError(finance::expenseGroupMissingMessage(), QStringLiteral("DİKKAT"));
    // The rights follow from the row as it is stored now, not from i.loaded, so changing only a
    // barcode does not need the definitions right.
    core::requireRights(itemCommands(i.REFNO > 0 ? item(i.REFNO) : ExpenseItem(), i));
    db::TransactionScope scope(tr_);
    const bool isNew = i.REFNO <= 0;
    const int key =
        isNew ? static_cast<int>(db::nextKey(tr_, QStringLiteral("GIDERKALEM"))) : i.REFNO;
    // As in saveGroup, this must come before the update and inside the same scope.
    if (!isNew)
        core::requireUnchanged(tr_, itemShape(), key, i.loaded, itemName(i.KALEMADI));
    const QVariantMap values{
        {QStringLiteral("REFNO"), key},
        {QStringLiteral("GREFNO"), i.GREFNO > 0 ? QVariant(i.GREFNO) : QVariant()},
        {QStringLiteral("KALEMADI"), db::textOrNull(i.KALEMADI.left(50))},
        {QStringLiteral("ACK"), db::textOrNull(i.ACK.left(50))},
        {QStringLiteral("BARKOD"), db::textOrNull(i.BARKOD.left(30))}};
    db::Query::run(
        tr_,
        isNew ? QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI, ACK, BARKOD) "
                               "values (:REFNO, :GREFNO, :KALEMADI, :ACK, :BARKOD)")
              : QStringLiteral("update GIDERKALEM set GREFNO = :GREFNO, KALEMADI = :KALEMADI, "
                               "ACK = :ACK, BARKOD = :BARKOD where REFNO = :REFNO"),
        values);
    const core::StoredState written =
        core::StoredState::read(tr_, itemShape(), key, itemName(i.KALEMADI.left(50)));
    scope.commit();
    // Handed to the caller only after the commit, so an item whose insert failed keeps its old
    // REFNO and can be saved again as new.
    i.REFNO = key;
    i.loaded = written;
    return key;
}

// The lookups run one by one and stop at the first hit. The group's column has a different name
// from table to table, so a new table that refers to groups needs a line of its own here.
bool ExpenseDefinitions::groupInUse(int group)
{
    return anyRow(tr_, QStringLiteral("select first 1 1 from GIDBORC where GRUPREFNO = :K"),
                  group) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from GIDERHRK where GIDERGRPREFNO = :K"),
                  group) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from GIDODEME where GRUPREFNO = :K"),
                  group) ||
           // Its items would belong to no group, and the settings' personnel group to none.
           anyRow(tr_, QStringLiteral("select first 1 1 from GIDERKALEM where GREFNO = :K"),
                  group) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from AYARLAR where PERGRPREFNO = :K"),
                  group);
}

// The two PERREFNO lookups are here because persons are items too: salesPersons reads them from
// GIDERKALEM as the items of the personnel group.
bool ExpenseDefinitions::itemInUse(int item)
{
    return anyRow(tr_, QStringLiteral("select first 1 1 from GIDBORC where GIDREFNO = :K"), item) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from GIDERHRK where GIDERREFNO = :K"),
                  item) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from GIDODEME where GIDREFNO = :K"),
                  item) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from PERURETIM where PERREFNO = :K"),
                  item) ||
           anyRow(tr_, QStringLiteral("select first 1 1 from IRSFAT where PERREFNO = :K"), item);
}

// False means just one thing, that the group is in use. That return leaves the scope without a
// commit, with nothing written by then. The use is looked up in the same scope as the delete.
bool ExpenseDefinitions::removeGroup(int group, const core::StoredState& loaded)
{
    core::requireRight(kDefinitions);
    db::TransactionScope scope(tr_);
    // Only the key is passed in, so the record is named by its kind, without the group's own name.
    core::requireUnchanged(tr_, groupShape(), group, loaded, QStringLiteral("GİDER GRUBU"));
    if (groupInUse(group))
        return false;
    db::Query::run(tr_, QStringLiteral("delete from GIDERGRP where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), group}});
    scope.commit();
    return true;
}

// Works like removeGroup, with itemInUse as the test. The definitions right is enough even when
// the item has a barcode.
bool ExpenseDefinitions::removeItem(int item, const core::StoredState& loaded)
{
    core::requireRight(kDefinitions);
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, itemShape(), item, loaded, QStringLiteral("GİDER KALEMİ"));
    if (itemInUse(item))
        return false;
    db::Query::run(tr_, QStringLiteral("delete from GIDERKALEM where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), item}});
    scope.commit();
    return true;
}

namespace {

// The one settings column that is compared, so a change to another column of the same AYARLAR row
// does not stand in the way of saving this one.
const QStringList& groupColumns()
{
    static const QStringList columns{QStringLiteral("PERGRPREFNO")};
    return columns;
}

const QString kGroupSetting = QStringLiteral("PERSONEL GRUBU AYARI");

} // namespace

// Reads the row with the lowest REFNO, the same one setPersonnelGroup updates. An empty table
// gives an empty row through value(0), and that, like a null column, gives 0: no group. The state
// is filled only if the caller passes a place for it.
int ExpenseDefinitions::personnelGroup(core::StoredState* loaded)
{
    const QVariantMap row = db::Query::rows(tr_, QStringLiteral("select first 1 PERGRPREFNO "
                                                                "from AYARLAR order by REFNO"))
                                .value(0);
    if (loaded)
        *loaded = core::columnsState(row, groupColumns(), kGroupSetting);
    return row.value(QStringLiteral("PERGRPREFNO")).toInt();
}

// A group of 0 or less is stored as null. Without loaded the value is written with no comparison;
// with it, the state is checked before the update and renewed after the commit.
void ExpenseDefinitions::setPersonnelGroup(int group, core::StoredState* loaded)
{
    core::requireRight(kDefinitions);
    db::TransactionScope scope(tr_);
    const QVariant value = group > 0 ? QVariant(group) : QVariant();
    // On an empty table min gives null. There is then no row to compare or read back, and the
    // update below matches nothing.
    const QVariant refNo = db::Query::scalar(tr_, QStringLiteral("select min(REFNO) from AYARLAR"));
    const core::StoredShape shape = core::columnsShape(QStringLiteral("AYARLAR"), groupColumns());
    if (loaded && !refNo.isNull())
        core::requireUnchanged(tr_, shape, refNo.toInt(), *loaded, kGroupSetting);
    db::Query::run(tr_,
                   QStringLiteral("update AYARLAR set PERGRPREFNO = :V where REFNO = "
                                  "(select min(REFNO) from AYARLAR)"),
                   {{QStringLiteral("V"), value}});
    if (loaded && !refNo.isNull()) {
        const core::StoredState written =
            core::StoredState::read(tr_, shape, refNo.toInt(), kGroupSetting);
        scope.commit();
        *loaded = written;
    } else {
        scope.commit();
    }
    // Set after the commit, so a write that throws leaves the session's value as it was.
    core::session().CompanySettings.PERGRPREFNO = group;
}

core::NamedKeys ExpenseDefinitions::salesPersons(int personnelGroup)
{
    core::NamedKeys persons;
    // Asks Firebird's system table first, since a select on a table that does not exist is an
    // error and not an empty result. Without the table the list is empty.
    const bool expenses =
        db::Query::scalar(tr_, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                              "RDB$RELATION_NAME = 'GIDERKALEM'"))
            .toInt() > 0;
    if (!expenses)
        return persons;
    // Selects * because the name's column may be KALEMADI or ADI, and naming a column the table
    // lacks would make the statement fail. No order is asked for, so callers cannot rely on one.
    for (const QVariantMap& r :
         db::Query::rows(tr_, QStringLiteral("SELECT * FROM GIDERKALEM WHERE GREFNO = :REFNO"),
                         {{QStringLiteral("REFNO"), personnelGroup}})) {
        // Tests whether the column exists, not whether it is filled: a null KALEMADI gives an
        // empty name and does not fall back to ADI.
        const QString name = r.contains(QStringLiteral("KALEMADI"))
                                 ? r.value(QStringLiteral("KALEMADI")).toString()
                                 : r.value(QStringLiteral("ADI")).toString();
        persons.append({r.value(QStringLiteral("REFNO")).toInt(), name});
    }
    return persons;
}

} // namespace expense
