// Consignment slips: exit and entry slips move stock on hand, numbering per series and kind,
// a re-save replaces the lines, a delete takes them with it, and the per-customer analysis
// (KONFARK) shows what went out, what came back and the difference.
#include "trade/Consignment.h"

#include "PostingFixture.h"
#include "stock/StockOnHand.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include "TradeDecimals.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Saves consignment slips of the kinds Ç (exit) and G (entry) for two customers and reads back the
// stock on hand, the numbers, the lines and the analysis. SetUp puts 50 of each stock into the
// seeded warehouse, so every expected stock figure starts from 50. slip() builds a header that
// passes as it stands and takes its number from the database, so a slip has to be saved before the
// next of the same series and kind is built, or both carry one number.
class ConsignmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        second = trade_build::account(db.tr(), QStringLiteral("İKİNCİ"), 0);
        // Stock to lend: 50 of each in the warehouse.
        const int bought = trade_build::header(
            db.tr(), {{QStringLiteral("TIPI"), QStringLiteral("Alış Faturası")}});
        // Dated nine days before kDay, the date the slips carry and onHand asks for, so the
        // purchase is already in stock by then.
        for (int stock : {s.plain, s.tracked})
            trade_build::line(db.tr(), bought, QStringLiteral("Alış Faturası"), kDay.addDays(-9),
                              stock, 50, 1, 18, QStringLiteral("G"));
        // The lines above name no warehouse, while onHand asks for one. The update has no WHERE,
        // so it has to run before a slip is saved, or it would change the slip's lines too.
        db::Query::run(db.tr(), QStringLiteral("UPDATE STKHAREKET SET KABULDEPO = :D"),
                       {{QStringLiteral("D"), s.depot}});
        db.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    trade::ConsignmentSlip slip(const QString& tipi, int account,
                                const QString& series = QStringLiteral("K"))
    {
        trade::ConsignmentSlip k;
        k.TARIH = kDay;
        k.EVRSERI = series;
        k.TIPI = tipi;
        // EVRNO is a QVariant, so a slip can also have no number at all, as one of the refused
        // cases below does.
        k.EVRNO = static_cast<double>(trade::Consignment::nextNumber(db.tr(), series, tipi));
        k.CARIREFNO = account;
        // An exit names the warehouse the goods leave, an entry the one they reach; the other
        // field keeps its default.
        if (tipi == QStringLiteral("Ç"))
            k.KAYNAKDEPO = s.depot;
        else
            k.HEDEFDEPO = s.depot;
        return k;
    }
    double onHand(int stock)
    {
        // The double compares exactly with the expected values because the tests that call this
        // move whole quantities only.
        return stock::stockSums(db.tr(), stock, s.depot, kDay).onHand().toDouble();
    }

    TempDatabase db;
    Seed s;
    int second = 0;
};

// Account and stock are indexes into the test's accounts and stocks arrays, since the real keys
// exist only after SetUp has run.
struct Movement
{
    const char* tipi;
    int account; // 0 customer, 1 the second customer
    int stock;   // 0 plain, 1 tracked
    int quantity;
};

// Uses the same indexes as Movement. An empty back means nothing ever came back, which is not the
// same as a returned quantity of 0.
struct Expected
{
    int account;
    int stock;
    db::Decimal out;
    std::optional<db::Decimal> back;
    db::Decimal difference;
};

} // namespace

TEST_F(ConsignmentTest, ExitsReturnsAndTheAnalysisPerCustomer)
{
    const Movement movements[] = {
        {"Ç", 0, 0, 10}, {"G", 0, 0, 4}, {"Ç", 0, 1, 3},
        {"Ç", 1, 0, 2},  {"Ç", 1, 0, 5}, {"G", 1, 0, 7},
    };
    const int accounts[] = {s.customer, second};
    const int stocks[] = {s.plain, s.tracked};
    // Each slip is built just before its save, so the numbers run on per kind whoever the customer
    // is: Ç 1, G 1, Ç 2, Ç 3, Ç 4, G 2.
    for (const Movement& m : movements)
        trade::Consignment::save(db.tr(), slip(QString::fromUtf8(m.tipi), accounts[m.account]),
                                 {{stocks[m.stock], m.quantity}});
    // Out 10 + 2 + 5, back 4 + 7 of the plain stock; 3 of the other out.
    EXPECT_EQ(onHand(s.plain), 50 - 17 + 11);
    EXPECT_EQ(onHand(s.tracked), 47);

    // One row per customer and stock that moved: 10 - 4 = 6, 3 with nothing back, and 2 + 5 - 7 =
    // 0. A settled balance keeps its row; the second customer never took the tracked stock, so
    // there are three rows and not four.
    const Expected expected[] = {
        {0, 0, 10, db::Decimal(4), 6},
        {0, 1, 3, std::nullopt, 3},
        {1, 0, 7, db::Decimal(7), 0},
    };
    const QList<trade::ConsignmentBalance> rows = trade::Consignment::analysis(db.tr());
    ASSERT_EQ(rows.size(), 3);
    for (const Expected& e : expected) {
        SCOPED_TRACE(
            QStringLiteral("account %1 stock %2").arg(e.account).arg(e.stock).toStdString());
        // Looked up by its keys, so these checks do not depend on the order of the rows.
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const trade::ConsignmentBalance& b) {
                return b.CARIREFNO == accounts[e.account] && b.STOKREFNO == stocks[e.stock];
            });
        // Has to stop the test, since the lines below read through the iterator.
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->TOPCMIK, e.out);
        // Compares two optionals: an empty one equals only an empty one, so a 0 in place of
        // "nothing came back" would fail.
        EXPECT_EQ(it->TOPGMIK, e.back);
        EXPECT_EQ(it->FARK(), e.difference);
    }
    EXPECT_EQ(rows[0].UNVANI, QStringLiteral("ALICI"));
}

// The slip's barcode and name cells look a stock up by what was typed: a text longer than its
// column finds none ("Bu Barkodlu Ürün Bulunamadı" in the window), never the engine's overflow.
TEST_F(ConsignmentTest, ALookupByATextLongerThanItsColumnFindsNoStock)
{
    using trade::Consignment::stockByBarcode;
    using trade::Consignment::stockByName;
    // The two hits show that both lookups work on the seeded stock, so the misses below come from
    // the texts themselves.
    EXPECT_EQ(stockByBarcode(db.tr(), QStringLiteral("K1"))->REFNO, s.plain);
    EXPECT_EQ(stockByName(db.tr(), QStringLiteral("KALEM"))->REFNO, s.plain);
    EXPECT_FALSE(stockByBarcode(db.tr(), QString(31, QLatin1Char('8'))));
    EXPECT_FALSE(stockByName(db.tr(), QString(300, QChar(u'Ş'))));
}

TEST_F(ConsignmentTest, NumbersCountPerSeriesAndKind)
{
    // Asking does not use the number up: slip() asks again below and still gets 1, as the find
    // further down shows.
    EXPECT_EQ(trade::Consignment::nextNumber(db.tr(), QStringLiteral("K"), QStringLiteral("Ç")), 1);
    const int exit =
        trade::Consignment::save(db.tr(), slip(QStringLiteral("Ç"), s.customer), {{s.plain, 1}});
    EXPECT_EQ(trade::Consignment::nextNumber(db.tr(), QStringLiteral("K"), QStringLiteral("Ç")), 2);
    // The saved slip is K/Ç 1, so the same series with the other kind and another series with the
    // same kind both still start at 1.
    EXPECT_EQ(trade::Consignment::nextNumber(db.tr(), QStringLiteral("K"), QStringLiteral("G")), 1);
    EXPECT_EQ(trade::Consignment::nextNumber(db.tr(), QStringLiteral("L"), QStringLiteral("Ç")), 1);
    EXPECT_EQ(trade::Consignment::find(db.tr(), QStringLiteral("K"), 1, QStringLiteral("Ç")), exit);
    EXPECT_FALSE(trade::Consignment::find(db.tr(), QStringLiteral("K"), 1, QStringLiteral("G")));
    // Both ends of the date range count: a slip dated kDay is found from kDay to kDay.
    const auto list = trade::Consignment::list(db.tr(), QStringLiteral("Ç"), kDay, kDay);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].REFNO, exit);
}

TEST_F(ConsignmentTest, ASaveAgainReplacesTheLinesAndADeleteTakesThem)
{
    trade::ConsignmentSlip k = slip(QStringLiteral("Ç"), s.customer);
    // The returned key goes back into k, which makes the next save of k a change of this slip and
    // not a second one.
    k.REFNO = trade::Consignment::save(db.tr(), k, {{s.plain, 10}, {s.tracked, 2}});
    EXPECT_EQ(onHand(s.plain), 40);
    trade::Consignment::save(db.tr(), k, {{s.plain, 6}});
    // 50 - 6 = 44: the first save's 10 no longer counts, or it would be 34. The tracked stock is
    // back at 50 because its line was left out.
    EXPECT_EQ(onHand(s.plain), 44);
    EXPECT_EQ(onHand(s.tracked), 50);
    const QList<trade::ConsignmentLine> lines =
        trade::Consignment::loadLines(db.tr(), k.REFNO, k.TIPI);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].MIKTAR, db::Decimal(6));
    EXPECT_EQ(trade::Consignment::load(db.tr(), k.REFNO)->CARIREFNO, s.customer);

    trade::Consignment::remove(db.tr(), k.REFNO);
    EXPECT_FALSE(trade::Consignment::load(db.tr(), k.REFNO));
    EXPECT_EQ(onHand(s.plain), 50);
    EXPECT_TRUE(trade::Consignment::analysis(db.tr()).isEmpty());
}

TEST_F(ConsignmentTest, IncompleteSlipsAreRefused)
{
    struct Case
    {
        const char* name;
        // Spoils one thing in a slip and lines that were acceptable until then.
        std::function<void(trade::ConsignmentSlip&, QList<trade::ConsignmentLine>&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no warehouse",
         [](trade::ConsignmentSlip& k, QList<trade::ConsignmentLine>&) { k.KAYNAKDEPO = 0; },
         "DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"no line", [](trade::ConsignmentSlip&, QList<trade::ConsignmentLine>& l) { l.clear(); },
         "STOK SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"line without stock",
         [](trade::ConsignmentSlip&, QList<trade::ConsignmentLine>& l) {
             // Added after a good line, so the check has to look past the first line.
             l.append({0, 2});
         },
         "STOK SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"no series",
         [](trade::ConsignmentSlip& k, QList<trade::ConsignmentLine>&) { k.EVRSERI.clear(); },
         "EVRAK SERİ/NO GİRİLMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"no number",
         [](trade::ConsignmentSlip& k, QList<trade::ConsignmentLine>&) { k.EVRNO = QVariant(); },
         "EVRAK SERİ/NO GİRİLMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"negative quantity",
         [](trade::ConsignmentSlip&, QList<trade::ConsignmentLine>& l) { l[0].MIKTAR = -1; },
         "MİKTAR SIFIRDAN KÜÇÜK OLAMAZ !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::ConsignmentSlip k = slip(QStringLiteral("Ç"), s.customer);
        QList<trade::ConsignmentLine> lines{{s.plain, 1}};
        // Accepted before the change, so the refusal that follows can only come from what the case
        // changed.
        EXPECT_FALSE(trade::Consignment::refusal(k, lines));
        c.change(k, lines);
        const auto refusal = trade::Consignment::refusal(k, lines);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        // The save refuses the same by itself, writing nothing.
        try {
            trade::Consignment::save(db.tr(), k, lines);
            // Reached only when save did not throw. It records the failure and goes on, so the row
            // count below is still checked.
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // Counts the whole table, which works because no case may store anything: a header left by
        // one case would show here.
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM KONSINYE")).toInt(), 0);
    }
}

// Quantities of a tenth go out and come back: the analysis takes the view's binary sums at
// their four decimals, so equal parts leave exactly nothing and the rest is the exact decimal
// difference (0.1 + 0.2 out and 0.3 back is 0, never 5.55e-17).
TEST_F(ConsignmentTest, BalancesOfDecimalQuantitiesAreExact)
{
    struct Case
    {
        const char* name;
        // Kept as text so that no binary double comes between the written quantity and the
        // decimal.
        QList<const char*> out;
        QList<const char*> back;
        const char* difference;
    };
    const Case cases[] = {
        {"0.1 + 0.2 out, 0.3 back", {"0.1", "0.2"}, {"0.3"}, "0"},
        {"1.1 + 1.2 out, 2.3 back", {"1.1", "1.2"}, {"2.3"}, "0"},
        {"0.3 out, 0.1 + 0.1 back", {"0.3"}, {"0.1", "0.1"}, "0.1"},
        {"0.7 out, 0.1 x 7 back", {"0.7"}, {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the movements of the case before, as the analysis sums over all slips: the
        // 0.1 left by the third case would otherwise show up in the fourth, which expects 0. The
        // purchase's movements stay.
        db::Query::run(db.tr(),
                       QStringLiteral("DELETE FROM STKHAREKET WHERE EVRAKTIPI LIKE 'Konsinye%'"));
        QList<trade::ConsignmentLine> out;
        for (const char* q : c.out)
            out.append({s.plain, D(q)});
        QList<trade::ConsignmentLine> back;
        for (const char* q : c.back)
            back.append({s.plain, D(q)});
        trade::Consignment::save(db.tr(), slip(QStringLiteral("Ç"), s.customer), out);
        trade::Consignment::save(db.tr(), slip(QStringLiteral("G"), s.customer), back);
        const QList<trade::ConsignmentBalance> rows = trade::Consignment::analysis(db.tr());
        // One customer and one stock give one row, also where the difference is 0.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].FARK(), D(c.difference));
    }
}

// Many slips of generated quantities (up to three decimals) for two customers and two stocks,
// no return above what the customer holds out: each balance is the exact sum of what went out less
// the exact sum of what came back.
TEST_F(ConsignmentTest, BalancesAgreeWithExactSumsOverGeneratedSlips)
{
    // The fixed seed gives the same slips on every run, so a failure can be repeated.
    QRandomGenerator rng(4452);
    const int accounts[] = {s.customer, second};
    const int stocks[] = {s.plain, s.tracked};
    // Exact running totals by account and stock index, kept beside the database as the measure for
    // its sums; they start at 0.
    mpq_class out[2][2];
    mpq_class back[2][2];
    int lines = 0;
    for (int slipNo = 0; slipNo < 40; ++slipNo) {
        // Exits and returns take turns, beginning with an exit.
        const bool exit = slipNo % 2 == 0;
        const int a = static_cast<int>(rng.bounded(2));
        QList<trade::ConsignmentLine> slipLines;
        for (int i = 0; i < 250; ++i, ++lines) {
            const int st = static_cast<int>(rng.bounded(2));
            // The totals grow with each line, so the limit also counts the earlier lines of the
            // same slip. With 5 out and 3 back, a drawn 4 becomes 2, and a further line for that
            // stock becomes 0. The difference has no more than three decimals, so rounding to
            // three loses nothing.
            db::Decimal q = exact::randomDecimal(rng, 99999, 3) + db::Decimal::fromUnits(10);
            // A customer brings back at most what it holds out.
            if (!exit && exact::of(q) > out[a][st] - back[a][st])
                q = exact::roundedDecimal(out[a][st] - back[a][st], 3);
            slipLines.append({stocks[st], q});
            (exit ? out : back)[a][st] += exact::of(q);
        }
        trade::Consignment::save(
            db.tr(), slip(exit ? QStringLiteral("Ç") : QStringLiteral("G"), accounts[a]),
            slipLines);
    }
    // 40 slips of 250 lines make exactly 10000; a smaller loop would fail here.
    EXPECT_GE(lines, 10000);
    for (const trade::ConsignmentBalance& b : trade::Consignment::analysis(db.tr())) {
        // Turns the keys back into the indexes of the totals. Two values are enough, since only
        // these two customers and two stocks appear on the slips.
        const int a = b.CARIREFNO == s.customer ? 0 : 1;
        const int st = b.STOKREFNO == s.plain ? 0 : 1;
        SCOPED_TRACE(QStringLiteral("account %1 stock %2").arg(a).arg(st).toStdString());
        // The quantities have at most three decimals, so taking the exact sum at four changes
        // nothing and the comparison stays exact.
        EXPECT_EQ(b.TOPCMIK, exact::roundedDecimal(out[a][st], 4));
        // A customer that brought nothing back has an empty value here, which counts as the 0 the
        // exact total still holds.
        EXPECT_EQ(b.TOPGMIK.value_or(db::Decimal()), exact::roundedDecimal(back[a][st], 4));
        EXPECT_EQ(b.FARK(), exact::roundedDecimal(out[a][st] - back[a][st], 4));
    }
}
