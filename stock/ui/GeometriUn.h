#pragma once
// TGeometriFrm ("Alan veya Çevre Hesabı"): area or perimeter of a rectangle, circle or
// ellipse from centimetre dimensions, handed back to the opener as a GeometryChoice (none when
// cancelled).
#include "stock/MeasureCalc.h"
#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QLabel;
class QRadioButton;

// What "Tamam" hands back.
struct GeometryChoice
{
    int calcKind = 0;     // 0 area, 1 perimeter
    int shape = 0;        // 0 rectangle, 1 circle, 2 ellipse
    db::Decimal dim1;     // cm, as typed
    db::Decimal dim2;     // cm, as typed
    double area = 0;      // square metres
    double perimeter = 0; // metres
};

class TGeometriFrm : public QDialog
{
    Q_OBJECT
public:
    // Opens on a line's shape and kind; -1 (none yet) opens on the rectangle and the area.
    explicit TGeometriFrm(int shape = -1, int kind = -1, QWidget* parent = nullptr);
    TGeometriFrm(const TGeometriFrm&) = delete;
    TGeometriFrm& operator=(const TGeometriFrm&) = delete;

    void setShape(int shape);
    void setKind(int kind); // 0 area, 1 perimeter
    void setDimensions(const db::Decimal& dim1, const db::Decimal& dim2);
    double area() const { return area_; }
    double perimeter() const { return perimeter_; }
    // "Tamam".
    void confirm();
    // The confirmed measure; none until "Tamam".
    std::optional<GeometryChoice> choice() const { return choice_; }
    // Shows the dialog modally and returns the confirmed measure, none when cancelled.
    std::optional<GeometryChoice> run();

private:
    void recompute();
    // The dimension typed into the shape's box d (0 for a shape without one, or an empty box);
    // none while the box holds a text it refuses.
    std::optional<db::Decimal> dimension(int d) const;

    QCheckBox* shapes_[3] = {nullptr, nullptr, nullptr};
    QLineEdit* dims_[3][2] = {};
    QRadioButton* areaKind_ = nullptr;
    QRadioButton* perimeterKind_ = nullptr;
    QLabel* result_ = nullptr;
    int shape_ = 0;
    double area_ = 0;
    double perimeter_ = 0;
    std::optional<GeometryChoice> choice_;
};
