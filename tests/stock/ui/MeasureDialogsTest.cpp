/*
 * Drives three measuring dialogs, for unit conversion, geometry and area, and checks the value
 * each hands to its opener. Some tests set values and call confirm() without showing the dialog.
 * The modal ones go through runDriven, which queues the user's actions and then lets the dialog's
 * own run() block until they are done. A confirmed dialog yields a value and one left any other
 * way yields none. Lengths go in as centimetres, areas and perimeters come out in metres, and
 * decimal results are compared exactly.
 */
#include "stock/ui/AlanUn.h"
#include "stock/ui/BirimCevirUn.h"
#include "stock/ui/GeometriUn.h"

#include "core/Session.h"
#include "db/Query.h"
#include "stock/MeasureCalc.h"
#include "stock/StockBuilders.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

TEST(MeasureDialogs, UnitConverterTotalsAndRefusesAStockWithoutUnits)
{
    TempDatabase db;
    ScriptedMessageBox box;
    const int stock = build::stock(db.tr(), QStringLiteral("TUĞLA"));
    const int koli = build::unit(db.tr(), QStringLiteral("KOLİ"));
    const int palet = build::unit(db.tr(), QStringLiteral("PALET"));
    // KOLİ goes in first, and the quantities below rely on that: row 0 has factor 10 and row 1
    // factor 50.
    for (auto [unit, factor] : {std::pair{koli, 10.0}, std::pair{palet, 50.0}})
        build::row(db.tr(), QStringLiteral("STKALTBR"),
                   {{QStringLiteral("STKREFNO"), stock},
                    {QStringLiteral("BRREFNO"), unit},
                    {QStringLiteral("CARPAN"), factor}});
    TBirimCevirFrm converter(db.tr(), stock, QString());
    // The rows must be loaded before setQuantity can address them by index, so a failed load ends
    // the test here.
    ASSERT_TRUE(converter.load());
    // Loading alone chooses nothing; there is a quantity only after confirm().
    EXPECT_EQ(converter.chosenQuantity(), std::nullopt);
    converter.setQuantity(0, 2);
    converter.setQuantity(1, 1);
    converter.confirm();
    // The total is the sum of quantity times factor over the rows: 2 × 10 + 1 × 50 = 70.
    EXPECT_EQ(converter.chosenQuantity(), db::Decimal(70));

    TBirimCevirFrm none(db.tr(), build::stock(db.tr(), QStringLiteral("KUM")), QString());
    EXPECT_FALSE(none.load());
    // Nothing drives a dialog here, so run() has to come back by itself when the stock has no
    // units, leaving only the message checked below.
    EXPECT_EQ(none.run(), std::nullopt);
    EXPECT_EQ(box.last().Msg, QStringLiteral("SEÇİLEN STOĞA AİT ALTERNATİF BİRİM TANIMI YOK"));
}

TEST(MeasureDialogs, GeometryHandsBackTheShapeOrNothing)
{
    // Shape 2 with kind -1, meaning no kind yet; the kind is set to 1 by hand before confirming.
    TGeometriFrm geo(2, -1);
    EXPECT_EQ(geo.choice().has_value(), false);
    geo.setDimensions(200, 100);
    geo.setKind(1);
    geo.confirm();
    const std::optional<GeometryChoice> c = geo.choice();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->calcKind, 1);
    EXPECT_EQ(c->shape, 2);
    EXPECT_EQ(c->dim1, db::Decimal(200));
    EXPECT_EQ(c->dim2, db::Decimal(100));
    // The sides 200 and 100 are full axes, so the half axes are 1 m and 0.5 m, and 2π × √((1² +
    // 0.5²) / 2) = 4.967294. This is the root-mean-square approximation of an ellipse's perimeter;
    // a more exact formula gives about 4.844 and would fail here.
    EXPECT_NEAR(c->perimeter, 4.967294, 1e-6);

    TGeometriFrm closed;
    closed.setDimensions(100, 100);
    closed.reject(); // the title-bar button
    EXPECT_FALSE(closed.choice());
}

// The dialog opens on the line's shape and kind; none yet opens on the rectangle and the area.
TEST(MeasureDialogs, GeometryOpensOnTheLinesShapeAndKind)
{
    // The first pair is what the line holds, with -1 for none; the second is what the dialog must
    // open on. Shape and kind fall back separately: Case{1, -1, 1, 0} keeps its shape and defaults
    // only the kind.
    struct Case
    {
        int shape, kind, openShape, openKind;
    };
    for (const Case& c : {Case{-1, -1, 0, 0}, Case{0, 1, 0, 1}, Case{1, 0, 1, 0}, Case{2, 1, 2, 1},
                          Case{1, -1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " kind " << c.kind);
        TGeometriFrm geo(c.shape, c.kind);
        geo.setDimensions(100, 50);
        geo.confirm();
        ASSERT_TRUE(geo.choice());
        EXPECT_EQ(geo.choice()->shape, c.openShape);
        EXPECT_EQ(geo.choice()->calcKind, c.openKind);
        // Shape 1 is expected to match a second dimension of 0, although 50 was set on the dialog
        // for every case.
        const measure::GeoResult r = measure::geometry(c.openShape, 100, c.openShape == 1 ? 0 : 50);
        EXPECT_DOUBLE_EQ(geo.choice()->area, r.area);
        EXPECT_DOUBLE_EQ(geo.choice()->perimeter, r.perimeter);
    }
}

TEST(MeasureDialogs, AreaDialog)
{
    TAlanFrm alan;
    alan.setValues(120, 50, 3);
    alan.confirm();
    // 1.2 m × 0.5 m × 3 pieces = 1.8. The expected value is parsed from text because 1.8 has no
    // exact binary form.
    EXPECT_EQ(alan.chosenArea(), *db::Decimal::fromCText("1.8"));
}

namespace {

// The boxes are read from their text: 150,00005 cm is 150,0001 (the half going up), not the
// 150,0000 of its binary neighbour 150.00004999999998745.
struct TypedAreaCase
{
    // Also becomes the test's name suffix, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    const char* en;
    const char* boy;
    const char* adet;
    // Written with a decimal point, while the three typed texts use a comma.
    const char* area;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const TypedAreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypedAreaTest : public ::testing::TestWithParam<TypedAreaCase>
{
};

} // namespace

TEST_P(TypedAreaTest, IsTheExactProduct)
{
    const TypedAreaCase& c = GetParam();
    TAlanFrm alan;
    // The boxes are found by object name, so renaming one in the dialog breaks this test. Setting
    // the text directly keeps the typed digits, where setValues would pass numbers.
    alan.findChild<QLineEdit*>(QStringLiteral("En"))->setText(QString::fromUtf8(c.en));
    alan.findChild<QLineEdit*>(QStringLiteral("Boy"))->setText(QString::fromUtf8(c.boy));
    alan.findChild<QLineEdit*>(QStringLiteral("Adet"))->setText(QString::fromUtf8(c.adet));
    // The area is already right before confirming, and confirm() must then hand over the same
    // value unchanged.
    EXPECT_EQ(alan.area(), *db::Decimal::fromCText(QString::fromLatin1(c.area)));
    alan.confirm();
    EXPECT_EQ(alan.chosenArea(), *db::Decimal::fromCText(QString::fromLatin1(c.area)));
}

// Each area is width × length × count / 10000, from square centimetres to square metres: 0,1 × 0,2
// × 30000 = 600, which gives 0.06. An empty box makes the product 0 and does not block confirming.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedAreaTest,
    ::testing::Values(TypedAreaCase{"FourDecimalsInTheWidth", "150,0001", "10000", "1", "150.0001"},
                      TypedAreaCase{"FourDecimalsInTheCount", "100", "100", "12,3457", "12.3457"},
                      TypedAreaCase{"TenthsOfACentimetre", "0,1", "0,2", "30000", "0.06"},
                      TypedAreaCase{"EmptyCountsAsZero", "120", "", "3", "0"}),
    [](const ::testing::TestParamInfo<TypedAreaCase>& info) {
        return std::string(info.param.name);
    });

namespace {

// Runs run() while act drives the dialog it shows modally; a dialog act leaves open is closed.
template <class Dialog, class Run> auto runDriven(Run run, const std::function<void(Dialog&)>& act)
{
    // Queued before run() starts, so it fires inside the dialog's own event loop. The lambda holds
    // act by reference, so run() must process events before it returns.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no dialog shown";
            // An unexpected modal window is closed as well, otherwise run() would never return and
            // the test would hang.
            if (modal)
                modal->close();
            return;
        }
        act(*dialog);
        // This also covers a failed ASSERT inside act, which returns from act alone and leaves the
        // dialog open.
        if (dialog->isVisible())
            dialog->close();
    });
    return run();
}

} // namespace

// The modal runs hand the confirmed quantity to the opener; Esc or the title bar hand none.
TEST(MeasureDialogs, ModalRunsHandTheQuantityOrNone)
{
    TempDatabase db;
    ScriptedMessageBox box;
    const int stock = build::stock(db.tr(), QStringLiteral("TUĞLA"));
    build::row(db.tr(), QStringLiteral("STKALTBR"),
               {{QStringLiteral("STKREFNO"), stock},
                {QStringLiteral("BRREFNO"), build::unit(db.tr(), QStringLiteral("KOLİ"))},
                {QStringLiteral("CARPAN"), 12.5}});
    struct Case
    {
        const char* name;
        bool confirms;
        bool byEscape;
    };
    for (const Case& c :
         {Case{"Tamam", true, false}, Case{"Esc", false, true}, Case{"title bar", false, false}}) {
        SCOPED_TRACE(c.name);
        // Two ways out without confirming: the Escape key sent to the dialog, or close(), which
        // stands for the title-bar button.
        const auto leave = [&](QDialog& d) {
            if (c.byEscape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        };
        // Declared before the dialogs that take its address, so it outlives them in each round.
        QWidget opener;
        TBirimCevirFrm converter(db.tr(), stock, QString(), &opener);
        const auto quantity =
            runDriven<TBirimCevirFrm>([&] { return converter.run(); },
                                      [&](TBirimCevirFrm& d) {
                                          // A quantity is entered in every case, so an empty
                                          // result proves that leaving discards it. Confirmed, 0.3
                                          // × 12.5 = 3.75 exactly, which is why 0.3 is parsed from
                                          // text.
                                          d.setQuantity(0, *db::Decimal::fromCText("0.3"));
                                          if (c.confirms)
                                              d.confirm();
                                          else
                                              leave(d);
                                      });
        EXPECT_EQ(quantity, c.confirms ? std::optional<db::Decimal>(*db::Decimal::fromCText("3.75"))
                                       : std::nullopt);

        TAlanFrm alan(&opener);
        const auto area = runDriven<TAlanFrm>([&] { return alan.run(); },
                                              [&](TAlanFrm& d) {
                                                  d.setValues(120, 50, 3);
                                                  if (c.confirms)
                                                      d.confirm();
                                                  else
                                                      leave(d);
                                              });
        EXPECT_EQ(area, c.confirms ? std::optional<db::Decimal>(*db::Decimal::fromCText("1.8"))
                                   : std::nullopt);

        TGeometriFrm geo(1, 1, &opener);
        const auto shape = runDriven<TGeometriFrm>([&] { return geo.run(); },
                                                   [&](TGeometriFrm& d) {
                                                       d.setDimensions(100, 0);
                                                       if (c.confirms)
                                                           d.confirm();
                                                       else
                                                           leave(d);
                                                   });
        // Stops on a mismatch; the fields below are compared only when a shape was handed back.
        ASSERT_EQ(shape.has_value(), c.confirms);
        if (shape) {
            EXPECT_EQ(shape->shape, 1);
            EXPECT_EQ(shape->calcKind, 1);
            EXPECT_EQ(shape->dim1, db::Decimal(100));
            EXPECT_DOUBLE_EQ(shape->perimeter, measure::geometry(1, 100, 0).perimeter);
        }
    }
}

// F2 with the quantity cell's editor still open hands back what the editor holds: the cell is
// committed first, as a click on "Tamam" does. F2 had handed back 0 for a typed 2.
TEST(MeasureDialogs, TheUnitConvertersF2TakesTheOpenCell)
{
    TempDatabase db;
    ScriptedMessageBox box;
    const int stock = build::stock(db.tr(), QStringLiteral("TUĞLA"));
    build::row(db.tr(), QStringLiteral("STKALTBR"),
               {{QStringLiteral("STKREFNO"), stock},
                {QStringLiteral("BRREFNO"), build::unit(db.tr(), QStringLiteral("KOLİ"))},
                {QStringLiteral("CARPAN"), 12.5}});
    QWidget opener;
    TBirimCevirFrm converter(db.tr(), stock, QString(), &opener);
    const auto quantity = runDriven<TBirimCevirFrm>(
        [&] { return converter.run(); },
        [&](TBirimCevirFrm& d) {
            d.activateWindow();
            // Keyboard focus follows the active window, so without this wait focusWidget() below
            // might not be the cell's editor.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            auto* grid = d.findChild<QTableWidget*>();
            ASSERT_NE(grid, nullptr);
            // Column 2 holds the quantity.
            gridtyping::clickCell(grid, grid->model()->index(0, 2));
            gridtyping::typeKeys(grid, QStringLiteral("2"));
            ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
                << "the cell's editor is open";
            // The key goes to the focused editor, not to the dialog, so it takes the path of a
            // real key press while the cell is still uncommitted.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        });
    // The typed 2 times the factor 12.5 gives 25.
    EXPECT_EQ(quantity, std::optional<db::Decimal>(25));
}
