#pragma once
// The print command of a window whose report is built from what it shows: a report that
// cannot be built is told under "Dikkat", else its preview opens over the window.
#include <QString>
#include <functional>

class QWidget;
class Report;

// build fills the report or returns false with the reason in *error.
void previewBuiltReport(QWidget* window, const QString& caption,
                        const std::function<bool(Report& report, QString* error)>& build);
