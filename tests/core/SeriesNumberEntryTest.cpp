// The rules of the series and number boxes apart from the boxes: who takes the default series,
// who gets a proposed number, and which typed number opens another document.
#include "core/SeriesNumberEntry.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One case of the default series rule: the document's state, what the series box shows, the
// default on offer, and whether it is taken.
struct DefaultCase
{
    const char* name;
    bool isNew;
    QString shown;
    QString defaultSeries;
    bool takes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const DefaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeriesNumberEntryDefault : public ::testing::TestWithParam<DefaultCase>
{
};

} // namespace

TEST_P(SeriesNumberEntryDefault, TakesTheDefaultOnlyIntoTheEmptyBoxOfANewDocument)
{
    const DefaultCase& c = GetParam();
    core::SeriesNumberEntry entry;
    // The entry is given a callback rather than a value and asks it when the rule is applied.
    entry.isNew = [&] { return c.isNew; };
    entry.DefaultSeries = c.defaultSeries;
    EXPECT_EQ(entry.takesDefaultSeries(c.shown), c.takes);
}

// The first case meets every condition; the other three each change one of them, and that alone
// turns the answer to false. The names become part of the test names, so they must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesNumberEntryDefault,
    ::testing::Values(DefaultCase{"NewEmptyBox", true, QString(), QStringLiteral("AB"), true},
                      DefaultCase{"StoredDocument", false, QString(), QStringLiteral("AB"), false},
                      DefaultCase{"BoxAlreadyTyped", true, QStringLiteral("X"),
                                  QStringLiteral("AB"), false},
                      DefaultCase{"NoDefault", true, QString(), QString(), false}),
    [](const ::testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.name); });

TEST(SeriesNumberEntry, OnlyANewDocumentIsProposedANumber)
{
    bool isNew = true;
    QStringList asked;
    core::SeriesNumberEntry entry;
    // Captured by reference, so setting isNew to false below changes the answer of the same entry.
    entry.isNew = [&] { return isNew; };
    entry.nextNumber = [&](const QString& series) {
        asked << series;
        // The series is added to the list before the number is worked out, so the first call gives
        // 41 + 1 = 42.
        return qint64(41 + asked.size());
    };
    EXPECT_EQ(entry.numberFor(QStringLiteral("A")), std::optional<qint64>(42));
    isNew = false;
    EXPECT_EQ(entry.numberFor(QStringLiteral("B")), std::nullopt);
    EXPECT_EQ(asked, QStringList{QStringLiteral("A")}); // a stored document asks nothing
}

TEST(SeriesNumberEntry, ATypedNumberOpensOnlyAnotherStoredDocument)
{
    struct Case
    {
        std::optional<int> stored;
        int shown;
        std::optional<int> opened;
    };
    // Document 7 opens when nothing (key 0) or document 3 is shown. It does not open when 7 itself
    // is shown, and a number that finds no document opens nothing.
    const Case cases[] = {
        {7, 0, 7}, {7, 3, 7}, {7, 7, std::nullopt}, {std::nullopt, 0, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QString series;
        double number = 0;
        core::SeriesNumberEntry entry;
        entry.shownKey = [&] { return c.shown; };
        // Records what the lookup was asked, so the test can see the series and number arrive
        // unchanged.
        entry.findByNumber = [&](const QString& s, double n) {
            series = s;
            number = n;
            return c.stored;
        };
        EXPECT_EQ(entry.otherDocument(QStringLiteral("AB"), 12), c.opened);
        EXPECT_EQ(series, QStringLiteral("AB"));
        EXPECT_EQ(number, 12);
    }
}

// The proposal follows the series: a change of series proposes the next number of the new
// series while the box holds the number proposed before; a number the clerk typed stays.
TEST(SeriesNumberEntry, TheProposedNumberFollowsASeriesChangeButATypedNumberStays)
{
    // The entry remembers its last proposal and the series it was made for, so the calls below
    // build on one another and their order matters.
    core::SeriesNumberEntry entry;
    entry.isNew = [] { return true; };
    entry.nextNumber = [](const QString& series) -> qint64 {
        return series == QStringLiteral("A") ? 8 : 1;
    };
    // An empty box takes the proposal: 8 for A.
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("A"), QString()), 8);
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("B"), QStringLiteral("8")), 1)
        << "the number proposed for A follows the change to B";
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("A"), QStringLiteral("1")), 8);
    // The call before proposed 8 for A again, so the series has not changed since and there is
    // nothing new to propose.
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("A"), QStringLiteral("8")), std::nullopt)
        << "the same series keeps its proposal";
    // The box holds 15 while the remembered proposal is 8, so the number counts as typed.
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("B"), QStringLiteral("15")), std::nullopt)
        << "a typed number stays";
    // The box holds 8 as it did when the proposal followed the series to B, but with the proposal
    // forgotten the 8 counts as the document's own number.
    entry.Proposal.forget();
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("B"), QStringLiteral("8")), std::nullopt)
        << "a stored document's number is no proposal";
    // A stored document gets no proposal even into an empty box.
    entry.isNew = [] { return false; };
    EXPECT_EQ(entry.numberFollowingSeries(QStringLiteral("B"), QString()), std::nullopt);
}
