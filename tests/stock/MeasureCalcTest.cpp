/*
 * Checks shape geometry, area and unit totals against worked figures, with sides given in
 * centimetres and results in metres.
 */
#include "stock/MeasureCalc.h"

#include <gtest/gtest.h>

TEST(MeasureCalc, Shapes)
{
    const auto circle = measure::geometry(measure::Circle, 100, 0);
    EXPECT_NEAR(circle.area, 0.785398, 1e-6);
    EXPECT_NEAR(circle.perimeter, 3.141593, 1e-6);
    // The semi-axes are 1 and 0.5, and the perimeter is the approximation pi x sqrt(2 x (1 +
    // 0.25)), not the exact 4.844.
    const auto ellipse = measure::geometry(measure::Ellipse, 200, 100);
    EXPECT_NEAR(ellipse.area, 1.570796, 1e-6);
    EXPECT_NEAR(ellipse.perimeter, 4.967294, 1e-6);
    const auto rect = measure::geometry(measure::Rectangle, 200, 50);
    EXPECT_DOUBLE_EQ(rect.area, 1.0);
    EXPECT_DOUBLE_EQ(rect.perimeter, 5.0);
}

TEST(MeasureCalc, AreaAndAlternativeUnits)
{
    // 120 x 50 x 3 / 10000 = 1.8.
    EXPECT_EQ(measure::area(120, 50, 3), db::Decimal::fromScaled(18, 1));
    EXPECT_EQ(measure::baseUnitTotal({{10, 2}, {50, 1}}), db::Decimal(70));
    EXPECT_EQ(measure::baseUnitTotal({}), db::Decimal());
    // Alternative units of 0.1 and 0.2 base units: the total is exactly 0.3.
    EXPECT_EQ(measure::baseUnitTotal({{*stock::UnitFactor::fromCText(QStringLiteral("0.1")), 1},
                                      {*stock::UnitFactor::fromCText(QStringLiteral("0.2")), 1}}),
              db::Decimal::fromScaled(3, 1));
}
