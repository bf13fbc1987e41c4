#pragma once
// The company's master lists that windows of several folders offer in their boxes: accounts,
// warehouses and currencies, each as key and name in the order of its statement.
#include <QHash>
#include <QString>
#include <QVector>

class Transaction;

struct NamedKey
{
    int refNo = 0;
    QString name;

    bool operator==(const NamedKey& o) const { return refNo == o.refNo && name == o.name; }
};
using NamedKeys = QVector<NamedKey>;

namespace lookups {

// The rows of a statement whose first column is the key and second the name, in its order.
NamedKeys namedKeys(Transaction& tr, const QString& sql);

NamedKeys accountsByName(Transaction& tr);       // CARI.UNVANI
QString accountName(Transaction& tr, int refNo); // empty when there is no such account

NamedKeys depotsByName(Transaction& tr);         // DEPO.DEPOADI
QHash<int, QString> depotNames(Transaction& tr); // every warehouse, by key

NamedKeys currenciesByAbbreviation(Transaction& tr);      // DOVIZTIP.KISALTMA, by KISALTMA
NamedKeys currenciesByKey(Transaction& tr);               // DOVIZTIP.KISALTMA, by REFNO
NamedKeys activeCurrencies(Transaction& tr);              // DOVIZTIP.KISALTMA of AKTIF = 'E'
NamedKeys activeCurrenciesByKey(Transaction& tr);         // the same by REFNO
QString currencyAbbreviation(Transaction& tr, int refNo); // KISALTMA; empty when none
QString currencyName(Transaction& tr, int refNo);         // ADI; empty when none

// The company's points of sale, read from the system database: SANOK.SANOKADI by name.
NamedKeys salesPointsOf(Transaction& system, int companyRefNo);

} // namespace lookups
