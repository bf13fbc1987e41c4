/*
 * Reads and writes the small lookup tables of the stock side and the company settings row, with
 * SQL built from fixed table and column names and bound values. A ReferenceTable says what to edit
 * and ReferenceStore turns it into statements. Both stores write in the same order: check the
 * right, open a transaction scope, compare the stored row with the state the caller read earlier,
 * write, commit. Settings are copied to the session only after the commit. saveNamedRow puts its
 * name checks in front of a store's save.
 */
#include "stock/StockParameters.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "core/Session.h"
#include "core/StoredColumns.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>
#include <utility>

namespace stock {

// The braces fill the members in declaration order: table, name column, edited columns, refusal
// name. Three of them are plain strings, so a swap would still compile.
ReferenceTable ReferenceTable::brands()
{
    return {QStringLiteral("STKMRK"),
            QStringLiteral("MARKAADI"),
            {QStringLiteral("MARKAADI"), QStringLiteral("ACK")},
            QStringLiteral("MARKA")};
}

ReferenceTable ReferenceTable::groups()
{
    return {QStringLiteral("STKGRP"),
            QStringLiteral("GRUPADI"),
            {QStringLiteral("GRUPADI"), QStringLiteral("ACK")},
            QStringLiteral("GRUP")};
}

// The list is ordered by the VERGIADI text, not by the ORAN value beside it.
ReferenceTable ReferenceTable::vatRates()
{
    return {QStringLiteral("KDVORAN"),
            QStringLiteral("VERGIADI"),
            {QStringLiteral("VERGIADI"), QStringLiteral("ORAN")},
            QStringLiteral("KDV ORANI")};
}

ReferenceTable ReferenceTable::units()
{
    return {QStringLiteral("STKBIRIM"),
            QStringLiteral("BIRIM"),
            {QStringLiteral("BIRIM")},
            QStringLiteral("BİRİM")};
}

ReferenceTable ReferenceTable::colours()
{
    return {QStringLiteral("STKRENK"),
            QStringLiteral("RENK"),
            {QStringLiteral("RENK")},
            QStringLiteral("RENK")};
}

ReferenceTable ReferenceTable::sizes()
{
    return {QStringLiteral("STKBEDEN"),
            QStringLiteral("BEDEN"),
            {QStringLiteral("BEDEN")},
            QStringLiteral("BEDEN")};
}

// The table name also picks the right: commandOf sends "DEPO" to DepoFrm.
ReferenceTable ReferenceTable::warehouses()
{
    return {QStringLiteral("DEPO"),
            QStringLiteral("DEPOADI"),
            {QStringLiteral("DEPOADI"), QStringLiteral("ADRES"), QStringLiteral("TEL")},
            QStringLiteral("DEPO")};
}

namespace {

// The right that guards a setting or a list's rows: the warehouses and the default warehouse
// are the warehouse window's, the other lists and the switches the stock settings window's.
QString commandOf(const QString& tableOrColumn)
{
    // Called with table names by ReferenceStore and with column names by
    // CompanySettingsStore::update. Every name but these two falls to StkParamFrm, so STKRENK and
    // EBA share one right.
    return tableOrColumn == QLatin1String("DEPO") || tableOrColumn == QLatin1String("DEFDEPO")
               ? QStringLiteral("DepoFrm")
               : QStringLiteral("StkParamFrm");
}

} // namespace

// Keeps tr by reference, so the transaction must outlive the store.
ReferenceStore::ReferenceStore(db::Transaction& tr, ReferenceTable table)
    : tr_(tr), t_(std::move(table))
{
}

namespace {

// A row as the lists read it: its key and the edited columns, what a save writes over.
core::StoredShape rowShape(const ReferenceTable& t)
{
    // Must select the same columns as rows(), since a state made from a listed row is compared
    // with this reading. For the colours it is SELECT REFNO, RENK FROM STKRENK WHERE REFNO = :R.
    return {t.table,
            QStringLiteral("REFNO"),
            {{QStringLiteral("SELECT REFNO, %1 FROM %2 WHERE REFNO = :R")
                  .arg(t.columns.join(QStringLiteral(", ")), t.table),
              {}}}};
}

} // namespace

QList<QVariantMap> ReferenceStore::rows()
{
    return db::Query::rows(
        tr_, QStringLiteral("SELECT REFNO, %1 FROM %2 ORDER BY %3")
                 .arg(t_.columns.join(QStringLiteral(", ")), t_.table, t_.nameColumn));
}

core::StoredState ReferenceStore::stateOf(const QVariantMap& listed) const
{
    // One reading holding one row, to match the single SELECT of rowShape.
    return core::StoredState::ofRows({{listed}}, listed.value(t_.nameColumn).toString() +
                                                     QLatin1Char(' ') + t_.inUseName);
}

// Compares with SQL equality on the untrimmed name. An exceptRefNo of 0 leaves no stored row out,
// as save treats keys of 0 or less as new.
bool ReferenceStore::nameExists(const QString& name, int exceptRefNo)
{
    return !db::Query::scalar(tr_,
                              QStringLiteral("SELECT FIRST 1 REFNO FROM %1 WHERE %2 = :N AND "
                                             "REFNO <> :R")
                                  .arg(t_.table, t_.nameColumn),
                              {{QStringLiteral("N"), name}, {QStringLiteral("R"), exceptRefNo}})
                .isNull();
}

// Writes every edited column, not just those present in row: a warehouse passed without TEL has
// its TEL set to NULL. Callers must therefore pass the whole row.
int ReferenceStore::save(const QVariantMap& row, core::StoredState* loaded)
{
    core::requireRight(commandOf(t_.table));
    db::TransactionScope scope(tr_);
    // A missing REFNO reads as 0 and leads to an insert.
    int refNo = row.value(QStringLiteral("REFNO")).toInt();
    const core::StoredShape shape = rowShape(t_);
    // The check runs inside the scope, so it belongs to the same unit of work as the write it
    // protects.
    if (refNo > 0)
        core::requireUnchanged(tr_, shape, refNo, loaded ? *loaded : core::StoredState(),
                               row.value(t_.nameColumn).toString() + QLatin1Char(' ') +
                                   t_.inUseName);
    QVariantMap params;
    for (const QString& c : t_.columns) {
        const QVariant v = row.value(c);
        // Only an empty string becomes NULL; a number 0 or a text of blanks is stored as it is.
        params.insert(c, (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QVariant()
                                                                                      : v);
    }
    QStringList markers;
    QStringList sets;
    for (const QString& c : t_.columns) {
        // For the brands this gives ":MARKAADI, :ACK" for the insert and "MARKAADI = :MARKAADI,
        // ACK = :ACK" for the update.
        markers << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    if (refNo <= 0) {
        refNo = static_cast<int>(db::nextKey(tr_, t_.table));
        params.insert(QStringLiteral("REFNO"), refNo);
        db::Query::run(tr_,
                       QStringLiteral("INSERT INTO %1 (REFNO, %2) VALUES (:REFNO, %3)")
                           .arg(t_.table, t_.columns.join(QStringLiteral(", ")),
                                markers.join(QStringLiteral(", "))),
                       params);
    } else {
        params.insert(QStringLiteral("REFNO"), refNo);
        db::Query::run(tr_,
                       QStringLiteral("UPDATE %1 SET %2 WHERE REFNO = :REFNO")
                           .arg(t_.table, sets.join(QStringLiteral(", "))),
                       params);
    }
    // Read back from the table rather than taken from params, so the state holds the values as the
    // database stored them and a second save from the same window compares equal.
    if (loaded)
        *loaded =
            stateOf(db::Query::rows(tr_, shape.readings.first().sql, {{QStringLiteral("R"), refNo}})
                        .value(0));
    scope.commit();
    return refNo;
}

void ReferenceStore::remove(int refNo, const core::StoredState& loaded)
{
    // The right, the comparison and the in-use check all come before the delete, and each can end
    // the call by throwing.
    core::requireRight(commandOf(t_.table));
    db::TransactionScope scope(tr_);
    // Only the key is known here, so the name passed is that of the kind of row, without the row's
    // own name.
    core::requireUnchanged(tr_, rowShape(t_), refNo, loaded, t_.inUseName);
    // A stored document keeps the colour, size, warehouse or unit it was written with.
    if (const auto refusal = core::inUseRefusal(tr_, t_.table, refNo, t_.inUseName))
        throw core::RefusalError(*refusal);
    core::deleteReferencedRow(tr_, t_.table, refNo, t_.inUseName);
    scope.commit();
}

// Refusals by name are returned, while those of save (a missing right, a changed row) pass through
// as exceptions. nameColumn has to be the store's own name column, because nameExists looks there.
NamedSaveResult saveNamedRow(ReferenceStore& store, QVariantMap& row, const QString& nameColumn,
                             core::StoredState* loaded)
{
    const QString name = row.value(nameColumn).toString();
    const bool isNew = row.value(QStringLiteral("REFNO")).toInt() <= 0;
    // Only a new row is checked against the others; renaming is not.
    if (isNew && !name.isEmpty() && store.nameExists(name))
        return NamedSaveResult::Duplicate;
    // Applies to renames too. A name of blanks passes the isEmpty test above and is caught here by
    // the trim.
    if (name.trimmed().isEmpty())
        return NamedSaveResult::EmptyName;
    // The new key goes back into the caller's row, so saving it again updates instead of inserting
    // a second one.
    row.insert(QStringLiteral("REFNO"), store.save(row, loaded));
    return NamedSaveResult::Saved;
}

// Also the list of columns update accepts. A new switch needs a branch in setInMemory as well, or
// the session would keep its old value after a write.
QStringList stockSwitchColumns()
{
    return {QStringLiteral("MIKTARHESABI"),     QStringLiteral("STKMIKKONTROL"),
            QStringLiteral("SERIKONTROL"),      QStringLiteral("EBA"),
            QStringLiteral("FTDETAYACK"),       QStringLiteral("FSEVKGOS"),
            QStringLiteral("ALFATSONFIYAT"),    QStringLiteral("SATFATSONFIYAT"),
            QStringLiteral("RENKVAR"),          QStringLiteral("BEDENVAR"),
            QStringLiteral("KAYDETMEDENYAZMA"), QStringLiteral("KDVORANGOSTER")};
}

CompanySettingsStore::CompanySettingsStore(db::Transaction& tr) : tr_(tr)
{
}

QVariantMap CompanySettingsStore::row()
{
    // With several rows the lowest key counts; update relies on this same choice to find the row
    // it writes.
    const auto rows =
        db::Query::rows(tr_, QStringLiteral("SELECT FIRST 1 * FROM AYARLAR ORDER BY REFNO"));
    return rows.isEmpty() ? QVariantMap() : rows[0];
}

core::StoredState CompanySettingsStore::stateOf(const QVariantMap& row, const QStringList& columns,
                                                const QString& name)
{
    return core::columnsState(row, columns, name);
}

namespace {

// The program's copy of one column; a switch stored as anything but 1 is off.
void setInMemory(core::CompanySettingsRecord& s, const QString& column, const QVariant& value)
{
    // A stored 2 or NULL gives 0 here, while the table keeps the value it was given.
    const int flag = value.toInt() == 1 ? 1 : 0;
    // DEFDEPO, the last branch, is a key and takes the value itself, not the flag. REFNO, which
    // update passes along with the columns, matches no branch and is skipped.
    if (column == QLatin1String("MIKTARHESABI"))
        s.MIKTARHESABI = flag;
    else if (column == QLatin1String("STKMIKKONTROL"))
        s.STKMIKKONTROL = flag;
    else if (column == QLatin1String("SERIKONTROL"))
        s.SERIKONTROL = flag;
    else if (column == QLatin1String("EBA"))
        s.EBA = flag;
    else if (column == QLatin1String("FTDETAYACK"))
        s.FTDETAYACK = static_cast<qint16>(flag);
    else if (column == QLatin1String("FSEVKGOS"))
        s.FSEVKGOS = static_cast<qint16>(flag);
    else if (column == QLatin1String("ALFATSONFIYAT"))
        s.ALFATSONFIYAT = flag;
    else if (column == QLatin1String("SATFATSONFIYAT"))
        s.SATFATSONFIYAT = flag;
    else if (column == QLatin1String("RENKVAR"))
        s.RENKVAR = static_cast<qint16>(flag);
    else if (column == QLatin1String("BEDENVAR"))
        s.BEDENVAR = static_cast<qint16>(flag);
    else if (column == QLatin1String("KAYDETMEDENYAZMA"))
        s.KAYDETMEDENYAZMA = static_cast<qint16>(flag);
    else if (column == QLatin1String("KDVORANGOSTER"))
        s.KDVORANGOSTER = static_cast<qint16>(flag);
    else if (column == QLatin1String("DEFDEPO"))
        s.DEFDEPO = value.toInt();
}

} // namespace

// Only the columns passed are written and compared, so a change another window made to a different
// column neither blocks this update nor is overwritten by it.
void CompanySettingsStore::update(const QVariantMap& columns, const core::StoredState& loaded,
                                  core::StoredState* written)
{
    QStringList allowed = stockSwitchColumns();
    allowed << QStringLiteral("DEFDEPO");
    QStringList sets;
    QStringList writtenColumns;
    QVariantMap params;
    QStringList commands;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        const QString column = it.key().toUpper();
        // The names are spliced into the SQL text, where they can't be bound, so anything outside
        // the fixed list stops here before a statement is built.
        if (!allowed.contains(column))
            throw std::invalid_argument("not a stock settings column: " + column.toStdString());
        sets << column + QStringLiteral(" = :") + column;
        writtenColumns << column;
        params.insert(column, it.value());
        // Each right is asked for once: EBA with RENKVAR needs StkParamFrm alone, EBA with DEFDEPO
        // needs DepoFrm as well.
        if (!commands.contains(commandOf(column)))
            commands << commandOf(column);
    }
    // With no columns there is no right to check and no SET list to build; written stays
    // untouched.
    if (sets.isEmpty())
        return;
    core::requireRights(commands);
    const core::StoredShape shape = core::columnsShape(QStringLiteral("AYARLAR"), writtenColumns);
    const QString settingsName = QStringLiteral("ŞİRKET AYARLARI");

    db::TransactionScope scope(tr_);
    QVariant refNo = row().value(QStringLiteral("REFNO"));
    // A new row gets only its key here, and the UPDATE below fills it like an existing one. There
    // is nothing stored to compare with loaded.
    if (refNo.isNull()) {
        refNo = db::nextKey(tr_, QStringLiteral("AYARLAR"));
        db::Query::run(tr_, QStringLiteral("INSERT INTO AYARLAR (REFNO) VALUES (:REFNO)"),
                       {{QStringLiteral("REFNO"), refNo}});
    } else {
        core::requireUnchanged(tr_, shape, refNo.toInt(), loaded, settingsName);
    }
    // Added after sets was built, so REFNO serves the WHERE and is not itself assigned.
    params.insert(QStringLiteral("REFNO"), refNo);
    db::Query::run(tr_,
                   QStringLiteral("UPDATE AYARLAR SET %1 WHERE REFNO = :REFNO")
                       .arg(sets.join(QStringLiteral(", "))),
                   params);
    // Keeps the name the caller's state carried, so later refusals use the same wording.
    core::StoredState state = core::StoredState::read(
        tr_, shape, refNo.toInt(), loaded.document().isEmpty() ? settingsName : loaded.document());
    scope.commit();
    // From here on the write stands. Had anything above thrown, neither written nor the session's
    // settings would have changed.
    if (written)
        *written = std::move(state);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        setInMemory(core::session().CompanySettings, it.key(), it.value());
}

} // namespace stock
