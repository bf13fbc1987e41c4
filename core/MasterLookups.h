#pragma once
// The company's master lists that windows of several folders offer in their boxes: accounts,
// warehouses and currencies, each as key and name in the order of its statement.
#include <QHash>
#include <QString>
#include <QVector>

namespace db {
class Transaction;
}

namespace core {

struct NamedKey
{
    int refNo = 0;
    QString name;

    bool operator==(const NamedKey& o) const { return refNo == o.refNo && name == o.name; }
};
using NamedKeys = QVector<NamedKey>;

} // namespace core

namespace lookups {

// The rows of a statement whose first column is the key and second the name, in its order.
core::NamedKeys namedKeys(db::Transaction& tr, const QString& sql);

core::NamedKeys accountsByName(db::Transaction& tr); // CARI.UNVANI
QString accountName(db::Transaction& tr, int refNo); // empty when there is no such account

core::NamedKeys depotsByName(db::Transaction& tr);   // DEPO.DEPOADI
QHash<int, QString> depotNames(db::Transaction& tr); // every warehouse, by key

core::NamedKeys currenciesByAbbreviation(db::Transaction& tr); // DOVIZTIP.KISALTMA, by KISALTMA
core::NamedKeys currenciesByKey(db::Transaction& tr);          // DOVIZTIP.KISALTMA, by REFNO
core::NamedKeys activeCurrencies(db::Transaction& tr);         // DOVIZTIP.KISALTMA of AKTIF = 'E'
core::NamedKeys activeCurrenciesByKey(db::Transaction& tr);    // the same by REFNO
QString currencyAbbreviation(db::Transaction& tr, int refNo);  // KISALTMA; empty when none
QString currencyName(db::Transaction& tr, int refNo);          // ADI; empty when none

// The company's points of sale, read from the system database: SANOK.SANOKADI by name.
core::NamedKeys salesPointsOf(db::Transaction& system, int companyRefNo);

} // namespace lookups
