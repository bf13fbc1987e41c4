// Serial numbers: the work table of a document, the checks of a typed number, the save in its
// own unit of work (a unit issued at most once, one in-stock number per stock) and the history
// of a number.
#include "stock/SerialNumbers.h"

#include "db/DbError.h"
#include "stock/DepoHrkEditor.h"
#include "stock/DepoHrkPosting.h"
#include "stock/DepoHrkTestData.h"
#include "stock/ui/UrunTakipUn.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace depohrk_test;
using stock::DocKind;

namespace {

// Runs the serial number code against a temporary database that starts each test with two posted
// entries and one posted exit. Entry documents give warehouse A three phones and warehouse B one,
// each with its number stored, while the exit from A has no numbers yet. Tests then follow one
// path: open a SerialEntry on a posted document, type numbers with setSerial, save, and read back
// the SERI rows, the counts or the history. Documents have to be posted first, because a
// SerialEntry is opened on a document's reference.
class SerialNumbersTest : public ::testing::Test
{
protected:
    // The seeded rows are committed first because each SerialEntry is built on the database rather
    // than on this transaction. The exit takes two of A's three phones by quantity only, so SN1,
    // SN2 and SN3 are all still in stock when a test begins.
    void SetUp() override
    {
        s = seed(db.tr());
        db.tr().commit();
        stock::DepoHrkPosting posting(db.tr(), false);
        entryA = posting.save(document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 3, 100)}));
        entryB = posting.save(
            document(DocKind::DepoGiris, 0, s.b, {line(s.phone, 1, 100)}, QStringLiteral("A"), 2));
        exitA = posting.save(document(DocKind::DepoCikis, s.a, 0, {line(s.phone, 2, 100)}));
        enter(entryA, s.a, {QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")});
        enter(entryB, s.b, {QStringLiteral("SNB")});
    }

    // Opens one tracked phone line whose quantity equals the count of numbers, so row i takes
    // numbers[i]. A refused number fails the assertion and leaves this helper before the save;
    // SetUp still runs on, and GoogleTest then skips the test body.
    void enter(int doc, int depot, const QStringList& numbers)
    {
        stock::SerialEntry e(db.db(), serial::Kind::Entry, doc, depot);
        e.open({{s.phone, QStringLiteral("TELEFON"), static_cast<int>(numbers.size()), true}});
        for (int i = 0; i < numbers.size(); ++i)
            ASSERT_FALSE(e.setSerial(i, numbers[i]));
        e.save();
    }
    // Lists the numbers in stock over all warehouses and stocks, sorted so that tests can compare
    // whole lists. A SERI row stays after its unit is issued; an empty CEVRREFNO is what marks it
    // as in stock.
    QStringList inStock()
    {
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(), QStringLiteral("SELECT SERINO FROM SERI WHERE CEVRREFNO IS NULL "
                                         "ORDER BY SERINO")))
            out << r.value(QStringLiteral("SERINO")).toString();
        return out;
    }

    TempDatabase db;
    Seed s;
    // References of the posted documents: entryA holds SN1 to SN3 in warehouse A, entryB holds SNB
    // in warehouse B, and exitA leaves A without serial numbers.
    int entryA = 0, entryB = 0, exitA = 0;
};

} // namespace

TEST_F(SerialNumbersTest, TheWorkTableHasOneRowPerUnitOfTheTrackedLines)
{
    stock::SerialEntry e(db.db(), serial::Kind::Exit, exitA, s.a);
    // The four lines give 3 + 0 + 3 + 0 = 6 rows: the untracked line adds none whatever its
    // quantity, 2.50 tablets need three rows, and a zero quantity adds none. Row 3 is therefore
    // the first tablet, and SATIR runs on across the lines instead of restarting for each one.
    e.open({{s.phone, QStringLiteral("TELEFON"), 3, true},
            {s.plain, QStringLiteral("KALEM"), 5, false},
            {s.tablet, QStringLiteral("TABLET"), db::Decimal::fromHundredths(250), true},
            {s.tablet, QStringLiteral("TABLET"), 0, true}});
    ASSERT_EQ(e.rows().size(), 6);
    EXPECT_EQ(e.rows()[0].STOK, QStringLiteral("TELEFON"));
    EXPECT_EQ(e.rows()[3].STOKREFNO, s.tablet);
    EXPECT_EQ(e.rows()[5].SATIR, 5);
}

// A number longer than the column names no unit: it is not in stock for an exit and has no
// history, told in the program's words instead of the engine's overflow.
TEST_F(SerialNumbersTest, ANumberLongerThanItsColumnIsNoUnit)
{
    // The text starts with SN1, which is in stock at A, so cutting it to the column's width could
    // not pass unnoticed as some unknown number by its opening characters.
    const QString tooLong = QStringLiteral("SN1") + QString(300, QLatin1Char('9'));
    stock::SerialEntry e(db.db(), serial::Kind::Exit, exitA, s.a);
    e.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    const std::optional<core::Refusal> refused = e.setSerial(0, tooLong);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, serial::notInStockMessage());
    EXPECT_TRUE(stock::serialHistory(db.tr(), tooLong).isEmpty());
    // Shows that SN1 itself has a history, so the empty result for the long number does not come
    // from missing data.
    EXPECT_FALSE(stock::serialHistory(db.tr(), QStringLiteral("SN1")).isEmpty());
}

TEST_F(SerialNumbersTest, StoredNumbersStayListedWhenTheQuantityWasLowered)
{
    // The entry of three units is now a line of one: the other two stay listed (and in
    // stock) until the user empties them.
    stock::SerialEntry e(db.db(), serial::Kind::Entry, entryA, s.a);
    // Quantity 1 asks for one row, but three numbers are stored for the entry, so three rows come
    // back, with the stock's name filled in on the surplus ones too.
    e.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_EQ(e.rows().size(), 3);
    EXPECT_EQ(e.rows()[0].SERINO, QStringLiteral("SN1"));
    EXPECT_EQ(e.rows()[2].SERINO, QStringLiteral("SN3"));
    EXPECT_EQ(e.rows()[2].STOK, QStringLiteral("TELEFON"));
    // An empty text clears a row without being checked as a number. The save then removes SN2 and
    // SN3 from the table, while SNB stays because it belongs to another document.
    ASSERT_FALSE(e.setSerial(1, QString()));
    ASSERT_FALSE(e.setSerial(2, QString()));
    e.save();
    EXPECT_EQ(inStock(), (QStringList{QStringLiteral("SN1"), QStringLiteral("SNB")}));
}

namespace {

// One number typed into the second row of a two-row table, with the outcome expected. Texts are
// UTF-8 and are converted with fromUtf8 before comparison, since the messages hold Turkish
// letters.
struct CheckCase
{
    const char* name;
    bool entry;      // an entry of warehouse A, else an exit from warehouse A
    bool otherStock; // the row is of the tablet
    const char* typed;
    const char* message; // nullptr: accepted
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CheckCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class SerialCheckTest : public SerialNumbersTest, public ::testing::WithParamInterface<CheckCase>
{
};

} // namespace

TEST_P(SerialCheckTest, ATypedNumberIsCheckedBeforeTheRowIsKept)
{
    const CheckCase c = GetParam();
    stock::DepoHrkPosting posting(db.tr(), false);
    // An entry case gets a fresh document without lines, because reopening entryA would list its
    // stored SN1 to SN3 in the rows. An exit case can use exitA, which has no numbers yet.
    const int doc =
        c.entry ? posting.save(document(DocKind::DepoGiris, 0, s.a, {}, QStringLiteral("C")))
                : exitA;
    stock::SerialEntry e(db.db(), c.entry ? serial::Kind::Entry : serial::Kind::Exit, doc, s.a);
    // Row 0 is always a phone; otherStock changes only row 1, the one under test. That lets a case
    // repeat a number under the same stock or under another.
    e.open({{s.phone, QStringLiteral("TELEFON"), 1, true},
            {c.otherStock ? s.tablet : s.phone, QStringLiteral("X"), 1, true}});
    // Row 0 holds a number already: NEW1 on an entry, SN1 (in stock at A) on an exit.
    ASSERT_FALSE(e.setSerial(0, c.entry ? QStringLiteral("NEW1") : QStringLiteral("SN1")));
    const std::optional<core::Refusal> refusal = e.setSerial(1, QString::fromUtf8(c.typed));
    if (c.message) {
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_TRUE(e.rows()[1].SERINO.isEmpty()) << "the refused number is cleared";
    } else {
        EXPECT_FALSE(refusal) << refusalText(refusal).toStdString();
        EXPECT_EQ(e.rows()[1].SERINO, QString::fromUtf8(c.typed));
    }
}

// Uniqueness is per stock: NEW1 in both rows is refused for two phones but accepted for a phone
// and a tablet, and SN2 may enter as a tablet although a phone has it. An exit needs number, stock
// and warehouse to match, so SNB (in B), SN9 (unknown) and SN2 as a tablet get the same message.
// The lambda turns each name into part of the test's name, so names must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialCheckTest,
    ::testing::Values(
        CheckCase{"EntryTypedTwice", true, false, "NEW1", "Bu Seri Numaralı Ürünü Zaten Girdiniz"},
        CheckCase{"EntrySameNumberOtherStock", true, true, "NEW1", nullptr},
        CheckCase{"EntryAlreadyInStock", true, false, "SN2", "Bu Seri Numaralı Ürün Zaten Mevcut"},
        CheckCase{"EntryInStockOfOtherStock", true, true, "SN2", nullptr},
        CheckCase{"EntryNewNumber", true, false, "SN9", nullptr},
        CheckCase{"ExitInStockHere", false, false, "SN2", nullptr},
        CheckCase{"ExitTypedTwice", false, false, "SN1", "Bu Seri Numaralı Ürünü Zaten Girdiniz"},
        CheckCase{"ExitInOtherWarehouse", false, false, "SNB",
                  "Bu Seri Numaralı Ürün Mevcut Değil"},
        CheckCase{"ExitUnknown", false, false, "SN9", "Bu Seri Numaralı Ürün Mevcut Değil"},
        CheckCase{"ExitOfOtherStock", false, true, "SN2", "Bu Seri Numaralı Ürün Mevcut Değil"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(SerialNumbersTest, AnExitIssuesOnceAndAResaveReturnsWhatWasRemoved)
{
    stock::SerialEntry e(db.db(), serial::Kind::Exit, exitA, s.a);
    e.open({{s.phone, QStringLiteral("TELEFON"), 2, true}});
    ASSERT_FALSE(e.setSerial(0, QStringLiteral("SN1")));
    ASSERT_FALSE(e.setSerial(1, QStringLiteral("SN2")));
    e.save();
    EXPECT_EQ(inStock(), (QStringList{QStringLiteral("SN3"), QStringLiteral("SNB")}));
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Exit, exitA), 2);
    // The question is asked from the entry's side: SN1 and SN2 came in with entryA, and one issued
    // unit is enough for a yes.
    EXPECT_TRUE(serial::anyLeftStock(db.tr(), serial::Kind::Entry, entryA));

    // Reopened: its own units may be typed again; removing one puts it back in stock.
    stock::SerialEntry again(db.db(), serial::Kind::Exit, exitA, s.a);
    again.open({{s.phone, QStringLiteral("TELEFON"), 2, true}});
    EXPECT_EQ(again.rows()[1].SERINO, QStringLiteral("SN2"));
    // SN1 is no longer in stock here, as this same exit issued it. The check has to let a
    // document's own units through, or a saved exit could not be edited.
    ASSERT_FALSE(again.setSerial(0, QStringLiteral("SN1")));
    ASSERT_FALSE(again.setSerial(1, QString()));
    again.save();
    EXPECT_EQ(inStock(),
              (QStringList{QStringLiteral("SN2"), QStringLiteral("SN3"), QStringLiteral("SNB")}));

    // Another exit that checked SN3 while it was in stock loses the race to this one: the
    // unit leaves stock once, and the late save keeps nothing.
    stock::DepoHrkPosting posting(db.tr(), false);
    const int exit2 = posting.save(
        document(DocKind::DepoCikis, s.a, 0, {line(s.phone, 1, 1)}, QStringLiteral("A"), 2));
    const int exit3 = posting.save(
        document(DocKind::DepoCikis, s.a, 0, {line(s.phone, 1, 1)}, QStringLiteral("A"), 3));
    // Both windows must open and check SN3 before either one saves. If late typed it after
    // first.save(), setSerial would refuse it and the check made during the save would go
    // untested.
    stock::SerialEntry first(db.db(), serial::Kind::Exit, exit2, s.a);
    stock::SerialEntry late(db.db(), serial::Kind::Exit, exit3, s.a);
    first.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    late.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(first.setSerial(0, QStringLiteral("SN3")));
    ASSERT_FALSE(late.setSerial(0, QStringLiteral("SN3")));
    first.save();
    // Typing a number reserves nothing, so the save has to test the stock again. The refusal puts
    // the number before the message, which tells the user which of several rows failed.
    try {
        late.save();
        ADD_FAILURE() << "SN3 left stock twice";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("SN3 : ") + serial::notInStockMessage());
        EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
    }
    // The refused save leaves no row for exit3, and SN3 stays with exit2, which saved first.
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Exit, exit3), 0);
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Exit, exit2), 1);
}

TEST_F(SerialNumbersTest, AnEntryUnitThatLeftCannotBeEditedAndTwoEntriesOfOneUnitFail)
{
    stock::SerialEntry out(db.db(), serial::Kind::Exit, exitA, s.a);
    // The rows follow the quantity passed to open, not the posted line: exitA was posted for two
    // phones, yet one row is enough to issue SN1.
    out.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(out.setSerial(0, QStringLiteral("SN1")));
    out.save();
    stock::SerialEntry e(db.db(), serial::Kind::Entry, entryA, s.a);
    e.open({{s.phone, QStringLiteral("TELEFON"), 3, true}});
    // Row 0 is SN1, which has been issued. editRefusal reports this before any typing, and
    // setSerial refuses as well, so a caller that skips the first question still cannot change the
    // row. SN2 in row 1 stays editable.
    EXPECT_EQ(refusalText(e.editRefusal(0)), serial::alreadyIssuedMessage());
    EXPECT_EQ(refusalText(e.setSerial(0, QStringLiteral("X"))), serial::alreadyIssuedMessage());
    EXPECT_FALSE(e.editRefusal(1));

    // Two entry windows typing one new number: the database keeps one in-stock unit.
    stock::DepoHrkPosting posting(db.tr(), false);
    const int e2 = posting.save(
        document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 1, 100)}, QStringLiteral("E"), 1));
    const int e3 = posting.save(
        document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 1, 100)}, QStringLiteral("E"), 2));
    stock::SerialEntry one(db.db(), serial::Kind::Entry, e2, s.a);
    stock::SerialEntry two(db.db(), serial::Kind::Entry, e3, s.a);
    one.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    two.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(one.setSerial(0, QStringLiteral("SN7")));
    // Accepted because SN7 is not stored yet when either window checks it; the clash only shows at
    // the second save.
    ASSERT_FALSE(two.setSerial(0, QStringLiteral("SN7")));
    one.save();
    // Unlike the late exit, which gets a RefusalError with a message for the user, this clash
    // surfaces as a database error. The count of zero shows that nothing of the failed save
    // remains.
    EXPECT_THROW(two.save(), db::DbError);
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Entry, e3), 0);
}

// A stored entry moved to another warehouse takes its serial numbers with it: an exit from
// the new warehouse finds the unit, one from the old warehouse no longer does.
TEST_F(SerialNumbersTest, AnEntryMovedToAnotherWarehouseTakesItsSerialsWithIt)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    // Only the target warehouse changes. No SerialEntry is opened for the move, so the new
    // warehouse in the serial row has to come from saving the document.
    stock::DepoHrkDocument moved = *posting.load(entryB);
    moved.header.HEDEFDEPO = s.a;
    posting.save(moved);

    // Tells whether SNB can be typed on a new exit from the given warehouse. The numbers are never
    // saved, so one probe does not take the unit away from the next. The warehouse reference
    // doubles as document number, which keeps the two probe exits apart.
    const auto exitFinds = [&](int depot) {
        stock::DepoHrkPosting p(db.tr(), false);
        const int exit = p.save(document(DocKind::DepoCikis, depot, 0, {line(s.phone, 1, 1)},
                                         QStringLiteral("X"), depot));
        stock::SerialEntry e(db.db(), serial::Kind::Exit, exit, depot);
        e.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
        return !e.setSerial(0, QStringLiteral("SNB")).has_value();
    };
    EXPECT_TRUE(exitFinds(s.a));
    EXPECT_FALSE(exitFinds(s.b));

    // A purchase's serial numbers move the same way, a unit that left keeps its warehouse.
    const serial::Kind purchase = serial::Kind::Purchase;
    // Writes both rows straight into SERI under one purchase reference, 77. P1 has no exit fields
    // and is in stock; P2 carries a sales exit and has left.
    for (const auto& [number, left] : {std::pair{"P1", false}, std::pair{"P2", true}})
        testrows::row(db.tr(), QStringLiteral("SERI"),
                      {{QStringLiteral("STOKREFNO"), s.phone},
                       {QStringLiteral("SERINO"), QString::fromLatin1(number)},
                       {QStringLiteral("DEPO"), s.a},
                       {QStringLiteral("GEVRTIPI"), serial::kindText(purchase)},
                       {QStringLiteral("GEVRREFNO"), 77},
                       {QStringLiteral("CEVRTIPI"),
                        left ? QVariant(serial::kindText(serial::Kind::Sales)) : QVariant()},
                       {QStringLiteral("CEVRREFNO"), left ? QVariant(78) : QVariant()}});
    // Moves from A to B: P1 ends in B, while P2 keeps A, the warehouse it left from.
    serial::moveEntered(db.tr(), purchase, 77, s.a, s.b);
    // Looks up by number alone, which is enough here because P1 and P2 each occur once in the
    // table.
    const auto depotOf = [&](const QString& number) {
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT DEPO FROM SERI WHERE SERINO = :S"),
                                 {{QStringLiteral("S"), number}})
            .toInt();
    };
    EXPECT_EQ(depotOf(QStringLiteral("P1")), s.b);
    EXPECT_EQ(depotOf(QStringLiteral("P2")), s.a);
}

// The posting itself refuses to delete an entry whose units have partly left stock: the
// entry, its lines and its serial rows stay.
TEST_F(SerialNumbersTest, AnEntryWhoseUnitLeftIsNotDeleted)
{
    stock::SerialEntry out(db.db(), serial::Kind::Exit, exitA, s.a);
    out.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(out.setSerial(0, QStringLiteral("SN1")));
    out.save();

    stock::DepoHrkPosting posting(db.tr(), false);
    try {
        // One issued unit out of three is enough for the refusal.
        posting.remove(entryA, DocKind::DepoGiris);
        FAIL() << "deleted";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), stock::serialsLeftNotice());
    }
    EXPECT_TRUE(posting.load(entryA).has_value());
    // The count is still 3, not 2: SN1's row keeps its entry reference after the exit, so issued
    // units count for their entry too.
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Entry, entryA), 3);

    // An entry none of whose units left is deleted with its serial rows.
    posting.remove(entryB, DocKind::DepoGiris);
    EXPECT_FALSE(posting.load(entryB).has_value());
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Entry, entryB), 0);
}

TEST_F(SerialNumbersTest, HistoryShowsEntryAndExitLinesInStockOrder)
{
    // SN1 entered at A, left, and entered again by a purchase; the tablet has an SN1 too.
    stock::SerialEntry out(db.db(), serial::Kind::Exit, exitA, s.a);
    out.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(out.setSerial(0, QStringLiteral("SN1")));
    out.save();
    const int cari = testrows::row(db.tr(), QStringLiteral("CARI"),
                                   {{QStringLiteral("UNVANI"), QStringLiteral("TEDARİKÇİ")}});
    const int purchase = testrows::row(db.tr(), QStringLiteral("IRSFAT"),
                                       {{QStringLiteral("TIPI"), QStringLiteral("Alış İrsaliyesi")},
                                        {QStringLiteral("CARIREFNO"), cari},
                                        {QStringLiteral("IRTARIHI"), kDay.addDays(1)},
                                        {QStringLiteral("IRSERI"), QStringLiteral("AL")},
                                        {QStringLiteral("IRNO"), 5}});
    // The history takes the warranty from the document's stock line: GS 24 here is what comes back
    // as GARANTI.
    db::Query::run(
        db.tr(),
        QStringLiteral("INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKREFNO, "
                       "STOKREFNO, MIKTAR, GS) VALUES (GEN_ID(STKHAREKET_REFGEN, 1), 'G', "
                       "'Alış İrsaliyesi', :R, :S, 1, 24)"),
        {{QStringLiteral("R"), purchase}, {QStringLiteral("S"), s.phone}});
    testrows::row(db.tr(), QStringLiteral("SERI"),
                  {{QStringLiteral("STOKREFNO"), s.phone},
                   {QStringLiteral("SERINO"), QStringLiteral("SN1")},
                   {QStringLiteral("GEVRTIPI"), serial::kindText(serial::Kind::Purchase)},
                   {QStringLiteral("GEVRREFNO"), purchase},
                   {QStringLiteral("DEPO"), s.a}});
    const int tabletEntry = stock::DepoHrkPosting(db.tr(), false)
                                .save(document(DocKind::DepoGiris, 0, s.b, {line(s.tablet, 1, 1)},
                                               QStringLiteral("T"), 9));
    // The same number under another stock is a different unit, so it can be entered in B while the
    // phone SN1 is in stock at A.
    stock::SerialEntry t(db.db(), serial::Kind::Entry, tabletEntry, s.b);
    t.open({{s.tablet, QStringLiteral("TABLET"), 1, true}});
    ASSERT_FALSE(t.setSerial(0, QStringLiteral("SN1")));
    t.save();

    const QVector<stock::SerialHistoryLine> h =
        stock::serialHistory(db.tr(), QStringLiteral("SN1"));
    // Three SERI rows give four lines: the first phone row yields an entry and an exit, the
    // purchased one an entry, and the tablet an entry. The phone's lines come first, in the order
    // its movements happened.
    ASSERT_EQ(h.size(), 4);
    EXPECT_EQ(h[0].EVRAKTIPI, QStringLiteral("Depo Giriş Fişi"));
    EXPECT_EQ(h[0].EVRAKNO.toDouble(), 1);
    EXPECT_EQ(h[1].EVRAKTIPI, QStringLiteral("Depo Çıkış Fişi"));
    EXPECT_EQ(h[2].EVRAKTIPI, QStringLiteral("Alış İrsaliyesi"));
    EXPECT_EQ(h[2].CARI, QStringLiteral("TEDARİKÇİ"));
    EXPECT_EQ(h[2].EVRAKSERI, QStringLiteral("AL"));
    EXPECT_EQ(h[2].EVRAKTARIHI, kDay.addDays(1));
    EXPECT_EQ(h[2].GARANTI.toDouble(), 24);
    EXPECT_EQ(h[3].STOK, QStringLiteral("TABLET"));
    EXPECT_EQ(h[3].EVRAKSERI, QStringLiteral("T"));
    EXPECT_TRUE(stock::serialHistory(db.tr(), QStringLiteral("YOK")).isEmpty());
}

TEST_F(SerialNumbersTest, TheHistoryWindowListsANumberAndKeepsTheListForAnUnknownOne)
{
    TUrunTakipFrm w(db.tr());
    // The window lives on the stack, so closing it must not make Qt delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // SN2 was entered and never issued, so its history is a single line.
    w.list(QStringLiteral("SN2"));
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("TELEFON"));
    EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("14.12.2026"));
    EXPECT_EQ(w.grid()->item(0, 2)->text(), QStringLiteral("Depo Giriş Fişi"));
    w.list(QStringLiteral("YOK"));
    // A number without history leaves the earlier row in the grid instead of emptying it.
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // The picture is saved only when the variable names a folder, so an ordinary run shows no
    // window. Events are processed after show() so that the window is laid out before it is
    // grabbed.
    if (!qEnvironmentVariable("RAVO_SCREENSHOT_DIR").isEmpty()) {
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(qEnvironmentVariable("RAVO_SCREENSHOT_DIR") + QStringLiteral("/takip.png"));
    }
}
