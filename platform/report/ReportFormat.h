#pragma once
// How values print in reports: numbers in the Turkish form, dates as dd.MM.yyyy, whatever
// the user's own locale.
#include <QString>
#include <QVariant>

// format: "#,##0.00" (thousands grouped, two decimals), "0.000" (three decimals, no
// grouping), "#,##0.00##" (two to four decimals), a date format ("dd.MM.yyyy"), or empty
// for the value's usual form. Null values print as nothing.
QString formatReportValue(const QVariant& value, const QString& format);
