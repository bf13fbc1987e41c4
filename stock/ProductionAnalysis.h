#pragma once
// The production analyses: what the production orders asked for against what the production
// results posted (per product, and per order and result of one product), and the production of
// each month of a year. Only the product rows of production results count as produced
// ("Üretim Sonuç Fişi", TIPI "G"); non-standard production never does. A stock or group filter
// applies only when one is chosen, so with no choice every product counts, those without a
// group included.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace stock {

struct ProductionFilter
{
    int groupRefNo = 0; // 0: no group chosen
    int stockRefNo = 0; // 0: no stock chosen
};

// One ordered product of the period.
struct ProductionAnalysisRow
{
    int STKREFNO = 0;
    QString STOKLOOK;
    db::Decimal TSEVKMIK;  // ordered quantity
    db::Decimal TSEVKADET; // ordered pieces ("Sevk Adet"): by the recipe when it says so
    db::Decimal TDONMIK;   // produced quantity (0 when nothing was produced)
    db::Decimal TDONADET;  // produced pieces
    db::Decimal FARKMIKTAR;
};

// The products ordered between the dates (order date), each with what was produced between the
// same dates. A product produced but not ordered in the period is not listed. By product name.
QList<ProductionAnalysisRow> productionAnalysis(db::Transaction& tr, const QDate& from,
                                                const QDate& to, const ProductionFilter& filter);

// One line of the detail: an order side and a result side, either of which may be empty.
struct ProductionDetailRow
{
    int STKREFNO = 0;
    QDate STARIH; // order
    QString SEVKSERI;
    QVariant SEVKNO;
    QVariant SMIKTAR;
    QDate DTARIH; // result
    QString DONSERI;
    QVariant DONNO;
    QVariant DMIKTAR;
    int SEVKREFNO = 0; // 0: no order side

    // The cells the window marks: an order before the period (or none), a result after it.
    bool orderOutside(const QDate& from) const { return SEVKREFNO == 0 || STARIH < from; }
    bool resultOutside(const QDate& to) const { return DTARIH.isValid() && DTARIH > to; }
};

// The results of the product in the period with the orders they belong to, then the orders of
// the period not met yet with their first result of the product (at any date).
QList<ProductionDetailRow> productionDetail(db::Transaction& tr, int productRefNo,
                                            const QDate& from, const QDate& to);

// One month of the year.
struct MonthlyProductionRow
{
    QString AYADI; // "1.Ocak" ... "9.Eylül", "S.10.Ekim" ... "S.12.Aralık"
    db::Decimal TOPMIK;
    db::Decimal TOPADET;
};

// The label of a month (1..12) as the chart's data group sorts it.
QString productionMonthLabel(int month);
// The twelve months of the year, in order, 0 where nothing was produced.
QList<MonthlyProductionRow> monthlyProduction(db::Transaction& tr, int year,
                                              const ProductionFilter& filter);

} // namespace stock
