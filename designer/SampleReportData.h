#pragma once
// Data for the designer's preview: every dataset the template's bands and texts name, with a
// few sample rows, and every variable a text names that the template does not declare. A
// field printed with a number format gets a number, with a date format a date, else its own
// name, so the preview shows where each value lands and how it is formatted.
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

namespace designer {

ReportData sampleReportData(const ReportTemplate& t, int rowsPerDataset = 3);

} // namespace designer
