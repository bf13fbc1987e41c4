#pragma once
// Small pieces the stock analysis windows share: boxes of keyed names read from a reference
// table (an empty first entry meaning "not chosen"), a date-range pair of boxes, and the print
// of a chart picture under title lines, and the preview of a report built on the spot.
#include "core/MasterLookups.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QChartView;
class QComboBox;
class QDateEdit;
class QImage;
class QWidget;
namespace db {
class Transaction;
}

namespace analysis {

// Fills the box with the names in their order, keys as item data, after an empty entry with
// key 0.
void fillKeyedBox(QComboBox* box, const core::NamedKeys& rows);
int boxKey(const QComboBox* box);      // 0 for the empty entry
QString boxName(const QComboBox* box); // empty for the empty entry
void setBoxKey(QComboBox* box, int key);

QDateEdit* dateBox(QWidget* parent, const QString& objectName);

// The chart as a picture of the given size in pixels.
QImage chartPicture(QChartView* view, int width = 1600, int height = 900);
// Previews the picture under the title lines on a landscape page (AnalizGrafik.FRF), or tells
// why it cannot.
void previewPicture(QWidget* owner, const QStringList& titleLines, const QImage& picture,
                    const QString& templateName = QStringLiteral("AnalizGrafik.FRF"));

} // namespace analysis
