/*
 * Checks how stock movement rows are written and how on-hand quantities are summed back from them,
 * in a temporary database. After a first test without movements, the tests build a header and
 * lines, pass them to StockMovementWriter, then read either the sums from stockSums or the
 * STKHAREKET rows themselves. Writer and queries share the fixture's one transaction. A document
 * is known by its reference number together with its kind, and the row checks rely on that pair.
 */
#include "stock/StockMovement.h"
#include "core/UnfinishedLine.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include "StockBuilders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using build::line;

// Both the default document date and the default date bound of onHand, so a document built with
// the defaults falls inside the sum.
const QDate kDay(2026, 3, 10);

class StockMovementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = build::depot(t.tr(), QStringLiteral("MERKEZ"));
        b = build::depot(t.tr(), QStringLiteral("ŞUBE"));
        s = build::stock(t.tr(), QStringLiteral("KALEM"));
        t.tr().commit();
    }

    // Uses refNo as both key and printed number; tests that need these apart overwrite the fields
    // afterwards.
    stock::StockDocument doc(int refNo, const QString& kind, QDate date = kDay)
    {
        stock::StockDocument d;
        d.EVRAKREFNO = refNo;
        d.EVRAKTIPI = kind;
        d.EVRAKSERI = QStringLiteral("A");
        d.EVRAKNO = refNo;
        d.EVRAKTARIHI = date;
        return d;
    }

    // The warehouse goes in as text: one key written as a number, or allDepots() for the total.
    db::Decimal onHand(const QString& depot, QDate date = kDay)
    {
        return stock::stockSums(t.tr(), s, depot, date).onHand();
    }

    // Filters by kind as well as reference number, because two kinds may use the same number, as
    // in the test that saves twice.
    int rowCount(int evrakRefNo, const QString& kind)
    {
        return db::Query::scalar(t.tr(),
                                 QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE "
                                                "EVRAKREFNO = :R AND EVRAKTIPI = :K"),
                                 {{QStringLiteral("R"), evrakRefNo}, {QStringLiteral("K"), kind}})
            .toInt();
    }

    TempDatabase t;
    int a = 0, b = 0, s = 0;
    // Default options, under which a wholly empty line is skipped and an unfinished one is
    // refused.
    stock::StockMovementWriter::Options plain;
};

TEST_F(StockMovementTest, NoMovementGivesZeroNotEmpty)
{
    // SUM over no rows is NULL in SQL, so the zeros here pin down that a stock without movements
    // still gives usable numbers.
    const stock::StockSums sums = stock::stockSums(t.tr(), s, stock::allDepots(), kDay);
    EXPECT_EQ(sums.GIRMIKTAR, 0);
    EXPECT_EQ(sums.CIKMIKTAR, 0);
    EXPECT_EQ(sums.onHand(), 0);
}

TEST_F(StockMovementTest, OnHandPerWarehouseAndForAll)
{
    stock::StockMovementWriter w(t.tr());
    // The arguments after the kind are receiving warehouse, giving warehouse, stock, quantity and
    // pieces; 0 stands for no warehouse.
    w.rewriteDocument(doc(1, stockkind::depoGiris()),
                      {line(stockkind::in(), a, 0, s, 10, 2), line(stockkind::in(), b, 0, s, 4, 1)},
                      plain);
    w.rewriteDocument(doc(7, stockkind::satisFaturasi()), {line(stockkind::out(), 0, a, s, 3, 1)},
                      plain);
    t.tr().commit();

    // Warehouse a keeps 10 - 3 = 7, b has its 4, and together they hold 11.
    EXPECT_EQ(onHand(QString::number(a)), 7);
    EXPECT_EQ(onHand(QString::number(b)), 4);
    EXPECT_EQ(onHand(stock::allDepots()), 11);
    // A warehouse of 0 means all of them here. Pieces are summed apart from quantities: 2 + 1 = 3
    // in, 1 out, 2 left.
    const stock::StockSums all = stock::stockSums(t.tr(), s, 0, kDay);
    EXPECT_EQ(all.GIRADET, 3);
    EXPECT_EQ(all.CIKADET, 1);
    EXPECT_EQ(all.piecesOnHand(), 2);
}

TEST_F(StockMovementTest, TransferMovesBetweenWarehousesAndKeepsTheTotal)
{
    stock::StockMovementWriter w(t.tr());
    w.rewriteDocument(doc(1, stockkind::depoGiris()), {line(stockkind::in(), a, 0, s, 10)}, plain);
    // One transfer line acts on both ends: b gains 5 and a drops from 10 to 5, while the total
    // must stay 10.
    w.rewriteDocument(doc(2, stockkind::depoSevk()), {line(stockkind::transfer(), b, a, s, 5)},
                      plain);
    t.tr().commit();

    EXPECT_EQ(onHand(QString::number(a)), 5);
    EXPECT_EQ(onHand(QString::number(b)), 5);
    EXPECT_EQ(onHand(stock::allDepots()), 10);
}

TEST_F(StockMovementTest, EntryNamingASourceWarehouseLowersNothing)
{
    stock::StockMovementWriter w(t.tr());
    // The line's kind decides the direction, not the filled warehouse fields: b is named as giver
    // but stays at 0 instead of falling to -6.
    w.rewriteDocument(doc(1, stockkind::depoGiris()), {line(stockkind::in(), a, b, s, 6)}, plain);
    t.tr().commit();

    EXPECT_EQ(onHand(QString::number(a)), 6);
    EXPECT_EQ(onHand(QString::number(b)), 0);
    EXPECT_EQ(onHand(stock::allDepots()), 6);
}

TEST_F(StockMovementTest, DateBoundIncludesTheDayAndExcludesTheNext)
{
    stock::StockMovementWriter w(t.tr());
    w.rewriteDocument(doc(1, stockkind::depoGiris(), kDay), {line(stockkind::in(), a, 0, s, 2)},
                      plain);
    w.rewriteDocument(doc(2, stockkind::depoGiris(), kDay.addDays(1)),
                      {line(stockkind::in(), a, 0, s, 5)}, plain);
    t.tr().commit();

    // The bound is inclusive: the day before gives 0, the day itself 2, and the next day 2 + 5 =
    // 7.
    EXPECT_EQ(onHand(stock::allDepots(), kDay.addDays(-1)), 0);
    EXPECT_EQ(onHand(stock::allDepots(), kDay), 2);
    EXPECT_EQ(onHand(stock::allDepots(), kDay.addDays(1)), 7);
}

// A row nothing was typed into is no line and stores nothing; a line of a stock at quantity 0 or
// a quantity without its stock is refused naming its place among the lines, and the document's
// rows stay as they were (they had been left out of a save that said it succeeded).
TEST_F(StockMovementTest, SavingTwiceLeavesOneSetOfRowsAndRefusesUnfinishedLines)
{
    stock::StockMovementWriter w(t.tr());
    // The second line has neither stock nor quantity, so only the first one may reach the table.
    const QVector<stock::StockMovementLine> lines{line(stockkind::in(), a, 0, s, 3),
                                                  line(stockkind::in(), a, 0, 0, 0)};
    w.rewriteDocument(doc(1, stockkind::alisFaturasi()), lines, plain);
    w.rewriteDocument(doc(1, stockkind::alisFaturasi()), lines, plain);
    // Another kind with the same header key is another document.
    w.rewriteDocument(doc(1, stockkind::depoGiris()), {line(stockkind::in(), a, 0, s, 1)}, plain);
    t.tr().commit();

    const struct
    {
        stock::StockMovementLine unfinished;
        QString told;
    } cases[] = {{line(stockkind::in(), a, 0, s, 0), core::noQuantityLineRefusal(2).message},
                 {line(stockkind::in(), a, 0, 0, 4),
                  core::unfinishedLineRefusal(2, QStringLiteral("STOK")).message}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        // The unfinished line lands at index 2, behind a finished and an empty one, and the
        // expected texts are built with 2, so a change in how places are counted shows up here.
        QVector<stock::StockMovementLine> typed = lines;
        typed.append(c.unfinished);
        try {
            w.rewriteDocument(doc(1, stockkind::alisFaturasi()), typed, plain);
            // Reached only when nothing was thrown; the failure does not stop the loop, so the
            // remaining case and the row counts are still checked.
            ADD_FAILURE() << "an unfinished line was left out";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.told);
        }
    }

    // The invoice leaves one row of 3 and the warehouse entry one of 1, giving 4. Had the second
    // save added rows, the sum would be 7; had a refused save lost the old ones, it would be 1.
    EXPECT_EQ(rowCount(1, stockkind::alisFaturasi()), 1);
    EXPECT_EQ(rowCount(1, stockkind::depoGiris()), 1);
    EXPECT_EQ(onHand(stock::allDepots()), 4);
}

TEST_F(StockMovementTest, ProductionWritersKeepEveryLine)
{
    stock::StockMovementWriter w(t.tr());
    stock::StockMovementWriter::Options keepAll;
    // With skipping off, a line of a stock at quantity 0 is stored instead of refused, so both
    // lines become rows.
    keepAll.skipEmptyLines = false;
    w.rewriteDocument(doc(3, stockkind::uretimSonuc()),
                      {line(stockkind::in(), a, 0, s, 0), line(stockkind::out(), 0, a, s, 2)},
                      keepAll);
    t.tr().commit();
    EXPECT_EQ(rowCount(3, stockkind::uretimSonuc()), 2);
}

TEST_F(StockMovementTest, RowsCopyTheHeaderIdentity)
{
    stock::StockMovementWriter w(t.tr());
    stock::StockDocument d = doc(5, stockkind::faturalasmisAlisIrsaliyesi());
    // Turkish letters and a fractional number show that the header values reach the row without
    // loss of characters or rounding.
    d.EVRAKSERI = QStringLiteral("ÇĞ");
    d.EVRAKNO = 123.5;
    stock::StockMovementLine l = line(stockkind::in(), a, 0, s, 2.5);
    l.BFIYAT = db::Decimal::fromCText(QStringLiteral("12.75")).value();
    l.KDVORAN = 18;
    // The quantity as typed is kept as text, comma included, beside the numeric 2.5.
    l.MIKTARHESAP = QStringLiteral("2,5");
    w.rewriteDocument(d, {l}, plain);
    t.tr().commit();

    const auto rows = db::Query::rows(t.tr(), QStringLiteral("SELECT * FROM STKHAREKET"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["TIPI"].toString(), QStringLiteral("G"));
    EXPECT_EQ(r["EVRAKTIPI"].toString(), QStringLiteral("Faturalaşmış Alış İrsaliyesi"));
    EXPECT_EQ(r["EVRAKSERI"].toString(), QStringLiteral("ÇĞ"));
    EXPECT_DOUBLE_EQ(r["EVRAKNO"].toDouble(), 123.5);
    EXPECT_EQ(r["EVRAKTARIHI"].toDate(), kDay);
    EXPECT_EQ(r["KABULDEPO"].toInt(), a);
    // The 0 given as giving warehouse is stored as NULL, not as a key of 0; the piece count that
    // was never set is NULL too.
    EXPECT_TRUE(r["VERENDEPO"].isNull());
    EXPECT_DOUBLE_EQ(r["BFIYAT"].toDouble(), 12.75);
    EXPECT_DOUBLE_EQ(r["KDVORAN"].toDouble(), 18);
    EXPECT_EQ(r["MIKTARHESAP"].toString(), QStringLiteral("2,5"));
    EXPECT_TRUE(r["ADET"].isNull());
}

TEST_F(StockMovementTest, DeletedDocumentLosesItsRowsAndSplitsWithTheHeaderInOneUnit)
{
    // The stock is marked as tracked by colour before a line with a colour split is written for
    // it.
    db::Query::run(t.tr(), QStringLiteral("UPDATE STOK SET RENKTAKIP = 1 WHERE REFNO = :R"),
                   {{QStringLiteral("R"), s}});
    const int red = build::row(t.tr(), QStringLiteral("STKRENK"),
                               {{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}});
    t.tr().commit();
    stock::StockMovementWriter w(t.tr());
    stock::StockMovementWriter::Options detail;
    detail.colourSizeDetail = true;
    stock::StockMovementLine l = line(stockkind::transfer(), b, a, s, 5);
    // The single split assigns the line's whole quantity of 5 to the red colour.
    l.splits = {{red, 0, 5}};
    w.rewriteDocument(doc(9, stockkind::depoSevk()), {l}, detail);
    t.tr().commit();
    // One split of a transfer makes two detail rows, although the movement itself is a single row.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM RENBEDHRK")).toInt(),
              2);

    {
        // The rows were committed before this scope opens, so its rollback takes back the delete
        // alone.
        db::TransactionScope scope(t.tr());
        w.deleteDocument(9, stock::DocKind::DepoSevk);
        // Leaving the scope without commit takes the delete back.
    }
    EXPECT_EQ(rowCount(9, stockkind::depoSevk()), 1);

    {
        db::TransactionScope scope(t.tr());
        w.deleteDocument(9, stock::DocKind::DepoSevk);
        scope.commit();
    }
    // Once committed, the delete has removed the movement row and both of its split rows; none may
    // stay behind without its movement.
    EXPECT_EQ(rowCount(9, stockkind::depoSevk()), 0);
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM RENBEDHRK")).toInt(),
              0);
}

} // namespace
