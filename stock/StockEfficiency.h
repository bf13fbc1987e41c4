#pragma once
// The stock analyses of "Stok Analizleri": the efficiency of each stock (its share of the
// turnover times its profit margin), the ABC classification by average monthly stock
// investment, the sales of each month of a year and the turnover split by group or brand.
// The combining steps are plain functions over the sales figures (stock/SalesFigures), so they
// are checked without a database; the run functions read the figures and call them.
#include "db/Decimal.h"
#include "stock/SalesFigures.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

// One row of the efficiency table (Rapor). The ratios are percentages; stocks without sales
// leave them (and the cost and profit) empty. Each figure is an exact decimal, rounded once to
// four decimals where a product or quotient makes it (ORTSFIYAT and the unit cost to
// hundredths); ETKINLIK is SATORANI x KARORAN from their exact values, rounded once.
struct EfficiencyRow
{
    QString GRUPADI;
    QString MARKAADI;
    QString STOK;
    db::Decimal SMIKTARI;
    db::Decimal ORTSFIYAT;
    db::Decimal SATTUT;
    std::optional<db::Decimal> SATORANI;
    std::optional<db::Decimal> MALIYET;
    std::optional<db::Decimal> KAR;
    std::optional<db::Decimal> KARORAN;
    std::optional<db::Decimal> ETKINLIK;
};

// Every stock of the list, highest efficiency first (stocks without sales last, by name).
QList<EfficiencyRow> efficiencyRows(const QList<StockListEntry>& stocks,
                                    const QHash<int, StockSales>& sales,
                                    const QHash<int, LineCostSums>& costs);
QList<EfficiencyRow> stockEfficiency(db::Transaction& tr, const QDate& from, const QDate& to);

// One row of the ABC table (abc).
struct AbcRow
{
    QString GRUPADI;
    QString MARKAADI;
    QString STOK;
    db::Decimal SMIKTARI;
    db::Decimal AOSATIS; // monthly average sales
    db::Decimal MALIYET; // unit cost of the sales lines
    db::Decimal AOSY;    // monthly average stock investment: unit cost x quantity / months, once
    db::Decimal TYORANI; // share of the total investment, percent
    db::Decimal CUMULATIVE;
    db::Decimal CUMORAN; // cumulative share, 0..1 (shown to four decimals)
    QString GRUP;        // "A", "B" or "C"
};

// The class of a cumulative share running / total (total > 0), compared exactly: below 0.81
// "A", below 0.96 "B", else "C".
QString abcClass(const db::Decimal& running, const db::Decimal& total);
// The period of month M (1..12) and N months in the working date's year: from the first day of
// the month N months before M to the last day of the month before M.
void abcPeriod(int month, int months, const QDate& workDate, QDate& from, QDate& to);
// Every stock of the list, highest investment first, classified.
QList<AbcRow> abcRows(const QList<StockListEntry>& stocks, const QHash<int, StockSales>& sales,
                      const QHash<int, LineCostSums>& costs, int months);
QList<AbcRow> abcAnalysis(db::Transaction& tr, int month, int months, const QDate& workDate);

// The criteria of the monthly sales: a group name, a brand name, a stock key; empty or 0 when
// not chosen.
struct SalesCriteria
{
    QString group;
    QString brand;
    int stockRefNo = 0;
    QString stockName;
    // " (Grup :X Marka :Y Stok :Z)" of the chosen ones, or empty.
    QString titleSuffix() const;
};

struct MonthlySalesRow
{
    QString AY;
    db::Decimal SATMIKTAR;
    db::Decimal SATTUT;
};
QList<MonthlySalesRow> monthlySales(db::Transaction& tr, int year, const SalesCriteria& criteria);

// One slice of the turnover split.
struct TurnoverSlice
{
    QString label; // group or brand name
    db::Decimal TOPTUT;
};
// The turnover of the period per group name (byBrand false) or brand name.
QList<TurnoverSlice> turnoverSplit(db::Transaction& tr, const QDate& from, const QDate& to,
                                   bool byBrand);
// Slices whose share is below the percentage (compared exactly) joined into one slice "Diğer"
// at the end (none joined when the percentage is 0).
QList<TurnoverSlice> joinSmallSlices(const QList<TurnoverSlice>& slices,
                                     const db::Decimal& percent);
// A slice's share of the shown total in percent, from the exact amounts and rounded once to
// hundredths as its label shows it; 0 when the total is not above 0.
db::Decimal sliceShare(const db::Decimal& part, const db::Decimal& total);

} // namespace stock
