#pragma once
// Writing a template file so that a user's template is never lost: the new bytes go to a
// temporary file beside it, the previous file is kept as "<file>.bak", and only then is the
// temporary renamed over the file. On any fault the file stays as it was.
#include <QByteArray>
#include <QString>

QString reportTemplateBackupPath(const QString& path);

bool saveReportTemplate(const QString& path, const QByteArray& bytes, QString* error);

// An update puts a shipped template in place of the installed one. When the installed copy
// differs from the shipped one (the user changed it), it is kept as .bak first and *note says
// so, for the update's log; an identical copy is left alone with no note.
bool installShippedTemplate(const QString& shippedPath, const QString& installedPath, QString* note,
                            QString* error);
