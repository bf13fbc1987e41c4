#pragma once
// TGiderTanitFrm: expense groups and the items of the chosen group, edited in two grids, and
// the choice of the personnel group. Each posted row is written at once (ExpenseDefinitions).
#include "core/StoredState.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/ui/ExpenseWindowParts.h"

#include <QHash>

class QComboBox;
class QLabel;
class QTableWidget;

class TGiderTanitFrm : public ExpenseWindow
{
    Q_OBJECT
public:
    explicit TGiderTanitFrm(db::Transaction& tr, QWidget* parent = nullptr,
                            const QString& registryKey = QString());

    void reload();
    // A grid row as the clerk leaves it; the last row of each grid is the new one.
    void postGroupRow(int row);
    void postItemRow(int row);
    // Asks the grid's question, then deletes when nothing refers to the row.
    bool deleteGroupRow(int row);
    bool deleteItemRow(int row);
    void choosePersonnelGroup(int group);
    void chooseGroupRow(int row);

    QTableWidget* groupGrid() const { return groups_; }
    QTableWidget* itemGrid() const { return items_; }
    QComboBox* personnelBox() const { return personnel_; }
    // Each row is written as it is left; this line tells how the last write went.
    QString statusText() const;

private:
    void showGroups();
    void showItems();
    void fillPersonnelBox();
    int currentGroup() const;

    QTableWidget* groups_ = nullptr;
    QTableWidget* items_ = nullptr;
    QComboBox* personnel_ = nullptr;
    // The personnel group as stored when shown: a choice written over another clerk's choice
    // since is refused.
    core::StoredState personnelLoaded_;
    QLabel* status_ = nullptr; // the outcome of the last row written
    bool filling_ = false;
    int groupRow_ = 0;
    // The stored rows as the grids show them, by key: a row is written over or deleted only as
    // listed here.
    QHash<int, expense::ExpenseGroup> listedGroups_;
    QHash<int, expense::ExpenseItem> listedItems_;
};
