// The cheque and note operations windows offscreen: captions, filter, columns and menus per
// family; the menu following the selected row; the collection dialog per mode posting once;
// cancel and undo asking and honouring the delete and edit restrictions; the receipt and list
// prints; the history window opened beside the list, owned by it.
#include "core/Clock.h"
#include "core/EditGuard.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/HelpHook.h"
#include "finance/PortfolioBuilders.h"
#include "finance/ui/CekHrkKartUn.h"
#include "finance/ui/CekOperasyonUn.h"
#include "finance/ui/CekTahsilatUn.h"
#include "platform/ui/report/Report.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace finance::portfolio;

namespace {

const QDate Day(2027, 1, 10);
// 36 days after Day: 21 days remain in January and 15 follow in February. The summary test relies
// on this distance.
const QDate Due(2027, 2, 15);

// Each TEST_P runs once for cheques and once for notes; the tests pick the expected texts and
// column positions through cheque().
class OperationWindowsTest : public ::testing::TestWithParam<Family>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
    }
    void TearDown() override
    {
        // RunCollection is static and outlives a test. The tests store lambdas that capture their
        // locals by reference, so the default, which runs the dialog modally, must be put back
        // before another test can call it.
        TCekOperasyonFrm::RunCollection = [](TCekTahsilatFrm& d) { d.exec(); };
        core::resetSession();
    }
    Family family() const { return GetParam(); }
    bool cheque() const { return GetParam() == Family::Cheque; }

    // Returns either family's window through the cheque window's type, from which the note window
    // derives. The range runs up to Due, so that the instruments made by place() fall inside it.
    std::unique_ptr<TCekOperasyonFrm> window()
    {
        std::unique_ptr<TCekOperasyonFrm> w;
        if (cheque())
            w = std::make_unique<TCekOperasyonFrm>(t.tr());
        else
            w = std::make_unique<TSenetOperasyonFrm>(t.tr());
        w->prepare();
        w->setRange(Day, Due);
        return w;
    }
    // An instrument through the bordereaux of these kinds on these accounts.
    int place(const QList<QPair<int, int>>& steps, const QString& number, double amount = 2500.5)
    {
        finance::BordereauPosting posting(t.tr(), family());
        int instrument = 0;
        // Each step is a pair of bordereau kind and account. The first types a new instrument,
        // whose type depends on that kind; later steps pick the same instrument again. For example
        // {1, customer}, {5, party} receives it and then endorses it.
        for (const auto& s : steps) {
            // The number goes up with every bordereau, so several place() calls in one test never
            // repeat one.
            finance::Bordereau b = pf::bordereau(family(), s.first, s.second, Day, "A", ++number_);
            if (instrument == 0) {
                finance::Instrument i = pf::instrument(number, amount, Due);
                i.TYPE = defaultInstrumentType(family(), s.first);
                pf::typed(b, i);
            } else {
                pf::picked(t.tr(), b, instrument);
            }
            instrument = pf::instrumentsOf(t.tr(), family(), posting.save(b)).value(0);
        }
        return instrument;
    }
    // Finds a row by key because listing again can move it. The result is -1 when the instrument
    // is not listed.
    int rowOf(const TCekOperasyonFrm& w, int refNo)
    {
        for (int r = 0; r < w.rows().size(); ++r)
            if (w.rows()[r].data.REFNO == refNo)
                return r;
        return -1;
    }
    // Reads the stored position from the database, not from the list. An instrument that is not
    // found gives a default one's position instead of failing on an empty optional.
    QString position(int refNo)
    {
        return finance::PortfolioStore(t.tr(), family())
            .load(refNo)
            .value_or(finance::Instrument())
            .POZISYON;
    }
    QStringList enabled(const TCekOperasyonFrm& w)
    {
        QStringList list;
        for (QAction* a : w.operationMenu()->actions())
            if (a->isEnabled())
                list << a->text();
        return list;
    }

    // The dialog dates an operation today: the day the bordereaux are dated, never before
    // them.
    FixedClock clock{Day};
    // Members are initialised in the order they are declared, and before SetUp runs. The database
    // must therefore precede the accounts, and bankType the two banks that use it.
    TempDatabase t;
    ScriptedMessageBox box;
    int bankType = fin::cariType(t.tr(), QStringLiteral("BANKA"));
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ"));
    int party = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ"));
    // B is created before A, so a bank list sorted by title differs from one in creation order.
    int bankB = fin::cari(t.tr(), QStringLiteral("B BANKASI"), bankType);
    int bankA = fin::cari(t.tr(), QStringLiteral("A BANKASI"), bankType);
    double number_ = 0;
};

TEST_P(OperationWindowsTest, OpensOnAllInstrumentsWithTheFamilysTexts)
{
    const auto w = window();
    EXPECT_EQ(w->windowTitle(), cheque() ? QStringLiteral("Çek Operasyonları")
                                         : QStringLiteral("Senet Operasyonları"));
    EXPECT_EQ(w->headingText(), w->windowTitle());
    EXPECT_EQ(TconHTMLHelp::helpContextOf(w.get()), cheque() ? 1079 : 1080);
    EXPECT_EQ(w->filterBox()->currentText(),
              cheque() ? QStringLiteral("Tüm Çekler") : QStringLiteral("Tüm Senetler"));
    EXPECT_EQ(w->filterBox()->count(), 7);
    // The range defaults to the working date's year.
    TCekOperasyonFrm fresh(t.tr(), nullptr, family());
    // No range is set on this window, so the dates show what prepare() takes from the working
    // date: 10.01.2027 gives the whole of 2027.
    fresh.prepare();
    EXPECT_EQ(fresh.fromBox()->date(), QDate(2027, 1, 1));
    EXPECT_EQ(fresh.toBox()->date(), QDate(2027, 12, 31));

    QStringList headers;
    for (int c = 0; c < w->grid()->columnCount(); ++c)
        headers << w->grid()->horizontalHeaderItem(c)->text();
    // Cheques have nine columns and notes seven, without the bank and its account number. The
    // position column is therefore at index 6 for cheques and 4 for notes.
    EXPECT_EQ(headers.join('|'),
              cheque() ? QStringLiteral("Vade Tarihi|Banka|Bank. Hesap No|Çek No|Çek Tutarı|Çek "
                                        "Tipi|Son Pozisyonu|İlk Cari|Çekin İşlem Gördüğü Son Cari")
                       : QStringLiteral("Vade Tarihi|Senet No|Senet Tutarı|Senet Tipi|Son "
                                        "Pozisyonu|İlk Cari|Senedin İşlem Gördüğü Son Cari"));
    EXPECT_EQ(w->statusTexts().size(), cheque() ? 3 : 1);
    EXPECT_EQ(w->actions().size(), cheque() ? 2 : 0); // F8 and Ctrl+D for cheques only

    // An empty list: only the history stays enabled.
    EXPECT_EQ(w->grid()->rowCount(), 0);
    EXPECT_EQ(enabled(*w), QStringList{commandTexts(family()).at(7)});
}

TEST_P(OperationWindowsTest, TheMenuFollowsTheSelectedRowAndTheSummaryTheList)
{
    const int portfolio = place({{1, customer}}, "P", 1000);
    // Received and then endorsed, so it has left the portfolio and no operation applies to it
    // beyond looking at its history.
    const int endorsed = place({{1, customer}, {5, party}}, "E", 3000);
    const auto w = window();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    const QStringList texts = commandTexts(family());
    w->selectRow(rowOf(*w, portfolio));
    // The parentheses keep the preprocessor from splitting the braced list at its comma into extra
    // macro arguments.
    EXPECT_EQ(enabled(*w), (QStringList{texts[0], texts[7]}));
    w->selectRow(rowOf(*w, endorsed));
    EXPECT_EQ(enabled(*w), QStringList{texts[7]});
    // A disabled item does nothing even when run.
    w->runCommand(Command::CashPaid);
    EXPECT_TRUE(box.calls().isEmpty());

    // 2 rows, 4.000,00; both due 36 days after the working date.
    EXPECT_EQ(w->summaryText(), QStringLiteral("2|4.000,00|36|15.02.2027"));
    // Neither instrument is pledged as a guarantee, so the filter empties the list. Count and
    // total fall to zero, while the last two fields keep their previous values.
    w->setFilter(ListFilter::Guarantee);
    EXPECT_EQ(w->grid()->rowCount(), 0);
    EXPECT_EQ(w->summaryText(), QStringLiteral("0|0,00|36|15.02.2027")); // the average stays
}

TEST_P(OperationWindowsTest, TheDialogPostsABankCollectionOnceAndTheListFollows)
{
    const int c = place({{1, customer}, {7, bankB}}, "T1");
    const auto w = window();
    w->selectRow(rowOf(*w, c));
    // Guards the checks inside the lambda: if the command never opened the dialog, none of them
    // would run and the test would pass without them.
    bool ran = false;
    // Takes the place of the modal exec(), which would wait for a user. The test drives the dialog
    // from here while runCommand is still on the stack.
    TCekOperasyonFrm::RunCollection = [&](TCekTahsilatFrm& d) {
        ran = true;
        EXPECT_EQ(d.windowTitle(), cheque() ? QStringLiteral("Çek Tahsilatı - Ödemesi")
                                            : QStringLiteral("Senet Tahsilatı - Ödemesi"));
        // A failing ASSERT returns from the lambda only, not from the test; runCommand then
        // carries on.
        ASSERT_TRUE(d.prepare());
        EXPECT_EQ(d.mode(), 1);
        EXPECT_EQ(d.dateLabel()->text(), QStringLiteral("Tahsilat Tarihi"));
        EXPECT_EQ(d.amountBox()->text(), QStringLiteral("2500,5"));
        // The bank that holds the instrument, shown and fixed.
        EXPECT_EQ(d.bankBox()->currentText(), QStringLiteral("B BANKASI"));
        EXPECT_FALSE(d.bankBox()->isEnabled());
        // Deliberately below the face amount of 2500.5, to show that the typed amount is what gets
        // posted.
        d.amountBox()->setText(QStringLiteral("2400,25"));
        EXPECT_TRUE(d.save());
        EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
        EXPECT_FALSE(d.save()); // a second press does nothing
    };
    w->runCommand(Command::BankCollected);
    EXPECT_TRUE(ran);
    // One message in all: the first save reported success and the second press stayed silent.
    EXPECT_EQ(box.calls().size(), 1);
    EXPECT_EQ(position(c), Position::TahsilEdildiBanka);
    // Debits and credits are added so that both sides on the bank's account show: 2 x 2400.25 =
    // 4800.5. Posting the face amount would give 5001, and posting twice would give 9601.
    EXPECT_EQ(
        db::Query::scalar(t.tr(),
                          "select sum(BORC) + sum(ALACAK) from CARIHAREKET where "
                          "EVRAKREFNO = :R and CARIREFNO = :B and EVRAKTIPI like '%Tahsilat%'",
                          {{"R", c}, {"B", bankB}})
            .toDouble(),
        4800.5);
    // Listed again: the row now offers the receipt and the undo.
    const int row = rowOf(*w, c);
    // Stops here if the instrument has dropped out of the list, since the next line would look up
    // a cell in row -1.
    ASSERT_GE(row, 0);
    EXPECT_EQ(w->grid()->item(row, cheque() ? 6 : 4)->text(), Position::TahsilEdildiBanka);
    w->selectRow(row);
    const QStringList texts = commandTexts(family());
    EXPECT_EQ(enabled(*w), (QStringList{texts[5], texts[6], texts[7]}));
}

TEST_P(OperationWindowsTest, AStaleDialogSaysTheInstrumentMovedAndPostsNothing)
{
    const int c = place({{1, customer}}, "S1");
    const auto w = window();
    w->selectRow(rowOf(*w, c));
    TCekOperasyonFrm::RunCollection = [&](TCekTahsilatFrm& d) {
        ASSERT_TRUE(d.prepare());
        // Another clerk endorses it while the dialog is open.
        finance::Bordereau out = pf::bordereau(family(), 5, party, Day, "B", 99);
        // This goes around the window, whose list and open dialog still hold the position from
        // before the endorsement. The save must compare with what is stored now.
        pf::picked(t.tr(), out, c);
        finance::BordereauPosting(t.tr(), family()).save(out);
        EXPECT_FALSE(d.save());
        EXPECT_EQ(box.last().Msg,
                  finance::operationMovedMessage(family()).arg(QStringLiteral("S1")));
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    };
    w->runCommand(Command::CashCollection);
    // The position also proves that the lambda ran, because the endorsement happens inside it. The
    // collection neither overwrote it nor left a ledger row.
    EXPECT_EQ(position(c), Position::CiroEdildi);
    EXPECT_EQ(db::Query::scalar(t.tr(),
                                "select count(*) from CARIHAREKET where EVRAKREFNO = :R and "
                                "EVRAKTIPI like '%Tahsilat%'",
                                {{"R", c}})
                  .toInt(),
              0);
}

TEST_P(OperationWindowsTest, TheBankPaymentDialogOffersTheBanksAndRefusesNoAmount)
{
    // Starting with kind 5 instead of kind 1 makes it the firm's own instrument, which is paid and
    // not collected.
    const int own = place({{5, party}}, "O1");
    const auto w = window();
    w->selectRow(rowOf(*w, own));
    TCekOperasyonFrm::RunCollection = [&](TCekTahsilatFrm& d) {
        ASSERT_TRUE(d.prepare());
        EXPECT_EQ(d.dateLabel()->text(), QStringLiteral("Ödeme Tarihi"));
        EXPECT_EQ(d.amountLabel()->text(), QStringLiteral("Ödeme Tutarı"));
        // Only the two accounts of the bank type are offered, not the customer or the supplier.
        // Index 1 is used below, so the count is asserted.
        ASSERT_EQ(d.bankBox()->count(), 2);
        EXPECT_EQ(d.bankBox()->currentText(), QStringLiteral("A BANKASI")); // by title
        EXPECT_TRUE(d.bankBox()->isEnabled());
        d.bankBox()->setCurrentIndex(1);
        d.amountBox()->setText(QStringLiteral("0"));
        // A refused save leaves the dialog usable, so the corrected amount can be saved straight
        // after. Only a successful save makes further presses do nothing.
        EXPECT_FALSE(d.save());
        EXPECT_EQ(box.last().Msg, QStringLiteral("ÖDEME TUTARI SIFIRDAN BÜYÜK OLMALIDIR"));
        d.amountBox()->setText(QStringLiteral("100"));
        EXPECT_TRUE(d.save());
    };
    w->runCommand(Command::BankPaid);
    const finance::Instrument i = finance::PortfolioStore(t.tr(), family()).load(own).value();
    EXPECT_EQ(i.POZISYON, Position::OdendiBanka);
    EXPECT_EQ(i.TAHBANKA, bankB);
    // The date was left as the dialog offered it, which is today by the fixed clock.
    EXPECT_EQ(i.TAHTARIHI, core::Clock::today());
}

TEST_P(OperationWindowsTest, CancelAndUndoAskAndHonourTheRestrictions)
{
    const int own = place({{5, party}, {2, party}}, "O1"); // the firm's own, back in portfolio
    const auto w = window();
    w->selectRow(rowOf(*w, own));
    const QString cancelQuestion =
        cheque() ? QStringLiteral("BU ÇEKİ İPTAL ETMEK İSTEDİĞİNİZE EMİNMİSİNİZ ?")
                 : QStringLiteral("BU SENEDİ İPTAL ETMEK İSTEDİĞİNİZE EMİNMİSİNİZ ?");
    box.answer(core::mrNo);
    w->runCommand(Command::Cancel);
    EXPECT_EQ(box.last().Msg, cancelQuestion);
    EXPECT_EQ(box.last().Caption, QStringLiteral("ONAY"));
    EXPECT_EQ(position(own), Position::Portfoyde);
    box.answer(core::mrYes);
    w->runCommand(Command::Cancel);
    EXPECT_EQ(position(own), Position::Iptal);

    // The cancellation changed the instrument's position, so its row is looked up and selected
    // again before the menu is read.
    w->selectRow(rowOf(*w, own));
    // A disabled command does nothing, so without this check a missing restriction message below
    // could have the wrong cause.
    ASSERT_TRUE(w->action(Command::Undo)->isEnabled());
    // Goes through pointers to the two session fields, setting one at a time, to show that either
    // restriction alone stops the undo.
    for (auto field : {&core::Session::DeleteRestricted, &core::Session::EditRestricted}) {
        core::session().DeleteRestricted = 0;
        core::session().EditRestricted = 0;
        core::session().*field = 1;
        box.clear();
        w->runCommand(Command::Undo);
        // A single message means the restriction is told instead of the confirmation question, not
        // after it; no answer is queued for one.
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.last().Msg, core::restrictionMessage());
        EXPECT_EQ(position(own), Position::Iptal);
    }
    core::session().DeleteRestricted = 0;
    core::session().EditRestricted = 1;
    const int other = place({{5, party}, {2, party}}, "O2");
    // The window was filled before O2 existed. Without listing again, rowOf would return -1 for
    // it.
    w->relist();
    w->selectRow(rowOf(*w, other));
    box.clear();
    w->runCommand(Command::Cancel);
    EXPECT_EQ(box.last().Msg, core::restrictionMessage());
    EXPECT_EQ(position(other), Position::Portfoyde);

    core::session().EditRestricted = 0;
    w->selectRow(rowOf(*w, own));
    box.answer(core::mrYes);
    w->runCommand(Command::Undo);
    EXPECT_EQ(box.last().Msg, cheque() ? QStringLiteral("BU ÇEKLE İLGİLİ SON İŞLEMİ İPTAL ETMEK "
                                                        "İSTEDİĞİNİZDEN EMİNMİSİNİZ ?")
                                       : QStringLiteral("BU SENETLE İLGİLİ SON İŞLEMİ İPTAL "
                                                        "ETMEK İSTEDİĞİNİZDEN EMİNMİSİNİZ ?"));
    // Undo takes back just the last operation: the cancellation goes, and the earlier return to
    // the portfolio stands.
    EXPECT_EQ(position(own), Position::Portfoyde);
}

TEST_P(OperationWindowsTest, ReceiptAndListPrintsCarryTheirData)
{
    const int c = place({{1, customer}}, "C1");
    // Collects directly, without the dialog. The 1500.50 differs from the face amount of 2500.5,
    // so the receipt must take its figure from the collection.
    finance::PortfolioOperations(t.tr(), family())
        .collect(c, Operation::CashCollection, Day, fin::dec("1500.5"));
    const auto w = window();
    w->selectRow(rowOf(*w, c));
    core::setProgramFolder(builtProgramDir());
    Report receipt, list;
    QString error;
    // The results are kept and asserted only after the program folder is reset. An ASSERT in
    // between would return early and leave the folder set for later tests.
    const bool receiptBuilt = w->buildReceipt(receipt, &error);
    const bool listBuilt = cheque() && w->buildListReport(list, &error);
    core::setProgramFolder(QString());
    ASSERT_TRUE(receiptBuilt) << error.toStdString();
    const QStringList text = receipt.layout(Day).first().texts();
    EXPECT_TRUE(text.contains(QStringLiteral("Sayın MÜŞTERİ Yukarıda dökümü çıkarılan 1 adet ") +
                              (cheque() ? QStringLiteral("çek") : QStringLiteral("senet")) +
                              QStringLiteral(" karşılığında 1500.50 lira nakit tahsilat "
                                             "yapılmıştır.")))
        << text.join('\n').toStdString();
    // The same amount appears in two forms: 1500.50 within the sentence and 1.500,50, grouped with
    // a decimal comma, as a figure of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("1.500,50")));
    if (!cheque())
        return; // notes have no list print
    ASSERT_TRUE(listBuilt) << error.toStdString();
    const QStringList lines = list.layout(Day).first().texts();
    EXPECT_TRUE(lines.contains(QStringLiteral("Çek Pozisyonu : Tüm Çekler")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Vade Tarihi : 10.01.2027 - 15.02.2027")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Ortalama Vade : 15.02.2027")));
    EXPECT_TRUE(lines.contains(QStringLiteral("C1")));
}

TEST_P(OperationWindowsTest, HistoryOpensBesideTheListOwnedByIt)
{
    const int c = place({{1, customer}, {5, party}}, "H1");
    const auto w = window();
    w->selectRow(rowOf(*w, c));
    w->runCommand(Command::History);
    QWidget* h = w->lastHistory();
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->isVisible());
    // It must not be modal, so that the list stays usable beside it. As a child it is destroyed
    // with the list window if it is still open then.
    EXPECT_FALSE(h->isModal());
    EXPECT_EQ(h->parentWidget(), w.get());
    EXPECT_TRUE(h->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(h->windowTitle(), cheque() ? QStringLiteral("Çek Hareket Kartı")
                                         : QStringLiteral("Senet Hareket Kartı"));
    auto* grid = h->findChild<QTableWidget*>(QStringLiteral("HistoryGrid"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 2);
    // One row per movement, oldest first: row 1 is the endorsement, with its kind's title and the
    // account it went to.
    EXPECT_EQ(grid->item(1, 1)->text(), kindTitle(family(), 5));
    EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("TEDARİKÇİ"));
    // WA_DeleteOnClose makes Qt delete the window after this call, so h must not be used any more.
    h->close();
}

INSTANTIATE_TEST_SUITE_P(Families, OperationWindowsTest,
                         ::testing::Values(Family::Cheque, Family::Note),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             // Names the runs by family; GoogleTest would otherwise number them 0
                             // and 1. Such names must be unique and free of spaces.
                             return std::string(info.param == Family::Cheque ? "Cheque" : "Note");
                         });

} // namespace
