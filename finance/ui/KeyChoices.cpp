/*
 * Fills choice boxes with number and text pairs and translates between the chosen item and its
 * key. The number travels as item data, and 0 stands for no choice throughout, whether the box has
 * no current item or its empty first one.
 */
#include "finance/ui/KeyChoices.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTableWidget>

KeyChoices accountChoices(db::Transaction& tr)
{
    return keyChoicesOf(lookups::accountsByName(tr));
}

KeyChoices keyChoicesOf(const core::NamedKeys& names)
{
    KeyChoices out;
    for (const core::NamedKey& n : names)
        out << qMakePair(n.refNo, n.name);
    return out;
}

void fillKeyChoices(QComboBox* box, const KeyChoices& choices, bool emptyFirst)
{
    // Read before clear, which drops the selection. The blocker keeps the refill from looking like
    // a choice to listeners.
    const int kept = chosenKey(box);
    const QSignalBlocker block(box);
    box->clear();
    if (emptyFirst)
        box->addItem(QString(), 0);
    for (const auto& [key, text] : choices)
        box->addItem(text, key);
    chooseKey(box, kept);
}

int chosenKey(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void chooseKey(QComboBox* box, int key)
{
    box->setCurrentIndex(box->findData(key));
}

QComboBox* appendKeyChoiceRow(QTableWidget* grid, int boxColumn, const KeyChoices& choices,
                              const std::function<void()>& changed)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto* box = new QComboBox(grid);
    fillKeyChoices(box, choices, true);
    // Connected after the fill, so only later choices call changed. The grid is the context
    // object, which ends the connection with it.
    QObject::connect(box, &QComboBox::currentIndexChanged, grid, [changed] { changed(); });
    grid->setCellWidget(row, boxColumn, box);
    for (int c = 0; c < grid->columnCount(); ++c)
        if (c != boxColumn)
            grid->setItem(row, c, new QTableWidgetItem);
    return box;
}
