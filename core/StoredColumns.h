#pragma once
// Some columns of one row keyed by REFNO, compared as core::StoredState compares a document. A
// row several windows each write in part (the company's settings row, a point of sale's
// presets) is compared by the columns the saving window writes, so one window's save of its
// own columns never refuses another's.
#include "core/StoredState.h"

#include <QStringList>

namespace core {

// The shape of `columns` of `table`'s row; the column names are the caller's constants.
StoredShape columnsShape(const QString& table, const QStringList& columns);
// The state of those columns of a row already read with any columns (a column the row lacks,
// as in a row not stored yet, reads as null): what StoredState::read of columnsShape gives.
StoredState columnsState(const QVariantMap& row, const QStringList& columns,
                         const QString& document);

} // namespace core
