#pragma once
// Account groups (CRGRP) and account types (CRTIP). Each change is its own unit of work,
// committed retaining; a group or type still in use is refused by the database.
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
    qint16 SFGRUBU = 1; // sale price list 1..4, shown as "SF1".."SF4"
};

struct CariType
{
    int REFNO = 0;
    QString TIPI;
};

namespace CariParams {

QList<CariGroup> groups(db::Transaction& tr); // by name
// Inserts (REFNO 0, the new key is set on the group) or updates the group.
void saveGroup(db::Transaction& tr, CariGroup& group);
void removeGroup(db::Transaction& tr, int refNo);

QList<CariType> types(db::Transaction& tr); // by name
void saveType(db::Transaction& tr, CariType& type);
void removeType(db::Transaction& tr, int refNo);

// Keys of the types whose name is like "BANKA": their accounts are the banks.
QList<int> bankTypes(db::Transaction& tr);

} // namespace CariParams

} // namespace finance
