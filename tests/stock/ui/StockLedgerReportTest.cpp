/*
 * Lays out the stock ledger report from one small made-up ledger and checks the texts that land on
 * the page. The helpers build the rows, the totals and the print options; a test passes them to
 * buildStockLedgerReport, which fills the Report, and then reads the texts back from the pages of
 * layout. The print options decide between the plain form and the one with piece counts, so both
 * are checked against the same ledger.
 */
#include "stock/ui/StockLedgerReport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

// The piece count goes to the side that has a quantity: in = 1500, out = 0, pieces = 3 gives GADET
// 3 and CADET 0. The balance is taken as given and not worked out, so the caller must keep the
// running sum right.
stock::StockLedgerRow movement(const QString& kind, const QString& tipi, double in, double out,
                               double balance, double pieces = 0)
{
    stock::StockLedgerRow r;
    r.movement = {{QStringLiteral("EVRAKTARIHI"), QDate(2026, 3, 5)},
                  {QStringLiteral("EVRAKSERI"), QStringLiteral("A")},
                  {QStringLiteral("EVRAKNO"), 12.0},
                  {QStringLiteral("EVRAKTIPI"), kind},
                  {QStringLiteral("TIPI"), tipi},
                  {QStringLiteral("BFIYAT"), 2.5}};
    r.GIREN = db::Decimal::fromDouble(in);
    r.CIKAN = db::Decimal::fromDouble(out);
    r.GADET = db::Decimal::fromDouble(in > 0 ? pieces : 0);
    r.CADET = db::Decimal::fromDouble(out > 0 ? pieces : 0);
    r.BAKIYE = db::Decimal::fromDouble(balance);
    return r;
}

stock::StockLedger sample()
{
    stock::StockLedger l;
    // The totals must agree with the rows below: 10 carried + 1500 in = 1510 after the first row,
    // and 1510 - 4 = 1506 after the second. In pieces it is 2 carried + 3 in = 5, as the second
    // row moves none.
    l.totals.Devir = 10;
    l.totals.Giren = 1500;
    l.totals.Cikan = 4;
    l.totals.DevirAdet = 2;
    l.totals.GirenAdet = 3;
    l.rows << movement(QStringLiteral("Alış Faturası"), QStringLiteral("G"), 1500, 0, 1510, 3)
           << movement(QStringLiteral("Depo Çıkış Fişi"), QStringLiteral("Ç"), 0, 4, 1506);
    l.rows[0].CARI = QStringLiteral("ORMAN A.Ş.");
    return l;
}

// The depot name is left empty, which the report prints as "Tüm Depolar"; a test that wants one
// depot sets it afterwards.
StockLedgerPrint printOf(bool counts)
{
    StockLedgerPrint p;
    p.from = QDate(2026, 3, 1);
    p.to = QDate(2026, 3, 31);
    p.stockName = QStringLiteral("ÇAM TOMRUK");
    p.counts = counts;
    return p;
}

TEST(StockLedgerReport, PageShowsTheRangeRowsAndTotals)
{
    Report report;
    QString error;
    ASSERT_TRUE(buildStockLedgerReport(report, builtProgramDir(), sample(), printOf(false), &error))
        << error.toStdString();
    const ReportPages pages = report.layout(QDate(2026, 4, 1));
    ASSERT_EQ(pages.size(), 1);
    const QStringList texts = pages[0].texts();
    for (const QString& expected :
         {QStringLiteral("STOK HAREKET KARTI"), QStringLiteral("01.03.2026 - 31.03.2026"),
          QStringLiteral("Stok : ÇAM TOMRUK   Depo : Tüm Depolar"), QStringLiteral("Devir : 10,00"),
          QStringLiteral("Alış Faturası"), QStringLiteral("ORMAN A.Ş."), QStringLiteral("1.500,00"),
          QStringLiteral("1.510,00"), QStringLiteral("Depo Çıkış Fişi"), QStringLiteral("1.506,00"),
          QStringLiteral("12"), QStringLiteral("05.03.2026"), QStringLiteral("Kalan Miktar :"),
          QStringLiteral("Sayfa 1 / 1")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The summary: carried, in, out and remaining in that order.
    const QStringList summary = pages[0].texts(ReportBand::Kind::Summary);
    EXPECT_EQ(summary, (QStringList{QStringLiteral("Devir :"), QStringLiteral("10,00"),
                                    QStringLiteral("Toplam Giren :"), QStringLiteral("1.500,00"),
                                    QStringLiteral("Toplam Çıkan :"), QStringLiteral("4,00"),
                                    QStringLiteral("Kalan Miktar :"), QStringLiteral("1.506,00")}));
    // Without counts the piece columns must be absent altogether, not merely empty.
    EXPECT_FALSE(texts.contains(QStringLiteral("Giren Adet")));
}

TEST(StockLedgerReport, CountTemplateAddsThePieceColumnsAndTotals)
{
    Report report;
    StockLedgerPrint p = printOf(true);
    p.depotName = QStringLiteral("MERKEZ");
    ASSERT_TRUE(buildStockLedgerReport(report, builtProgramDir(), sample(), p, nullptr));
    // A named depot also sets the report variable Depo to 1, besides putting the name in the
    // heading.
    EXPECT_EQ(report.data().variable(QStringLiteral("Depo")).toInt(), 1);
    const ReportPages pages = report.layout(QDate(2026, 4, 1));
    ASSERT_EQ(pages.size(), 1);
    const QStringList texts = pages[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Giren Adet")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Stok : ÇAM TOMRUK   Depo : MERKEZ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 Adet"))); // carried pieces
    EXPECT_TRUE(texts.contains(QStringLiteral("5 Adet"))); // remaining pieces
}

// A folder without the template must give false and a reason in the error text, not an empty
// report.
TEST(StockLedgerReport, MissingTemplateIsReported)
{
    Report report;
    QString error;
    EXPECT_FALSE(buildStockLedgerReport(report, QStringLiteral("/nonexistent"), sample(),
                                        printOf(false), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
