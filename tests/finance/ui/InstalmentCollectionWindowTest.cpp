// The instalment collection window: due order, the late fee and a part collection through the
// window, a payment of the detailed collection that only its document can cancel, the "TAK"
// alert while the detailed collection is open, the receipts chosen for printing; and the
// detailed collection window, which writes nothing until "Tahsil Et" and keeps its entries
// when that fails.
#include "finance/ui/TakTahUn.h"
#include "platform/ui/EnterEdits.h"

#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "db/Query.h"
#include "finance/FinanceBuilders.h"
#include "finance/PosMachines.h"
#include "finance/ui/DetTahUn.h"
#include "platform/MemTable.h"
#include "platform/ui/report/ReportRenderer.h"
#include "support/InputWalk.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace finance::instalment;

namespace {

const QDate Work(2026, 6, 1);

class InstalmentCollectionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Work;
    }
    void TearDown() override
    {
        TTakTahFrm::detailedRunner() = saved;
        core::resetSession();
    }
    // A sale of the customer with these instalments, due 45, 15 days before and 15 after work.
    int sale(const QList<db::Decimal>& amounts, const db::Decimal& rate = 3)
    {
        QList<PlanRow> plan;
        for (int i = 0; i < amounts.size(); ++i)
            plan.append({Work.addDays(-45 + 30 * i), amounts[i].scaled(2), unpaid()});
        finance::InstalmentSale s;
        s.TARIH = Work.addDays(-60);
        s.CARIREFNO = customer;
        s.TUTAR = 3000;
        s.VADEORANI = rate;
        return store.saveSale(s, plan, finance::PlanTotal::ClerkAccepted); // of another total
    }
    std::unique_ptr<TTakTahFrm> window()
    {
        auto w = std::make_unique<TTakTahFrm>(t.tr());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setAccount(customer);
        return w;
    }

    TempDatabase t;
    ScriptedMessageBox box;
    finance::InstalmentStore store{t.tr()};
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    std::function<void(TTakTahFrm&, db::Transaction&, int)> saved = TTakTahFrm::detailedRunner();
};

TEST_F(InstalmentCollectionWindowTest, CollectsInDueOrderWithTheLateFeeAndSplitsAPart)
{
    sale({1000, 1000});
    auto w = window();
    ASSERT_EQ(w->list()->recordCount(), 2);
    EXPECT_EQ(w->selectedRow(), 0);
    EXPECT_EQ(w->rate(), 3); // the sale's rate
    EXPECT_EQ(w->figures().daysOverdue, 45);
    EXPECT_EQ(w->figures().lateFee, 45);
    EXPECT_EQ(w->figures().due, 1045);

    // The second before the first: refused, and the first is selected.
    w->selectRow(1);
    w->collect();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Bu Taksitten Önce Tahsil Edilmemiş Taksit "
                                                      "Var!\r  Lütfen İlk Ödenmemiş Taksitten "
                                                      "Başlayınız   ")});
    EXPECT_EQ(w->selectedRow(), 0);
    EXPECT_EQ(store.accountInstalments(customer, true).size(), 2);

    box.clear();
    box.answer(core::mrYes);
    w->setCollectAmount(600);
    w->collect();
    EXPECT_EQ(box.texts().last(), QStringLiteral("TAHSİLAT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    const auto all = store.accountInstalments(customer, false);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].TUTAR, 600);
    EXPECT_EQ(all[0].DURUMU, paid());
    EXPECT_EQ(all[2].TUTAR, 445); // the rest, due on the collection day
    EXPECT_EQ(all[2].TARIH, Work);
    EXPECT_EQ(all[2].DURUMU, unpaid());
    EXPECT_FALSE(w->collectButton()->isEnabled()); // the paid one stays selected
    EXPECT_TRUE(w->cancelButton()->isEnabled());
}

// The late fee follows the sale's rate: a sale that cannot be read is told as the error it is,
// never taken silently for a rate of 0 and a late fee of 0.
TEST_F(InstalmentCollectionWindowTest, ASaleThatCannotBeReadIsToldNotTakenForARateOfNothing)
{
    sale({1000, 1000});
    db::Query::run(t.tr(), QStringLiteral("ALTER TABLE TAKSAT DROP VADEORANI"));
    t.tr().commitRetaining();
    auto w = window();
    ASSERT_EQ(w->list()->recordCount(), 2);
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_TRUE(box.texts().first().startsWith(QStringLiteral("Hata :")))
        << box.texts().first().toStdString();
    EXPECT_TRUE(box.texts().first().contains(QStringLiteral("VADEORANI")))
        << box.texts().first().toStdString();
    EXPECT_EQ(box.calls().first().Caption, QStringLiteral("Dikkat"));
}

TEST_F(InstalmentCollectionWindowTest, PaymentOfADocumentIsCancelledOnlyWithItsDocument)
{
    const int key = sale({1000});
    const int first = store.saleInstalments(key)[0].REFNO;
    store.allocate(customer, 4242, 1000, QStringLiteral("Çek"), Work);
    auto w = window();
    w->selectRow(0);
    w->cancelCollection();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Bu tahsilat, karşılığı girilen evrağın "
                                                      "silinmesi ile iptal edilebilir.")});
    EXPECT_EQ(box.captions(), QStringList{QString()});
    EXPECT_EQ(store.loadInstalment(first)->DURUMU, paid());
}

// Another clerk's change reaches the window through "TAK" while the detailed collection runs.
TEST_F(InstalmentCollectionWindowTest, TakAlertReadsTheListAgainWhileTheDetailedCollectionIsOpen)
{
    sale({1000, 1000});
    auto w = window();
    ASSERT_TRUE(w->collectButton()->isEnabled());
    bool refreshed = false;
    TTakTahFrm::detailedRunner() = [&](TTakTahFrm& opener, db::Transaction&, int cariRefNo) {
        EXPECT_EQ(cariRefNo, customer);
        QTest::qWait(200); // the registration's first delivery
        db::Database other;
        other.attach(t.params());
        db::Transaction tr(other);
        db::Query::run(tr,
                       QStringLiteral("update TAKSITLER set DURUMU = 'Ödendi', TAHTIPI = 'Çek' "
                                      "where TARIH = :D"),
                       {{"D", Work.addDays(-45)}});
        tr.commit();
        refreshed = QTest::qWaitFor(
            [&] {
                return opener.list()
                           ->valueAt(0, opener.list()->fieldIndex(QStringLiteral("DURUMU")))
                           .toString() == paid();
            },
            10000);
    };
    w->detailedCollection();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(w->selectedRow(), 0);
    EXPECT_FALSE(w->collectButton()->isEnabled());
    t.db().stopListening();
}

TEST_F(InstalmentCollectionWindowTest, ReceiptsOfTheSelectedAndTheRowsBeforeIt)
{
    core::setProgramFolder(builtProgramDir());
    const int key = sale({100, 100, 100});
    for (const finance::Instalment& i : store.saleInstalments(key))
        store.collect(i.REFNO, i.TUTAR, i.TUTAR, Work, QStringLiteral("3.000,00"));
    QList<ReportPages> shown;
    ReportPrompts prompts;
    prompts.preview = [&](const ReportPages& pages, QWidget*, const QString&) {
        shown.append(pages);
    };
    const ReportPrompts previous = setReportPrompts(prompts);
    auto w = window();
    struct Case
    {
        const char* name;
        int row;
        int choice;
        int printed;
    };
    for (const Case& c : {Case{"TwoBeforeTheThird", 2, 2, 3}, Case{"TwoBeforeTheFirst", 0, 2, 1},
                          Case{"OnlyTheSelected", 1, 0, 1}, Case{"SameCollectionDay", 1, -1, 3},
                          Case{"ClosedWithoutChoosing", 1, -2, 0}}) {
        SCOPED_TRACE(c.name);
        shown.clear();
        auto previousChoice = TTakTahFrm::printChoiceRunner();
        TTakTahFrm::printChoiceRunner() = [&](TTakTahFrm&) {
            return c.choice == -2 ? std::nullopt : std::optional<int>(c.choice);
        };
        w->selectRow(c.row);
        w->print();
        TTakTahFrm::printChoiceRunner() = previousChoice;
        if (c.printed == 0) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        int lines = 0;
        for (const ReportItem& i : shown[0][0].items)
            if (i.name == QStringLiteral("Tahsilat"))
                ++lines;
        EXPECT_EQ(lines, c.printed);
    }
    setReportPrompts(previous);
}

// The detailed collection with the keys alone: it opens in its first box and Enter moves on from
// every input to another, what is typed next landing there (support/InputWalk); its plain boxes
// had kept the cursor.
TEST_F(InstalmentCollectionWindowTest, DetailedCollectionMovesOnWithEnterFromEveryInput)
{
    sale({500});
    TDetTahFrm::Options collection;
    collection.cariRefNo = customer;
    TDetTahFrm w(t.tr(), collection, nullptr);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList walked, leftOut;
    QSet<QWidget*> done;
    QStringList faults = inputwalk::firstInputFaults(&w);
    for (QTabWidget* tabs : w.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                              tabs->tabBar()->tabRect(i).center()); // a click on its tab
            faults << inputwalk::enterWalkFaults(&w, box, &walked, &leftOut, &done);
        }
    faults << inputwalk::enterWalkFaults(&w, box, &walked, &leftOut, &done);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_FALSE(walked.isEmpty());
}

TEST_F(InstalmentCollectionWindowTest, DetailedCollectionWritesNothingUntilItSucceeds)
{
    sale({500});
    const int bankless = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), 0, 0, 0}, finance::defaultPosRates(0));
    TDetTahFrm::Options collection;
    collection.cariRefNo = customer;
    TDetTahFrm w(t.tr(), collection, nullptr);
    w.cash()->setDecimalValue(db::Decimal(100));
    w.cheques()->setItem(0, 3, new QTableWidgetItem(QStringLiteral("200")));
    EXPECT_FALSE(w.collect()); // a cheque needs its due date
    EXPECT_EQ(box.texts().last(), finance::missingDueDateMessage());
    w.cheques()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("01.08.2026")));
    auto* pos = qobject_cast<QComboBox*>(w.cards()->cellWidget(0, 0));
    pos->setCurrentIndex(pos->findData(bankless));
    w.cards()->setItem(0, 2, new QTableWidgetItem(QStringLiteral("50")));
    EXPECT_EQ(w.summary()->rowCount(), 3); // Nakit, Kredi Kartı, Çek

    EXPECT_FALSE(w.collect());
    EXPECT_EQ(box.texts().last(), QStringLiteral("POS MAKİNESİNE BANKA CARİSİ TANIMLANMAMIŞ, "
                                                 "TAHSİLAT KAYDEDİLEMEZ"));
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")).toInt(),
              0);
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CEKV2")).toInt(), 0);

    // The entries are still there; without the card the same press writes them once.
    w.cards()->setItem(0, 2, new QTableWidgetItem(QString()));
    EXPECT_TRUE(w.collect());
    EXPECT_EQ(box.texts().last(), QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CEKV2")).toInt(), 1);
    EXPECT_DOUBLE_EQ(
        db::Query::scalar(t.tr(), QStringLiteral("select sum(TUTAR) from TAKSITLER where "
                                                 "DURUMU = 'Ödendi'"))
            .toDouble(),
        300);
}

} // namespace
