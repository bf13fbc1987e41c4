/*
 * Supplies the extra select items for a procedure parameter query and copies their values onto a
 * field. Only values the row really carries override what the field already holds, so it must be
 * filled from its field record first.
 */
#include "updater/comparer/model/ParameterForms.h"

#include "updater/comparer/model/FldData.h"

namespace comparer {

// The P_ aliases keep these values apart from field record columns of the same name. The text ends
// with a comma, so another select item must follow it.
const char* const kParameterFormColumns =
    "P.RDB$DEFAULT_SOURCE P_DEFAULT_SOURCE, P.RDB$NULL_FLAG P_NULL_FLAG, "
    "P.RDB$RELATION_NAME P_RELATION_NAME, P.RDB$FIELD_NAME P_FIELD_NAME,";

namespace {

// The stored source reads "= 5" or "DEFAULT 5"; the texts want the value alone.
QString valueOfDefault(QString text)
{
    // Both prefixes are tried in turn, so DEFAULT 5 and = 5 each come out as 5.
    text = text.trimmed();
    if (text.startsWith(QLatin1String("DEFAULT "), Qt::CaseInsensitive))
        text.remove(0, 8);
    if (text.startsWith(QLatin1String("= ")))
        text.remove(0, 2);
    return text.trimmed();
}

QString text(const QVariantMap& row, const char* key)
{
    return row.value(QString::fromLatin1(key)).toString().trimmed();
}

} // namespace

void ApplyParameterForms(TFldData& parameter, const QVariantMap& row)
{
    const QString def = valueOfDefault(text(row, "P_DEFAULT_SOURCE"));
    // A null or blank source keeps the default already set.
    if (!def.isEmpty())
        parameter.DefaultSource = def;
    // The flag can only forbid nulls; a null or 0 leaves Nullable as it was.
    if (row.value(QStringLiteral("P_NULL_FLAG")).toInt() == 1)
        parameter.Nullable = false;
    // A null mechanism also reads as 0 and ends here, leaving the type-of fields untouched.
    if (row.value(QStringLiteral("RDB$PARAMETER_MECHANISM")).toInt() == 0)
        return;
    parameter.TypeOf = true;
    parameter.TypeOfRelation = text(row, "P_RELATION_NAME");
    parameter.TypeOfColumn = text(row, "P_FIELD_NAME");
}

} // namespace comparer
