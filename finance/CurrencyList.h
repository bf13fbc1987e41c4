#pragma once
// The currency list DOVIZTIP and the company's alternate-currency settings in AYARLAR.
// Each change is committed retaining when it is made. A stored currency is written or deleted
// only as its list read it (core::requireUnchanged): another clerk's change or delete since is
// refused and nothing is written.
#include "core/StoredState.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

struct Currency
{
    int REFNO = 0;
    QString ADI;
    QString KISALTMA;
    QString AKTIF = QStringLiteral("E"); // "E" active, "H" inactive
    core::StoredState loaded{};          // the row as listed, named "<ADI> DÖVİZİ"
};

struct CurrencySettings
{
    int DVZKULLANIM = 0; // 1 = documents show totals also in the alternate currency
    int ALTERDVZ = 0;    // DOVIZTIP.REFNO of the alternate currency
};

namespace CurrencyList {

// Every currency by REFNO; `activeOnly` gives what currency pickers list.
QList<Currency> currencies(db::Transaction& tr, bool activeOnly = false);
// Inserts (REFNO 0, the new key is set) or updates; `loaded` becomes the state written.
void save(db::Transaction& tr, Currency& currency);
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});

// `loaded`, when given, gets the state of the two columns as read.
CurrencySettings loadSettings(db::Transaction& tr, core::StoredState* loaded = nullptr);
// Stores the two settings in the company's settings row (creating the row when the
// database has none) and copies them into the session's CompanySettings. With `loaded` the
// stored columns must read as it shows (another clerk's change since refuses the store,
// core::requireUnchanged); it gets the state written.
void storeSettings(db::Transaction& tr, const CurrencySettings& settings,
                   core::StoredState* loaded = nullptr);

} // namespace CurrencyList

} // namespace finance
