/*
 * Splits invoice series between two sorted lists and moves entries across by button or double
 * click. The two list widgets hold the whole state: choose and leave are the same move in opposite
 * directions, and all and chosen read the widgets back as they stand. Moves take effect at once
 * and are not undone on cancel, so the dialog's result code is what tells whether the choice
 * counts.
 */
#include "finance/ui/InvoiceSeriesDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QListWidget* sortedList(const QStringList& items, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    // Sorting is on before the items go in and stays on, so an entry moved over later also lands
    // in its sorted place.
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->addItems(items);
    return list;
}

QStringList itemsOf(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Works by text, not by selection. Each entry of the source whose text equals a given series
// moves, so duplicates go together, and a series that is not in the source is skipped.
void moveItems(QListWidget* from, QListWidget* to, const QStringList& series)
{
    for (const QString& s : series) {
        const QList<QListWidgetItem*> found = from->findItems(s, Qt::MatchExactly);
        for (QListWidgetItem* item : found) {
            // The text has to be taken before the delete, which also removes the item from its
            // list.
            to->addItem(item->text());
            delete item;
        }
    }
}

QStringList selectedOf(const QListWidget* list)
{
    QStringList out;
    for (const QListWidgetItem* item : list->selectedItems())
        out << item->text();
    return out;
}

} // namespace

TFatSeriSecFrm::TFatSeriSecFrm(const QString& caption, const QStringList& all,
                               const QStringList& chosen, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    all_ = sortedList(all, this);
    chosen_ = sortedList(chosen, this);
    auto* right = new QPushButton(QStringLiteral(">"), this);
    auto* left = new QPushButton(QStringLiteral("<"), this);
    // selectedOf hands over copied texts, so the move can delete the selected items without
    // disturbing what it loops over.
    connect(right, &QPushButton::clicked, this, [this] { choose(selectedOf(all_)); });
    connect(left, &QPushButton::clicked, this, [this] { leave(selectedOf(chosen_)); });
    connect(all_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { choose({item->text()}); });
    connect(chosen_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { leave({item->text()}); });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* allLabel = new QLabel(QStringLiteral("&Tüm Seriler"), this);
    allLabel->setBuddy(all_);
    auto* chosenLabel = new QLabel(QStringLiteral("&Listelenecek Seriler"), this);
    chosenLabel->setBuddy(chosen_);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(right);
    moves->addWidget(left);
    moves->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(allLabel, 0, 0);
    grid->addWidget(chosenLabel, 0, 2);
    grid->addWidget(all_, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(chosen_, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    resize(360, 300);
}

QStringList TFatSeriSecFrm::all() const
{
    return itemsOf(all_);
}

QStringList TFatSeriSecFrm::chosen() const
{
    return itemsOf(chosen_);
}

void TFatSeriSecFrm::choose(const QStringList& series)
{
    moveItems(all_, chosen_, series);
}

void TFatSeriSecFrm::leave(const QStringList& series)
{
    moveItems(chosen_, all_, series);
}
