// Collection and payment receipts: numbering per kind and series, finding by number, the
// ledger row a save writes and a delete removes, the refusals, the list's point-of-sale
// condition and the printed receipt with the account's balance.
#include "core/AmountOverflow.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "finance/Receipts.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "finance/ui/MakbuzUn.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/ReportRenderer.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 5);
constexpr finance::LedgerDocKind Collection = finance::LedgerDocKind::TahsilatMakbuzu;
constexpr finance::LedgerDocKind Payment = finance::LedgerDocKind::OdemeMakbuzu;

class ReceiptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
        core::session().UserName = QStringLiteral("ADMIN");
        tl = fin::currency(t.tr(), QStringLiteral("TL"));
        account = fin::cari(t.tr(), QStringLiteral("ALICI"));
    }
    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    int stored(finance::LedgerDocKind kind, const QString& series, double number,
               const db::Decimal& amount, int salesPoint = 0)
    {
        core::session().SalesPointRefNo = salesPoint;
        finance::LedgerRow r;
        r.CARIREFNO = account;
        r.EVRAKTARIHI = Day;
        r.EVRAKSERI = series;
        r.EVRAKNO = number;
        (finance::Receipts::isCollection(kind) ? r.ALACAK : r.BORC) = amount;
        finance::Receipts::save(t.tr(), kind, r);
        core::session().SalesPointRefNo = 0;
        return r.REFNO;
    }

    std::unique_ptr<TMakbuzFrm> window(finance::LedgerDocKind kind)
    {
        TMakbuzFrm::Options options;
        options.docKind = kind;
        auto w = std::make_unique<TMakbuzFrm>(t.tr(), options);
        w->prepare();
        return w;
    }

    TempDatabase t;
    ScriptedMessageBox box;
    int tl = 0, account = 0;
};

TEST_F(ReceiptTest, NumbersFollowTheKindAndTheSeries)
{
    EXPECT_EQ(finance::Receipts::nextNumber(t.tr(), Collection, QStringLiteral("A")), 1);
    stored(Collection, QStringLiteral("A"), 7, 10);
    stored(Collection, QString(), 3, 10);
    stored(Payment, QStringLiteral("A"), 20, 10);
    EXPECT_EQ(finance::Receipts::nextNumber(t.tr(), Collection, QStringLiteral("A")), 8);
    EXPECT_EQ(finance::Receipts::nextNumber(t.tr(), Collection, QString()), 4);
    EXPECT_EQ(finance::Receipts::nextNumber(t.tr(), Payment, QStringLiteral("A")), 21);
    EXPECT_EQ(finance::Receipts::nextNumber(t.tr(), Payment, QStringLiteral("B")), 1);
    // A quote in the series is a value, never SQL.
    EXPECT_EQ(finance::Receipts::nextNumber(t.tr(), Collection, QStringLiteral("A'--")), 1);

    EXPECT_TRUE(finance::Receipts::find(t.tr(), Collection, QStringLiteral("A"), 7));
    EXPECT_FALSE(finance::Receipts::find(t.tr(), Payment, QStringLiteral("A"), 7));
    EXPECT_FALSE(finance::Receipts::find(t.tr(), Collection, QStringLiteral("A"), 3));
}

TEST_F(ReceiptTest, SaveWritesOneLedgerRowAndDeleteRemovesIt)
{
    struct Case
    {
        const char* name;
        finance::LedgerDocKind kind;
        const char* tipi;
        double alacak, borc;
    };
    for (const Case& c : {Case{"collection", Collection, "A", 150.25, 0},
                          Case{"payment", Payment, "B", 0, 150.25}}) {
        SCOPED_TRACE(c.name);
        box.clear();
        auto w = window(c.kind);
        core::session().SalesPointRefNo = 4;
        w->setDate(Day);
        w->setSeries(QStringLiteral("MK"));
        w->seriesLeft();
        w->setAccount(account);
        w->setAmount(db::Decimal::fromHundredths(15025));
        w->setNote(QStringLiteral("PEŞİN"));
        w->save();
        EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
        const int key = w->refNo();
        ASSERT_GT(key, 0);
        const auto rows =
            db::Query::rows(t.tr(), "select * from CARIHAREKET where REFNO = :R", {{"R", key}});
        ASSERT_EQ(rows.size(), 1);
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r.value("EVRAKTIPI").toString(), finance::ledgerDocKindText(c.kind));
        EXPECT_EQ(r.value("TIPI").toString(), QLatin1String(c.tipi));
        EXPECT_DOUBLE_EQ(r.value("ALACAK").toDouble(), c.alacak);
        EXPECT_DOUBLE_EQ(r.value("BORC").toDouble(), c.borc);
        EXPECT_EQ(r.value("EVRAKNO").toInt(), 1);
        EXPECT_EQ(r.value("EVRAKREFNO").toInt(), 0);
        EXPECT_EQ(r.value("SANOKREFNO").toInt(), 4);
        EXPECT_EQ(r.value("ACK").toString(), QStringLiteral("PEŞİN"));

        // Saved again: the same row is changed in place, not a second one.
        w->setAmount(99);
        w->save();
        EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET where EVRAKTIPI = :K",
                                    {{"K", finance::ledgerDocKindText(c.kind)}})
                      .toInt(),
                  1);

        box.answer(core::mrYes);
        w->remove();
        EXPECT_EQ(box.calls()[box.calls().size() - 2].Msg,
                  QStringLiteral("BU MAKBUZU SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ ?"));
        EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
        EXPECT_TRUE(db::Query::scalar(t.tr(), "select REFNO from CARIHAREKET where REFNO = :R",
                                      {{"R", key}})
                        .isNull());
        EXPECT_EQ(w->refNo(), 0);
    }
}

// "Evrak Kur Bilgileri" names the receipt it is for to the rate dialog's opener; without an
// opener the command is not in this version.
TEST_F(ReceiptTest, RatesOpenForTheStoredReceipt)
{
    const DocumentRatesOpener previous = documentRatesOpener();
    const int key = stored(Collection, QStringLiteral("A"), 7, 10);
    auto w = window(Collection);
    QStringList opened;
    documentRatesOpener() = [&](QWidget* opener, db::Transaction&, const QString& table,
                                int refNo) {
        EXPECT_EQ(opener, w.get());
        opened << QStringLiteral("%1 %2").arg(table).arg(refNo);
    };
    w->documentRates(); // a new receipt: nothing to rate
    EXPECT_TRUE(opened.isEmpty());
    w->loadReceipt(key);
    w->documentRates();
    EXPECT_EQ(opened, QStringList{QStringLiteral("CARIHAREKET %1").arg(key)});
    documentRatesOpener() = nullptr;
    box.clear();
    w->documentRates();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(box.texts(), QStringList{moduleNotAvailableMessage()});
    documentRatesOpener() = previous;
}

TEST_F(ReceiptTest, ARefusedSaveWritesNothing)
{
    finance::LedgerRow negative;
    negative.CARIREFNO = account;
    negative.EVRAKTARIHI = Day;
    negative.ALACAK = -5;
    EXPECT_THROW(finance::Receipts::save(t.tr(), Collection, negative), core::RefusalError);

    // The amount box takes no minus; a receipt without an account is refused in its own words
    // under its own caption, not told as a save error.
    auto w = window(Collection);
    EXPECT_GE(w->amountEdit()->minimum(), db::Decimal());
    // A negative put into the box shows as itself and is refused when read, never taken as 0.
    w->setAmount(-20);
    EXPECT_ANY_THROW(w->amount());
    w->setAmount(20);
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("CARİ SEÇİLMEDEN MAKBUZ KAYDEDİLEMEZ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(w->refNo(), 0);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 0);
}

TEST_F(ReceiptTest, AStoredReceiptKeepsItsNumberAndNeedsTheEditRight)
{
    const int old = stored(Collection, QStringLiteral("A"), 5, 10);
    stored(Collection, QStringLiteral("A"), 9, 10);
    auto w = window(Collection);
    w->setAccount(account);
    w->setAmount(3);
    w->setSeries(QStringLiteral("A"));
    w->setNumber(5);
    box.answer(core::mrNo);
    w->numberLeft(); // typed work is kept when the clerk says so
    EXPECT_TRUE(
        box.last().Msg.startsWith(QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR MAKBUZ")));
    EXPECT_EQ(w->refNo(), 0);
    EXPECT_TRUE(w->numberText().isEmpty());
    EXPECT_EQ(w->amount(), 3);
    w->newReceipt();
    w->setSeries(QStringLiteral("A"));
    w->setNumber(5);
    w->numberLeft(); // nothing typed: the typed number finds the stored receipt
    ASSERT_EQ(w->refNo(), old);
    EXPECT_TRUE(w->editGuard());
    w->seriesLeft(); // leaving the series again proposes nothing for a stored receipt
    EXPECT_EQ(w->numberText(), QStringLiteral("5"));

    core::session().EditRestricted = 1;
    w->setAmount(77);
    w->save();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"));
    EXPECT_EQ(finance::Receipts::load(t.tr(), old).ALACAK, db::Decimal(10));

    // A receipt the restricted clerk has just created can be corrected right away.
    w->newReceipt();
    w->setSeries(QStringLiteral("A"));
    w->seriesLeft();
    EXPECT_EQ(w->numberText(), QStringLiteral("10"));
    w->setAccount(account);
    w->setAmount(5);
    w->save();
    w->setAmount(6);
    w->save();
    EXPECT_EQ(finance::Receipts::load(t.tr(), w->refNo()).ALACAK, db::Decimal(6));
}

TEST_F(ReceiptTest, TheListOfAPointOfSaleHoldsOnlyItsReceipts)
{
    stored(Collection, QStringLiteral("A"), 1, 10, 2);
    stored(Collection, QStringLiteral("A"), 2, 20, 3);
    stored(Collection, QStringLiteral("A"), 3, 30);
    stored(Payment, QStringLiteral("A"), 4, 40, 2);
    EXPECT_EQ(finance::Receipts::list(t.tr(), false, Day, Day, 0).size(), 3);
    const auto mine = finance::Receipts::list(t.tr(), false, Day, Day, 2);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].EVRAKNO, 1);
    EXPECT_EQ(finance::Receipts::list(t.tr(), true, Day, Day, 2).size(), 1);

    // The window's list asks the same of the session's point of sale.
    core::session().SalesPointRefNo = 3;
    TMakbuzListFrm list(t.tr(), false);
    list.setRange(Day, Day);
    ASSERT_EQ(list.table()->recordCount(), 1);
    list.choose(0);
    EXPECT_GT(list.chosenRefNo(), 0);
}

// Head office edits a branch's receipt: the receipt stays in the branch's list.
TEST_F(ReceiptTest, AnEditKeepsThePointOfSaleThatPostedTheReceipt)
{
    const int key = stored(Collection, QStringLiteral("A"), 1, 10, 5);
    ASSERT_EQ(finance::Receipts::list(t.tr(), false, Day, Day, 5).size(), 1);
    for (const int editor : {0, 6}) {
        SCOPED_TRACE(editor);
        core::session().SalesPointRefNo = editor;
        finance::LedgerRow r = finance::Receipts::load(t.tr(), key);
        r.ALACAK += db::Decimal(1);
        finance::Receipts::save(t.tr(), Collection, r);
        EXPECT_EQ(finance::Receipts::load(t.tr(), key).SANOKREFNO, 5);
        EXPECT_EQ(finance::Receipts::list(t.tr(), false, Day, Day, 5).size(), 1);
    }
}

// Ctrl+G shows the grouping box; grouped by the account, a receipt under its group is still
// the one a double click or Enter hands back.
TEST_F(ReceiptTest, TheListGroupsByAColumnThroughItsGroupingBox)
{
    stored(Collection, QStringLiteral("A"), 1, 10);
    stored(Collection, QStringLiteral("A"), 2, 20);
    finance::LedgerRow r;
    r.CARIREFNO = fin::cari(t.tr(), QStringLiteral("BAYİ"));
    r.EVRAKTARIHI = Day;
    r.EVRAKSERI = QStringLiteral("A");
    r.EVRAKNO = 3;
    r.ALACAK = 30;
    finance::Receipts::save(t.tr(), Collection, r);

    TMakbuzListFrm list(t.tr(), false);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setRange(Day, Day);
    QStringList commands;
    for (QAction* a : list.actions())
        commands << a->text() + QStringLiteral(" ") + a->shortcut().toString();
    EXPECT_EQ(commands, (QStringList{QStringLiteral("Filtreleme Satırı Ctrl+F"),
                                     QStringLiteral("Gruplama Alanı Ctrl+G")}));
    EXPECT_EQ(list.contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList hints;
    for (QLabel* l : list.findChild<QStatusBar*>()->findChildren<QLabel*>())
        hints << l->text();
    EXPECT_TRUE(hints.contains(QStringLiteral("Ctrl+G - Gruplama Alanı")));

    DataGrid* grid = list.grid();
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(grid->isGroupBoxVisible());
    QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid->isFilterRowVisible());
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(grid->isGroupBoxVisible());

    grid->groupBy({QStringLiteral("UNVAN")});
    const platform::GroupedRowsModel* groups = grid->groupedRows();
    ASSERT_EQ(groups->rowCount(), 2);
    EXPECT_EQ(groups->groupText(groups->groupOf(0)), QStringLiteral("Cari Ünvanı : ALICI (2)"));
    EXPECT_EQ(groups->groupText(groups->groupOf(1)), QStringLiteral("Cari Ünvanı : BAYİ (1)"));
    grid->view()->setCurrentIndex(groups->index(1, 0));
    QTest::keyClick(grid->view(), Qt::Key_Return); // opens BAYİ
    EXPECT_EQ(list.chosenRefNo(), 0);
    EXPECT_TRUE(list.isVisible());
    QTest::keyClick(grid->view(), Qt::Key_Down);
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(list.chosenRefNo(), r.REFNO);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(ReceiptTest, PrintNeedsASavedReceiptAndShowsTheBalance)
{
    core::setProgramFolder(builtProgramDir());
    QList<ReportPages> shown;
    ReportPrompts prompts;
    prompts.preview = [&](const ReportPages& pages, QWidget*, const QString&) {
        shown.append(pages);
    };
    const ReportPrompts previous = setReportPrompts(prompts);
    fin::post(t.tr(),
              fin::row(account, Day.addDays(-3), 500, 0, finance::LedgerKind::SatisFaturasi, 0, 9));
    const int key = stored(Collection, QStringLiteral("A"), 1, 120);

    auto w = window(Collection);
    w->findChild<QAction*>(QStringLiteral("MakbuzYazdir"))->trigger();
    EXPECT_EQ(box.last().Msg, QStringLiteral("Kaydetmeden yazdırma yapamazsınız!"));
    EXPECT_TRUE(shown.isEmpty());

    w->loadReceipt(key);
    w->findChild<QAction*>(QStringLiteral("MakbuzYazdir"))->trigger();
    setReportPrompts(previous);
    ASSERT_EQ(shown.size(), 1);
    QMap<QString, QString> named;
    for (const ReportItem& i : shown[0][0].items)
        if (!i.name.isEmpty())
            named.insert(i.name, i.text);
    EXPECT_EQ(named.value(QStringLiteral("Unvan")), QStringLiteral("ALICI"));
    EXPECT_EQ(named.value(QStringLiteral("Alacak")), QStringLiteral("120,00"));
    EXPECT_EQ(named.value(QStringLiteral("SonBakiye")), QStringLiteral("380,00"));
    EXPECT_EQ(named.value(QStringLiteral("BakiyeTipi")), QStringLiteral("0")); // a debit balance
}

} // namespace

namespace {

// An amount beyond what an amount can hold is typed into the receipt's amount box: refused
// when the box is left, in Turkish, naming the field; the box keeps the text for correction and
// "Kaydet" refuses it again and stores nothing.
TEST_F(ReceiptTest, AnAmountBeyondTheRangeIsRefusedWhereTyped)
{
    auto w = window(Collection);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setAccount(account);
    QLineEdit* box_ = w->amountEdit();
    ASSERT_TRUE(box_);
    w->amountEdit()->setFocus();
    QTest::keyClick(box_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box_, QStringLiteral("250"));
    QTest::keyClick(box_, Qt::Key_Tab);
    box.clear();
    w->amountEdit()->setFocus();
    QTest::keyClick(box_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box_, QStringLiteral("999999999999999"));
    QTest::keyClick(box_, Qt::Key_Tab);
    QTest::qWait(20); // told once the focus has settled
    const QString told = core::typedNumberTooLargeMessage(QStringLiteral("Tahsilat Tutarı"));
    ASSERT_EQ(box.texts(), QStringList{told});
    // The text stays for correction, the focus back in the box; nothing else stands in for it.
    EXPECT_EQ(box_->text(), QStringLiteral("999999999999999"));
    EXPECT_TRUE(w->amountEdit()->hasFocus());
    box.clear();
    w->save();
    EXPECT_EQ(box.texts(), QStringList{told});
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 0);
}

// An amount beyond the box is typed work all the same: a stored receipt's number typed after it
// asks before the typed text is thrown away, and kept, the text stays as typed.
TEST_F(ReceiptTest, AnAmountBeyondTheBoxCountsAsUnsavedWork)
{
    stored(Collection, QStringLiteral("A"), 5, 10);
    auto w = window(Collection);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* box_ = w->amountEdit();
    ASSERT_TRUE(box_);
    w->amountEdit()->setFocus();
    QTest::keyClick(box_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box_, QStringLiteral("99999999999999999"));
    w->setSeries(QStringLiteral("A"));
    w->setNumber(5);
    box.clear();
    box.answer(core::mrNo);
    w->numberLeft();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(
        box.last().Msg.startsWith(QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR MAKBUZ")));
    EXPECT_EQ(w->refNo(), 0);
    EXPECT_EQ(box_->text(), QStringLiteral("99999999999999999"));
}

} // namespace
