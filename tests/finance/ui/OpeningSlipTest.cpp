// Opening slips: the rows of one date, written with "&Kaydet" in one unit of work and dropped
// again by a discard.
#include "finance/OpeningSlip.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/ui/HesAcilisUn.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QDateEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One row of the expectation table: the two amounts, and the letter the pair must give, which is
// empty when neither amount is set.
struct TipiCase
{
    db::Decimal borc, alacak;
    const char* tipi;
};

// The credit is decisive whenever it is set: 150/0 gives "B", but 10/20 gives "A" although a debit
// is present too. With both at zero there is no letter at all.
TEST(OpeningSlipTipi, FollowsTheAmountsACreditWinning)
{
    const TipiCase cases[] = {{150, 0, "B"}, {0, 20, "A"}, {10, 20, "A"}, {0, 0, ""}};
    for (const TipiCase& c : cases)
        EXPECT_EQ(finance::openingslip::tipiFor(c.borc, c.alacak), QString::fromLatin1(c.tipi))
            << c.borc.toCText().toStdString() << " / " << c.alacak.toCText().toStdString();
}

// GoogleTest builds a new fixture for each test, so every test starts with its own database,
// message script and pair of accounts.
class OpeningSlipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is global state, so it is reset before its fields are set. WorkDate matters
        // to the window tests, because a new THesAcilisFrm opens on that date without being told
        // one.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = day;
        ali = fin::cari(t.tr(), QStringLiteral("ALİ ÇAĞLAR"));
        ayse = fin::cari(t.tr(), QStringLiteral("AYŞE IŞIK"));
    }
    void TearDown() override { core::resetSession(); }

    // Reads through the same transaction the code under test writes in, so it sees saved rows
    // without a commit. Ordering by REFNO gives the tests a stable index for each row.
    QList<QVariantMap> ledger()
    {
        return db::Query::rows(t.tr(), QStringLiteral("select REFNO, CARIREFNO, TIPI, EVRAKTIPI, "
                                                      "EVRAKTARIHI, BORC, ALACAK, ACK, EVRAKREFNO "
                                                      "from CARIHAREKET order by REFNO"));
    }

    TempDatabase t;
    ScriptedMessageBox box;
    const QDate day{2026, 1, 1};
    int ali = 0, ayse = 0;
};

TEST_F(OpeningSlipTest, SavedRowsAreExactLedgerRowsAndRewritesKeepTheirKeys)
{
    QVector<finance::OpeningSlipRow> rows(3);
    // The fields run REFNO, CARIREFNO, ACK, BORC, ALACAK, changed. A REFNO of 0 marks a row that
    // is not stored yet; save fills it in.
    rows[0] = {0, ali, QStringLiteral("DEVİR"), 150, 0, true};
    // An account without amounts still makes a row to store; its TIPI is expected to stay empty.
    rows[1] = {0, ayse, QString(), 0, 0, true};
    rows[2] = {0, ayse, QStringLiteral("ALACAK"), 0, db::Decimal::fromHundredths(7550), true};
    finance::openingslip::save(t.tr(), day, rows);
    const auto stored = ledger();
    // This has to be an ASSERT, since the loop below indexes three stored rows and would read past
    // the end of a shorter list.
    ASSERT_EQ(stored.size(), 3);
    const char* tipi[] = {"B", "", "A"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // save hands the new key back through the caller's vector, which is what lets a later save
        // rewrite the row instead of adding another.
        EXPECT_EQ(stored[i].value("REFNO").toInt(), rows[i].REFNO);
        EXPECT_EQ(stored[i].value("CARIREFNO").toInt(), rows[i].CARIREFNO);
        EXPECT_EQ(stored[i].value("TIPI").toString().trimmed(), QString::fromLatin1(tipi[i]));
        EXPECT_EQ(stored[i].value("EVRAKTIPI"), QStringLiteral("Açılış Fişi"));
        EXPECT_EQ(stored[i].value("EVRAKTARIHI").toDate(), day);
        EXPECT_EQ(db::Decimal::fromVariant(stored[i].value("BORC")), rows[i].BORC);
        EXPECT_EQ(db::Decimal::fromVariant(stored[i].value("ALACAK")), rows[i].ALACAK);
        EXPECT_EQ(stored[i].value("ACK").toString(), rows[i].ACK);
        EXPECT_EQ(stored[i].value("EVRAKREFNO").toInt(), -2);
        EXPECT_FALSE(rows[i].changed);
    }
    // The row keeps the REFNO from the first save, so the second save must update it: the ledger
    // still counts three rows, and TIPI is worked out again, from empty to "B" for a debit of 20.
    rows[1].BORC = 20;
    rows[1].changed = true;
    finance::openingslip::save(t.tr(), day, rows);
    const auto again = ledger();
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[1].value("REFNO").toInt(), rows[1].REFNO);
    EXPECT_EQ(again[1].value("TIPI").toString(), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(again[1].value("BORC").toDouble(), 20);
}

TEST_F(OpeningSlipTest, ASlipShowsOnlyTheOpeningRowsOfExactlyItsDate)
{
    fin::post(t.tr(), fin::row(ali, day, 10, 0));            // by another writer
    fin::post(t.tr(), fin::row(ali, day.addDays(1), 20, 0)); // another date
    fin::post(t.tr(), fin::row(ali, day, 30, 0, QStringLiteral("Borç Dekontu"))); // another kind
    fin::post(t.tr(), fin::row(ayse, day, 0, 40));
    const QVector<finance::OpeningSlipRow> rows = finance::openingslip::load(t.tr(), day);
    // Of the four posted rows the 20 drops out by its date and the 30 by its kind, leaving the
    // debit of 10 and the credit of 40 in posting order.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].BORC, 10);
    EXPECT_EQ(rows[1].CARIREFNO, ayse);
    EXPECT_EQ(rows[1].ALACAK, 40);
}

// Refusal covers the whole slip: one bad row must also keep the good row before it out of the
// ledger.
TEST_F(OpeningSlipTest, ARefusedRowWritesNothing)
{
    const struct
    {
        const char* name;
        finance::OpeningSlipRow bad;
        const char* message;
    } cases[] = {
        {"no account", {0, 0, QStringLiteral("X"), 5, 0, true}, "2. satırda cari seçilmemiş"},
        {"negative",
         {0, ayse, QString(), -5, 0, true},
         "2. satırda eksi tutar var; açılış tutarları artı olmalıdır"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good row comes first on purpose. A save that checked and wrote row by row would
        // already have stored it when it reached the bad one. The message counts from 1, so index
        // 1 is reported as row 2.
        QVector<finance::OpeningSlipRow> rows{{0, ali, QString(), 5, 0, true}, c.bad};
        try {
            finance::openingslip::save(t.tr(), day, rows);
            FAIL() << "saved";
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(ledger().isEmpty());
        // The good row must not carry a key either, because no ledger row exists that such a key
        // could point to.
        EXPECT_EQ(rows[0].REFNO, 0);
    }
}

TEST_F(OpeningSlipTest, TheWindowWritesOnSaveAndADiscardLeavesNothing)
{
    // Posted before the window is built, because the constructor already loads the slip of the
    // working date.
    fin::post(t.tr(), fin::row(ali, day, 100, 0));
    THesAcilisFrm w(t.tr());
    EXPECT_EQ(w.slipDate(), day);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("ALİ ÇAĞLAR"));

    w.appendRow();
    // The arguments follow the grid: row, account, text, debit, credit. 25050 hundredths are
    // 250.50, shown with a decimal comma as 250,50.
    w.setRow(1, ayse, QStringLiteral("AÇILIŞ"), 0, db::Decimal::fromHundredths(25050));
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.grid()->item(1, 3)->text(), QStringLiteral("250,50"));
    // Totals cover loaded and typed rows alike: the debit of 100 comes from the ledger row, the
    // credit of 250,50 from the typed one.
    EXPECT_EQ(w.totalBorc(), 100);
    EXPECT_EQ(w.totalAlacak(), db::Decimal::fromHundredths(25050));
    EXPECT_EQ(w.totalText(), QStringLiteral("Toplam   Borç: 100,00   Alacak: 250,50"));
    EXPECT_EQ(ledger().size(), 1); // typed rows wait in the window, not in a transaction

    // "&Ekle" asks; "No" keeps the rows, "Yes" drops them and empties the date.
    box.answer(core::mrNo);
    w.addClicked();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("Kayıt yapmadan devam etmek istediğinize eminmisiniz ?"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(w.grid()->rowCount(), 2);
    box.answer(core::mrYes);
    w.addClicked();
    // An emptied slip has no date, and the grid stays disabled so that no row can be typed without
    // one.
    EXPECT_FALSE(w.slipDate().isValid());
    EXPECT_FALSE(w.grid()->isEnabled());
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_FALSE(w.changed());
    // Dropping the slip clears only the window; the row posted at the start is still in the
    // ledger.
    EXPECT_EQ(ledger().size(), 1);

    // A new date, rows typed and saved.
    w.setSlipDate(day);
    // Setting the date has loaded the posted row again as row 0, so the appended one is row 1.
    w.appendRow();
    w.setRow(1, ayse, QStringLiteral("AÇILIŞ"), 0, db::Decimal::fromHundredths(25050));
    w.appendRow(); // an empty last row is never stored
    w.saveClicked();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(w.changed());
    const auto stored = ledger();
    // The row loaded from the ledger plus the one typed; the third, left empty, adds nothing and
    // causes no refusal.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].value("CARIREFNO").toInt(), ayse);
    EXPECT_EQ(stored[1].value("TIPI").toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(stored[1].value("ALACAK").toDouble(), 250.5);

    // Nothing changed: "&Ekle" empties the date without asking.
    const int asked = box.calls().size();
    w.addClicked();
    // An unchanged call count proves that no question was put, not merely that one was answered.
    EXPECT_EQ(box.calls().size(), asked);
    EXPECT_FALSE(w.slipDate().isValid());
}

TEST_F(OpeningSlipTest, ClosingWithTypedRowsAsksAndNoKeepsTheWindow)
{
    THesAcilisFrm w(t.tr());
    // The window has to be shown first, otherwise isVisible() would be false from the start and
    // could not tell a kept window from a closed one.
    w.show();
    w.appendRow();
    w.setRow(0, ali, QString(), 5, 0);
    box.answer(core::mrNo);
    w.reject();
    EXPECT_TRUE(w.isVisible());
    box.answer(core::mrYes);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ledger().isEmpty());
}

// Typed amounts add up exactly: 0,1 and 0,2 make 0,3, with no binary residue in the total.
TEST_F(OpeningSlipTest, TotalsOfTypedRowsAreExact)
{
    THesAcilisFrm w(t.tr());
    w.appendRow();
    w.setRow(0, ali, QString(), db::Decimal::fromHundredths(10), 0);
    w.appendRow();
    w.setRow(1, ayse, QString(), db::Decimal::fromHundredths(20), db::Decimal::fromHundredths(70));
    // In binary floating point 0.1 + 0.2 gives 0.30000000000000004; 10 + 20 hundredths are exactly
    // 30, so plain equality is the right check.
    EXPECT_EQ(w.totalBorc(), db::Decimal::fromHundredths(30));
    EXPECT_EQ(w.totalAlacak(), db::Decimal::fromHundredths(70));
    EXPECT_EQ(w.totalText(), QStringLiteral("Toplam   Borç: 0,30   Alacak: 0,70"));
}

TEST_F(OpeningSlipTest, ChoosingAnotherDateWithTypedRowsAsksFirst)
{
    // A credit of 9 on the next day shows later that the new date's rows were really loaded, not
    // just that the typed ones were dropped.
    fin::post(t.tr(), fin::row(ayse, day.addDays(1), 0, 9));
    THesAcilisFrm w(t.tr());
    w.appendRow();
    w.setRow(0, ali, QString(), 5, 0);
    box.answer(core::mrNo);
    // Changing the date box is enough to trigger the question; the answer has to be queued
    // beforehand because the box is answered during this call.
    w.dateBox()->setDate(day.addDays(1));
    EXPECT_EQ(w.slipDate(), day);
    EXPECT_EQ(w.totalBorc(), 5);
    box.answer(core::mrYes);
    // QDateEdit signals only a real change, so this second identical call asks again only because
    // "No" had put the box back to the old day.
    w.dateBox()->setDate(day.addDays(1));
    EXPECT_EQ(w.slipDate(), day.addDays(1));
    EXPECT_EQ(w.totalAlacak(), 9);
    EXPECT_FALSE(w.changed());
    // Both queued answers are used up, one for each attempt to change the date.
    EXPECT_EQ(box.unusedAnswers(), 0);
}

// A save the database refuses is told as the save's error and the rows wait for the next save,
// which is told done; each outcome once.
TEST_F(OpeningSlipTest, TheWindowTellsEachSaveOutcomeOnce)
{
    THesAcilisFrm w(t.tr());
    w.appendRow();
    w.setRow(0, ali, QStringLiteral("AÇILIŞ"), 5, 0);
    db::Query::run(t.tr(), QStringLiteral("CREATE EXCEPTION SLIP_REFUSED 'slip refused'"));
    db::Query::run(t.tr(), QStringLiteral("CREATE TRIGGER CARIHAREKET_REFUSED FOR CARIHAREKET "
                                          "BEFORE INSERT AS BEGIN EXCEPTION SLIP_REFUSED; END"));
    // Firebird makes new metadata effective at commit, so the trigger has to be committed before
    // the save can run into it. Dropping it below needs the same step.
    t.tr().commitRetaining();
    w.saveClicked();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("slip refused")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    // After a failed save the row must still count as changed, or the next save would have nothing
    // to write.
    EXPECT_TRUE(w.changed());
    EXPECT_TRUE(ledger().isEmpty());

    db::Query::run(t.tr(), QStringLiteral("DROP TRIGGER CARIHAREKET_REFUSED"));
    t.tr().commitRetaining();
    // Forgets the error message, so that the list compared below holds the second outcome alone.
    box.clear();
    w.saveClicked();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(ledger().size(), 1);
}

// A refused row is told once, in its own words under its own caption, never as the save's error.
TEST_F(OpeningSlipTest, TheWindowSaysWhyARowIsRefused)
{
    THesAcilisFrm w(t.tr());
    w.show();
    w.activateWindow();
    // Typed keys reach a cell editor only in an active window, hence the wait before any typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.appendRow();
    QTableWidget* g = w.grid();
    // Text and amount are typed but the account is left out. The row is therefore not an empty one
    // to skip, and the save has to refuse it.
    gridtyping::typeIntoCell(g, g->model()->index(0, 1), QStringLiteral("CARİSİZ"));
    gridtyping::typeIntoCell(g, g->model()->index(0, 2), QStringLiteral("5"));
    // Confirms that the typed 5 reached the row before saving; otherwise a missing amount could be
    // mistaken for a fault in the refusal.
    ASSERT_EQ(w.totalBorc(), 5);
    w.saveClicked();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, QStringLiteral("1. satırda cari seçilmemiş"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(w.changed());
    EXPECT_TRUE(ledger().isEmpty());
}

} // namespace
