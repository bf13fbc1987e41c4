#pragma once
// The boxes every document window's head starts with: the date, the series and the number.
// One builder, so a series box everywhere takes Turkish capitals up to four characters, a number
// box only a number, and the two stand side by side under one label.
#include <QString>

class EnterLineEdit;
class QGridLayout;
class QWidget;

namespace core {

// The series box of a document: at most four characters, typed in as Turkish capitals.
EnterLineEdit* makeSeriesBox(QWidget* window,
                             const QString& objectName = QStringLiteral("SeriesEdit"));

// Rows 0 and 1 of a head grid: "<noun> Tarihi" with the date box, "<noun> Seri -Sıra No" with
// the series box and the number box beside it. Enter in any of the three moves on to the next box.
void addDateAndNumberRows(QGridLayout* head, const QString& noun, QWidget* date, QWidget* series,
                          QWidget* number, QWidget* window);

} // namespace core
