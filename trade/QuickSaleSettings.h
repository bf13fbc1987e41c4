#pragma once
// The quick-sale presets: the company's customer, warehouse and invoice series (three columns
// of AYARLAR) and those of each point of sale (its SANOKAYAR row). Each save writes only the
// columns these presets own, in one unit of work, and only over the values its window read:
// the state of the columns a window read is kept in a core::StoredState (loaded); a save over
// values another clerk changed since is refused (core::requireUnchanged) and writes nothing.
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

struct QuickSalePresets
{
    int HSCARIREFNO = 0;
    int DEPOREFNO = 0; // AYARLAR.HSDEPOREFNO for the company, SANOKAYAR.DEPOREFNO for a point
    QString HSFATSERI; // at most 4 characters
};

struct SalesPointChoice
{
    int REFNO = 0;
    QString SANOKADI;
};

class QuickSaleSettings
{
public:
    explicit QuickSaleSettings(db::Transaction& companyTr);

    // `loaded`, when given, gets the state of the three columns as read.
    QuickSalePresets company(core::StoredState* loaded = nullptr);
    // Writes the three AYARLAR columns (making the row when the table has none) and, once
    // committed, gives the session's CompanySettings the same values at once. With `loaded`
    // the stored columns must read as it shows; it gets the state written.
    void saveCompany(const QuickSalePresets& p, core::StoredState* loaded = nullptr);

    // The point's row; nullopt when it has none yet (`loaded` then holds the state of no row,
    // so a row another clerk made meanwhile refuses the save).
    std::optional<QuickSalePresets> salesPoint(int sanokRefNo, core::StoredState* loaded = nullptr);
    // Updates the point's row, or makes its one row. The session is left alone: a clerk at that
    // point gets the values at the next login. `loaded` as for saveCompany.
    void saveSalesPoint(int sanokRefNo, const QuickSalePresets& p,
                        core::StoredState* loaded = nullptr);

    // The points of sale of the company, by name (system database).
    static QList<SalesPointChoice> salesPoints(db::Transaction& systemTr, int firmRefNo);

private:
    db::Transaction& tr_;
};

} // namespace trade
