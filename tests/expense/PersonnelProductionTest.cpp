// Personnel barcodes and production counts: generated barcodes, the barcode checks, scans that
// add to the stored count (also from two stations), product and unknown codes, and the
// "PER_EVENT" the database posts when a count changes.
#include "expense/PersonnelProduction.h"

#include "ExpenseBuilders.h"
#include "core/Session.h"
#include "db/Database.h"
#include "support/TempDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Passed explicitly to every scan and count below, so the expected figures do not depend on the
// day the tests run.
const QDate Day(2026, 7, 1);

// Stores a product and returns its key. The key is drawn before the insert, so it can be handed
// back without reading the row again.
int stock(db::Transaction& tr, const QString& name, const QString& barcode)
{
    const int key = static_cast<int>(db::nextKey(tr, QStringLiteral("STOK")));
    db::Query::run(tr,
                   QStringLiteral("insert into STOK (REFNO, STOKADI, BARKOD) values (:K, :N, :B)"),
                   {{"K", key}, {"N", name}, {"B", barcode}});
    // Commits so that a second connection can see the product, while the same transaction stays
    // open for the rest of the test.
    tr.commitRetaining();
    return key;
}

class PersonnelProductionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process, so whatever an earlier test left in it is
        // dropped before the user is set.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // Reads the stored count afresh on each call, and gives 0 when the person has no row. Summing
    // alone would hide a split count, since rows of 2 and 1 look like a single 3, so the number of
    // rows is checked as well.
    double quantity(int person, int product)
    {
        const auto rows = production.counts(Day, product);
        double sum = 0;
        int found = 0;
        for (const expense::ProductionCount& c : rows)
            if (c.PERREFNO == person) {
                sum += c.MIKTAR.toDouble();
                ++found;
            }
        EXPECT_LE(found, 1) << "one row per person, day and product";
        return sum;
    }

    // Members are built in the order they are declared, and before SetUp() runs. The database must
    // stay first, and the groups must stay ahead of the persons that take their keys.
    TempDatabase t;
    expense::PersonnelProduction production{t.tr()};
    int staff = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    int office = gx::group(t.tr(), QStringLiteral("OFİS"));
    int ali = gx::item(t.tr(), staff, QStringLiteral("ALİ"), QStringLiteral("900000000011"));
    int veli = gx::item(t.tr(), staff, QStringLiteral("VELİ"), QStringLiteral("900000000022"));
    // A valid barcode in another group, used to show that a scan made for the staff group does not
    // accept it.
    int outsider = gx::item(t.tr(), office, QStringLiteral("KİRA"), QStringLiteral("900000000033"));
    int chair = stock(t.tr(), QStringLiteral("SANDALYE"), QStringLiteral("8690000000017"));
    // A barcode with letters, so that a scan in lower case can be tried against it.
    int table = stock(t.tr(), QStringLiteral("MASA"), QStringLiteral("MASA-1"));
};

TEST_F(PersonnelProductionTest, GeneratedBarcodesAreTwelveDigitsFromNineAndNeverRepeat)
{
    // The drawn number fills the places after the leading 9, so 11 gives 900000000011, which
    // belongs to ALİ. The 33 belongs to a person of the other group, which shows that a barcode
    // must be unique across groups.
    QList<int> draws{11, 11, 22, 33, 44}; // the first four are taken
    const QString code = production.generateBarcode([&] { return draws.takeFirst(); });
    EXPECT_EQ(code, QStringLiteral("900000000044"));
    // An empty list proves that each taken number led to exactly one new draw.
    EXPECT_TRUE(draws.isEmpty());
    // Without a draw function the numbers cannot be foreseen, so only their form is checked.
    for (int i = 0; i < 20; ++i) {
        const QString random = production.generateBarcode();
        EXPECT_EQ(random.size(), 12);
        EXPECT_TRUE(random.startsWith(QLatin1Char('9')));
        bool digits = false;
        random.toLongLong(&digits);
        EXPECT_TRUE(digits) << random.toStdString();
    }
}

TEST_F(PersonnelProductionTest, BarcodeChecks)
{
    struct Case
    {
        const char* name;
        QString barcode;
        // The person whose barcode is being checked, or 0 where there is none yet. It keeps a
        // person's own stored barcode from counting as a duplicate.
        int ownKey;
        // The barcode expected back: empty both for a refused one and for an empty entry, so only
        // the message tells these two apart.
        QString kept;
        QString message;
    };
    const QList<Case> cases{
        {"empty", {}, ali, {}, {}},
        {"eleven", QStringLiteral("90000000001"), 0, {}, expense::barcodeLengthMessage()},
        {"thirteen", QStringLiteral("9000000000111"), 0, {}, expense::barcodeLengthMessage()},
        {"another's", QStringLiteral("900000000022"), ali, {}, expense::barcodeDuplicateMessage()},
        {"own kept", QStringLiteral("900000000011"), ali, QStringLiteral("900000000011"), {}},
        {"new unique", QStringLiteral("900000000099"), 0, QStringLiteral("900000000099"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that the text of one refusal cannot carry over into the next
        // case.
        QString message;
        EXPECT_EQ(production.checkedBarcode(c.barcode, c.ownKey, &message), c.kept);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(PersonnelProductionTest, ScansAddToOneRowPerPersonDayAndProduct)
{
    // Three scans of 1 must end as one row holding 3, not as three rows; quantity() checks both.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(production.scan(QStringLiteral("900000000011"), staff, Day, chair, 1).outcome,
                  expense::ScanOutcome::PersonCounted);
    EXPECT_DOUBLE_EQ(quantity(ali, chair), 3);
    production.scan(QStringLiteral("900000000022"), staff, Day, chair, 5);
    EXPECT_DOUBLE_EQ(quantity(veli, chair), 5);

    // A product's barcode (any case) chooses the product; nothing is counted.
    const expense::ScanResult product =
        production.scan(QStringLiteral("masa-1"), staff, Day, chair, 1);
    EXPECT_EQ(product.outcome, expense::ScanOutcome::ProductChosen);
    // The chair was the product passed in, yet the result names the table, because the scanned
    // code decides.
    EXPECT_EQ(product.productRefNo, table);
    // Unknown codes and persons of another group count nothing.
    EXPECT_EQ(production.scan(QStringLiteral("123"), staff, Day, chair, 1).outcome,
              expense::ScanOutcome::NotFound);
    EXPECT_EQ(production.scan(QStringLiteral("900000000033"), staff, Day, chair, 1).outcome,
              expense::ScanOutcome::NotFound);
    EXPECT_EQ(production.scan(QString(), staff, Day, chair, 1).outcome,
              expense::ScanOutcome::Nothing);
    // The two rows are ALİ and VELİ with the chair. The product, unknown, other-group and empty
    // scans added none.
    EXPECT_EQ(gx::count(t.tr(), QStringLiteral("select count(*) from PERURETIM")), 2);
    EXPECT_DOUBLE_EQ(quantity(ali, chair), 3);
}

TEST_F(PersonnelProductionTest, AScanAddsToWhatAnotherStationStoredMeanwhile)
{
    production.scan(QStringLiteral("900000000011"), staff, Day, chair, 2);
    const QList<expense::ProductionCount> seen =
        production.counts(Day, chair); // this station's copy

    // A second connection to the same database with its own transaction plays the other station.
    db::Database other;
    other.attach(t.params());
    db::Transaction otherTr(other);
    expense::PersonnelProduction(otherTr).scan(QStringLiteral("900000000011"), staff, Day, chair,
                                               4);

    // The stored count goes 2, then 6, then 7. Adding to the copy read earlier would write 2 + 1 =
    // 3 and lose the other station's 4.
    production.scan(QStringLiteral("900000000011"), staff, Day, chair, 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].MIKTAR, db::Decimal(2));
    EXPECT_DOUBLE_EQ(quantity(ali, chair), 7);
}

TEST_F(PersonnelProductionTest, AScanFromAnotherStationArrivesAsPerEvent)
{
    QSignalSpy spy(&t.db(), &db::Database::eventPosted);
    t.db().listenForEvents({QStringLiteral("PER_EVENT")});
    QTest::qWait(200); // the first delivery only reports the current counts
    // Drops that first report, so the wait below can only be met by a later event.
    spy.clear();

    db::Database other;
    other.attach(t.params());
    db::Transaction otherTr(other);
    expense::PersonnelProduction(otherTr).scan(QStringLiteral("900000000022"), staff, Day, chair,
                                               1);
    // Waiting runs the event loop, which lets the event arrive, and it ends as soon as one does;
    // the ten seconds are only the upper limit.
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("PER_EVENT"));
    t.db().stopListening({QStringLiteral("PER_EVENT")});
}

} // namespace
