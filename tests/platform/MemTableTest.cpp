/*
 * Checks MemTable as its callers use it: a cursor over the visible rows, and edits that begin with
 * append, insert or edit and end with post or cancel. The fixture builds one table under the
 * Turkish locale, add() puts rows in through the editing calls, and refNos() reads the visible
 * order back by walking the cursor. The tests go from conversion and nulls through navigation,
 * sorting, filtering and searching to exact sums, display texts, calculated fields and the signals
 * for changes.
 */
#include "platform/MemTable.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A small line table: key, name (10), quantity, price (money), date, flag.
class MemTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A default-made QLocale is a copy of the current default, so it must be taken before
        // setDefault replaces it.
        previous_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        table.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer);
        table.addField(QStringLiteral("ADI"), platform::MemFieldType::Text, 10);
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
        table.addField(QStringLiteral("FIYAT"), platform::MemFieldType::Money);
        table.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
        table.addField(QStringLiteral("SECILI"), platform::MemFieldType::Boolean);
    }
    // The program's locale comes back after each test: later tests of the process read it.
    void TearDown() override { QLocale::setDefault(previous_); }
    QLocale previous_;

    // Without a quantity MIKTAR stays null. Afterwards the table is back in Browse with the cursor
    // on the new row, unless a filter hides that row.
    void add(int refNo, const QString& name, const QVariant& quantity = QVariant())
    {
        table.append();
        table.setValue(QStringLiteral("REFNO"), refNo);
        table.setValue(QStringLiteral("ADI"), name);
        table.setValue(QStringLiteral("MIKTAR"), quantity);
        table.post();
    }

    // The REFNO of every visible row, walking the cursor as callers do.
    QList<int> refNos()
    {
        // The walk moves the cursor and leaves it past the end, so a test that needs a certain row
        // must go there again afterwards. The loop relies on eof turning true only when next()
        // finds no further row; if it were true on the last row, that row would be missed.
        QList<int> result;
        for (table.first(); !table.eof(); table.next())
            result.append(table.value(QStringLiteral("REFNO")).toInt());
        return result;
    }

    platform::MemTable table;
};

} // namespace

TEST_F(MemTableTest, PostStoresCancelDropsAndEditChangesTheCurrentRow)
{
    add(1, QStringLiteral("Bir"));
    add(2, QStringLiteral("İki"));
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.state(), platform::MemTable::State::Browse);

    // The new row is given a value first, so cancel has to drop a row that was already partly
    // filled.
    table.append();
    table.setValue(QStringLiteral("REFNO"), 3);
    EXPECT_EQ(table.state(), platform::MemTable::State::Insert);
    table.cancel();
    EXPECT_EQ(refNos(), QList<int>({1, 2}));

    table.first();
    table.edit();
    table.setValue(QStringLiteral("ADI"), QStringLiteral("Değişti"));
    // The value reads back changed while the edit is open; cancel then restores the stored one.
    EXPECT_EQ(table.value(QStringLiteral("ADI")).toString(), QStringLiteral("Değişti"));
    table.cancel();
    EXPECT_EQ(table.value(QStringLiteral("ADI")).toString(), QStringLiteral("Bir"));

    table.edit();
    table.setValue(QStringLiteral("ADI"), QStringLiteral("Değişti"));
    table.next(); // moving on stores the edit
    EXPECT_EQ(table.state(), platform::MemTable::State::Browse);
    table.first();
    EXPECT_EQ(table.value(QStringLiteral("ADI")).toString(), QStringLiteral("Değişti"));

    // The cursor goes from row 0 to row 1, which holds REFNO 2. The inserted 9 takes index 1 and
    // pushes 2 to index 2.
    table.next();
    table.insert(); // goes before the current row
    table.setValue(QStringLiteral("REFNO"), 9);
    table.post();
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(refNos(), QList<int>({1, 9, 2}));

    // After post the table is in Browse, where no row is open for change, so setValue is a
    // logic_error. An unknown field name is an invalid_argument, even for reading.
    EXPECT_THROW(table.setValue(QStringLiteral("ADI"), QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(table.value(QStringLiteral("YOK")), std::invalid_argument);
}

TEST_F(MemTableTest, ValuesAreStoredInTheFieldsForm)
{
    struct Case
    {
        const char* field;
        QVariant in;
        QVariant stored;
    };
    // Decimal units are ten-thousandths: -1250 units are -0.1250, an exact half that goes up to
    // -0.12, and 123456789012345 units are 12345678901.2345. A null in the stored column means
    // that the field must read as null: an empty text gives null in a text or integer field, and
    // so does a blank one in MIKTAR.
    const Case cases[] = {
        {"ADI", QStringLiteral("Uzun bir stok adı"), QStringLiteral("Uzun bir s")},
        {"ADI", QStringLiteral(""), QVariant()},
        // Money rounds once by the money rule on the exact value: an exact half goes up
        // (towards plus infinity), whether typed, binary or exact.
        {"FIYAT", 1.005, 1.01},
        {"FIYAT", -2.345, -2.34},
        {"FIYAT", QStringLiteral("12,5"), 12.5},
        {"FIYAT", QStringLiteral("1,005"), 1.01},
        {"FIYAT", QStringLiteral("-0,125"), -0.12},
        {"FIYAT", QStringLiteral("1.234,565"), 1234.57},
        {"FIYAT", db::Decimal::fromUnits(-1250).toVariant(), -0.12},
        {"FIYAT", db::Decimal::fromUnits(123456789012345).toVariant(), 12345678901.23},
        {"REFNO", QStringLiteral("42"), 42},
        {"REFNO", 2.6, 3},
        {"REFNO", QStringLiteral(""), QVariant()},
        {"MIKTAR", QStringLiteral(" "), QVariant()},
        {"TARIH", QStringLiteral("29.02.2024"), QDate(2024, 2, 29)},
        // A typed date is read as a date box reads it.
        {"TARIH", QStringLiteral("15012027"), QDate(2027, 1, 15)},
        {"TARIH", QStringLiteral(" 5.3.2027 "), QDate(2027, 3, 5)},
        {"TARIH", QStringLiteral("05/03/2027"), QDate(2027, 3, 5)},
        {"TARIH", QStringLiteral("31-12-2027"), QDate(2027, 12, 31)},
        {"TARIH", QStringLiteral("1,8,2026"), QDate(2026, 8, 1)},
        {"TARIH", QStringLiteral("2027-01-15"), QDate(2027, 1, 15)},
        {"SECILI", true, true},
    };
    // One open row serves all the cases. Each value replaces what the case before left in its
    // field, and nothing is posted.
    table.append();
    for (const Case& c : cases) {
        table.setValue(QLatin1String(c.field), c.in);
        const QVariant stored = table.value(QLatin1String(c.field));
        // Nullness is compared first, so that a null result is reported as such; the values are
        // compared only where one is expected.
        EXPECT_EQ(stored.isNull(), c.stored.isNull())
            << c.field << " " << c.in.toString().toStdString();
        if (!c.stored.isNull()) {
            EXPECT_EQ(stored, c.stored) << c.field << " " << c.in.toString().toStdString();
        }
    }
    // Each entry is a field and the text it must refuse. 3000000000 is above 2147483647, the
    // largest 32-bit integer; 2027 is no leap year, so 29022027 names no day; 150127 has a year of
    // two digits, where the eight-digit form is taken. The last amount has twenty digits and is
    // beyond what a Decimal holds.
    for (const char* bad :
         {"REFNO=abc", "REFNO=3000000000", "MIKTAR=x", "TARIH=31.02.2024", "TARIH=15.01",
          "TARIH=150127", "TARIH=29022027", "FIYAT=12 TL", "FIYAT=99999999999999999999"}) {
        const QStringList parts = QString::fromLatin1(bad).split(QLatin1Char('='));
        EXPECT_THROW(table.setValue(parts[0], parts[1]), std::invalid_argument) << bad;
    }
}

TEST_F(MemTableTest, ADateAloneTypedIntoADateTimeFieldIsThatDayAtMidnight)
{
    // The fixture's table has no DateTime field, so the test makes its own.
    platform::MemTable timed;
    timed.addField(QStringLiteral("ZAMAN"), platform::MemFieldType::DateTime);
    timed.append();
    timed.setValue(QStringLiteral("ZAMAN"), QStringLiteral("15012027"));
    EXPECT_EQ(timed.value(QStringLiteral("ZAMAN")).toDateTime(),
              QDateTime(QDate(2027, 1, 15), QTime(0, 0)));
    // The second value replaces the first in the same open row, so the time must come from this
    // text and not from the midnight before.
    timed.setValue(QStringLiteral("ZAMAN"), QStringLiteral("15.01.2027 09:05:01"));
    EXPECT_EQ(timed.value(QStringLiteral("ZAMAN")).toDateTime(),
              QDateTime(QDate(2027, 1, 15), QTime(9, 5, 1)));
    EXPECT_THROW(timed.setValue(QStringLiteral("ZAMAN"), QStringLiteral("31.02.2027")),
                 std::invalid_argument);
}

TEST_F(MemTableTest, NullsStayNullUntilSet)
{
    add(1, QStringLiteral("A"));
    // Neither field was given a real value: add() passed a null quantity and never touched the
    // date.
    EXPECT_TRUE(table.isNull(QStringLiteral("MIKTAR")));
    EXPECT_TRUE(table.isNull(QStringLiteral("TARIH")));
    EXPECT_EQ(table.displayText(QStringLiteral("MIKTAR")), QString());
    table.edit();
    table.setValue(QStringLiteral("ADI"), QVariant());
    table.post();
    EXPECT_TRUE(table.isNull(QStringLiteral("ADI")));
    // A null date, as a nullable date column reads, leaves a date field empty.
    platform::MemTable dated;
    dated.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
    dated.addField(QStringLiteral("ZAMAN"), platform::MemFieldType::DateTime);
    dated.append();
    // An invalid QDate or QDateTime counts as no value and is stored as null. A text that names no
    // real day is refused with an exception instead.
    EXPECT_NO_THROW(dated.setValue(QStringLiteral("TARIH"), QDate()));
    EXPECT_NO_THROW(dated.setValue(QStringLiteral("ZAMAN"), QDateTime()));
    EXPECT_NO_THROW(dated.setValue(QStringLiteral("ZAMAN"), QDate()));
    dated.post();
    EXPECT_TRUE(dated.isNull(QStringLiteral("TARIH")));
    EXPECT_TRUE(dated.isNull(QStringLiteral("ZAMAN")));
    EXPECT_EQ(dated.displayText(QStringLiteral("TARIH")), QString());
    // An empty table has no current row: every value is null.
    table.emptyTable();
    // Reading without a current row does not throw as long as the field exists, and recNo() is -1.
    EXPECT_TRUE(table.isNull(QStringLiteral("REFNO")));
    EXPECT_EQ(table.recNo(), -1);
}

TEST_F(MemTableTest, NavigationSetsBofAndEof)
{
    // In an empty table both ends are reached at once, so a loop that runs until eof() does
    // nothing.
    table.first();
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
    add(1, QStringLiteral("A"));
    add(2, QStringLiteral("B"));
    table.first();
    // bof() is true as soon as first() has placed the cursor, without a failed step back.
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recNo(), 0);
    table.last();
    // next() from the last row sets eof() but leaves the cursor on that row, so recNo() stays 1.
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 1);
    // With two rows the valid positions are 0 and 1; a position outside them returns false and
    // does not throw.
    EXPECT_FALSE(table.moveTo(2));
    EXPECT_TRUE(table.moveTo(0));
    EXPECT_EQ(table.value(QStringLiteral("REFNO")).toInt(), 1);
}

TEST_F(MemTableTest, RemoveKeepsTheCursorInPlace)
{
    // With no row and no insert under way there is nothing to remove, which is a logic_error.
    EXPECT_THROW(table.remove(), std::logic_error);
    for (int i = 1; i <= 3; ++i)
        add(i, QStringLiteral("x"));
    // Index 1 holds REFNO 2. Once it is gone, 3 moves up into the place and becomes current.
    // Removing 3, now the last row, sends the cursor back to the row before it, REFNO 1.
    table.moveTo(1);
    table.remove();
    EXPECT_EQ(table.value(QStringLiteral("REFNO")).toInt(), 3);
    table.remove();
    EXPECT_EQ(table.value(QStringLiteral("REFNO")).toInt(), 1);
    // Deleting while inserting only drops the new row.
    table.append();
    table.remove();
    EXPECT_EQ(refNos(), QList<int>({1}));
}

TEST_F(MemTableTest, SortsByTurkishTextThenFurtherKeysAndKeepsOrderOnPost)
{
    add(1, QStringLiteral("Şeker"), 5);
    add(2, QStringLiteral("çay"), 1);
    add(3, QStringLiteral("Irmak"), 2);
    add(4, QStringLiteral("İncir"), 3);
    add(5, QStringLiteral("Cam"), 4);
    add(6, QStringLiteral("çay"), 9);
    add(7, QString(), 0);

    // The true flag sorts MIKTAR downwards, so of the two çay rows 6 with 9 comes before 2 with 1.
    // The null name comes first, Cam stands before çay, and Irmak before İncir, as the Turkish
    // alphabet has ı before i.
    table.sortBy(QVector<platform::MemSortKey>{{QStringLiteral("ADI"), false},
                                               {QStringLiteral("MIKTAR"), true}});
    EXPECT_EQ(refNos(), QList<int>({7, 5, 6, 2, 3, 4, 1}));

    // A new or changed row takes its place in the order; the cursor follows it.
    table.append();
    table.setValue(QStringLiteral("REFNO"), 8);
    table.setValue(QStringLiteral("ADI"), QStringLiteral("Dut"));
    table.post();
    // Dut falls behind the two çay rows, so the order is 7, 5, 6, 2, 8 and the new row has index
    // 4.
    EXPECT_EQ(table.recNo(), 4);
    // Cam becomes Zeytin and moves from index 1 to the end, index 7. The cursor must still be on
    // REFNO 5 after the move, or the caller would go on with another row.
    table.locate(QStringLiteral("REFNO"), 5);
    table.edit();
    table.setValue(QStringLiteral("ADI"), QStringLiteral("Zeytin"));
    table.post();
    EXPECT_EQ(table.recNo(), 7);
    EXPECT_EQ(table.value(QStringLiteral("REFNO")).toInt(), 5);
    EXPECT_EQ(refNos(), QList<int>({7, 6, 2, 8, 3, 4, 1, 5}));

    // The plain list of names sorts upwards, and the new order replaces the old keys instead of
    // adding to them.
    table.sortBy(QStringList{QStringLiteral("REFNO")});
    EXPECT_EQ(refNos(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_THROW(table.sortBy(QStringList{QStringLiteral("YOK")}), std::invalid_argument);
}

TEST_F(MemTableTest, FilterHidesRowsUntilCleared)
{
    for (int i = 1; i <= 5; ++i)
        add(i, QStringLiteral("x"), i * 1.5);
    // Index 3 is REFNO 4, which passes the filter below. In the filtered view the same row is
    // index 1, so the cursor follows the row and not its number.
    table.moveTo(3);
    table.setFilter([](const platform::MemRecord& r) {
        return r.value(QStringLiteral("REFNO")).toInt() % 2 == 0;
    });
    EXPECT_EQ(table.recordCount(), 2);
    // recordCount() counts what the filter lets through, totalRecordCount() the hidden rows as
    // well.
    EXPECT_EQ(table.totalRecordCount(), 5);
    EXPECT_EQ(table.value(QStringLiteral("REFNO")).toInt(), 4); // the cursor stayed on it
    EXPECT_EQ(refNos(), QList<int>({2, 4}));
    // Hidden rows are left out of the sum: rows 2 and 4 give 3 + 6 = 9. locate() does not see them
    // either, so 3 is not found.
    EXPECT_DOUBLE_EQ(table.sum(QStringLiteral("MIKTAR")), 9.0);
    EXPECT_FALSE(table.locate(QStringLiteral("REFNO"), 3));

    // An edit that fails the filter takes the row out of sight; a new one is added hidden.
    table.first();
    table.edit();
    table.setValue(QStringLiteral("REFNO"), 7);
    table.post();
    add(9, QStringLiteral("y"));
    EXPECT_EQ(refNos(), QList<int>({4}));

    // The hidden rows kept their places: the edited 7 stands where 2 was, and 9 comes last.
    table.clearFilter();
    EXPECT_EQ(refNos(), QList<int>({1, 7, 3, 4, 5, 9}));
}

TEST_F(MemTableTest, LocateMatchesAllGivenFields)
{
    add(1, QStringLiteral("İSTANBUL"), 1);
    add(2, QStringLiteral("Ankara"), 1);
    add(3, QStringLiteral("Ankara"), 2);
    add(4, QString(), 2);
    struct Case
    {
        QStringList fields;
        QVariantList values;
        // Flags joined with |; 0 asks for the whole value in the same case.
        int options;
        int found; // REFNO, 0 = none
    };
    // Values are brought to the field's type before they are compared, so the text "1" finds the
    // quantity 1, while "abc" for an integer finds nothing and does not throw. A null finds a
    // null. Case is ignored the Turkish way: istanbul finds İSTANBUL.
    const Case cases[] = {
        {{"ADI", "MIKTAR"}, {"Ankara", 2}, 0, 3},
        {{"MIKTAR", "ADI"}, {"1", "Ankara"}, 0, 2},
        {{"ADI"}, {"istanbul"}, platform::MemTable::CaseInsensitive, 1},
        {{"ADI"}, {"istanbul"}, 0, 0},
        {{"ADI"}, {"ank"}, platform::MemTable::CaseInsensitive | platform::MemTable::PartialKey, 2},
        {{"ADI"}, {"Ank"}, 0, 0},
        {{"ADI"}, {QVariant()}, 0, 4},
        {{"REFNO"}, {"abc"}, 0, 0},
    };
    for (const Case& c : cases) {
        // Index 2 is REFNO 3. A search that fails must leave the cursor there, and one that
        // succeeds starts from the top: "ank" finds row 2 although the cursor is already on
        // another Ankara.
        table.moveTo(2);
        const bool found = table.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields.join(';').toStdString();
        EXPECT_EQ(table.value(QStringLiteral("REFNO")).toInt(), found ? c.found : 3)
            << c.fields.join(';').toStdString();
    }
}

TEST_F(MemTableTest, SumsAreExactToTenThousandths)
{
    // Added as doubles, ten times 0.1 gives 0.9999999999999999. EXPECT_EQ allows no such
    // difference, so the sum has to be made in ten-thousandths.
    for (int i = 0; i < 10; ++i)
        add(i, QStringLiteral("x"), 0.1);
    add(10, QStringLiteral("x")); // null counts as 0
    EXPECT_EQ(table.sum(QStringLiteral("MIKTAR")), 1.0);
    // 0 + 1 + ... + 9 is 45, and the row added last brings 10. FIYAT is null in every row and sums
    // to 0.
    EXPECT_EQ(table.sum(QStringLiteral("REFNO")), 55.0);
    EXPECT_EQ(table.sum(QStringLiteral("FIYAT")), 0.0);
}

TEST_F(MemTableTest, DecimalSumCarriesNoBinaryResidue)
{
    add(1, QStringLiteral("x"), 0.1);
    add(2, QStringLiteral("x"), 0.2);
    add(3, QStringLiteral("x"), -0.3);
    // In doubles 0.1 + 0.2 - 0.3 leaves about 0.00000000000000006, which isZero() would not take
    // for zero. In ten-thousandths it is 1000 + 2000 - 3000 = 0.
    EXPECT_TRUE(table.decimalSum(QStringLiteral("MIKTAR")).isZero());
    EXPECT_EQ(table.decimalSum(QStringLiteral("REFNO")), db::Decimal(6));
}

TEST_F(MemTableTest, DisplayTextFollowsTheFieldsFormat)
{
    table.addField(QStringLiteral("ZAMAN"), platform::MemFieldType::DateTime);
    platform::MemField& amount =
        table.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Float);
    // Two decimals are fixed and three more are optional: 1234.5 shows as 1.234,50 and 0.123456 is
    // rounded to 0,12346. The other fields keep the format of their type.
    amount.displayFormat = QStringLiteral(",0.00###");
    struct Case
    {
        const char* field;
        QVariant value;
        QString text;
    };
    // A DateTime at midnight shows the date alone. Money has thousands points and two decimals,
    // while a plain Float or Integer has neither points nor added zeros.
    const Case cases[] = {
        {"TUTAR", 1234.5, QStringLiteral("1.234,50")},
        {"TUTAR", 0.123456, QStringLiteral("0,12346")},
        {"FIYAT", 1234567.8, QStringLiteral("1.234.567,80")},
        {"MIKTAR", 2.5, QStringLiteral("2,5")},
        {"REFNO", 12345, QStringLiteral("12345")},
        {"TARIH", QDate(2024, 3, 7), QStringLiteral("07.03.2024")},
        {"ZAMAN", QDateTime(QDate(2024, 3, 7), QTime(0, 0)), QStringLiteral("07.03.2024")},
        {"ZAMAN", QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1)),
         QStringLiteral("07.03.2024 09:05:01")},
        {"SECILI", true, QStringLiteral("True")},
        {"SECILI", false, QStringLiteral("False")},
    };
    table.append();
    for (const Case& c : cases) {
        table.setValue(QLatin1String(c.field), c.value);
        EXPECT_EQ(table.displayText(QLatin1String(c.field)), c.text) << c.field;
    }
}

TEST_F(MemTableTest, CalculatedFieldsReadTheirRow)
{
    // The formula reads its values from the record it is given, so it works for the row being
    // edited as well as for stored ones.
    table.addCalculatedField(QStringLiteral("TUTAR"), platform::MemFieldType::Float,
                             [](const platform::MemRecord& r) {
                                 return r.value(QStringLiteral("MIKTAR")).toDouble() *
                                        r.value(QStringLiteral("FIYAT")).toDouble();
                             });
    table.append();
    table.setValue(QStringLiteral("MIKTAR"), 3);
    table.setValue(QStringLiteral("FIYAT"), 2.5);
    EXPECT_EQ(table.value(QStringLiteral("TUTAR")).toDouble(), 7.5); // live while editing
    EXPECT_THROW(table.setValue(QStringLiteral("TUTAR"), 1), std::invalid_argument);
    table.post();
    add(2, QStringLiteral("x"), 4);
    EXPECT_EQ(table.sum(QStringLiteral("TUTAR")), 7.5);
}

TEST_F(MemTableTest, ChangesAreAnnouncedWithTheRowTheyTouch)
{
    // The spies are made before the first change, so the counts cover the whole sequence below.
    QSignalSpy inserted(&table, &platform::MemTable::rowInserted);
    QSignalSpy changed(&table, &platform::MemTable::rowChanged);
    QSignalSpy removed(&table, &platform::MemTable::rowRemoved);
    QSignalSpy reset(&table, &platform::MemTable::reset);
    add(1, QStringLiteral("a"));
    add(2, QStringLiteral("b"));
    table.first();
    table.edit();
    table.setValue(QStringLiteral("ADI"), QStringLiteral("c"));
    table.post();
    table.last();
    table.remove();
    table.sortBy(QStringList{QStringLiteral("ADI")});
    ASSERT_EQ(inserted.count(), 2);
    // A spy holds one argument list per signal: [1][0] is the first argument of the second signal,
    // the index of the row.
    EXPECT_EQ(inserted[1][0].toInt(), 1);
    // One signal for the whole edit, sent for the stored row. Filling new rows in add() sends no
    // rowChanged.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toInt(), 1);
    // Only the sort sends a reset; adding, editing and removing are announced by row.
    EXPECT_EQ(reset.count(), 1);
}
