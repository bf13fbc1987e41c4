#pragma once
// What the steps of one year-end transfer share: the two transactions, the options, the
// progress report, the generator settings kept for the end of the run, and what one step
// learns for a later one (the cards carried, the carry-over document of each warehouse).
#include "admin/YearEndTransfer.h"
#include "db/Decimal.h"
#include "stock/StockOnHand.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace db {
class Query;
}

namespace ravon {

class YearEndContext
{
public:
    YearEndContext(db::Transaction& source, db::Transaction& target, const YearEndOptions& options,
                   const YearEndProgress& progress);

    db::Transaction& source;
    db::Transaction& target;
    const YearEndOptions options;

    // Starts a step: its text goes to the status line (and is the step a failure names).
    void step(const QString& text);
    // A text inside a step (the progress of the table being read goes on).
    void showStatus(const QString& text);
    const QString& currentStep() const { return step_; }
    // The progress of the table being read; the window repaints every few rows.
    void startTable(qint64 total);
    void tick();

    // The generator value to set once every row is written (the highest copied key).
    void setGeneratorLater(const QString& generator, qint64 value);
    const QMap<QString, qint64>& generatorsToSet() const { return generators_; }
    // A key the run draws from a generator for a row it writes. A failed run puts a generator
    // back only while it holds exactly what the run's own draws made of it: a key another user
    // drew meanwhile may already stand in a committed row.
    void drawsKey(const QString& generator) { ++keysDrawn_[generator]; }
    const QMap<QString, qint64>& keysDrawn() const { return keysDrawn_; }

    // A master table copied row by row with its key; the generator follows the highest key
    // when the source had rows. `keep` (optional) decides per row whether it is copied.
    void copyTable(const QString& status, const QString& table, const QStringList& columns,
                   const QString& generator,
                   const std::function<bool(const QVariantMap&)>& keep = {});
    // Rows appended with a new key from the table's generator (HAMMADDE, SANOKAYAR, ...):
    // `columns` are read from the source in `order` and written as they are.
    void appendRows(const QString& table, const QStringList& columns, const QString& order);

    // The number of source rows the select would return (for the progress bar).
    qint64 count(const QString& fromWhere);

    // Filled by the stock card step, read by later ones.
    QSet<int> carriedCards;
    // Filled by the stock balances step: warehouse -> key of its carry-over entry document.
    QHash<int, int> carryOverDocuments;
    // Filled by the stock balances step: (warehouse, card) -> the quantity its carry-over entry
    // brings in (carried positive balances only).
    QHash<QPair<int, int>, db::Decimal> carriedQuantities;
    // Every card's quantity per warehouse at the end of the old period, read once: the idle
    // card check and the stock balances step both need it.
    const QList<stock::DepotStockSums>& stockOnHand();
    // Computed before the run starts (missing()), written by the account step.
    std::optional<QHash<int, qint64>> accountBalances;
    QStringList missingRates;

    YearEndResult result;

private:
    std::optional<QList<stock::DepotStockSums>> stockOnHand_;
    YearEndProgress progress_;
    QString step_;
    qint64 total_ = 0;
    qint64 done_ = 0;
    QMap<QString, qint64> generators_;
    QMap<QString, qint64> keysDrawn_;
};

// The SQL column list "A, B, C" and the parameter list ":A, :B, :C".
QString columnList(const QStringList& columns);
QString parameterList(const QStringList& columns);

} // namespace ravon
