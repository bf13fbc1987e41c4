/*
 * Writes starting date ranges for four cheque and note windows by filling a CustomDateTable and
 * saving it, unless the file already exists, which counts as success.
 */
#include "admin/DemoDateDefaults.h"

#include "admin/CustomDateFile.h"
#include "core/DateRangeRules.h"

#include <QFileInfo>

namespace ravon {

namespace {

// The rule codes of the editor's lists (startRuleTexts, endRuleTexts).
constexpr int kStartOfYear = 2;
constexpr int kMonthsOn = 3;

} // namespace

QStringList demoDateDefaultWindows()
{
    return {QStringLiteral("CekSecFrm"), QStringLiteral("SenetSecFrm"),
            QStringLiteral("CekOperasyonFrm"), QStringLiteral("SenetOperasyonFrm")};
}

bool writeDemoDateDefaults(const QString& programFolder, const QDate& today, QString* error)
{
    const QString path = core::customDateIniPath(programFolder);
    if (QFileInfo::exists(path))
        return true;
    // From this month to December of the next year.
    const int monthsOn = 12 - today.month() + 12;
    CustomDateTable table;
    for (const DateRangeWindow& w : dateRangeWindows()) {
        if (!demoDateDefaultWindows().contains(w.windowKey))
            continue;
        DateDefaultRow row;
        row.MODULAD = w.displayName;
        row.FORMADI = w.windowKey;
        row.BASTARIH = kStartOfYear;
        row.SONTARIH = kMonthsOn;
        // In March the offset is 12 - 3 + 12 = 21, and 21 months after March is December of the
        // next year; it runs from 12 in December to 23 in January.
        row.STARIHXAY = monthsOn;
        table.apply(row);
    }
    return table.write(path, error);
}

} // namespace ravon
