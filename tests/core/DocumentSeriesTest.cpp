/*
 * Checks which series a new document is offered, and the fixed texts and spelling rules behind
 * that choice. The fixture writes rows into EVRSERI for a company, an optional point of sale and a
 * kind, then DocumentSeries::open loads those of one company and point of sale, and defaultSeries
 * looks up a kind among them. The rows stay uncommitted, so open has to use the same transaction.
 * The remaining tests need no database.
 */
#include "core/DocumentSeries.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class DocumentSeriesTest : public ::testing::Test
{
protected:
    // A null salesPoint makes the row a general series of the company, the one found when open is
    // called with point of sale 0.
    void add(int firm, const QVariant& salesPoint, const QString& kind, const QString& series)
    {
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) "
                           "VALUES (:R, :F, :S, :K, :SERI)"),
            {{QStringLiteral("R"), ++refNo},
             {QStringLiteral("F"), firm},
             {QStringLiteral("S"), salesPoint},
             {QStringLiteral("K"), kind},
             {QStringLiteral("SERI"), series}});
    }

    TempDatabase db{QStringLiteral("SABSYS.GDB")};
    core::DocumentSeries series;
    int refNo = 0;
};

} // namespace

TEST_F(DocumentSeriesTest, CompanyWithoutRowsGivesEmptySeries)
{
    // Only company 2 has a row, so opening company 1 must succeed and still load nothing.
    add(2, QVariant(), QStringLiteral("Satış Faturası"), QStringLiteral("B"));
    series.open(db.tr(), 1, 0);
    EXPECT_TRUE(series.isOpen());
    EXPECT_TRUE(series.rows().isEmpty());
    // QString compares null and empty text as equal, so either passes as no series.
    for (const QString& kind : core::seriesKindTexts())
        EXPECT_EQ(series.defaultSeries(kind), QString()) << kind.toStdString();
}

TEST_F(DocumentSeriesTest, DefaultsByKindForTheCompanyOrThePointOfSale)
{
    add(1, QVariant(), QStringLiteral("Satış Faturası"), QStringLiteral("FT"));
    add(1, QVariant(), QStringLiteral("Tahsilat Makbuzu"), QStringLiteral("TM"));
    add(1, 5, QStringLiteral("Satış Faturası"), QStringLiteral("SB5"));
    add(1, 6, QStringLiteral("Tahsilat Makbuzu"), QStringLiteral("S6"));
    add(2, QVariant(), QStringLiteral("Borç Dekontu"), QStringLiteral("X"));

    struct Case
    {
        int salesPoint;
        QString kind;
        QString expected;
    };
    const Case cases[] = {
        {0, QStringLiteral("Satış Faturası"), QStringLiteral("FT")},
        {0, QStringLiteral("SATIŞ FATURASI"), QStringLiteral("FT")}, // case ignored
        {0, QStringLiteral("satış faturası"), QStringLiteral("FT")},
        {0, QStringLiteral("Tahsilat Makbuzu"), QStringLiteral("TM")},
        {0, QStringLiteral("Borç Dekontu"), QString()},  // another company's row
        {0, QStringLiteral("Ödeme Makbuzu"), QString()}, // kind without a row
        {5, QStringLiteral("Satış Faturası"), QStringLiteral("SB5")},
        {5, QStringLiteral("Tahsilat Makbuzu"), QString()}, // no fallback to the general series
        {6, QStringLiteral("Tahsilat Makbuzu"), QStringLiteral("S6")},
    };
    for (const Case& c : cases) {
        // Opening again without a close in between must replace the rows of the previous case, or
        // an earlier point of sale would show through.
        series.open(db.tr(), 1, c.salesPoint);
        EXPECT_EQ(series.defaultSeries(c.kind), c.expected)
            << c.salesPoint << " " << c.kind.toStdString();
    }
    series.close();
    EXPECT_FALSE(series.isOpen());
    // After close the lookup still works and gives an empty series, even for a kind that had a
    // row.
    EXPECT_EQ(series.defaultSeries(QStringLiteral("Satış Faturası")), QString());
}

TEST(SeriesKindTexts, TheThirtyTwoKinds)
{
    EXPECT_EQ(core::seriesKindTexts().size(), 32);
    // A copy, because removeDuplicates changes the list; it returns how many entries it dropped,
    // so 0 means that the texts are distinct.
    QStringList copy = core::seriesKindTexts();
    EXPECT_EQ(copy.removeDuplicates(), 0);
}

// The series editor lists the kinds in two columns of sixteen: receipts of payment come
// after the cheque and note entries, not beside the collection receipt.
TEST(SeriesKindTexts, InTheEditorsOrder)
{
    const QStringList& kinds = core::seriesKindTexts();
    // Stops the test before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(kinds.size(), 32);
    EXPECT_EQ(kinds[0], QStringLiteral("Depo Giriş Fişi"));
    EXPECT_EQ(kinds[8], QStringLiteral("Tahsilat Makbuzu"));
    EXPECT_EQ(kinds[9], QStringLiteral("Çek Giriş Brd."));
    EXPECT_EQ(kinds[16], QStringLiteral("Teminattan İa. Senet"));
    EXPECT_EQ(kinds[17], QStringLiteral("Ödeme Makbuzu"));
    EXPECT_EQ(kinds[18], QStringLiteral("Çek Çıkış Brd."));
    EXPECT_EQ(kinds[31], QStringLiteral("Standart Dışı Üretim"));
}

// However a series was typed or defined, documents store and compare it one way: Turkish
// capitals, no spaces around it, four characters at the most.
TEST(SeriesAsStored, TurkishCapitalsTrimmedToFour)
{
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"a", "A"},        {" ab ", "AB"}, {"i", "İ"}, {"ışık", "IŞIK"},    {"çğüö", "ÇĞÜÖ"},
        {"abcde", "ABCD"}, {"İZ", "İZ"},   {"", ""},   {"  dknt9", "DKNT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::seriesAsStored(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
            << c.typed;
}
