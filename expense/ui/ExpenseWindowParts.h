#pragma once
// What the expense windows share: the module window frame (header band with the hide button,
// body, status panels, the registry key told once on close), the error text of an exception,
// the group and item choices and the grid delete question.
#include "finance/ui/KeyChoices.h"

#include <QWidget>
#include <exception>
#include <functional>

class QAction;
class QVBoxLayout;
class QTableWidget;
class Transaction;

QString errorText(const std::exception& e);

KeyChoices expenseGroupChoices(Transaction& tr);
// Items of the group by name; every item when group is 0.
KeyChoices expenseItemChoices(Transaction& tr, int group = 0);

// The grid's own question before a row goes ("Kayıt silinsin mi ?").
bool confirmRowDelete();

// The text of a grid cell; empty when the cell has no item.
QString cellText(const QTableWidget* grid, int row, int column);

class ExpenseWindow : public QWidget
{
    Q_OBJECT
public:
    ExpenseWindow(Transaction& tr, const QString& caption, QWidget* parent = nullptr);

    QString RegistryKey; // the formtmp key, set by the opener

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    // The band, then the body the window fills, then the status panels.
    void addHeader(const QString& title, const QString& subtitle);
    void addStatusPanels(const QStringList& texts);
    QAction* addWindowAction(const QString& text, const QKeySequence& key,
                             const std::function<void()>& run);
    void closeEvent(QCloseEvent* event) override;

    Transaction& tr_;
    QVBoxLayout* body_ = nullptr;

private:
    QVBoxLayout* outer_ = nullptr;
    bool closedOnce_ = false;
};
