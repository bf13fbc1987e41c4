#pragma once
// What the expense windows share: the module window frame (header band with the hide button,
// body, status panels, on ModuleWindow), the error text of an exception (core's),
// the group and item choices and the grid delete question.
#include "core/ui/ModuleWindow.h"
#include "db/ErrorText.h"
#include "finance/ui/KeyChoices.h"

#include <exception>
#include <functional>

class QAction;
class QVBoxLayout;
class QTableWidget;
namespace db {
class Transaction;
}

KeyChoices expenseGroupChoices(db::Transaction& tr);
// Items of the group by name; every item when group is 0.
KeyChoices expenseItemChoices(db::Transaction& tr, int group = 0);

// The text of a grid cell; empty when the cell has no item.
QString cellText(const QTableWidget* grid, int row, int column);

class ExpenseWindow : public ModuleWindow
{
    Q_OBJECT
public:
    ExpenseWindow(db::Transaction& tr, const QString& caption, QWidget* parent = nullptr,
                  const QString& registryKey = QString());

protected:
    // The band, then the body the window fills, then the status panels.
    void addHeader(const QString& title, const QString& subtitle);
    void addStatusPanels(const QStringList& texts);
    QAction* addWindowAction(const QString& text, const QKeySequence& key,
                             const std::function<void()>& run);

    db::Transaction& tr_;
    QVBoxLayout* body_ = nullptr;

private:
    QVBoxLayout* outer_ = nullptr;
};
