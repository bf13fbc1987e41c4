/*
 * Lists the free serial numbers of one stock and keeps the text of the row chosen. load() has to
 * run before the window is shown, as the constructor leaves the list empty. choose() stores the
 * text before accept(), so chosenSerial() stays empty when the window closes without a choice.
 */
#include "stock/ui/SeriSecUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "stock/StockLookups.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

TSeriSecFrm::TSeriSecFrm(db::Database& db, int stockRefNo, QWidget* parent)
    : QDialog(parent), db_(db), stockRefNo_(stockRefNo)
{
    setWindowTitle(QStringLiteral("Ürün Seç"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SeriList"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ürüne Ait Çıkışı Yapılmamış Seriler"), this));
    layout->addWidget(new QLabel(QStringLiteral("Seri No"), this));
    layout->addWidget(list_);
    resize(260, 360);
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

bool TSeriSecFrm::load()
{
    list_->clear();
    try {
        list_->addItems(StockLookups::freeSerials(db_, stockRefNo_));
    } catch (const db::DbError& e) {
        core::showError(e);
        return false;
    }
    // Selects nothing when the stock has no free number; load() still returns true.
    list_->setCurrentRow(0);
    return true;
}

void TSeriSecFrm::choose(int row)
{
    if (row < 0 || row >= list_->count())
        return;
    chosen_ = list_->item(row)->text();
    accept();
}
