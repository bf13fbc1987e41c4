/*
 * Runs a modal measure dialog in which one of three shapes is active and its boxes feed a live
 * result. setShape selects the row and empties the others. A change of text in a box calls
 * recompute, which reads the active row through dimension and keeps area_ and perimeter_ in step
 * with the result label. confirm packs the typed dimensions and those figures into the choice that
 * run returns. The area and perimeter buttons only mark which figure is meant; both are computed
 * either way.
 */
#include "stock/ui/GeometriUn.h"

#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "stock/MeasureCalc.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

TGeometriFrm::TGeometriFrm(int shape, int kind, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GeometriFrm"));
    setWindowTitle(QStringLiteral("Alan veya Çevre Hesabı"));
    auto* layout = new QGridLayout(this);
    // The doubled ampersand is shown as a single one; a lone "&" would mark the next character as
    // the shortcut key.
    const QString names[3] = {QStringLiteral("Dikdörtgen && Kare"), QStringLiteral("Daire"),
                              QStringLiteral("Elips")};
    // An empty label marks a dimension the shape does not have. The circle gets no second box, so
    // dims_[1][1] stays null and code that walks dims_ has to test for it.
    const QString labels[3][2] = {{QStringLiteral("En"), QStringLiteral("Boy")},
                                  {QStringLiteral("Çap"), QString()},
                                  {QStringLiteral("U.Çap"), QStringLiteral("K.Çap")}};
    for (int s = 0; s < 3; ++s) {
        shapes_[s] = new EnterCheckBox(names[s], this);
        layout->addWidget(shapes_[s], s, 0);
        for (int d = 0; d < 2; ++d) {
            if (labels[s][d].isEmpty())
                continue;
            layout->addWidget(new QLabel(labels[s][d], this), s, 1 + 2 * d);
            dims_[s][d] = new EnterLineEdit(this);
            setNumberInput(dims_[s][d]);
            core::guardTypedNumber(dims_[s][d], {labels[s][d]});
            layout->addWidget(dims_[s][d], s, 2 + 2 * d);
            connect(dims_[s][d], &QLineEdit::textChanged, this, &TGeometriFrm::recompute);
        }
        // clicked comes only from the user. setShape calls setChecked on these same boxes, so a
        // connection to toggled would call it again from within.
        connect(shapes_[s], &QCheckBox::clicked, this, [this, s] { setShape(s); });
    }
    auto* kindBox = new QGroupBox(QStringLiteral(" Hesap Tipi "), this);
    auto* kindLayout = new QHBoxLayout(kindBox);
    areaKind_ = new QRadioButton(QStringLiteral("Alan"), kindBox);
    perimeterKind_ = new QRadioButton(QStringLiteral("Çevre"), kindBox);
    areaKind_->setChecked(true);
    kindLayout->addWidget(areaKind_);
    kindLayout->addWidget(perimeterKind_);
    layout->addWidget(kindBox, 3, 0, 1, 5);
    result_ = new QLabel(this);
    layout->addWidget(result_, 4, 0, 1, 5);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    layout->addWidget(ok, 5, 3);
    layout->addWidget(cancel, 5, 4);
    connect(ok, &QPushButton::clicked, this, &TGeometriFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Only here do the boxes and the result label that setShape writes to exist.
    setShape(shape == 1 || shape == 2 ? shape : 0);
    if (kind != -1)
        setKind(kind);
}

void TGeometriFrm::setShape(int shape)
{
    // shape indexes the arrays, so it must be 0 to 2. It is stored before the boxes are cleared
    // because each clear can run recompute, which reads the row of shape_. A click on the active
    // shape unchecks its box; setChecked below puts the mark back.
    shape_ = shape;
    for (int s = 0; s < 3; ++s) {
        shapes_[s]->setChecked(s == shape);
        if (s != shape) {
            for (QLineEdit* e : dims_[s]) {
                if (e)
                    e->clear();
            }
        }
    }
    area_ = 0;
    perimeter_ = 0;
    recompute();
    if (dims_[shape][0])
        dims_[shape][0]->setFocus();
}

void TGeometriFrm::setKind(int kind)
{
    (kind == 1 ? perimeterKind_ : areaKind_)->setChecked(true);
}

// Fills the boxes of the active shape, so setShape has to come first: a later change of shape
// clears them again. For the circle dim2 is dropped, as it has no second box.
void TGeometriFrm::setDimensions(const db::Decimal& dim1, const db::Decimal& dim2)
{
    if (dims_[shape_][0])
        dims_[shape_][0]->setText(platform::editableNumberText(dim1));
    if (dims_[shape_][1])
        dims_[shape_][1]->setText(platform::editableNumberText(dim2));
}

void TGeometriFrm::recompute()
{
    // Nothing is computed from a dimension the box refuses; it says so when it is left.
    const std::optional<db::Decimal> dim1 = dimension(0), dim2 = dimension(1);
    if (!dim1 || !dim2) {
        // The old figures go too, so that no area of an earlier input stays behind an empty label.
        area_ = perimeter_ = 0;
        result_->clear();
        return;
    }
    // The shapes' arithmetic (pi, a square root) is binary; the dimensions stay as typed.
    const auto r = measure::geometry(shape_, dim1->toDouble(), dim2->toDouble());
    area_ = r.area;
    perimeter_ = r.perimeter;
    result_->setText(
        QStringLiteral("Hesaplanan Alan : %1 m2    Hesaplanan Çevre : %2 mt. (mtul)")
            .arg(platform::formatFixed(area_, 4), platform::formatFixed(perimeter_, 4)));
}

std::optional<db::Decimal> TGeometriFrm::dimension(int d) const
{
    const QLineEdit* box = dims_[shape_][d];
    if (!box)
        return db::Decimal();
    if (core::typedCheck(box->text(), {QString()}, core::TypedKind::Number))
        return std::nullopt;
    return core::typedNumberOf(box); // an empty box: 0
}

void TGeometriFrm::confirm()
{
    if (!core::typedNumbersTaken(this))
        return;
    GeometryChoice c;
    c.calcKind = perimeterKind_->isChecked() ? 1 : 0;
    c.shape = shape_;
    const std::optional<db::Decimal> dim1 = dimension(0), dim2 = dimension(1);
    if (!dim1 || !dim2)
        return; // a disabled box that holds a refused text
    c.dim1 = *dim1;
    c.dim2 = *dim2;
    c.area = area_;
    c.perimeter = perimeter_;
    choice_ = c;
    accept();
}

std::optional<GeometryChoice> TGeometriFrm::run()
{
    // The result code of exec is not needed, since choice_ is filled only in confirm, just before
    // accept.
    exec();
    return choice_; // "Vazgeç" or the title-bar button: none
}
