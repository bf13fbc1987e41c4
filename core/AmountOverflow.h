#pragma once
// A value typed into a document whose amount, or whose document's totals, would not fit the
// exact number type is refused where it is typed: the change is undone, the clerk reads in
// Turkish which field's value was not taken, and nothing that cannot be computed ever reaches
// a save. One helper for every document grid, so each refuses in the same way.
#include <QString>

#include <functional>

// The message for a value of that field (its caption as the clerk sees it) that was not taken.
QString amountOverflowMessage(const QString& fieldLabel);

// The message for a document whose totals cannot be computed (its save is refused).
QString totalsOverflowMessage();

// Runs change; when it (or the check that follows it) finds an amount that does not fit
// (std::overflow_error), runs undo, shows amountOverflowMessage(fieldLabel) and returns false.
bool refuseAmountOverflow(const QString& fieldLabel, const std::function<void()>& change,
                          const std::function<void()>& undo);
