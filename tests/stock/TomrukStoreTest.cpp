/*
 * Checks how log volumes are worked out and how a document's log list is stored, reloaded,
 * replaced and deleted. The volume and document kind rules run without a database; the store tests
 * take a TempDatabase from the fixture, hand its transaction to TomrukStore and look at the
 * outcome by loading the list again or counting rows in TOMRUK and TOMRUKKALEM. The last test goes
 * through TomrukWork, whose transaction is separate from the fixture's, so there the fixture plays
 * the part of another program.
 */
#include "stock/TomrukStore.h"
#include "stock/StockKinds.h"
#include "stock/TomrukWork.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(LogVolume, PieceVolumeRoundsToThreeDecimalsTimesCount)
{
    // A cylinder 40 cm across and 5 m long: pi x 0.2 x 0.2 x 5 = 0.62832, kept as 0.628.
    EXPECT_EQ(stock::logPieceVolume(40, 5), db::Decimal::fromScaled(628, 3));
    EXPECT_EQ(stock::logRowVolume(1, 40, 5), db::Decimal::fromScaled(628, 3));
    // Rounding after the multiplication would give 1.885 (3 x 0.62832 = 1.88496), so this shows
    // which step comes first.
    EXPECT_EQ(stock::logRowVolume(3, 40, 5),
              db::Decimal::fromScaled(1884, 3)); // the rounded piece, x 3
    EXPECT_EQ(stock::logRowVolume(0, 40, 5), db::Decimal());
    EXPECT_EQ(stock::logPieceVolume(0, 5), db::Decimal());
}

TEST(LogVolume, OutgoingKindsEditOnlyThePieces)
{
    using stock::DocKind;
    for (const DocKind k :
         {DocKind::DepoCikis, DocKind::DepoSevk, DocKind::SatisIrsaliyesi, DocKind::SatisFaturasi})
        EXPECT_TRUE(stock::tomrukPiecesOnly(k)) << stock::docKindText(k).toStdString();
    for (const DocKind k : {DocKind::DepoGiris, DocKind::AlisFaturasi, DocKind::AlisIrsaliyesi})
        EXPECT_FALSE(stock::tomrukPiecesOnly(k)) << stock::docKindText(k).toStdString();
}

class TomrukStoreTest : public ::testing::Test
{
protected:
    stock::TomrukList list(int docRefNo = 7)
    {
        stock::TomrukList l;
        l.EVRAKTIPI = stockkind::alisFaturasi();
        l.EVRAKREFNO = docRefNo;
        l.SEFLIK = QStringLiteral("KÜRE ŞEFLİĞİ");
        l.MT3BEDELI = db::Decimal::fromScaled(1250456, 3);
        l.pieces << stock::TomrukPiece{3, 40, 5} << stock::TomrukPiece{1, 30, 4};
        // Set once the pieces are in, since it is summed from them: 1.884 + 0.283 = 2.167.
        l.TOPMT3 = l.piecesVolume();
        return l;
    }

    int count(const QString& table)
    {
        // A table name cannot be a bound parameter, so it is joined into the SQL text; callers
        // pass fixed names.
        return db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    TempDatabase t;
};

TEST_F(TomrukStoreTest, SavedListReloadsWithTwoDecimalColumns)
{
    stock::TomrukList l = list();
    EXPECT_EQ(l.TOPMT3, db::Decimal::fromScaled(1884 + 283, 3));
    TomrukStore::save(t.tr(), l);
    EXPECT_GT(l.REFNO, 0);

    const auto back = TomrukStore::load(t.tr(), stockkind::alisFaturasi(), 7);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->REFNO, l.REFNO);
    EXPECT_EQ(back->TOPMT3, db::Decimal::fromHundredths(217)); // NUMERIC(18,2): 2.167 rounds up
    EXPECT_EQ(back->MT3BEDELI, db::Decimal::fromHundredths(125046));
    EXPECT_EQ(back->SEFLIK, QStringLiteral("KÜRE ŞEFLİĞİ"));
    EXPECT_EQ(back->KERESTE, QStringLiteral("H"));
    ASSERT_EQ(back->pieces.size(), 2);
    EXPECT_EQ(back->pieces[0].M3(), db::Decimal::fromScaled(1884, 3)); // from the stored measures
    // The row's own volume loses its third decimal in the table (1.884 becomes 1.88), so a
    // reloaded piece has to work its volume out from count and measures again.
    const double storedRow = db::Query::scalar(t.tr(), QStringLiteral("SELECT MT3 FROM TOMRUKKALEM "
                                                                      "ORDER BY REFNO ROWS 1"))
                                 .toDouble();
    EXPECT_DOUBLE_EQ(storedRow, 1.88);
    // Another document's kind or key has no list.
    EXPECT_FALSE(TomrukStore::load(t.tr(), stockkind::satisFaturasi(), 7).has_value());
    EXPECT_FALSE(TomrukStore::load(t.tr(), stockkind::alisFaturasi(), 8).has_value());
}

TEST_F(TomrukStoreTest, SavingAgainReplacesThePieces)
{
    stock::TomrukList l = list();
    TomrukStore::save(t.tr(), l);
    // The list now carries the REFNO from the first save, so the second one must keep that row and
    // swap the two old pieces for this one.
    l.pieces = {stock::TomrukPiece{2, 50, 3}};
    l.KERESTE = QStringLiteral("E");
    TomrukStore::save(t.tr(), l);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 1);
    EXPECT_EQ(count(QStringLiteral("TOMRUKKALEM")), 1);
    EXPECT_EQ(TomrukStore::load(t.tr(), l.EVRAKTIPI, 7)->KERESTE, QStringLiteral("E"));
}

TEST_F(TomrukStoreTest, DeleteTakesThePiecesAlong)
{
    stock::TomrukList l = list();
    TomrukStore::save(t.tr(), l);
    TomrukStore::remove(t.tr(), l.REFNO);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 0);
    EXPECT_EQ(count(QStringLiteral("TOMRUKKALEM")), 0);
}

TEST_F(TomrukStoreTest, ListOfAnUnsavedDocumentIsRefused)
{
    stock::TomrukList l = list(0);
    EXPECT_THROW(TomrukStore::save(t.tr(), l), db::DbError);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 0);
}

TEST_F(TomrukStoreTest, FailedSaveLeavesNothingBehind)
{
    stock::TomrukList l = list();
    l.SATNOSU = QStringLiteral("12345678901"); // one character too long for the column
    EXPECT_THROW(TomrukStore::save(t.tr(), l), db::DbError);
    // The caller's list still counts as unsaved after the failure.
    EXPECT_EQ(l.REFNO, 0);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 0);
    EXPECT_EQ(count(QStringLiteral("TOMRUKKALEM")), 0);
}

} // namespace

// The log window's work on a transaction of its own: a save or delete is committed at once (the
// shared company transaction never holds it), a failed one leaves nothing behind.
TEST_F(TomrukStoreTest, TheWindowsWorkCommitsOnItsOwnTransaction)
{
    const auto stored = [this] {
        const int n = count(QStringLiteral("TOMRUK"));
        // Ends the counting transaction, so the next count starts a new one and sees what was
        // committed in between.
        t.tr().commit();
        return n;
    };
    stock::TomrukWork work(t.db());
    EXPECT_EQ(work.load(stockkind::alisFaturasi(), 7), std::nullopt);
    stock::TomrukList l = list();
    work.save(l);
    EXPECT_GT(l.REFNO, 0);
    EXPECT_EQ(stored(), 1); // seen by another transaction: committed
    ASSERT_TRUE(work.load(stockkind::alisFaturasi(), 7).has_value());
    EXPECT_EQ(work.load(stockkind::alisFaturasi(), 7)->pieces.size(), 2);

    // Another program holds the list's row: the save fails and changes nothing.
    db::Query::run(t.tr(), QStringLiteral("UPDATE TOMRUK SET SATNOSU = 'X' WHERE REFNO = :R"),
                   {{QStringLiteral("R"), l.REFNO}});
    stock::TomrukList changed = l;
    changed.SEFLIK = QStringLiteral("BAŞKA");
    EXPECT_THROW(work.save(changed), db::DbError);
    // Gives up the row and drops the 'X'; the load that follows reads what the work itself had
    // committed.
    t.tr().rollback();
    EXPECT_EQ(work.load(stockkind::alisFaturasi(), 7)->SEFLIK, QStringLiteral("KÜRE ŞEFLİĞİ"));

    work.remove(l.REFNO);
    EXPECT_EQ(stored(), 0);
}
