#pragma once
// Finding a template by the name a program uses ("FRF\DepoHrk.FRF", "frf/fatura.fr3"):
// relative to the program folder, backslashes read as folder separators, every part matched
// ignoring letter case. Of a document kept both as .fr3 and .frf, the .fr3 is used.
#include <QString>

// The path of the template file; empty when there is none.
QString findReportTemplate(const QString& programFolder, const QString& name);
