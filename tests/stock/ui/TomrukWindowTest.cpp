#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "stock/StockKinds.h"
#include "stock/ui/TomrukUn.h"

#include "stock/StockBuilders.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TomrukWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    int storedLists()
    {
        db::Transaction fresh(t.db());
        return db::Query::scalar(fresh, QStringLiteral("SELECT COUNT(*) FROM TOMRUK")).toInt();
    }

    TempDatabase t;
    ScriptedMessageBox box;
};

TEST_F(TomrukWindowTest, TotalFollowsThePiecesAsTheyAreTyped)
{
    TTomrukFrm w(t.tr(), stock::DocKind::AlisFaturasi, 5);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tomruk İşlemleri"));
    EXPECT_TRUE(w.editing()); // a new list
    w.setPiece(0, 1, 40, 5);
    EXPECT_EQ(w.shownTotal(), db::Decimal::fromScaled(628, 3));
    w.setPiece(0, 3, 40, 5);
    EXPECT_EQ(w.shownTotal(), db::Decimal::fromScaled(1884, 3));
    w.setTotal(2); // typed by hand
    EXPECT_EQ(w.shownTotal(), db::Decimal(2));
}

// Closing writes into the line only when a log list exists: a new one closed without saving
// leaves the line's quantity and price alone.
TEST_F(TomrukWindowTest, ClosingAnUnsavedNewListWritesNothingBack)
{
    TTomrukFrm w(t.tr(), stock::DocKind::AlisFaturasi, 5);
    w.show();
    w.setPiece(0, 3, 40, 5);
    w.accept();
    EXPECT_FALSE(w.lineValues().has_value());
    EXPECT_EQ(storedLists(), 0);
}

TEST_F(TomrukWindowTest, SavedListWritesItsTotalAndPriceAndReloadsRounded)
{
    {
        TTomrukFrm w(t.tr(), stock::DocKind::AlisFaturasi, 5);
        w.show();
        w.setPiece(0, 3, 40, 5);
        w.setPrice(db::Decimal::fromScaled(12505, 1));
        w.save();
        EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
        EXPECT_FALSE(w.editing());
        w.accept();
        ASSERT_TRUE(w.lineValues().has_value());
        EXPECT_EQ(w.lineValues()->MIKTAR, db::Decimal::fromScaled(1884, 3));
        EXPECT_EQ(w.lineValues()->BFIYAT, db::Decimal::fromScaled(12505, 1));
    }
    // Opened again and closed without a change: the stored two-decimal total goes in.
    TTomrukFrm again(t.tr(), stock::DocKind::AlisFaturasi, 5);
    again.show();
    EXPECT_FALSE(again.editing());
    EXPECT_EQ(again.pieces().recordCount(), 2); // the piece and the empty row to type into
    EXPECT_EQ(again.shownTotal(), db::Decimal::fromScaled(188, 2));
    again.reject();
    ASSERT_TRUE(again.lineValues().has_value());
    EXPECT_EQ(again.lineValues()->MIKTAR, db::Decimal::fromScaled(188, 2));
}

// The window's save is its own unit of work: it neither commits nor loses what another window
// left pending in the company transaction.
TEST_F(TomrukWindowTest, SaveCommitsOnItsOwnTransactionOnly)
{
    build::depot(t.tr(), QStringLiteral("BEKLEYEN")); // pending in the company transaction
    TTomrukFrm w(t.tr(), stock::DocKind::DepoGiris, 9);
    w.show();
    w.setPiece(0, 1, 30, 4);
    w.save();
    t.tr().rollback();
    EXPECT_EQ(storedLists(), 1);
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPO")).toInt(), 0);
}

TEST_F(TomrukWindowTest, DeletedListNoLongerWritesBack)
{
    stock::TomrukList l;
    l.EVRAKTIPI = stockkind::alisFaturasi();
    l.EVRAKREFNO = 5;
    l.pieces << stock::TomrukPiece{1, 40, 5};
    TomrukStore::save(t.tr(), l);
    TTomrukFrm w(t.tr(), stock::DocKind::AlisFaturasi, 5);
    w.show();
    w.remove();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    EXPECT_EQ(storedLists(), 0);
    w.accept();
    EXPECT_FALSE(w.lineValues().has_value());
}

// Two clerks on one log list (a second attachment of the company database for B): A's window
// shows it; B changes its first piece's count and saves. A types a plate and clicks "Kaydet":
// refused in the box, the stored list is B's, and A's typing stays in the window.
TEST_F(TomrukWindowTest, AListAnotherClerkChangedMeanwhileIsNotWrittenOver)
{
    stock::TomrukList l;
    l.EVRAKTIPI = stockkind::alisFaturasi();
    l.EVRAKREFNO = 5;
    l.pieces << stock::TomrukPiece{1, 40, 5};
    TomrukStore::save(t.tr(), l);
    t.tr().commitRetaining();
    TTomrukFrm w(t.tr(), stock::DocKind::AlisFaturasi, 5);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        db::Database otherDb;
        otherDb.attach(t.params());
        db::Transaction b(otherDb);
        stock::TomrukList theirs = TomrukStore::load(b, stockkind::alisFaturasi(), 5).value();
        theirs.pieces[0].ADET = 2;
        TomrukStore::save(b, theirs);
        b.commit();
    }
    const auto stored = [&] {
        db::Transaction fresh(t.db());
        const QString text =
            db::Query::scalar(fresh,
                              QStringLiteral("SELECT LIST(CAST(K.ADET AS INTEGER)) || '/' "
                                             "|| COALESCE(MAX(T.NAKPLAKA), '') FROM TOMRUK T "
                                             "JOIN TOMRUKKALEM K ON K.TOMRUKREFNO = T.REFNO"))
                .toString();
        fresh.commit();
        return text;
    };
    ASSERT_EQ(stored(), QStringLiteral("2/"));

    auto* plate = w.findChild<QLineEdit*>(QStringLiteral("NakPlaka"));
    ASSERT_NE(plate, nullptr);
    plate->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("34AB12"));
    QPushButton* saveButton = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Kaydet"))
            saveButton = b;
    ASSERT_NE(saveButton, nullptr);
    ASSERT_TRUE(saveButton->isEnabled());
    box.clear();
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(box.texts(),
              QStringList{core::changedMeanwhileMessage(QStringLiteral("TOMRUK LİSTESİ"))});
    EXPECT_EQ(stored(), QStringLiteral("2/"));
    EXPECT_EQ(plate->text(), QStringLiteral("34AB12"));
    EXPECT_TRUE(w.editing());
}

TEST_F(TomrukWindowTest, OutgoingDocumentEditsOnlyThePieces)
{
    for (const stock::DocKind kind :
         {stock::DocKind::SatisFaturasi, stock::DocKind::AlisFaturasi}) {
        TTomrukFrm w(t.tr(), kind, 5);
        w.show();
        EXPECT_EQ(w.headerPart()->isEnabled(), kind == stock::DocKind::AlisFaturasi)
            << stock::docKindText(kind).toStdString();
    }
}

TEST_F(TomrukWindowTest, UnsavedDocumentGetsNoLogWindow)
{
    EXPECT_FALSE(TTomrukFrm::run(nullptr, t.tr(), stock::DocKind::AlisFaturasi, 0).has_value());
    TTomrukFrm w(t.tr(), stock::DocKind::AlisFaturasi, 0);
    w.show();
    w.setPiece(0, 1, 40, 5);
    w.save();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(storedLists(), 0);
}

} // namespace
