/*
 * Fills and reads combo boxes whose entries carry a key as item data, makes date boxes, and turns
 * a chart into a picture that goes into a report template. Key 0 stands for "not chosen"
 * throughout, so fillKeyedBox puts the empty entry first and the other box functions rely on it
 * being there.
 */
#include "stock/ui/AnalysisBoxes.h"

#include "core/ui/ReportPreviewing.h"
#include "db/Query.h"
#include "platform/ui/report/Report.h"

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QPainter>

namespace analysis {

void fillKeyedBox(QComboBox* box, const core::NamedKeys& rows)
{
    box->clear();
    // Names are up to 50 characters: the box shows a good part of one however empty it is.
    box->setMinimumContentsLength(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->addItem(QString(), 0);
    for (const core::NamedKey& r : rows)
        box->addItem(r.name, r.refNo);
}

int boxKey(const QComboBox* box)
{
    // A box with no entries has index -1 and counts as not chosen.
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

QString boxName(const QComboBox* box)
{
    return boxKey(box) == 0 ? QString() : box->currentText();
}

void setBoxKey(QComboBox* box, int key)
{
    // findData gives -1 for a key not in the list; max turns that into index 0, the empty entry.
    box->setCurrentIndex(std::max(0, box->findData(key)));
}

QDateEdit* dateBox(QWidget* parent, const QString& objectName)
{
    auto* box = new QDateEdit(parent);
    box->setObjectName(objectName);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return box;
}

QImage chartPicture(QChartView* view, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background is painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view->render(&painter, QRectF(0, 0, width, height), view->viewport()->rect());
    return image;
}

void previewPicture(QWidget* owner, const QStringList& titleLines, const QImage& picture,
                    const QString& templateName)
{
    previewFilledTemplate(owner, owner->windowTitle(), templateName, [&](Report& report) {
        // Baslik1 to Baslik3 are set on every preview; value(i) gives an empty text where
        // titleLines is shorter.
        for (int i = 0; i < 3; ++i)
            report.data().setVariable(QStringLiteral("Baslik%1").arg(i + 1), titleLines.value(i));
        report.data().setPicture(QStringLiteral("Picture1"), picture);
    });
}

} // namespace analysis
