#pragma once
// Expense groups and items (GIDERGRP, GIDERKALEM) and the personnel group setting
// (AYARLAR.PERGRPREFNO). Each write is its own unit of work, committed at once, so a row
// typed in the definitions window never waits in the shared company transaction. A stored
// group or item is written or deleted only as its list read it (core::requireUnchanged):
// another clerk's change or delete since is refused and nothing is written.
#include "core/MasterLookups.h"
#include "core/StoredState.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace expense {

struct ExpenseGroup
{
    int REFNO = 0; // 0 until saved
    QString GRUPADI;
    QString ACK;
    core::StoredState loaded{}; // the row as listed, named "<GRUPADI> GİDER GRUBU"
};

struct ExpenseItem
{
    int REFNO = 0; // 0 until saved
    int GREFNO = 0;
    QString KALEMADI;
    QString ACK;
    QString BARKOD;             // written only by the personnel barcode window
    core::StoredState loaded{}; // the row as listed, named "<KALEMADI> GİDER KALEMİ"
};

// Why a delete is refused.
QString groupInUseMessage(); // "BU GİDER GRUBUNA AİT İŞLEM VAR, ÖNCE İŞLEMLERİ SİLMENİZ GEREKİYOR"
QString itemInUseMessage(); // "BU GİDER KALEMİNE AİT İŞLEM VAR, ÖNCE İŞLEMLERİ SİLMENİZ GEREKİYOR"
QString emptyGroupNameMessage(); // "GRUP ADI BOŞ BIRAKILAMAZ"
QString emptyItemNameMessage();  // "GİDER KALEMİ ADI BOŞ BIRAKILAMAZ"

class ExpenseDefinitions
{
public:
    explicit ExpenseDefinitions(db::Transaction& tr);

    QList<ExpenseGroup> groups(); // by GRUPADI
    // Items of one group by KALEMADI; every item when group is 0.
    QList<ExpenseItem> items(int group = 0);
    ExpenseItem item(int refNo); // REFNO 0 when there is none

    // Inserts (a new key from GIRDERGRP_REFGEN) or updates; returns the key. `loaded` becomes
    // the state written (so for saveItem).
    int saveGroup(ExpenseGroup& g);
    // Inserts (a new key from GIDERKALEM_REFGEN) or updates; returns the key. An item without
    // its group is refused (finance::expenseGroupMissingMessage(), core::RefusalError).
    int saveItem(ExpenseItem& i);

    // Accruals, payments or debits of the group.
    bool groupInUse(int group);
    // Accruals, payments, debits, production counts or invoices (as the sales person) of the
    // item: none of them may lose its item.
    bool itemInUse(int item);

    // Deletes the group row when nothing refers to it; false when refused (nothing written).
    // Its items stay, as the definitions window shows no group without its rows.
    bool removeGroup(int group, const core::StoredState& loaded = {});
    bool removeItem(int item, const core::StoredState& loaded = {});

    // The personnel group: AYARLAR.PERGRPREFNO, written alone, and the session's copy. With
    // `loaded` the read hands back the column's state, and the write goes on only while the
    // column reads as it shows (another clerk's choice since refuses it,
    // core::requireUnchanged); it gets the state written.
    int personnelGroup(core::StoredState* loaded = nullptr);
    void setPersonnelGroup(int group, core::StoredState* loaded = nullptr);

    // The items of the group as the invoice's sales person box offers them, in stored order;
    // none when this company's database has no expense tables yet.
    core::NamedKeys salesPersons(int personnelGroup);

private:
    db::Transaction& tr_;
};

} // namespace expense
