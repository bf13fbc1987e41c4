// The date cells of a list grid take a typed date as every date box does: with or without
// separators, . / , - between the parts. A text that is no whole date is refused with the date
// box's words beside the cell, and the cell keeps what it held; an empty cell stays empty.
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "support/GridTyping.h"

#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TypedDateCell
{
    const char* name;
    const char* typed;
    QDate expected; // invalid: refused
};

void PrintTo(const TypedDateCell& c, std::ostream* os)
{
    *os << c.name;
}

// The cell's value before the typing: a stored date, and an empty cell.
const QDate kStored(2026, 12, 15);

class GridDateCell : public ::testing::TestWithParam<TypedDateCell>
{
};

TEST_P(GridDateCell, StoresTheTypedDateOrRefusesItKeepingTheCell)
{
    const TypedDateCell& c = GetParam();
    for (const QDate& before : {kStored, QDate()}) {
        SCOPED_TRACE(before.isValid() ? "a stored date" : "an empty cell");
        platform::MemTable table;
        table.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 20).label =
            QStringLiteral("Ad");
        table.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
            QStringLiteral("Tarih");
        table.appendRows(
            {{QStringLiteral("VİDA"), before.isValid() ? QVariant(before) : QVariant()}});
        QWidget window;
        auto* grid = new DataGrid(&window);
        grid->setTable(&table);
        grid->setReadOnly(false);
        (new QVBoxLayout(&window))->addWidget(grid);
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Whatever tip showed before is replaced, so only this cell's refusal can show its text.
        QToolTip::showText(window.mapToGlobal(QPoint(0, 0)), QStringLiteral("-"), &window);

        QTableView* view = grid->view();
        gridtyping::typeIntoCell(view, view->model()->index(0, 1), QString::fromLatin1(c.typed));
        QCoreApplication::processEvents();

        const QVariant stored = table.valueAt(0, table.fieldIndex(QStringLiteral("TARIH")));
        if (c.expected.isValid()) {
            EXPECT_EQ(stored.toDate(), c.expected);
            EXPECT_NE(QToolTip::text(), QString::fromUtf8(kIncompleteDateText));
        } else {
            EXPECT_EQ(stored.toDate(), before) << "the cell keeps what it held";
            EXPECT_EQ(stored.isNull(), !before.isValid()) << "an empty cell stays empty";
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8(kIncompleteDateText));
            EXPECT_TRUE(QToolTip::isVisible());
        }
        EXPECT_TRUE(view->hasFocus()) << "the editor closed, the grid has the focus";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, GridDateCell,
    ::testing::Values(TypedDateCell{"WithDots", "20.03.2027", QDate(2027, 3, 20)},
                      TypedDateCell{"DigitsOnly", "15012027", QDate(2027, 1, 15)},
                      TypedDateCell{"OneDigitDayAndMonth", "5.3.2027", QDate(2027, 3, 5)},
                      TypedDateCell{"WithSlashes", "05/03/2027", QDate(2027, 3, 5)},
                      TypedDateCell{"WithDashes", "31-12-2027", QDate(2027, 12, 31)},
                      TypedDateCell{"WithCommas", "1,8,2026", QDate(2026, 8, 1)},
                      TypedDateCell{"LeapDay", "29022028", QDate(2028, 2, 29)},
                      TypedDateCell{"DayOnlyRefused", "20", QDate()},
                      TypedDateCell{"DayAndMonthRefused", "20.03", QDate()},
                      TypedDateCell{"TwoDigitYearRefused", "200327", QDate()},
                      TypedDateCell{"ImpossibleDayRefused", "31.02.2027", QDate()},
                      TypedDateCell{"NoLeapDayRefused", "29022027", QDate()}),
    [](const ::testing::TestParamInfo<TypedDateCell>& info) {
        return std::string(info.param.name);
    });

} // namespace
