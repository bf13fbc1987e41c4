/*
 * Builds the frame the expense windows fill, and the key and name lists they offer for choice. The
 * constructor puts the body into an outer column; addHeader inserts the band above it and
 * addStatusPanels appends below, so a window may call these two in either order.
 */
#include "expense/ui/ExpenseWindowParts.h"

#include "core/MsgBox.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/WindowShortcuts.h"
#include "expense/ExpenseDefinitions.h"
#include "finance/ui/FormParts.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QStatusBar>
#include <QTableWidget>

KeyChoices expenseGroupChoices(db::Transaction& tr)
{
    KeyChoices out;
    for (const expense::ExpenseGroup& g : expense::ExpenseDefinitions(tr).groups())
        out << qMakePair(g.REFNO, g.GRUPADI);
    return out;
}

KeyChoices expenseItemChoices(db::Transaction& tr, int group)
{
    KeyChoices out;
    for (const expense::ExpenseItem& i : expense::ExpenseDefinitions(tr).items(group))
        out << qMakePair(i.REFNO, i.KALEMADI);
    return out;
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

ExpenseWindow::ExpenseWindow(db::Transaction& tr, const QString& caption, QWidget* parent,
                             const QString& registryKey)
    : ModuleWindow(parent, registryKey), tr_(tr)
{
    setWindowTitle(caption);
    // Qt deletes the window once it has closed, so it must be created with new and no plain
    // pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(8, 4, 8, 4);
    outer_->addLayout(body_, 1);
    // Qt builds the right-click menu from the actions that belong to the window itself.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ExpenseWindow::addHeader(const QString& title, const QString& subtitle)
{
    auto* header = makeHeaderBand(title, subtitle, this);
    headerBandLayout(header)->addWidget(makeHideRequestButton(this, header), 0, Qt::AlignTop);
    // Position 0 keeps the band on top whatever the column already holds.
    outer_->insertWidget(0, header);
}

void ExpenseWindow::addStatusPanels(const QStringList& texts)
{
    outer_->addWidget(makeStatusPanels(texts, this));
}

QAction* ExpenseWindow::addWindowAction(const QString& text, const QKeySequence& key,
                                        const std::function<void()>& run)
{
    return addWindowShortcut(this, text, key, run);
}
