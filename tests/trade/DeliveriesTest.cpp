// Completing missing deliveries: deliveries lower the missing quantity and never below zero,
// a cancellation raises it again, and a cancellation whose line is gone changes nothing.
#include "trade/Deliveries.h"

#include "PostingFixture.h"
#include "TradeDecimals.h"
#include "db/DbError.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"
#include "trade/IrsFatStore.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Each test gets its own database holding one sales invoice and one row carried over from the year
// before. The invoice's plain stock line sells 8 with 5 still missing, and its tracked stock line
// owes nothing. The carried row misses 2 of 6. The two sources have separate queries, so a test
// can change one and check that the other stayed put.
class DeliveriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("F"), 1);
        trade::StoredLine owed = line(s.plain, 8, 10);
        // EMIKTAR is the line's missing quantity, the figure that comes back as EKSIK. Deliveries
        // lower it and cancellations raise it, while the sold quantity of 8 stays as it is.
        owed.EMIKTAR = 5.0;
        d.lines = {owed, line(s.tracked, 1, 20)};
        // The key is kept because tests later rewrite, reload and delete this invoice through it.
        invoice = trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d).REFNO;
        // The year-end transfer draws its keys from DEVIREKSIKTESLIM_REFNO.
        carried =
            static_cast<int>(db::generatorNext(db.tr(), QStringLiteral("DEVIREKSIKTESLIM_REFNO")));
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO DEVIREKSIKTESLIM (REFNO, ETARIHI, ESERI, EVRAKNO, "
                           "CARIREFNO, STKREFNO, SATMIK, EKSIK) VALUES (:R, :D, 'E', 9, "
                           ":C, :S, 6, 2)"),
            {{QStringLiteral("R"), carried},
             {QStringLiteral("D"), kDay.addYears(-1)},
             {QStringLiteral("C"), s.customer},
             {QStringLiteral("S"), s.tracked}});
        // Commits the seed but leaves the transaction open for the test, so a rollback during a
        // refused operation cannot take the seed away with it.
        db.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    // Reads the first missing line afresh on each call, so an expectation sees the stored quantity
    // and not an earlier copy. With nothing missing, value(0) gives a default-constructed row
    // instead of failing, which is why the tests check the size or emptiness of the list
    // separately.
    trade::MissingDelivery owedLine()
    {
        const auto rows = trade::Deliveries::missing(db.tr());
        return rows.value(0);
    }

    TempDatabase db;
    Seed s;
    int invoice = 0;
    int carried = 0;
};

} // namespace

TEST_F(DeliveriesTest, TwoDeliveriesCompleteTheLineAndACancelBringsItBack)
{
    trade::MissingDelivery m = owedLine();
    // One row, not two or three: the tracked invoice line has no missing quantity, and the carried
    // row is listed by carriedOver() instead.
    ASSERT_EQ(trade::Deliveries::missing(db.tr()).size(), 1);
    EXPECT_EQ(m.UNVANI, QStringLiteral("ALICI"));
    EXPECT_EQ(m.STOKADI, QStringLiteral("KALEM"));
    EXPECT_EQ(m.SATMIK, 8);
    EXPECT_EQ(m.EKSIK, 5);
    trade::Deliveries::deliver(db.tr(), m, kDay, 2, QStringLiteral("İLK"));
    EXPECT_EQ(owedLine().EKSIK, 3);
    // The line is read again here because 2 of the 5 are already delivered: the 3 passed now is
    // exactly what is left.
    const int second =
        trade::Deliveries::deliver(db.tr(), owedLine(), kDay.addDays(1), 3, QString());
    // At 3 - 3 = 0 the line leaves the list altogether; it is not listed with a zero.
    EXPECT_TRUE(trade::Deliveries::missing(db.tr()).isEmpty());
    const QList<trade::Delivery> done = trade::Deliveries::delivered(db.tr());
    ASSERT_EQ(done.size(), 2);
    EXPECT_EQ(done[0].REFNO, second); // newest first
    EXPECT_EQ(done[1].ACK, QStringLiteral("İLK"));
    EXPECT_EQ(done[1].CARIREFNO, s.customer);

    // Cancelling gives back only the quantity of that one delivery: 0 + 3 = 3. The line is listed
    // again and the first delivery of 2 stays stored.
    trade::Deliveries::cancel(db.tr(), second);
    ASSERT_EQ(trade::Deliveries::missing(db.tr()).size(), 1);
    EXPECT_EQ(owedLine().EKSIK, 3);
    EXPECT_EQ(trade::Deliveries::delivered(db.tr()).size(), 1);
}

TEST_F(DeliveriesTest, QuantitiesOutsideWhatIsMissingAreRefused)
{
    struct Case
    {
        int quantity;
        const char* message;
    };
    // Both sides of the allowed range 0 to 5: 6 is one more than is missing, -1 is one less than
    // nothing. Each has its own message.
    const Case cases[] = {
        {6, "TESLİM EDİLMESİ GEREKENDEN FAZLA TESLİMAT YAPAMAZSINIZ."},
        {-1, "TESLİMAT MİKTARI SIFIRDAN KÜÇÜK OLAMAZ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        try {
            trade::Deliveries::deliver(db.tr(), owedLine(), kDay, c.quantity, QString());
            // Reached only when deliver() returns without throwing. ADD_FAILURE does not end the
            // test, so the checks below and the next case still run.
            ADD_FAILURE() << "accepted";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), QString::fromUtf8(c.message));
        }
        // A refusal must come before anything is written: neither the missing quantity nor the
        // list of deliveries may have moved, which also lets the next case start from 5 again.
        EXPECT_EQ(owedLine().EKSIK, 5);
        EXPECT_TRUE(trade::Deliveries::delivered(db.tr()).isEmpty());
    }
    // A delivery of 0 is stored and changes nothing else.
    trade::Deliveries::deliver(db.tr(), owedLine(), kDay, 0, QString());
    EXPECT_EQ(owedLine().EKSIK, 5);
    EXPECT_EQ(trade::Deliveries::delivered(db.tr()).size(), 1);
}

TEST_F(DeliveriesTest, AStaleLineThatNoLongerMissesThatMuchIsRefused)
{
    // This copy goes on saying 5 after the first delivery has left 1 in the database. The second
    // delivery of 3 would fit the copy but not the stored line, so deliver() has to judge by what
    // is stored when it writes. Otherwise 4 + 3 = 7 would be delivered against 5.
    const trade::MissingDelivery seen = owedLine();
    trade::Deliveries::deliver(db.tr(), seen, kDay, 4, QString()); // another clerk
    EXPECT_THROW(trade::Deliveries::deliver(db.tr(), seen, kDay, 3, QString()), core::RefusalError);
    EXPECT_EQ(owedLine().EKSIK, 1);
    EXPECT_EQ(trade::Deliveries::delivered(db.tr()).size(), 1);
}

TEST_F(DeliveriesTest, CancellingADeliveryWhoseLineWasRewrittenChangesNothing)
{
    // The delivery stores the key its line has now. The update that follows moves the invoice's
    // lines to other keys, so the stored key leads nowhere.
    const int d = trade::Deliveries::deliver(db.tr(), owedLine(), kDay, 2, QString());
    // The line rewritten under a new key outside the logic, which carries deliveries along.
    db::Query::run(db.tr(),
                   QStringLiteral("UPDATE STKHAREKET SET REFNO = REFNO + 1000 WHERE "
                                  "EVRAKREFNO = :R"),
                   {{QStringLiteral("R"), invoice}});
    db.tr().commitRetaining();
    // With its line not found, the cancellation is refused as a whole. Deleting the delivery
    // without raising the line would lose 2 from the books, so the delivery remains and the
    // missing quantity stays at 5 - 2 = 3.
    EXPECT_THROW(trade::Deliveries::cancel(db.tr(), d), core::RefusalError);
    EXPECT_EQ(trade::Deliveries::delivered(db.tr()).size(), 1);
    EXPECT_EQ(owedLine().EKSIK, 3);
}

// The invoice delivered 2 of its owed line. Saved again it writes its lines under new keys and
// the delivery follows its line: cancelled afterwards it raises the line's missing quantity.
// The delivered line cannot go, sell another stock or sell less than was delivered, nor can the
// invoice go; each refusal leaves the invoice and the delivery as stored.
TEST_F(DeliveriesTest, AReSavedDocumentCarriesItsDeliveriesAlongToItsLines)
{
    const int d = trade::Deliveries::deliver(db.tr(), owedLine(), kDay, 2, QString());
    trade::IrsFatPosting posting(db.tr(), core::CompanySettingsRecord(), 0);
    // Builds a fresh document from the database on each call, so the changes made to one variant
    // below do not leak into the next. It expects the invoice to exist, since the loaded header is
    // dereferenced directly.
    const auto loaded = [&] {
        trade::IrsFatDocument doc;
        doc.windowKind = stock::DocKind::SatisFaturasi;
        doc.header = *trade::IrsFatStore::load(db.tr(), invoice);
        doc.lines = trade::IrsFatStore::loadLines(db.tr(), invoice, stock::DocKind::SatisFaturasi,
                                                  false, false);
        return doc;
    };
    // The raw row of the delivery with its columns, so that comparing two of these maps shows a
    // change in any column.
    const auto delivery = [&] {
        return db::Query::rows(db.tr(), QStringLiteral("SELECT * FROM TESLIMAT WHERE REFNO = :R"),
                               {{QStringLiteral("R"), d}})
            .value(0);
    };
    // Turns a refusal into its text and success into an empty string, so both outcomes can be
    // compared in one line. Other exceptions pass through and fail the test.
    const auto refusalOf = [](auto work) {
        try {
            work();
        } catch (const core::RefusalError& e) {
            return e.message();
        }
        return QString();
    };
    const QString kalem = QStringLiteral("KALEM");
    const QString gone = trade::Deliveries::lineGoneMessage(kalem, kDay);
    EXPECT_EQ(gone, QStringLiteral("\"KALEM\" SATIRI 14.12.2026 TARİHLİ TESLİMATTA KULLANILIYOR, "
                                   "SATIR SİLİNEMEZ VE STOĞU DEĞİŞTİRİLEMEZ!"));
    trade::IrsFatDocument dropped = loaded();
    // The owed line was saved first and is expected to load first, so index 0 is the delivered
    // line in the three variants.
    dropped.lines.removeFirst();
    trade::IrsFatDocument swapped = loaded();
    swapped.lines[0].STOKREFNO = s.tracked;
    trade::IrsFatDocument lowered = loaded();
    // Half a unit under the 2 already delivered. The sold quantity may drop, but not below what
    // the customer has received.
    lowered.lines[0].MIKTAR = db::Decimal::fromDouble(1.5);
    const QStringList before = dump(db.tr(), invoice);
    const QVariantMap stored = delivery();
    EXPECT_EQ(refusalOf([&] { posting.save(dropped); }), gone);
    EXPECT_EQ(refusalOf([&] { posting.save(swapped); }), gone);
    EXPECT_EQ(refusalOf([&] { posting.save(lowered); }),
              trade::Deliveries::belowDeliveredMessage(kalem, 2));
    EXPECT_EQ(refusalOf([&] { posting.remove(invoice, stock::DocKind::SatisFaturasi); }),
              trade::Deliveries::deletedMessage(kDay));
    // Checked after the four attempts together: a partial write by any of them, such as lines
    // deleted before the refusal, would show up here.
    EXPECT_EQ(dump(db.tr(), invoice), before);
    EXPECT_EQ(delivery(), stored);

    // Saved again with its lines the other way round: the delivery follows its line.
    trade::IrsFatDocument again = loaded();
    // The swap makes position useless as a link: a delivery moved to the line at its old index
    // would land on the tracked stock.
    std::swap(again.lines[0], again.lines[1]);
    again.header.FATACK = QStringLiteral("DÜZELTME");
    EXPECT_EQ(refusalOf([&] { posting.save(again); }), QString());
    const QVariantMap moved = delivery();
    // EVRAKREFNO means different things in the two tables. In the delivery it is the key of the
    // line; in the line it is the key of the invoice. The lookup goes from the delivery to its
    // line, and the checks below go on to the invoice.
    const QVariantMap line =
        db::Query::rows(db.tr(), QStringLiteral("SELECT * FROM STKHAREKET WHERE REFNO = :R"),
                        {{QStringLiteral("R"), moved.value(QStringLiteral("EVRAKREFNO"))}})
            .value(0);
    // A changed key proves that the lines really were written anew; without it the checks that
    // follow would pass even if nothing had moved.
    EXPECT_NE(moved.value(QStringLiteral("EVRAKREFNO")),
              stored.value(QStringLiteral("EVRAKREFNO")));
    EXPECT_EQ(line.value(QStringLiteral("EVRAKREFNO")).toInt(), invoice);
    EXPECT_EQ(line.value(QStringLiteral("STOKREFNO")).toInt(), s.plain);
    for (const char* column : {"STKREFNO", "TARIH", "CARIREFNO", "TESMIKTAR", "TIP"})
        EXPECT_EQ(moved.value(QString::fromLatin1(column)),
                  stored.value(QString::fromLatin1(column)))
            << column;
    // The cancellation finds the line under its new key and raises it from 3 to 5. With no
    // delivery left, the invoice that was refused deletion above can now go.
    trade::Deliveries::cancel(db.tr(), d);
    EXPECT_EQ(owedLine().EKSIK, 5);
    EXPECT_EQ(refusalOf([&] { posting.remove(invoice, stock::DocKind::SatisFaturasi); }),
              QString());
}

TEST_F(DeliveriesTest, CarriedOverRowsAreCompletedAndCancelledTheSameWay)
{
    QList<trade::MissingDelivery> rows = trade::Deliveries::carriedOver(db.tr());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].carriedOver);
    EXPECT_EQ(rows[0].REFNO, carried);
    const int d = trade::Deliveries::deliver(db.tr(), rows[0], kDay, 2, QString());
    EXPECT_TRUE(trade::Deliveries::carriedOver(db.tr()).isEmpty());
    EXPECT_EQ(owedLine().EKSIK, 5); // the line of this period is untouched
    const QList<trade::Delivery> done = trade::Deliveries::delivered(db.tr());
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0].carriedOver);
    // For a carried row the delivery stores the key of that row instead of an invoice line's key.
    // The carriedOver flag tells which of the two is meant, and cancel() needs it to give the 2
    // back to the right place.
    EXPECT_EQ(done[0].EVRAKREFNO, carried);
    trade::Deliveries::cancel(db.tr(), d);
    rows = trade::Deliveries::carriedOver(db.tr());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EKSIK, 2);
}

TEST_F(DeliveriesTest, OnHandAndDaysSince)
{
    const int bought =
        trade_build::header(db.tr(), {{QStringLiteral("TIPI"), QStringLiteral("Alış Faturası")}});
    trade_build::line(db.tr(), bought, QStringLiteral("Alış Faturası"), kDay, s.plain, 20, 1, 18,
                      QStringLiteral("G"));
    // Puts the purchased goods into the seeded depot before the stock on hand is asked for.
    db::Query::run(db.tr(),
                   QStringLiteral("UPDATE STKHAREKET SET KABULDEPO = :D WHERE EVRAKREFNO = :R"),
                   {{QStringLiteral("D"), s.depot}, {QStringLiteral("R"), bought}});
    const QHash<int, db::Decimal> all = trade::Deliveries::onHand(db.tr(), 0, kDay);
    // The invoice takes its full 8 from the stock although 5 of them are still undelivered, so 12
    // remain and not 17.
    EXPECT_EQ(all.value(s.plain), 20 - 8);
    EXPECT_EQ(trade::Deliveries::daysSince(kDay.addDays(-3), kDay), 3);
}

namespace {

// The quantities are kept as text so that each case starts from exact decimals; first and second
// always add up to missing.
struct SplitCase
{
    const char* name;
    const char* missing;
    const char* first;
    const char* second;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of its pointers.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeliveredInTwoParts : public DeliveriesTest, public ::testing::WithParamInterface<SplitCase>
{
};

} // namespace

// The second part is exactly what the first left missing: it is taken, and the line is done.
TEST_P(DeliveredInTwoParts, TheSecondPartCompletesTheLineExactly)
{
    const SplitCase& c = GetParam();
    // Only the owed line has a quantity above 0, so it alone is changed. Stored as a double, 0.3
    // less 0.1 gives 0.19999999999999998, which a plain comparison would find smaller than the 0.2
    // still to be delivered.
    db::Query::run(db.tr(), QStringLiteral("UPDATE STKHAREKET SET EMIKTAR = :Q WHERE EMIKTAR > 0"),
                   {{QStringLiteral("Q"), D(c.missing).toDouble()}}); // a binary column
    trade::Deliveries::deliver(db.tr(), owedLine(), kDay, D(c.first), QString());
    const trade::MissingDelivery left = owedLine();
    EXPECT_EQ(left.EKSIK, D(c.second));
    EXPECT_EQ(trade::Deliveries::quantityRefusal(left, D(c.second)), std::nullopt);
    const int second = trade::Deliveries::deliver(db.tr(), left, kDay, D(c.second), QString());
    EXPECT_TRUE(trade::Deliveries::missing(db.tr()).isEmpty());
    // Asks the column itself, since a tiny binary remainder such as 0.3 - 0.1 - 0.2 could round to
    // 0 when read but would still be different from 0 in SQL.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET "
                                                        "WHERE EMIKTAR <> 0"))
                  .toInt(),
              0);
    trade::Deliveries::cancel(db.tr(), second);
    EXPECT_EQ(owedLine().EKSIK, D(c.second));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores; hence 0_3 for 0.3.
INSTANTIATE_TEST_SUITE_P(
    Deliveries, DeliveredInTwoParts,
    ::testing::Values(SplitCase{"TenthThenTwoTenthsOf0_3", "0.3", "0.1", "0.2"},
                      SplitCase{"OnePointOneThenOnePointTwoOf2_3", "2.3", "1.1", "1.2"},
                      SplitCase{"SmallestStepsOf0_0003", "0.0003", "0.0001", "0.0002"}),
    [](const auto& info) { return std::string(info.param.name); });

// Against exact decimals: a part is refused exactly when it exceeds what is missing, however
// the missing quantity was reached in binary arithmetic.
TEST(DeliveryRefusal, ComparesTheDecimalsOverGeneratedQuantities)
{
    // The fixed seed gives the same quantities on each run, so a failure can be repeated.
    QRandomGenerator rng(4420);
    for (int i = 0; i < 20000; ++i) {
        const db::Decimal ordered = exact::randomDecimal(rng, 99999999, 4);
        // Bounded by the ordered quantity, so what is missing does not fall below zero.
        const db::Decimal delivered = exact::randomDecimal(rng, ordered.units(), 4);
        const db::Decimal part = exact::randomDecimal(rng, 99999999, 4);
        trade::MissingDelivery line;
        // As the server subtracts in its binary column, read back at four decimals.
        line.EKSIK = db::Decimal::fromVariant(QVariant(ordered.toDouble() - delivered.toDouble()));
        const bool tooMuch = exact::of(part) > exact::of(ordered) - exact::of(delivered);
        // Checked in both directions: too large a part must be refused, and a part that fits, even
        // exactly, must not be.
        ASSERT_EQ(trade::Deliveries::quantityRefusal(line, part).has_value(), tooMuch)
            << ordered.toCText().toStdString() << " - " << delivered.toCText().toStdString()
            << " then " << part.toCText().toStdString();
    }
}
