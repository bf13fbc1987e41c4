#pragma once
// The program's report templates are the files of one folder under the program folder; a
// program names a template by its file name ("DepoHrk.FRF", "Fatura.fr3"). The folder and the
// file are matched ignoring letter case; of a document kept both as .fr3 and .frf, the .fr3 is
// used. This is the one place that spells the folder.
#include <QString>

// The name of the template folder under the program folder.
QString reportTemplateFolderName();

// The template as the clerk is told of it, relative to the program folder: ".\FRF\DepoHrk.FRF".
QString reportTemplateShownPath(const QString& file);

// The path of the template file; empty when there is none.
QString findReportTemplate(const QString& programFolder, const QString& file);

// Where the template of this name is, or is written when there is none yet: the file found,
// else the name in the template folder (the folder as found when it is there).
QString reportTemplatePath(const QString& programFolder, const QString& file);
