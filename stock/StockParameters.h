#pragma once
// The reference data of the stock side (brands, groups, VAT rates, units, colours, size
// types, warehouses) and the stock switches of the company settings row AYARLAR.
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Transaction;
}

namespace stock {

// One reference table: rows keyed by REFNO from <TABLE>_REFGEN, edited column by column.
// Column names come from the fixed descriptions below, never from input.
struct ReferenceTable
{
    QString table;
    QString nameColumn;  // the column a list is ordered by and named with
    QStringList columns; // the edited columns, name first
    QString inUseName;   // the row's name in a refusal of its delete ("RENK")

    static ReferenceTable brands();     // STKMRK: MARKAADI, ACK
    static ReferenceTable groups();     // STKGRP: GRUPADI, ACK
    static ReferenceTable vatRates();   // KDVORAN: VERGIADI, ORAN
    static ReferenceTable units();      // STKBIRIM: BIRIM
    static ReferenceTable colours();    // STKRENK: RENK
    static ReferenceTable sizes();      // STKBEDEN: BEDEN
    static ReferenceTable warehouses(); // DEPO: DEPOADI, ADRES, TEL
};

class ReferenceStore
{
public:
    ReferenceStore(db::Transaction& tr, ReferenceTable table);

    // Every row (REFNO and the edited columns), ordered by the name column.
    QList<QVariantMap> rows();
    // The state of a row as rows() listed it, named "<name> <inUseName>" ("KIRMIZI RENK").
    core::StoredState stateOf(const QVariantMap& listed) const;
    // Another row (not exceptRefNo) with exactly this name.
    bool nameExists(const QString& name, int exceptRefNo = 0);
    // Inserts (REFNO 0 or missing) or updates the row; returns its key. One unit of work.
    // A stored row is written only as `loaded` shows it (core::requireUnchanged): another
    // clerk's change or delete since it was listed is refused and nothing is written; the
    // state written is handed back in `loaded`. Without one the row is only required.
    int save(const QVariantMap& row, core::StoredState* loaded = nullptr);
    // Refused (core::RefusalError, nothing deleted) while a row the reference map guards holds
    // the key: a colour or size in a colour/size split, a warehouse in a document or in the
    // settings (core::inUseRefusal); and, like save, when the row reads otherwise than `loaded`.
    void remove(int refNo, const core::StoredState& loaded = {});

private:
    db::Transaction& tr_;
    ReferenceTable t_;
};

// Brands and groups refuse a new row named like an existing one and a row without a name.
enum class NamedSaveResult { Saved, Duplicate, EmptyName };
// `loaded` as for ReferenceStore::save.
NamedSaveResult saveNamedRow(ReferenceStore& store, QVariantMap& row, const QString& nameColumn,
                             core::StoredState* loaded = nullptr);

// The twelve working-mode switches of the stock parameters window, in its order.
QStringList stockSwitchColumns();

// The company settings row. Windows update only the columns they edit, so one window's store
// never undoes another's, and the program's copy (CompanySettings) changes with the row. A
// window keeps the state of the columns it edits as it read them (stateOf); its update is
// refused when another clerk changed one of them since (core::requireUnchanged).
class CompanySettingsStore
{
public:
    explicit CompanySettingsStore(db::Transaction& tr);

    // The first AYARLAR row (empty when there is none).
    QVariantMap row();
    // The state of `columns` of a row read by row(), named `name` in a refusal.
    static core::StoredState stateOf(const QVariantMap& row, const QStringList& columns,
                                     const QString& name);
    // Writes the given columns (stock switches and DEFDEPO only) of the row keyed by REFNO,
    // making the row when the table has none, and sets the same fields of CompanySettings.
    // A stored row is written only while those columns read as `loaded` (the state of the same
    // columns) shows; the state written is handed back in `written` when given.
    void update(const QVariantMap& columns, const core::StoredState& loaded = {},
                core::StoredState* written = nullptr);

private:
    db::Transaction& tr_;
};

} // namespace stock
