// Date boxes take what a clerk types, separators or not, and Up/Down, besides the calendar.
// The test program starts through the programs' own set-up (TestMain), as every program does.
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// One typing case: the name becomes part of the test's name, the text is sent key by key, and the
// date is what the box must then hold.
struct TypedDate
{
    const char* name;
    const char* typed;
    QDate expected;
};

void PrintTo(const TypedDate& c, std::ostream* os)
{
    *os << c.name;
}

// The kinds of box under test. The values also index the name arrays in this code, so their order
// must match those arrays.
enum class Box { Plain, SetUp, Enter };

// Lets a failing test print the kind by name and not as a number.
void PrintTo(Box b, std::ostream* os)
{
    static const char* const names[] = {"PlainBox", "SetUpBox", "EnterBox"};
    *os << names[static_cast<int>(b)];
}

// Makes a box of the given kind, owned by the caller. The plain one gets only the display format,
// so the typing tests show that a bare QDateEdit takes dates the same way in this program.
std::unique_ptr<QDateEdit> makeBox(Box kind)
{
    if (kind == Box::Enter)
        return std::make_unique<EnterDateEdit>();
    auto box = std::make_unique<QDateEdit>();
    if (kind == Box::SetUp)
        setUpDateBox(box.get());
    else
        box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return box;
}

class DateBoxTyping : public ::testing::TestWithParam<TypedDate>
{
};

TEST_P(DateBoxTyping, TheTypedDateIsTheBoxsDate)
{
    // One typed text is tried in all three kinds; the number printed on failure is the kind's
    // place in the enum.
    for (Box kind : {Box::Plain, Box::SetUp, Box::Enter}) {
        auto box = makeBox(kind);
        box->setDate(QDate(2026, 1, 15));
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        box->setFocus();
        // Where the cursor is when the clerk arrives in the box: the day.
        box->setSelectedSection(QDateTimeEdit::DaySection);
        // The text goes in one character at a time, as from a keyboard, so the box reacts to each
        // key before the next arrives.
        for (const QChar c : QString::fromLatin1(GetParam().typed))
            QTest::keyClicks(box.get(), QString(c));
        // Makes the box read its text now, since the date is checked with no Enter pressed and no
        // focus lost.
        box->interpretText();
        EXPECT_EQ(box->date(), GetParam().expected) << static_cast<int>(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DateBoxTyping,
    ::testing::Values(TypedDate{"WithDots", "20.03.2027", QDate(2027, 3, 20)},
                      TypedDate{"DigitsOnly", "20032027", QDate(2027, 3, 20)},
                      TypedDate{"WithSlashes", "20/03/2027", QDate(2027, 3, 20)},
                      TypedDate{"OneDigitDayAndMonth", "5.3.2027", QDate(2027, 3, 5)},
                      TypedDate{"LastDayOfTheYear", "31.12.2027", QDate(2027, 12, 31)}),
    [](const ::testing::TestParamInfo<TypedDate>& info) { return std::string(info.param.name); });

TEST(DateBox, UpAndDownStepTheSectionUnderTheCursor)
{
    QDateEdit box;
    setUpDateBox(&box);
    box.setDate(QDate(2026, 12, 31));
    box.show();
    box.setFocus();
    box.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 12, 31)) << "the day does not wrap into the next month";
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.date(), QDate(2026, 12, 30));
    box.setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(&box, Qt::Key_Down);
    // The steps build on each other: the day went from 31 to 30 above, a day November also has, so
    // only the month changes here.
    EXPECT_EQ(box.date(), QDate(2026, 11, 30));
    box.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2027, 11, 30));
    EXPECT_TRUE(box.calendarPopup());
    EXPECT_EQ(box.displayFormat(), QStringLiteral("dd.MM.yyyy"));
}

// However the clerk arrives in the box, a typed date is taken as a whole: the first digit starts
// a new date at the day, so no part of the old date stays beside typed ones.
enum class Arrival { Tab, ClickOnTheMonth, ClickThenCtrlA, ClickThenHome };

// A typed date together with the way the clerk came to the box, because the cursor or selection
// left by the arrival must not change the result.
struct WholeDateCase
{
    const char* name;
    Arrival arrival;
    const char* typed;
    QDate expected; // invalid: refused, the box keeps its date and says so
};

void PrintTo(const WholeDateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each test takes a pair, the kind of box and the case, so every case runs in every kind.
class WholeDates : public ::testing::TestWithParam<std::tuple<Box, WholeDateCase>>
{
};

TEST_P(WholeDates, TheBoxTakesTheWholeTypedDateOrRefusesIt)
{
    const auto& [kind, c] = GetParam();
    const QDate before(2026, 12, 15);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* previous = new QLineEdit(&window);
    auto owned = makeBox(kind);
    QDateEdit* box = owned.release();
    // The window owns the box from here on and deletes it with its other children; release() above
    // gave up the first owner, so it is not deleted twice.
    box->setParent(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(previous);
    layout->addWidget(box);
    layout->addWidget(next);
    box->setDate(before);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* line = box->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Just past the width of "15.1" in "15.12.2026", so the click lands in the month and not in
    // the day.
    const QPoint onTheMonth(line->fontMetrics().horizontalAdvance(QStringLiteral("15.1")) + 2,
                            line->height() / 2);
    switch (c.arrival) {
    case Arrival::Tab:
        previous->setFocus();
        // The Tab is sent to the line edit before the box, so focus arrives through the tab order
        // and not by a direct call.
        QTest::keyClick(previous, Qt::Key_Tab);
        break;
    case Arrival::ClickOnTheMonth:
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, onTheMonth);
        break;
    case Arrival::ClickThenCtrlA:
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, onTheMonth);
        // Sent after a click, so the selection covers the whole text although the cursor was in
        // the month.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        break;
    case Arrival::ClickThenHome:
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, onTheMonth);
        QTest::keyClick(box, Qt::Key_Home);
        break;
    }
    ASSERT_TRUE(box->hasFocus());
    // Whatever tip showed before is replaced, so only this box's refusal can show its text.
    QToolTip::showText(window.mapToGlobal(QPoint(0, 0)), QStringLiteral("-"), &window);
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    // Enter leaves the box (or, in a plain box, stays): either way the typing is over.
    QTest::keyClick(box, Qt::Key_Return);
    if (c.expected.isValid()) {
        EXPECT_EQ(box->date(), c.expected);
    } else {
        // Typing "20" over 15.12.2026, for example, must leave 15.12.2026 and not make 20.12.2026.
        EXPECT_EQ(box->date(), before) << "no mix of old and typed parts";
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(kIncompleteDateText));
    }
}

// The boxes start at 15.12.2026, so every accepted date differs from it in day, month and year,
// and a part left over from the old date would show.
const WholeDateCase kWholeDateCases[] = {
    {"TabWithDots", Arrival::Tab, "13.02.2027", QDate(2027, 2, 13)},
    {"ClickOnTheMonthWithDots", Arrival::ClickOnTheMonth, "13.02.2027", QDate(2027, 2, 13)},
    {"ClickOnTheMonthDigitsOnly", Arrival::ClickOnTheMonth, "13022027", QDate(2027, 2, 13)},
    {"CtrlAWithDots", Arrival::ClickThenCtrlA, "13.02.2027", QDate(2027, 2, 13)},
    {"CtrlADigitsOnly", Arrival::ClickThenCtrlA, "13022027", QDate(2027, 2, 13)},
    {"HomeDigitsOnly", Arrival::ClickThenHome, "05032027", QDate(2027, 3, 5)},
    {"HomeOneDigitParts", Arrival::ClickThenHome, "5.3.2027", QDate(2027, 3, 5)},
    {"ClickOnTheMonthDayOnlyRefused", Arrival::ClickOnTheMonth, "20", QDate()},
    {"TabDayAndMonthRefused", Arrival::Tab, "20.03", QDate()},
    {"CtrlAImpossibleDayRefused", Arrival::ClickThenCtrlA, "31.02.2027", QDate()},
};

using WholeDateParam = std::tuple<Box, WholeDateCase>;

// Joins kind and case into one test name, such as "SetUpBox_TabWithDots". Test names must be
// unique and may hold only letters, digits and underscores, so a case name must not contain
// spaces.
std::string wholeDateName(const ::testing::TestParamInfo<WholeDateParam>& info)
{
    static const char* const kinds[] = {"PlainBox", "SetUpBox", "EnterBox"};
    return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + "_" +
           std::get<1>(info.param).name;
}

// Three kinds times ten cases make thirty tests.
INSTANTIATE_TEST_SUITE_P(Arrivals, WholeDates,
                         ::testing::Combine(::testing::Values(Box::Plain, Box::SetUp, Box::Enter),
                                            ::testing::ValuesIn(kWholeDateCases)),
                         wholeDateName);

TEST(DateBox, ATypedDateIsParsedWhole)
{
    EXPECT_EQ(platform::parseTypedDate(QStringLiteral("13022027")), QDate(2027, 2, 13));
    // A separator after the year does no harm, and one-digit parts need no leading zero.
    EXPECT_EQ(platform::parseTypedDate(QStringLiteral("13.2.2027.")), QDate(2027, 2, 13));
    EXPECT_EQ(platform::parseTypedDate(QStringLiteral("5/3/2027")), QDate(2027, 3, 5));
    EXPECT_EQ(platform::parseTypedDate(QStringLiteral("31-01-2027")), QDate(2027, 1, 31));
    EXPECT_EQ(platform::parseTypedDate(QStringLiteral("1,8,2026")), QDate(2026, 8, 1));
    // Day and month alone give an invalid date; the year is not filled in.
    EXPECT_FALSE(platform::parseTypedDate(QStringLiteral("1302")).isValid());
    // A two-digit year is refused and not expanded: "130227" does not become 13.02.2027.
    EXPECT_FALSE(platform::parseTypedDate(QStringLiteral("130227")).isValid());
    // The parts are complete, but February has no 30th, and the date is not moved to a near one.
    EXPECT_FALSE(platform::parseTypedDate(QStringLiteral("30.02.2027")).isValid());
}

// Tab and Shift+Tab go from box to box as from every other box, not through the day, month and
// year of one: a Down pressed after a Tab changes the day of the box Tab came to, never the year
// of the box it left.
TEST(DateBox, TabLeavesTheBoxAndDownChangesOnlyTheBoxReached)
{
    for (const Box kind : {Box::Plain, Box::SetUp, Box::Enter}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Both boxes are handed to the window in the loop below, and the order they are added
        // there is the order they stand in.
        QDateEdit* from = makeBox(kind).release();
        QDateEdit* to = makeBox(kind).release();
        for (QDateEdit* box : {from, to}) {
            box->setParent(&window);
            box->setDate(QDate(2026, 12, 15));
            layout->addWidget(box);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus comes as from a click, so the first Tab starts from a box that was not itself
        // reached by Tab.
        from->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(from, Qt::Key_Tab);
        EXPECT_TRUE(to->hasFocus()) << static_cast<int>(kind);
        // Keys go to whichever widget has the focus, as real ones would, so a Tab that stayed
        // inside the first box would show in the checks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(from->hasFocus()) << static_cast<int>(kind);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(from->date(), QDate(2026, 12, 15)) << static_cast<int>(kind);
        // Down acts on the day of the box reached, which would make 14.12.2026; the check is that
        // its year stays as it was.
        EXPECT_EQ(to->date().year(), 2026) << static_cast<int>(kind);
    }
}

} // namespace
