#pragma once
// The quick-sale presets: the company's customer, warehouse and invoice series (three columns
// of AYARLAR) and those of each point of sale (its SANOKAYAR row). Each save writes only the
// columns these presets own, in one unit of work.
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

    QuickSalePresets company();
    // Writes the three AYARLAR columns (making the row when the table has none) and, once
    // committed, gives the session's CompanySettings the same values at once.
    void saveCompany(const QuickSalePresets& p);

    // The point's row; nullopt when it has none yet.
    std::optional<QuickSalePresets> salesPoint(int sanokRefNo);
    // Updates the point's row, or makes its one row. The session is left alone: a clerk at that
    // point gets the values at the next login.
    void saveSalesPoint(int sanokRefNo, const QuickSalePresets& p);

    // The points of sale of the company, by name (system database).
    static QList<SalesPointChoice> salesPoints(db::Transaction& systemTr, int firmRefNo);

private:
    db::Transaction& tr_;
};

} // namespace trade
