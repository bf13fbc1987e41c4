#pragma once
// The print command of a window whose report is built from what it shows: the report is built
// under the wait cursor; one that cannot be built is told under "Dikkat" (a database error
// while building as "Hata :" and its text), else its preview opens over the window.
#include <QString>
#include <functional>

class QWidget;
class Report;

// build fills the report or returns false with the reason in *error; a refusal without a
// reason (nothing chosen to print) tells nothing.
void previewBuiltReport(QWidget* window, const QString& caption,
                        const std::function<bool(Report& report, QString* error)>& build);

// The same for a report that is a template filled with data: a template that cannot be loaded
// from the program folder is told with its reason; fill puts the data in.
void previewFilledTemplate(QWidget* window, const QString& caption, const QString& templateName,
                           const std::function<void(Report& report)>& fill);
