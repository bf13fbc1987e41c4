/*
 * Carries rows from the source transaction to the target one and keeps the state that the steps of
 * a run share. A step announces itself with step(), gives its row total to startTable() and calls
 * tick() once per row read; copyTable() does all three itself, while appendRows() leaves step() to
 * its caller. copyTable() keeps the source's REFNO and only notes the highest one for a later
 * generator setting, whereas appendRows() draws a fresh key for each row. Nothing here commits.
 */
#include "admin/YearEndContext.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace ravon {

QString columnList(const QStringList& columns)
{
    return columns.join(QStringLiteral(", "));
}

QString parameterList(const QStringList& columns)
{
    // Each parameter bears its column's name, so a row read from the source binds to the insert as
    // it is.
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    return params.join(QStringLiteral(", "));
}

YearEndContext::YearEndContext(db::Transaction& source_, db::Transaction& target_,
                               const YearEndOptions& options_, const YearEndProgress& progress)
    : source(source_), target(target_), options(options_), progress_(progress)
{
}

// Read on the first call only; later callers get the same list, whatever happened in the source
// since.
const QList<stock::DepotStockSums>& YearEndContext::stockOnHand()
{
    // Every row of the old period counts: no end-of-month cut.
    if (!stockOnHand_)
        stockOnHand_ = stock::stockSumsByDepot(source, QDate(9999, 12, 31));
    return *stockOnHand_;
}

void YearEndContext::showStatus(const QString& text)
{
    step_ = text;
    if (progress_.status)
        progress_.status(text);
}

void YearEndContext::step(const QString& text)
{
    showStatus(text);
    total_ = done_ = 0;
    if (progress_.progress)
        progress_.progress(0, 0);
}

void YearEndContext::startTable(qint64 total)
{
    total_ = total;
    done_ = 0;
    if (progress_.progress)
        progress_.progress(0, total_);
}

void YearEndContext::tick()
{
    ++done_;
    // Every row would spend more time repainting than copying; a few dozen times a second is
    // enough for the bar to move and the window to answer.
    if (progress_.progress && (done_ % 64 == 0 || done_ == total_))
        progress_.progress(done_, total_);
}

void YearEndContext::setGeneratorLater(const QString& generator, qint64 value)
{
    // A second value for the same generator replaces the first, even when it is lower.
    generators_.insert(generator, value);
}

qint64 YearEndContext::count(const QString& fromWhere)
{
    // No parameters are bound here, so the text must not contain any.
    return db::Query::scalar(source, QStringLiteral("select count(*) ") + fromWhere).toLongLong();
}

void YearEndContext::copyTable(const QString& status, const QString& table,
                               const QStringList& columns, const QString& generator,
                               const std::function<bool(const QVariantMap&)>& keep)
{
    step(status);
    startTable(count(QStringLiteral("from ") + table));
    // The key is looked up by name below, so `columns` has to include REFNO.
    db::Query read(source, QStringLiteral("select ") + columnList(columns) +
                               QStringLiteral(" from ") + table +
                               QStringLiteral(" order by REFNO"));
    db::Query write(target);
    write.prepare(QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                  columnList(columns) + QStringLiteral(") values (") + parameterList(columns) +
                  QLatin1Char(')'));
    read.exec();
    std::optional<qint64> highest;
    while (read.next()) {
        const QVariantMap row = read.row();
        const qint64 key = row.value(QStringLiteral("REFNO")).toLongLong();
        // Taken before `keep` is asked: with keys 3, 7 and 9 where 9 is refused, the generator
        // still goes to 9.
        highest = highest ? std::max(*highest, key) : key;
        if (!keep || keep(row)) {
            write.bind(row);
            write.exec();
        }
        tick();
    }
    // An empty source table leaves the target's generator untouched.
    if (highest && !generator.isEmpty())
        setGeneratorLater(generator, *highest);
}

void YearEndContext::appendRows(const QString& table, const QStringList& columns,
                                const QString& order)
{
    startTable(count(QStringLiteral("from ") + table));
    db::Query read(source, QStringLiteral("select ") + columnList(columns) +
                               QStringLiteral(" from ") + table + QStringLiteral(" order by ") +
                               order);
    db::Query write(target);
    // REFNO is supplied by the generator, so `columns` must not name it, and the generator has to
    // be called after the table.
    write.prepare(QStringLiteral("insert into ") + table + QStringLiteral(" (REFNO, ") +
                  columnList(columns) + QStringLiteral(") values (GEN_ID(") + table +
                  QStringLiteral("_REFGEN, 1), ") + parameterList(columns) + QLatin1Char(')'));
    read.exec();
    while (read.next()) {
        write.bind(read.row());
        // Counted before the insert, because a generator moves outside the transaction and keeps
        // its new value even when the row fails.
        drawsKey(table + QStringLiteral("_REFGEN"));
        write.exec();
        tick();
    }
}

} // namespace ravon
