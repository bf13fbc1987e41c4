#pragma once
// The arithmetic of the measure dialogs: area and perimeter of a rectangle, circle or ellipse
// from centimetre dimensions, width x length x count, and quantities in alternative units.
#include <QList>
#include <QString>

namespace measure {

enum Shape { Rectangle = 0, Circle = 1, Ellipse = 2 };

struct GeoResult
{
    double area = 0;      // square metres
    double perimeter = 0; // metres
};
// Rectangle: width and length; circle: diameter (dim2 ignored); ellipse: the two axes.
GeoResult geometry(int shape, double dim1, double dim2);
// (w / 100) x (l / 100) x n, in square metres.
double area(double widthCm, double lengthCm, double count);

// One alternative unit of a stock with the quantity typed in it.
struct AltUnitQuantity
{
    double CARPAN = 0; // base units per unit
    double MIKTAR = 0;
    double ORJMIKTAR() const { return MIKTAR * CARPAN; }
};
// The total in base units.
double baseUnitTotal(const QList<AltUnitQuantity>& rows);

// The quantity of a formula typed in centimetre measures, in square metres: the result
// rounded to hundredths and divided by 10 000 ("120*80" gives 0.96); 0 for a formula that
// does not evaluate to a number.
double formulaQuantity(const QString& formula);

} // namespace measure
