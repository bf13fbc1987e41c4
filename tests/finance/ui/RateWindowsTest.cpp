// The rate windows where their wiring matters: when the daily save writes and what it
// says, what a date change drops, the settings reaching the session, and the range fill.
#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Database.h"
#include "finance/DailyRates.h"
#include "finance/FinanceBuilders.h"
#include "finance/ui/GDvzKurGirUn.h"
#include "finance/ui/KurAyarlaUn.h"
#include "platform/ui/GridPrinter.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the rate entry window and the range dialog against a temporary database, with message
// boxes answered from a script. A test seeds rates or settings through the fixture's transaction,
// opens a window on that same transaction, acts through its methods, widgets or simulated input,
// and then compares the table, the recorded messages and the session. Where a commit, a lock or a
// competing change matters, a second connection plays the other clerk. Answers are queued before
// the call that asks, because the question is answered while that call is still running.
const QDate Day(2026, 1, 10);

// Counts what the given transaction can see, so passing the window's own transaction includes
// uncommitted rows, while one on another connection shows only what was committed.
int rateRows(db::Transaction& tr)
{
    return db::Query::scalar(tr, "select count(*) from DOVIZKUR").toInt();
}

class RateWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is global to the process, so it is reset before and after each test to keep
        // settings such as DVZKULLANIM from leaking into the next one.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
        // Tests address grid rows by position: USD is row 1, and a fourth currency added later is
        // expected in row 3.
        tl = fin::currency(t.tr(), QStringLiteral("TL"));
        usd = fin::currency(t.tr(), QStringLiteral("USD"));
        eur = fin::currency(t.tr(), QStringLiteral("EUR"));
    }
    void TearDown() override { core::resetSession(); }

    // Goes through the item's text, so the table's change signal fires as for an edit in the cell.
    // Column 2 is the selling rate, SATIS. The cell must already have an item, because item()
    // returns null otherwise.
    void type(TGDvzKurGirFrm& w, int row, int column, const QString& text)
    {
        w.rateGrid()->item(row, column)->setText(text);
    }

    // Windows borrow this database's transaction. They are locals of the test body, so they are
    // gone before the fixture's members are destroyed.
    TempDatabase t;
    ScriptedMessageBox box;
    int tl = 0, usd = 0, eur = 0;
};

TEST_F(RateWindows, SavingWritesTypedRatesCommitsAndThenSaysSo)
{
    TGDvzKurGirFrm w(t.tr());
    EXPECT_EQ(w.dateEdit()->date(), Day);
    ASSERT_EQ(w.rateGrid()->rowCount(), 3);

    w.saveRates(); // nothing edited: nothing written, nothing said
    EXPECT_EQ(rateRows(t.tr()), 0);
    EXPECT_TRUE(box.calls().isEmpty());

    // The decimal comma is parsed on the way to the table: "30,25" is stored as 30.25. The two
    // currencies left blank get no row.
    type(w, 1, 2, QStringLiteral("30,25"));
    EXPECT_TRUE(w.isChanged());
    EXPECT_EQ(w.rateGrid()->item(1, 2)->text(), QStringLiteral("30,25"));
    w.saveRates();
    EXPECT_FALSE(w.isChanged());
    EXPECT_EQ(box.last().Msg, QStringLiteral("     KAYDEDİLDİ     "));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Döviz"));

    // Committed: another attachment sees exactly the one typed rate.
    db::Database other;
    // A separate connection cannot see uncommitted work, so finding the row here proves the save
    // committed. Its transaction starts after the save, so the new row falls within its view.
    other.attach(t.params());
    db::Transaction tr2(other);
    EXPECT_EQ(rateRows(tr2), 1);
    EXPECT_DOUBLE_EQ(db::Query::scalar(tr2, "select SATIS from DOVIZKUR").toDouble(), 30.25);
}

TEST_F(RateWindows, AFailedSaveShowsTheErrorAndKeepsTheChangedFlag)
{
    fin::dailyRate(t.tr(), Day, usd, 29.0);
    // The seed must be committed before another connection can see and update it. The retaining
    // form leaves the fixture's transaction usable for the window.
    t.tr().commitRetaining();
    TGDvzKurGirFrm w(t.tr());
    // Another clerk holds the same rate row: the save runs into the lock.
    db::Database other;
    other.attach(t.params());
    db::Transaction tr2(other);
    // Left uncommitted on purpose: the pending update holds the row until the rollback below.
    db::Query::run(tr2, "update DOVIZKUR set SATIS = 28 where DOVIZREFNO = :D", {{"D", usd}});

    type(w, 1, 2, QStringLiteral("31"));
    w.saveRates();
    // The flag has to survive the failure, or the second save would find nothing to write.
    EXPECT_TRUE(w.isChanged());
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));

    tr2.rollback();
    box.clear();
    w.saveRates(); // once the lock is gone the same edit goes through
    EXPECT_FALSE(w.isChanged());
    EXPECT_EQ(box.last().Msg, QStringLiteral("     KAYDEDİLDİ     "));
}

TEST_F(RateWindows, ChangingTheDateDropsTheEditButKeepsTheFlag)
{
    TGDvzKurGirFrm w(t.tr());
    // Typed for 10 January and never saved. The final count of one row shows that this 35 reached
    // neither that day nor the next.
    type(w, 2, 2, QStringLiteral("35"));
    w.dateEdit()->setDate(Day.addDays(1));
    EXPECT_TRUE(w.rateGrid()->item(2, 2)->text().isEmpty());
    EXPECT_TRUE(w.isChanged());
    // This edit belongs to 11 January, the date now shown, and is the only one the save may write.
    type(w, 1, 2, QStringLiteral("30"));
    w.saveRates();
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from DOVIZKUR where TARIH = :T",
                                {{"T", Day.addDays(1)}})
                  .toInt(),
              1);
    EXPECT_EQ(rateRows(t.tr()), 1);
}

TEST_F(RateWindows, InactiveCurrencyNameIsGreyed)
{
    // Key 0 makes the save add a new currency. "H" marks it inactive, where active ones carry "E";
    // it still gets a grid row.
    finance::Currency old{0, QStringLiteral("MARK"), QStringLiteral("DM"), QStringLiteral("H")};
    finance::CurrencyList::save(t.tr(), old);
    TGDvzKurGirFrm w(t.tr());
    ASSERT_EQ(w.rateGrid()->rowCount(), 4);
    EXPECT_NE(w.rateGrid()->item(3, 0)->background(), w.rateGrid()->item(1, 0)->background());
}

TEST_F(RateWindows, AlternateCurrencySettingReachesTheSessionWhenLeavingTheTab)
{
    finance::CurrencyList::storeSettings(t.tr(), {1, eur});
    TGDvzKurGirFrm w(t.tr());
    // isVisible() is false for children of a hidden window or of a tab that is not current, so
    // both steps must come before the visibility checks.
    w.show();
    w.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(w.alternateUse()->isChecked());
    EXPECT_TRUE(w.alternateCurrency()->isVisible());
    EXPECT_EQ(w.alternateCurrency()->currentData().toInt(), eur);

    w.alternateUse()->click();
    EXPECT_FALSE(w.alternateCurrency()->isVisible());
    EXPECT_EQ(core::session().CompanySettings.DVZKULLANIM, 1); // not until the tab is left
    // Leaving the tab is what applies the change, both to the session and to the stored settings.
    w.tabs()->setCurrentIndex(0);
    EXPECT_EQ(core::session().CompanySettings.DVZKULLANIM, 0);
    EXPECT_EQ(finance::CurrencyList::loadSettings(t.tr()).DVZKULLANIM, 0);
}

TEST_F(RateWindows, CurrenciesAreAddedInTheGridAndStoredWithTheirName)
{
    TGDvzKurGirFrm w(t.tr());
    w.tabs()->setCurrentIndex(1);
    w.addCurrency();
    const int row = w.currencyGrid()->rowCount() - 1;
    w.currencyGrid()->item(row, 0)->setText(QStringLiteral("GBP"));
    EXPECT_EQ(finance::CurrencyList::currencies(t.tr()).size(), 3); // the name is still missing
    // Completing the second required cell stores the currency without a separate save call; until
    // then the table still holds three.
    w.currencyGrid()->item(row, 1)->setText(QStringLiteral("STERLİN"));
    const QList<finance::Currency> all = finance::CurrencyList::currencies(t.tr());
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.last().KISALTMA, QStringLiteral("GBP"));
    EXPECT_EQ(all.last().AKTIF, QStringLiteral("E"));
}

TEST_F(RateWindows, ClosingWithUnsavedRatesAsksAndGivesUpTheRegistryRow)
{
    // Created on the heap and deleted by the test, so the window must still exist after accept()
    // for the spy and the delete.
    auto* w = new TGDvzKurGirFrm(t.tr());
    QSignalSpy closed(w, &TGDvzKurGirFrm::moduleClosed);
    type(*w, 1, 2, QStringLiteral("30"));
    box.answer(core::mrYes);
    w->accept();
    // The question is looked up as the first box because a successful save adds its own message
    // after it.
    EXPECT_EQ(box.texts().first(), QStringLiteral("    Kaydetmek istermisiniz ?   "));
    EXPECT_EQ(box.captions().first(), QStringLiteral("Değişiklikler kaydedilmedi"));
    EXPECT_EQ(rateRows(t.tr()), 1);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("GDvzKurGirFrm"));
    delete w;
}

TEST_F(RateWindows, RangeFillAsksBeforeOverwritingAndFillsEveryDay)
{
    FixedClock clock(QDate(2026, 1, 1));
    fin::dailyRate(t.tr(), Day, usd, 29.0);
    core::session().CompanySettings.DVZKULLANIM = 1;
    core::session().CompanySettings.ALTERDVZ = usd;
    TKurAyarlaFrm dialog(t.tr());
    EXPECT_EQ(dialog.firstDate()->date(), QDate(2026, 1, 1));
    EXPECT_EQ(dialog.currency()->currentData().toInt(), usd);
    dialog.lastDate()->setDate(QDate(2026, 1, 31));
    // 3050 hundredths is 30.50, which the query below matches as 30.5.
    dialog.satis()->setDecimalValue(db::Decimal::fromHundredths(3050));

    box.answer(core::mrNo);
    dialog.apply();
    EXPECT_EQ(
        box.last().Msg,
        QStringLiteral("BU TARİH ARALIĞINDA GİRİLMİŞ KUR VAR. ÜSTÜNE YAZILACAK, EMİN MİSİNİZ ?"));
    // After "no" only the seeded row for 10 January remains, so no day was filled before the
    // question was answered.
    EXPECT_EQ(rateRows(t.tr()), 1);

    box.answer(core::mrYes);
    dialog.apply();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // Both ends of the range count: 1 to 31 January gives 31 rows, with the seeded 29.0
    // overwritten instead of kept beside the new rate.
    EXPECT_EQ(db::Query::scalar(t.tr(),
                                "select count(*) from DOVIZKUR where DOVIZREFNO = :D and "
                                "SATIS = 30.5",
                                {{"D", usd}})
                  .toInt(),
              31);

    // A reversed range, 5 February back to 1 February, writes nothing and shows no message.
    box.clear();
    dialog.firstDate()->setDate(QDate(2026, 2, 5));
    dialog.lastDate()->setDate(QDate(2026, 2, 1));
    dialog.apply();
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(rateRows(t.tr()), 31);
}

// The clerk types a January range and a rate and clicks "&Ayarla"; while the question about the
// stored rate is open, clerk B (a connection of its own) changes that day's rate. The clerk's
// "Evet" is refused naming the range, B's rate stays, the dialog keeps what was typed, and the
// next click (asking again over B's rate) fills the range.
TEST_F(RateWindows, ARangeAnotherClerkChangedWhileAskingIsNotFilledOver)
{
    FixedClock clock(QDate(2026, 1, 1));
    fin::dailyRate(t.tr(), Day, usd, 29.0);
    // Clerk B works on another connection, so the seeded rate must be committed to be visible
    // there.
    t.tr().commitRetaining();
    core::session().CompanySettings.DVZKULLANIM = 1;
    core::session().CompanySettings.ALTERDVZ = usd;
    TKurAyarlaFrm dialog(t.tr());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.lastDate(), Qt::LeftButton);
    // Home moves to the first section, so the eight digits run through day, month and year as
    // 31.01.2026.
    QTest::keyClick(dialog.lastDate(), Qt::Key_Home);
    QTest::keyClicks(dialog.lastDate(), QStringLiteral("31012026"));
    ASSERT_EQ(dialog.lastDate()->date(), QDate(2026, 1, 31));
    QTest::mouseClick(dialog.satis(), Qt::LeftButton);
    QTest::keyClick(dialog.satis(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.satis(), QStringLiteral("30,5"));
    QPushButton* ayarla = dialog.findChild<QPushButton*>(QStringLiteral("AyarlaBtn"));
    ASSERT_NE(ayarla, nullptr);

    const QString question =
        QStringLiteral("BU TARİH ARALIĞINDA GİRİLMİŞ KUR VAR. ÜSTÜNE YAZILACAK, EMİN MİSİNİZ ?");
    // Limits clerk B to one change. Without it the second attempt would meet a new conflict and
    // never fill the range.
    bool bWrote = false;
    // Declared ahead of the lambda that captures it, because setMsgBoxHandler returns the previous
    // handler only once the new one is in place.
    core::MsgBoxHandler recorder;
    recorder = core::setMsgBoxHandler([&](const core::MsgBoxRequest& r) {
        if (r.Msg == question && !bWrote) {
            bWrote = true;
            db::Database otherDb;
            otherDb.attach(t.params());
            db::Transaction other(otherDb);
            QList<finance::DailyRateLine> lines = finance::DailyRates::load(other, Day);
            for (finance::DailyRateLine& l : lines)
                if (l.currency == usd)
                    l.SATIS = db::Rate(31);
            finance::DailyRates::save(other, Day, lines);
            // Committed before the question is answered, so the rate has already changed when the
            // dialog acts on the "yes".
            other.commit();
        }
        // Passes every request on to the scripted box, which still records it and supplies the
        // queued answer.
        return recorder(r);
    });
    // Reads through a new transaction each time, so the result does not depend on what the
    // dialog's transaction saw earlier.
    const auto stored = [&](const QString& satis) {
        db::Transaction fresh(t.db());
        const int n =
            db::Query::scalar(fresh,
                              "select count(*) from DOVIZKUR where DOVIZREFNO = :D and SATIS = :S",
                              {{"D", usd}, {"S", satis}})
                .toInt();
        fresh.commit();
        return n;
    };

    box.answer(core::mrYes);
    QTest::mouseClick(ayarla, Qt::LeftButton);
    EXPECT_TRUE(bWrote);
    EXPECT_EQ(box.last().Msg, core::changedMeanwhileMessage(
                                  QStringLiteral("01.01.2026 - 31.01.2026 TARİHLİ USD KURLARI")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // Still one row: the refusal left no part of the range behind.
    EXPECT_EQ(rateRows(t.tr()), 1);
    EXPECT_EQ(stored(QStringLiteral("31")), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.satis()->text(), QStringLiteral("30,500000"));
    EXPECT_EQ(dialog.lastDate()->date(), QDate(2026, 1, 31));

    box.answer(core::mrYes);
    QTest::mouseClick(ayarla, Qt::LeftButton);
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // All 31 days now hold 30.5, including 10 January, where B's 31 was replaced after the second
    // question.
    EXPECT_EQ(stored(QStringLiteral("30.5")), 31);
    // The installed handler refers to locals of this test, so the old one must be back before they
    // go out of scope.
    core::setMsgBoxHandler(recorder);
}

TEST_F(RateWindows, PrintShowsTheDaysRatesUnderTheDatedTitle)
{
    fin::dailyRate(t.tr(), Day, usd, 30.25);
    TGDvzKurGirFrm w(t.tr());
    QVector<GridPrinter::Page> pages;
    const auto previous = GridPrinter::setPreviewHandler(
        [&](const GridPrinter& p, QWidget*, const QString&) { pages = p.paginate(50); });
    w.printRates();
    // Restored before the assertions, since a failing ASSERT returns at once and would leave a
    // handler pointing at the local page list.
    GridPrinter::setPreviewHandler(previous);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].titleLines,
              QStringList{QString(26, ' ') + QStringLiteral("10.01.2026 TARİHLİ DÖVİZ KURLARI")});
    EXPECT_EQ(pages[0].header.first(), QStringLiteral("Döviz Adı"));
    // Currencies without a rate are printed too: three rows, though only USD has one for the day.
    ASSERT_EQ(pages[0].rows.size(), 3);
    EXPECT_EQ(pages[0].rows[1].at(2), QStringLiteral("30,25"));
}

} // namespace
