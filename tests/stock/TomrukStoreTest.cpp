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
    EXPECT_EQ(logPieceVolume(40, 5), Decimal::fromScaled(628, 3));
    EXPECT_EQ(logRowVolume(1, 40, 5), Decimal::fromScaled(628, 3));
    EXPECT_EQ(logRowVolume(3, 40, 5), Decimal::fromScaled(1884, 3)); // the rounded piece, x 3
    EXPECT_EQ(logRowVolume(0, 40, 5), Decimal());
    EXPECT_EQ(logPieceVolume(0, 5), Decimal());
}

TEST(LogVolume, OutgoingKindsEditOnlyThePieces)
{
    for (const QString& k : {stockkind::depoCikis(), stockkind::depoSevk(),
                             stockkind::satisIrsaliyesi(), stockkind::satisFaturasi()})
        EXPECT_TRUE(tomrukPiecesOnly(k)) << k.toStdString();
    for (const QString& k :
         {stockkind::depoGiris(), stockkind::alisFaturasi(), stockkind::alisIrsaliyesi()})
        EXPECT_FALSE(tomrukPiecesOnly(k)) << k.toStdString();
}

class TomrukStoreTest : public ::testing::Test
{
protected:
    TomrukList list(int docRefNo = 7)
    {
        TomrukList l;
        l.EVRAKTIPI = stockkind::alisFaturasi();
        l.EVRAKREFNO = docRefNo;
        l.SEFLIK = QStringLiteral("KÜRE ŞEFLİĞİ");
        l.MT3BEDELI = Decimal::fromScaled(1250456, 3);
        l.pieces << TomrukPiece{3, 40, 5} << TomrukPiece{1, 30, 4};
        l.TOPMT3 = l.piecesVolume();
        return l;
    }

    int count(const QString& table)
    {
        return Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    TempDatabase t;
};

TEST_F(TomrukStoreTest, SavedListReloadsWithTwoDecimalColumns)
{
    TomrukList l = list();
    EXPECT_EQ(l.TOPMT3, Decimal::fromScaled(1884 + 283, 3));
    TomrukStore::save(t.tr(), l);
    EXPECT_GT(l.REFNO, 0);

    const auto back = TomrukStore::load(t.tr(), stockkind::alisFaturasi(), 7);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->REFNO, l.REFNO);
    EXPECT_EQ(back->TOPMT3, Decimal::fromHundredths(217)); // NUMERIC(18,2): 2.167 rounds up
    EXPECT_EQ(back->MT3BEDELI, Decimal::fromHundredths(125046));
    EXPECT_EQ(back->SEFLIK, QStringLiteral("KÜRE ŞEFLİĞİ"));
    EXPECT_EQ(back->KERESTE, QStringLiteral("H"));
    ASSERT_EQ(back->pieces.size(), 2);
    EXPECT_EQ(back->pieces[0].M3(), Decimal::fromScaled(1884, 3)); // from the stored measures
    const double storedRow = Query::scalar(t.tr(), QStringLiteral("SELECT MT3 FROM TOMRUKKALEM "
                                                                  "ORDER BY REFNO ROWS 1"))
                                 .toDouble();
    EXPECT_DOUBLE_EQ(storedRow, 1.88);
    // Another document's kind or key has no list.
    EXPECT_FALSE(TomrukStore::load(t.tr(), stockkind::satisFaturasi(), 7).has_value());
    EXPECT_FALSE(TomrukStore::load(t.tr(), stockkind::alisFaturasi(), 8).has_value());
}

TEST_F(TomrukStoreTest, SavingAgainReplacesThePieces)
{
    TomrukList l = list();
    TomrukStore::save(t.tr(), l);
    l.pieces = {TomrukPiece{2, 50, 3}};
    l.KERESTE = QStringLiteral("E");
    TomrukStore::save(t.tr(), l);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 1);
    EXPECT_EQ(count(QStringLiteral("TOMRUKKALEM")), 1);
    EXPECT_EQ(TomrukStore::load(t.tr(), l.EVRAKTIPI, 7)->KERESTE, QStringLiteral("E"));
}

TEST_F(TomrukStoreTest, DeleteTakesThePiecesAlong)
{
    TomrukList l = list();
    TomrukStore::save(t.tr(), l);
    TomrukStore::remove(t.tr(), l.REFNO);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 0);
    EXPECT_EQ(count(QStringLiteral("TOMRUKKALEM")), 0);
}

TEST_F(TomrukStoreTest, ListOfAnUnsavedDocumentIsRefused)
{
    TomrukList l = list(0);
    EXPECT_THROW(TomrukStore::save(t.tr(), l), DbError);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 0);
}

TEST_F(TomrukStoreTest, FailedSaveLeavesNothingBehind)
{
    TomrukList l = list();
    l.SATNOSU = QStringLiteral("12345678901"); // one character too long for the column
    EXPECT_THROW(TomrukStore::save(t.tr(), l), DbError);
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
        t.tr().commit();
        return n;
    };
    stock::TomrukWork work(t.db());
    EXPECT_EQ(work.load(stockkind::alisFaturasi(), 7), std::nullopt);
    TomrukList l = list();
    work.save(l);
    EXPECT_GT(l.REFNO, 0);
    EXPECT_EQ(stored(), 1); // seen by another transaction: committed
    ASSERT_TRUE(work.load(stockkind::alisFaturasi(), 7).has_value());
    EXPECT_EQ(work.load(stockkind::alisFaturasi(), 7)->pieces.size(), 2);

    // Another program holds the list's row: the save fails and changes nothing.
    Query::run(t.tr(), QStringLiteral("UPDATE TOMRUK SET SATNOSU = 'X' WHERE REFNO = :R"),
               {{QStringLiteral("R"), l.REFNO}});
    TomrukList changed = l;
    changed.SEFLIK = QStringLiteral("BAŞKA");
    EXPECT_THROW(work.save(changed), DbError);
    t.tr().rollback();
    EXPECT_EQ(work.load(stockkind::alisFaturasi(), 7)->SEFLIK, QStringLiteral("KÜRE ŞEFLİĞİ"));

    work.remove(l.REFNO);
    EXPECT_EQ(stored(), 0);
}
