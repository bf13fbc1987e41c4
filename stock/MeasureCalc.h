#pragma once
// The arithmetic of the measure dialogs: area and perimeter of a rectangle, circle or ellipse
// from centimetre dimensions, width x length x count, and quantities in alternative units.
// Width x length x count and the alternative units are exact decimals; the shapes involve pi
// and a square root, which no decimal holds exactly, and stay binary measurements until the
// caller takes the chosen one as a quantity.
#include "db/Decimal.h"
#include "stock/UnitFactor.h"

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
// A shape's binary measurement taken as a quantity: its nearest four decimals.
db::Decimal measured(double metres);
// (w / 100) x (l / 100) x n, in square metres, rounded once to four decimals.
db::Decimal area(const db::Decimal& widthCm, const db::Decimal& lengthCm, const db::Decimal& count);

// One alternative unit of a stock with the quantity typed in it.
struct AltUnitQuantity
{
    stock::UnitFactor CARPAN; // base units per unit, whole
    db::Decimal MIKTAR;
    db::Decimal ORJMIKTAR() const { return CARPAN.times(MIKTAR); } // rounded once to four decimals
};
// The total in base units: the exact sum of the rows' ORJMIKTAR.
db::Decimal baseUnitTotal(const QList<AltUnitQuantity>& rows);

} // namespace measure
