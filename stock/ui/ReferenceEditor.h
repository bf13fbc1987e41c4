#pragma once
// Shared pieces of the stock parameter and warehouse windows: a list of one reference
// table in an in-memory table, kept in step with the database row by row.
#include "platform/MemTable.h"
#include "stock/StockParameters.h"

#include "platform/ui/DataGrid.h"

#include <QHash>
#include <QPointer>

namespace db {
class Transaction;
}

class ReferenceList : public QObject
{
    Q_OBJECT
public:
    // The columns of the table become fields; captions in the order of table.columns.
    ReferenceList(db::Transaction& tr, const stock::ReferenceTable& table,
                  const QStringList& captions, QObject* parent = nullptr);
    ~ReferenceList() override;

    platform::MemTable& rows() { return rows_; }
    stock::ReferenceStore& store() { return store_; }
    DataGrid* grid() const { return grid_; }
    // Makes an editable grid for the list whose posted rows are stored at once (with the
    // grid's standard error on failure); Insert appends a row, Ctrl+Delete deletes one after
    // the question every grid asks.
    // The user's edit and delete restrictions apply to the stored rows.
    DataGrid* makeEditableGrid(QWidget* parent);
    // A read-only grid for choosing a row.
    DataGrid* makeBrowseGrid(QWidget* parent);

    void reload();
    // Deletes the current row from the database and the list (Ctrl+Delete in the grid).
    bool removeCurrent();
    // Deletes the row with this key from the database and reloads the list (the window's
    // "&Sil"); a failure is shown as "SİLME İŞLEMİNDE HATA :" and leaves the list as it was.
    bool removeRow(int refNo);
    QVariantMap currentRow() const;
    // The state of the stored row with this key as the list last read or wrote it (a save or
    // delete from the list writes only over that); null for a key the list does not hold.
    core::StoredState* loadedState(int refNo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeRow(int row);
    // Puts the stored values of the row back after a change its clerk may not make.
    void restoreRow(int row, int refNo);

    stock::ReferenceTable table_;
    stock::ReferenceStore store_;
    platform::MemTable rows_;
    QPointer<DataGrid> grid_;
    bool storing_ = false;
    QHash<int, core::StoredState> loaded_;
};
