/*
 * Turns centimetre dimensions into square metres and metres, and adds up quantities typed in other
 * units.
 */
#include "stock/MeasureCalc.h"

#include <cmath>

namespace measure {

namespace {
constexpr double Pi = 3.1415926535897932385;
}

GeoResult geometry(int shape, double dim1, double dim2)
{
    GeoResult r;
    switch (shape) {
    case Circle:
        // The diameter in centimetres over 200 is the radius in metres: 100 gives 0.5, an area of
        // about 0.785.
        r.area = (dim1 / 200) * (dim1 / 200) * Pi;
        r.perimeter = (dim1 / 100) * Pi;
        break;
    case Ellipse: {
        const double a = dim1 / 200;
        const double b = dim2 / 200;
        r.area = a * Pi * b;
        // An approximation, exact when both axes are equal.
        r.perimeter = 2 * Pi * std::sqrt((a * a + b * b) / 2);
        break;
    }
    default:
        r.area = (dim1 / 100) * (dim2 / 100);
        r.perimeter = 2 * (dim1 / 100 + dim2 / 100);
        break;
    }
    return r;
}

db::Decimal measured(double metres)
{
    return db::Decimal::fromDouble(metres);
}

db::Decimal area(const db::Decimal& widthCm, const db::Decimal& lengthCm, const db::Decimal& count)
{
    // 10000 is 100 x 100, for the two centimetre sides: 250 x 200 x 3 gives 15.
    return db::Decimal::mulMulDiv(widthCm, lengthCm, count, 10000);
}

db::Decimal baseUnitTotal(const QList<AltUnitQuantity>& rows)
{
    db::Decimal total;
    for (const AltUnitQuantity& r : rows)
        total += r.ORJMIKTAR();
    return total;
}

} // namespace measure
