#pragma once
// Account groups (CRGRP) and account types (CRTIP). Each change is its own unit of work,
// committed retaining; a group or type still in use is refused by the database. A stored row
// is written or deleted only as its list read it (core::requireUnchanged): another clerk's
// change or delete since is refused and nothing is written.
#include "core/StoredState.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

struct CariGroup
{
    int REFNO = 0;
    QString GRUPADI;
    QString ACK;
    qint16 SFGRUBU = 1;         // sale price list 1..4, shown as "SF1".."SF4"
    core::StoredState loaded{}; // the row as listed, named "<GRUPADI> CARİ GRUBU"
};

struct CariType
{
    int REFNO = 0;
    QString TIPI;
    core::StoredState loaded{}; // the row as listed, named "<TIPI> CARİ TİPİ"
};

namespace CariParams {

QList<CariGroup> groups(db::Transaction& tr); // by name
// Inserts (REFNO 0, the new key is set on the group) or updates the group; `loaded` becomes
// the state written.
void saveGroup(db::Transaction& tr, CariGroup& group);
void removeGroup(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});

QList<CariType> types(db::Transaction& tr); // by name
void saveType(db::Transaction& tr, CariType& type);
void removeType(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});

// Keys of the types whose name is like "BANKA": their accounts are the banks.
QList<int> bankTypes(db::Transaction& tr);

} // namespace CariParams

} // namespace finance
