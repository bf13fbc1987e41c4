#include "stock/ui/AlanUn.h"
#include "stock/ui/BirimCevirUn.h"
#include "stock/ui/GeometriUn.h"

#include "stock/StockBuilders.h"
#include "core/Session.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

TEST(MeasureDialogs, UnitConverterTotalsAndRefusesAStockWithoutUnits)
{
    TempDatabase db;
    ScriptedMessageBox box;
    const int stock = build::stock(db.tr(), QStringLiteral("TUĞLA"));
    const int koli = build::unit(db.tr(), QStringLiteral("KOLİ"));
    const int palet = build::unit(db.tr(), QStringLiteral("PALET"));
    for (auto [unit, factor] : {std::pair{koli, 10.0}, std::pair{palet, 50.0}})
        build::row(db.tr(), QStringLiteral("STKALTBR"),
                   {{QStringLiteral("STKREFNO"), stock},
                    {QStringLiteral("BRREFNO"), unit},
                    {QStringLiteral("CARPAN"), factor}});
    TBirimCevirFrm converter(db.tr());
    converter.StockRefNo = stock;
    ASSERT_TRUE(converter.load());
    EXPECT_DOUBLE_EQ(session().DialogQuantity, -1);
    converter.setQuantity(0, 2);
    converter.setQuantity(1, 1);
    converter.confirm();
    EXPECT_DOUBLE_EQ(session().DialogQuantity, 70);

    TBirimCevirFrm none(db.tr());
    none.StockRefNo = build::stock(db.tr(), QStringLiteral("KUM"));
    EXPECT_FALSE(none.load());
    EXPECT_DOUBLE_EQ(session().DialogQuantity, -1);
    EXPECT_EQ(box.last().Msg, QStringLiteral("SEÇİLEN STOĞA AİT ALTERNATİF BİRİM TANIMI YOK"));
}

TEST(MeasureDialogs, GeometryHandsBackTheShapeOrNothing)
{
    session().GeoCalcKind = -1;
    session().GeoShape = 2;
    {
        TGeometriFrm geo;
        geo.setDimensions(200, 100);
        geo.setKind(1);
        geo.confirm();
    }
    EXPECT_EQ(session().GeoCalcKind, 1);
    EXPECT_EQ(session().GeoShape, 2);
    EXPECT_DOUBLE_EQ(session().GeoDim1, 200);
    EXPECT_NEAR(session().GeoPerimeter, 4.967294, 1e-6);
    {
        TGeometriFrm closed;
        closed.setDimensions(100, 100);
        closed.reject(); // the title-bar button
    }
    EXPECT_EQ(session().GeoCalcKind, -1);
}

TEST(MeasureDialogs, AreaDialog)
{
    session().DialogQuantity = 0;
    TAlanFrm alan;
    alan.setValues(120, 50, 3);
    alan.confirm();
    EXPECT_DOUBLE_EQ(session().DialogQuantity, 1.8);
}
