// Consignment slips: exit and entry slips move stock on hand, numbering per series and kind,
// a re-save replaces the lines, a delete takes them with it, and the per-customer analysis
// (KONFARK) shows what went out, what came back and the difference.
#include "trade/Consignment.h"

#include "PostingFixture.h"
#include "stock/StockOnHand.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

class ConsignmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        s = seed(db.tr());
        second = trade_build::account(db.tr(), QStringLiteral("İKİNCİ"), 0);
        // Stock to lend: 50 of each in the warehouse.
        const int bought = trade_build::header(
            db.tr(), {{QStringLiteral("TIPI"), QStringLiteral("Alış Faturası")}});
        for (int stock : {s.plain, s.tracked})
            trade_build::line(db.tr(), bought, QStringLiteral("Alış Faturası"), kDay.addDays(-9),
                              stock, 50, 1, 18, QStringLiteral("G"));
        Query::run(db.tr(), QStringLiteral("UPDATE STKHAREKET SET KABULDEPO = :D"),
                   {{QStringLiteral("D"), s.depot}});
        db.tr().commitRetaining();
    }
    void TearDown() override { resetSession(); }

    ConsignmentSlip slip(const QString& tipi, int account,
                         const QString& series = QStringLiteral("K"))
    {
        ConsignmentSlip k;
        k.TARIH = kDay;
        k.EVRSERI = series;
        k.TIPI = tipi;
        k.EVRNO = static_cast<double>(Consignment::nextNumber(db.tr(), series, tipi));
        k.CARIREFNO = account;
        if (tipi == QStringLiteral("Ç"))
            k.KAYNAKDEPO = s.depot;
        else
            k.HEDEFDEPO = s.depot;
        return k;
    }
    double onHand(int stock)
    {
        return stockSums(db.tr(), stock, s.depot, kDay).onHand().toDouble();
    }

    TempDatabase db;
    Seed s;
    int second = 0;
};

struct Movement
{
    const char* tipi;
    int account; // 0 customer, 1 the second customer
    int stock;   // 0 plain, 1 tracked
    double quantity;
};

struct Expected
{
    int account;
    int stock;
    double out;
    QVariant back;
    double difference;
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
    for (const Movement& m : movements)
        Consignment::save(db.tr(), slip(QString::fromUtf8(m.tipi), accounts[m.account]),
                          {{stocks[m.stock], m.quantity}});
    // Out 10 + 2 + 5, back 4 + 7 of the plain stock; 3 of the other out.
    EXPECT_EQ(onHand(s.plain), 50 - 17 + 11);
    EXPECT_EQ(onHand(s.tracked), 47);

    const Expected expected[] = {
        {0, 0, 10, 4.0, 6},
        {0, 1, 3, QVariant(), 3},
        {1, 0, 7, 7.0, 0},
    };
    const QList<ConsignmentBalance> rows = Consignment::analysis(db.tr());
    ASSERT_EQ(rows.size(), 3);
    for (const Expected& e : expected) {
        SCOPED_TRACE(
            QStringLiteral("account %1 stock %2").arg(e.account).arg(e.stock).toStdString());
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const ConsignmentBalance& b) {
            return b.CARIREFNO == accounts[e.account] && b.STOKREFNO == stocks[e.stock];
        });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->TOPCMIK, e.out);
        EXPECT_EQ(it->TOPGMIK.isNull(), e.back.isNull());
        EXPECT_EQ(it->TOPGMIK.toDouble(), e.back.toDouble());
        EXPECT_EQ(it->FARK(), e.difference);
    }
    EXPECT_EQ(rows[0].UNVANI, QStringLiteral("ALICI"));
}

TEST_F(ConsignmentTest, NumbersCountPerSeriesAndKind)
{
    EXPECT_EQ(Consignment::nextNumber(db.tr(), QStringLiteral("K"), QStringLiteral("Ç")), 1);
    const int exit =
        Consignment::save(db.tr(), slip(QStringLiteral("Ç"), s.customer), {{s.plain, 1}});
    EXPECT_EQ(Consignment::nextNumber(db.tr(), QStringLiteral("K"), QStringLiteral("Ç")), 2);
    EXPECT_EQ(Consignment::nextNumber(db.tr(), QStringLiteral("K"), QStringLiteral("G")), 1);
    EXPECT_EQ(Consignment::nextNumber(db.tr(), QStringLiteral("L"), QStringLiteral("Ç")), 1);
    EXPECT_EQ(Consignment::find(db.tr(), QStringLiteral("K"), 1, QStringLiteral("Ç")), exit);
    EXPECT_FALSE(Consignment::find(db.tr(), QStringLiteral("K"), 1, QStringLiteral("G")));
    const auto list = Consignment::list(db.tr(), QStringLiteral("Ç"), kDay, kDay);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].REFNO, exit);
}

TEST_F(ConsignmentTest, ASaveAgainReplacesTheLinesAndADeleteTakesThem)
{
    ConsignmentSlip k = slip(QStringLiteral("Ç"), s.customer);
    k.REFNO = Consignment::save(db.tr(), k, {{s.plain, 10}, {s.tracked, 2}});
    EXPECT_EQ(onHand(s.plain), 40);
    Consignment::save(db.tr(), k, {{s.plain, 6}});
    EXPECT_EQ(onHand(s.plain), 44);
    EXPECT_EQ(onHand(s.tracked), 50);
    const QList<ConsignmentLine> lines = Consignment::loadLines(db.tr(), k.REFNO, k.TIPI);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].MIKTAR, 6);
    EXPECT_EQ(Consignment::load(db.tr(), k.REFNO)->CARIREFNO, s.customer);

    Consignment::remove(db.tr(), k.REFNO);
    EXPECT_FALSE(Consignment::load(db.tr(), k.REFNO));
    EXPECT_EQ(onHand(s.plain), 50);
    EXPECT_TRUE(Consignment::analysis(db.tr()).isEmpty());
}

TEST_F(ConsignmentTest, IncompleteSlipsAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(ConsignmentSlip&, QList<ConsignmentLine>&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no warehouse", [](ConsignmentSlip& k, QList<ConsignmentLine>&) { k.KAYNAKDEPO = 0; },
         "DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"no line", [](ConsignmentSlip&, QList<ConsignmentLine>& l) { l.clear(); },
         "STOK SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"line without stock",
         [](ConsignmentSlip&, QList<ConsignmentLine>& l) {
             l.append({0, 2});
         },
         "STOK SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"no series", [](ConsignmentSlip& k, QList<ConsignmentLine>&) { k.EVRSERI.clear(); },
         "EVRAK SERİ/NO GİRİLMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"no number", [](ConsignmentSlip& k, QList<ConsignmentLine>&) { k.EVRNO = QVariant(); },
         "EVRAK SERİ/NO GİRİLMEDEN KAYIT YAPAMAZSINIZ !!"},
        {"negative quantity", [](ConsignmentSlip&, QList<ConsignmentLine>& l) { l[0].MIKTAR = -1; },
         "MİKTAR SIFIRDAN KÜÇÜK OLAMAZ !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsignmentSlip k = slip(QStringLiteral("Ç"), s.customer);
        QList<ConsignmentLine> lines{{s.plain, 1}};
        EXPECT_FALSE(Consignment::refusal(k, lines));
        c.change(k, lines);
        const auto refusal = Consignment::refusal(k, lines);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
    }
}
