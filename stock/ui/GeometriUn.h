#pragma once
// TGeometriFrm ("Alan veya Çevre Hesabı"): area or perimeter of a rectangle, circle or
// ellipse from centimetre dimensions, handed back through the Geo* values of the session
// (GeoCalcKind -1 when cancelled).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QLabel;
class QRadioButton;

class TGeometriFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TGeometriFrm(QWidget* parent = nullptr);
    TGeometriFrm(const TGeometriFrm&) = delete;
    TGeometriFrm& operator=(const TGeometriFrm&) = delete;

    void setShape(int shape);
    void setKind(int kind); // 0 area, 1 perimeter
    void setDimensions(double dim1, double dim2);
    double area() const { return area_; }
    double perimeter() const { return perimeter_; }
    // "Tamam".
    void confirm();

protected:
    void done(int result) override;

private:
    void recompute();

    QCheckBox* shapes_[3] = {nullptr, nullptr, nullptr};
    QLineEdit* dims_[3][2] = {};
    QRadioButton* areaKind_ = nullptr;
    QRadioButton* perimeterKind_ = nullptr;
    QLabel* result_ = nullptr;
    int shape_ = 0;
    double area_ = 0;
    double perimeter_ = 0;
    bool confirmed_ = false;
};
