// "İrsaliye Seçimi" from the invoice window: F7 lists the direction's uninvoiced waybills; a
// chosen waybill opens in the invoice window with its own general discount and is invoiced by
// the save; merge and undo run through the window with the question, the restrictions and the
// undo button following the current row.
#include "trade/ui/IrsSecUn.h"

#include "core/Session.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/PostingFixture.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/IrsFatUn.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Fixture for the selection window and the invoice window over a freshly seeded temporary
// database. Waybills are posted straight through the posting code, so a test starts from stored
// rows and uses the windows just for the steps it checks. The runner that shows the selection
// window is replaced per test, which lets F7 run without a person at the dialog.
class IrsSecWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        // The default depot comes from the seed, so this has to follow seed().
        core::session().CompanySettings.DEFDEPO = s.depot;
        kept = TIrsSecFrm::runner();
    }
    void TearDown() override
    {
        // The runners set by the tests capture their locals by reference; putting the kept one
        // back stops a later call from reaching variables that are gone.
        TIrsSecFrm::runner() = kept;
        // Also clears the restriction flags a test may have set, which would otherwise refuse
        // merges in the next one.
        core::resetSession();
    }
    // Posts a sales waybill İR-number with one line at price 100 and the given general discount in
    // percent, and returns its REFNO.
    int waybill(double number, double discount, double quantity)
    {
        trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("İR"), number);
        d.header.ISKONTO = db::Rate::fromDouble(discount);
        d.lines = {line(s.plain, quantity, 100)};
        return trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d).REFNO;
    }
    std::unique_ptr<TIrsFatFrm> invoiceWindow()
    {
        auto w = std::make_unique<TIrsFatFrm>(db.tr(),
                                              TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
        // The unique_ptr owns the window; with delete on close Qt would free it too, and it would
        // be deleted twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }
    // Emits the shortcut's signal directly, so the window needs neither to be shown nor to have
    // the keyboard focus.
    static void pressF7(QWidget& w)
    {
        for (QShortcut* sc : w.findChildren<QShortcut*>())
            if (sc->key() == QKeySequence(Qt::Key_F7))
                emit sc->activated();
    }
    // A new selection window filled from the database as it is now; the tests also use its row
    // count to see which waybills are still open for invoicing.
    std::unique_ptr<TIrsSecFrm> selection()
    {
        auto w = std::make_unique<TIrsSecFrm>(db.tr(), stock::DocKind::SatisFaturasi);
        w->refresh();
        return w;
    }
    // A table name cannot be a bound parameter, so it goes into the SQL text; pass literals from
    // the tests.
    int count(const char* table)
    {
        return db::Query::scalar(
                   db.tr(),
                   QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
            .toInt();
    }

    TempDatabase db;
    Seed s;
    ScriptedMessageBox box;
    std::function<void(TIrsSecFrm&)> kept;
};

} // namespace

TEST_F(IrsSecWindowTest, AChosenWaybillOpensWithItsDiscountAndTheSaveInvoicesIt)
{
    waybill(1, 0, 1);
    const int chosen = waybill(2, 10, 2);
    int shown = 0;
    // Stands in for showing the dialog. An ASSERT in here leaves just the lambda, not the test, so
    // the checks after F7 must still notice that nothing was chosen.
    TIrsSecFrm::runner() = [&](TIrsSecFrm& w) {
        ++shown;
        w.refresh();
        ASSERT_EQ(w.rows().recordCount(), 2);
        // Rows count from 0: this is the second waybill, the one with the discount.
        w.choose(1);
    };
    auto w = invoiceWindow();
    pressF7(*w);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(w->header().REFNO, chosen);
    // 2 x 100 with 10 % off and 18 % VAT.
    EXPECT_EQ(w->totals().discountPercent(), P("10"));
    // 200 less 20 leaves 180; 18 % of that is 32.4, together 212.4.
    EXPECT_EQ(w->grandTotal(), D("212.4"));

    w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"))->setText(QStringLiteral("F"));
    w->setNumber(5.0);
    w->save();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    EXPECT_EQ(w->header().TIPI, stockkind::faturalasmisSatisIrsaliyesi());
    // Two waybills were posted; the invoiced one has left the list.
    EXPECT_EQ(selection()->rows().recordCount(), 1);

    // The invoiced waybill has its waybill already: F7 says so and lists nothing.
    box.clear();
    pressF7(*w);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Bu fatura'nın irsaliyesi zaten mevcut")});

    // Deleting the invoice but keeping its waybill turns it back: listed for invoicing again.
    box.clear();
    // Answers are queued before the call because the questions come up inside it, in this order:
    // Yes to deleting the invoice, No to deleting its waybill. Text 0 is therefore the first
    // question, 1 the second and 2 the closing message.
    box.answer(core::mrYes);
    box.answer(core::mrNo);
    w->deleteDocument();
    EXPECT_EQ(box.texts().value(1), QStringLiteral("BU FATURAYA BAĞLI İRSALİYEDE SİLİNSİNMİ ?"));
    EXPECT_EQ(box.texts().value(2), QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(selection()->rows().recordCount(), 2);
}

TEST_F(IrsSecWindowTest, AChosenWaybillAsksBeforeReplacingUnsavedLines)
{
    const int chosen = waybill(1, 0, 2);
    TIrsSecFrm::runner() = [&](TIrsSecFrm& w) {
        w.refresh();
        ASSERT_EQ(w.rows().recordCount(), 1);
        w.choose(0);
    };
    auto w = invoiceWindow();
    // An unsaved line of 5 at 7, so an amount of 35 below proves that it survived the No.
    w->lines().chooseStock(0, s.plain);
    w->lines().setQuantity(0, 5);
    w->lines().typePrice(0, 7);

    box.answer(core::mrNo);
    pressF7(*w);
    // Stops here if nothing was asked, since last() below needs a call to read.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, QStringLiteral("SEÇİLEN İRSALİYE AÇILIRSA GİRDİĞİNİZ KAYDEDİLMEMİŞ "
                                             "KALEMLER SİLİNECEK.\rİRSALİYEYİ AÇMAK "
                                             "İSTEDİĞİNİZE EMİN MİSİNİZ ?"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(w->header().REFNO, 0); // the typing stays
    ASSERT_EQ(w->lines().totalsLines().size(), 1);
    EXPECT_EQ(w->lines().totalsLines()[0].TUTAR, D("35"));

    box.answer(core::mrYes);
    pressF7(*w);
    // The box is not cleared in this test, so the count runs on: one question from the No, one
    // from this Yes.
    EXPECT_EQ(box.calls().size(), 2);
    EXPECT_EQ(w->header().REFNO, chosen);

    // The chosen waybill as it was loaded holds no unsaved lines: choosing again asks nothing.
    pressF7(*w);
    EXPECT_EQ(box.calls().size(), 2);
    EXPECT_EQ(w->header().REFNO, chosen);
}

TEST_F(IrsSecWindowTest, MergeAsksFirstAndUndoFollowsTheCurrentRow)
{
    waybill(1, 0, 1);
    const int target = waybill(2, 0, 2);
    auto w = selection();
    EXPECT_FALSE(w->undoButton()->isEnabled());
    w->selectRows({0, 1});
    box.answer(core::mrNo);
    w->mergeSelected();
    EXPECT_EQ(box.texts(), QStringList{trade::WaybillMerge::mergeQuestion()});
    EXPECT_EQ(count("IRSARSIV"), 0);

    box.clear();
    box.answer(core::mrYes);
    w->mergeSelected();
    EXPECT_EQ(box.texts(), (QStringList{trade::WaybillMerge::mergeQuestion(),
                                        QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")}));
    ASSERT_EQ(w->rows().recordCount(), 1);
    // The merged row becomes current by itself, which is what enables the undo button without a
    // click.
    EXPECT_EQ(w->grid()->currentRow(), 0);
    EXPECT_TRUE(w->undoButton()->isEnabled());

    box.clear();
    w->undoCurrent();
    // The undo asks no question; its single message is the success.
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    EXPECT_EQ(w->rows().recordCount(), 2);
    EXPECT_FALSE(w->undoButton()->isEnabled());
    EXPECT_EQ(count("IRSFAT"), 2);
    // Both waybills are back, but neither carries the merged waybill's REFNO. A REFNO remembered
    // from before an undo no longer finds a row.
    EXPECT_EQ(db::Query::scalar(db.tr(),
                                QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE REFNO = :R"),
                                {{QStringLiteral("R"), target}})
                  .toInt(),
              0);
}

// A new waybill took a number the merge freed: the undo names that waybill instead of
// letting the unique index answer, and nothing changes.
TEST_F(IrsSecWindowTest, UndoNamesTheWaybillThatTookAMergedAwayNumber)
{
    const int first = waybill(1, 0, 1);
    const int target = waybill(2, 0, 2);
    // Merged without the window, so no question has to be answered.
    trade::WaybillMerge merge(db.tr());
    QList<trade::WaybillRow> chosen;
    for (const trade::WaybillRow& r : merge.uninvoiced(stock::DocKind::SatisFaturasi))
        if (r.REFNO == first || r.REFNO == target)
            chosen.append(r);
    // The merge keeps the REFNO of the second waybill, which leaves number 1 free.
    ASSERT_EQ(merge.merge(chosen), target);
    // Takes the freed İR-1, the number the undo would have to give back.
    waybill(1, 0, 5);

    const QString refused = QStringLiteral("İR-1 NOLU İRSALİYE VAR (14.12.2026 TARİHLİ, ALICI)... "
                                           "BU BİRLEŞTİRME GERİ ALINAMAZ, ÖNCE O İRSALİYENİN "
                                           "NUMARASINI DEĞİŞTİRİNİZ");
    const auto refusal = merge.undoRefusal(target);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, refused);
    EXPECT_EQ(refusal->caption, QStringLiteral("DİKKAT"));

    auto w = selection();
    // The list also holds the new İR-1; passing the REFNO makes the merged row the current one,
    // which the button and undoCurrent() go by.
    w->refresh(target);
    // The button stays enabled although this undo will be refused: the refusal is told on pressing
    // it.
    ASSERT_TRUE(w->undoButton()->isEnabled());
    box.clear();
    w->undoCurrent();
    EXPECT_EQ(box.texts(), QStringList{refused});
    // The merged waybill and the new İR-1; an undo that went through would have left three.
    EXPECT_EQ(count("IRSFAT"), 2);
    EXPECT_TRUE(merge.isMerged(target));
    // Called directly, the undo refuses with the same words and leaves the merge as it was.
    try {
        merge.undo(target);
        FAIL() << "the undo took a number held by another waybill";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), refused);
    }
    EXPECT_EQ(count("IRSFAT"), 2);
    EXPECT_TRUE(merge.isMerged(target));
}

// An undo the database refuses is told as the save's error; the merge stays and stays current.
TEST_F(IrsSecWindowTest, AFailedUndoIsToldAndLeavesTheMergeAsItWas)
{
    waybill(1, 0, 1);
    const int target = waybill(2, 0, 2);
    auto w = selection();
    w->selectRows({0, 1});
    box.answer(core::mrYes);
    w->mergeSelected();
    ASSERT_TRUE(w->undoButton()->isEnabled());
    // Made after the merge, so that the postings and the merge above can still insert. The
    // exception comes first because the trigger names it.
    db::Query::run(db.tr(), QStringLiteral("CREATE EXCEPTION UNDO_REFUSED 'undo refused'"));
    db::Query::run(db.tr(), QStringLiteral("CREATE TRIGGER IRSFAT_REFUSED FOR IRSFAT BEFORE INSERT "
                                           "AS BEGIN EXCEPTION UNDO_REFUSED; END"));
    // Firebird puts the new trigger into effect at commit; the retaining form keeps the
    // transaction usable for the window already open on it.
    db.tr().commitRetaining();

    box.clear();
    w->undoCurrent();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("undo refused")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    ASSERT_EQ(w->rows().recordCount(), 1);
    EXPECT_EQ(w->grid()->currentRow(), 0);
    EXPECT_TRUE(w->undoButton()->isEnabled());
    EXPECT_TRUE(trade::WaybillMerge(db.tr()).isMerged(target));
    // Still the one merged row: the failed undo left no half-restored waybills behind.
    EXPECT_EQ(count("IRSFAT"), 1);
}

TEST_F(IrsSecWindowTest, RestrictedClerksAndRefusedSelectionsChangeNothing)
{
    waybill(1, 0, 1);
    waybill(2, 5, 2);
    auto w = selection();
    w->selectRows({0, 1});
    w->mergeSelected();
    // No answer is queued: differing discounts, 0 and 5, are refused before the merge question.
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "FARKLI İSKONTO ORANLARINA SAHİP İRSALİYELER BİRLEŞTİRİLEMEZ !")});
    // One flag at a time, to show that either is enough by itself. The discounts still differ, yet
    // the restriction is what is told, so it is checked before the rows are.
    for (const bool editRestricted : {true, false}) {
        SCOPED_TRACE(editRestricted ? "edit restricted" : "delete restricted");
        box.clear();
        core::session().EditRestricted = editRestricted ? 1 : 0;
        core::session().DeleteRestricted = editRestricted ? 0 : 1;
        w->mergeSelected();
        EXPECT_EQ(box.texts(), QStringList{core::restrictionMessage()});
    }
    EXPECT_EQ(count("IRSARSIV"), 0);
    EXPECT_EQ(count("IRSFAT"), 2);
}
