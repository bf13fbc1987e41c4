#pragma once
// The catalogue of rights objects (NESNE): the numbered functions of the main program that
// can be granted to a user. It ships as the refill script data/sabsys/90_nesne.sql, which
// builds the system template and which the programs carry as text.
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace core {

struct RightsObject
{
    int NUMARA = 0;
    QString NESNEADI;
};

// The rows of the catalogue in script order.
QList<RightsObject> rightsObjectCatalogue();

// The refill script as it ships (";" terminates each statement).
QString rightsObjectRefillScript();

// Deletes every NESNE row and inserts the catalogue, on the caller's transaction (no commit).
void refillRightsObjects(db::Transaction& tr);

} // namespace core
