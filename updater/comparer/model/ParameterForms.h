#pragma once
// What Firebird 3 keeps of a procedure parameter in its own RDB$PROCEDURE_PARAMETERS row
// rather than in the field record behind it: the parameter's default, its NOT NULL and the
// table and column of TYPE OF COLUMN. Read with the parameter and applied after the field
// record, these keep the parameter's declared form in the compared texts.

#include <QVariantMap>

namespace comparer {

class TFldData;

// Extra select-list items for a parameter query over "rdb$procedure_parameters P".
extern const char* const kParameterFormColumns;

// Applies the values of those items (and RDB$PARAMETER_MECHANISM) from one row.
void ApplyParameterForms(TFldData& parameter, const QVariantMap& row);

} // namespace comparer
