/*
 * Makes the series box and lays out the first two rows of a document head. The date, series and
 * number boxes are built by the caller and only placed here; the labels are made here with window
 * as their parent.
 */
#include "core/ui/DocumentHeadBoxes.h"

#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterMovesOn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace core {

EnterLineEdit* makeSeriesBox(QWidget* window, const QString& objectName)
{
    auto* series = new EnterLineEdit(window);
    series->setObjectName(objectName);
    series->setMaxLength(4);
    series->setUpperCase(true);
    return series;
}

void addDateAndNumberRows(QGridLayout* head, const QString& noun, QWidget* date, QWidget* series,
                          QWidget* number, QWidget* window)
{
    head->addWidget(new QLabel(noun + QStringLiteral(" Tarihi"), window), 0, 0);
    head->addWidget(date, 0, 1);
    head->addWidget(new QLabel(noun + QStringLiteral(" Seri -Sıra No"), window), 1, 0);
    // Series and number share column 1 through a nested row, so one label in column 0 serves both
    // and the grid keeps two columns.
    auto* row = new QHBoxLayout;
    row->addWidget(series);
    row->addWidget(number);
    head->addLayout(row, 1, 1);
    // Enter in any of them moves on to the next box, whichever edit the window built.
    for (QWidget* box : {date, series, number})
        moveOnWithEnter(box);
}

} // namespace core
