// Date boxes take what a clerk types, separators or not, and Up/Down, besides the calendar.
// The test program starts through the programs' own set-up (TestMain), as every program does.
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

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

enum class Box { Plain, SetUp, Enter };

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
    for (Box kind : {Box::Plain, Box::SetUp, Box::Enter}) {
        auto box = makeBox(kind);
        box->setDate(QDate(2026, 1, 15));
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        box->setFocus();
        // Where the cursor is when the clerk arrives in the box: the day.
        box->setSelectedSection(QDateTimeEdit::DaySection);
        for (const QChar c : QString::fromLatin1(GetParam().typed))
            QTest::keyClicks(box.get(), QString(c));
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
    EXPECT_EQ(box.date(), QDate(2026, 11, 30));
    box.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2027, 11, 30));
    EXPECT_TRUE(box.calendarPopup());
    EXPECT_EQ(box.displayFormat(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace
