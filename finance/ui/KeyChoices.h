#pragma once
// Choice boxes over (key, text) rows, as the finance windows' lookups of accounts, terminals,
// banks and warehouses show them: the text shown, the key kept as the item's data.
#include "core/MasterLookups.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QComboBox;
class QTableWidget;
namespace db {
class Transaction;
}

using KeyChoices = QList<QPair<int, QString>>;

// Every account as (REFNO, UNVANI) by title.
KeyChoices accountChoices(db::Transaction& tr);
// The looked-up names as choices, in their order.
KeyChoices keyChoicesOf(const core::NamedKeys& names);

// Refills the box, keeping the chosen key when it is still there; an empty first item when
// asked.
void fillKeyChoices(QComboBox* box, const KeyChoices& choices, bool emptyFirst = false);
// The chosen key; 0 for none.
int chosenKey(const QComboBox* box);
// Chooses the key (the empty item, or none, for a key that is not there).
void chooseKey(QComboBox* box, int key);

// Appends a row to a voucher grid: a choice box over the keys (an empty first item) in
// boxColumn, an empty text cell in every other column; a choice made in the box calls
// changed. Returns the box.
QComboBox* appendKeyChoiceRow(QTableWidget* grid, int boxColumn, const KeyChoices& choices,
                              const std::function<void()>& changed);
