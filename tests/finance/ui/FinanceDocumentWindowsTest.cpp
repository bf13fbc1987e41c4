// The voucher, POS terminal and card collection windows: what the clerk types reaches the
// tables through them, with their refusals, questions and messages.
#include "core/AmountOverflow.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "finance/ui/DekontListUn.h"
#include "finance/ui/DekontUn.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "finance/ui/FinanceWindows.h"
#include "finance/ui/KKTahListUn.h"
#include "finance/ui/KKTahsilatUn.h"
#include "finance/ui/PosMakUn.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "support/FixedClock.h"
#include "support/GridTyping.h"
#include "support/RefusalText.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 8, 3);
const QString Saved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

class FinanceDocumentWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    template <class W> std::unique_ptr<W> make()
    {
        auto w = std::make_unique<W>(t.tr());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    std::unique_ptr<TDekontFrm> voucher(finance::LedgerDocKind kind)
    {
        auto w = std::make_unique<TDekontFrm>(t.tr(), TDekontFrm::Options{kind});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }
    int count(const QString& sql) { return db::Query::scalar(t.tr(), sql).toInt(); }
    int bankAccount(const QString& title)
    {
        if (bankType == 0)
            bankType = fin::cariType(t.tr(), QStringLiteral("BANKA"));
        return fin::cari(t.tr(), title, bankType);
    }

    FixedClock clock{Day};
    ScriptedMessageBox box;
    TempDatabase t;
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int a = fin::cari(t.tr(), QStringLiteral("ALICI"));
    int b = fin::cari(t.tr(), QStringLiteral("BAYİ"));
    int bankType = 0;
};

TEST_F(FinanceDocumentWindowsTest, DebitVoucherIsTypedSavedChangedAndDeleted)
{
    auto w = voucher(finance::LedgerDocKind::BorcDekontu);
    EXPECT_EQ(w->windowTitle(), finance::LedgerKind::BorcDekontu);
    EXPECT_TRUE(w->grid()->isColumnHidden(3)); // no credit column on a debit voucher
    EXPECT_FALSE(w->grid()->isColumnHidden(2));
    w->setSeries(QStringLiteral("d"));
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("1"));
    w->setLine(0, a, QStringLiteral("masraf"), 100, 0);
    w->setLine(1, b, {}, db::Decimal::fromHundredths(5050), 0);
    EXPECT_EQ(w->debitTotal()->text(), QStringLiteral("150,50"));
    EXPECT_EQ(w->grid()->rowCount(), 3); // an empty row waits for the next line
    ASSERT_TRUE(w->save());
    EXPECT_EQ(box.texts(), QStringList{Saved});
    const int key = w->voucher().REFNO;
    EXPECT_EQ(count("select count(*) from CARIHAREKET where EVRAKTIPI = 'Borç Dekontu' and "
                    "EVRAKSERI = 'D' and TIPI = 'B'"),
              2);

    w->removeLine(0);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(count("select count(*) from CARIHAREKET"), 1);
    EXPECT_EQ(w->voucher().REFNO, key);

    box.answer(core::mrYes);
    ASSERT_TRUE(w->deleteDocument());
    EXPECT_EQ(box.calls()[box.calls().size() - 2].Msg,
              QStringLiteral("BU DEKONT SİLİNECEK EMİN MİSİNİZ ?"));
    EXPECT_EQ(box.texts().last(), QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(count("select count(*) from DEKONT"), 0);
    EXPECT_EQ(count("select count(*) from CARIHAREKET"), 0);
    EXPECT_EQ(w->voucher().REFNO, 0);
}

// A text the voucher's amount cell cannot take is told in Turkish where it was typed and the cell
// opens again on it, the cursor kept there; a number it reads is taken. The refusal had been
// thrown out of the grid's signal with nothing told, a minus dropped and a third decimal rounded
// to the kuruş the voucher posts. A save while the cell holds such a text stores nothing.
TEST_F(FinanceDocumentWindowsTest, AVoucherAmountCellRefusesWhereTypedWhatItCannotRead)
{
    auto w = voucher(finance::LedgerDocKind::BorcDekontu);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setSeries(QStringLiteral("d"));
    w->setLine(0, a, QStringLiteral("masraf"), 100, 0);
    QTableWidget* grid = w->grid();
    const QModelIndex debit = grid->model()->index(0, 2);
    const QString caption = grid->horizontalHeaderItem(2)->text();
    const std::pair<const char*, QString> refused[] = {
        {"0.500", core::typedNumberStrayPointMessage(caption)},
        {"1.2", core::typedNumberStrayPointMessage(caption)},
        {"-5", core::typedNumberNegativeMessage(caption)},
        {"1,005", core::typedNumberDecimalsMessage(caption, 2)},
    };
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed);
        box.clear();
        gridtyping::typeIntoCell(grid, debit, QString::fromLatin1(typed));
        QTest::qWait(20);
        EXPECT_EQ(box.texts(), QStringList{message});
        EXPECT_EQ(grid->currentIndex(), debit) << "the cursor stays on the refused cell";
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell opens again on the text";
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::qWait(20);
    }
    // The last refused text is still in the cell: the save tells it and stores nothing.
    box.clear();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberDecimalsMessage(caption, 2)});
    EXPECT_EQ(count("select count(*) from CARIHAREKET"), 0);
    QTest::qWait(20);
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::qWait(20);
    }
    box.clear();
    gridtyping::typeIntoCell(grid, debit, QStringLiteral("12,5"));
    QTest::qWait(20);
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
    EXPECT_EQ(w->debitTotal()->text(), QStringLiteral("12,50"));
}

// A text the amount column refused, left in its cell, is no number of the total while the clerk
// types on in another row, on the debit and on the credit voucher: the line keeps the amount it
// had, and the save still tells the text. The other rows had been read by no column's rule, so a
// refused minus or third decimal counted in the total, and a stray point threw out of the grid's
// signal.
TEST_F(FinanceDocumentWindowsTest, ARefusedAmountLeftInItsCellIsNoNumberOfTheTotal)
{
    const struct
    {
        const char* name;
        finance::LedgerDocKind kind;
        int column;
    } kinds[] = {{"debit", finance::LedgerDocKind::BorcDekontu, 2},
                 {"credit", finance::LedgerDocKind::AlacakDekontu, 3}};
    for (const auto& k : kinds) {
        for (const char* typed : {"-5", "1,005", "1.2", "0.500"}) {
            SCOPED_TRACE(std::string(k.name) + " " + typed);
            auto w = voucher(k.kind);
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            w->setSeries(QStringLiteral("d"));
            QTableWidget* grid = w->grid();
            QLabel* total = k.column == 2 ? w->debitTotal() : w->creditTotal();
            const auto cell = [grid](int row, int column) {
                return grid->model()->index(row, column);
            };
            gridtyping::typeIntoCell(grid, cell(0, 1), QStringLiteral("masraf"));
            gridtyping::typeIntoCell(grid, cell(0, k.column), QStringLiteral("100"));
            ASSERT_EQ(total->text(), QStringLiteral("100,00"));
            gridtyping::typeIntoCell(grid, cell(0, k.column), QString::fromLatin1(typed));
            QTest::qWait(20);
            ASSERT_EQ(box.texts().size(), 1);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_Escape);
            QTest::qWait(20);
            ASSERT_EQ(grid->item(0, k.column)->text(), QString::fromLatin1(typed));
            box.clear();
            gridtyping::typeIntoCell(grid, cell(1, 1), QStringLiteral("kira"));
            EXPECT_EQ(total->text(), QStringLiteral("100,00"));
            gridtyping::typeIntoCell(grid, cell(1, k.column), QStringLiteral("20"));
            EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
            EXPECT_EQ(total->text(), QStringLiteral("120,00"));
            EXPECT_EQ(grid->item(0, k.column)->text(), QString::fromLatin1(typed));
            EXPECT_FALSE(w->save());
            EXPECT_EQ(box.texts().size(), 1);
            EXPECT_EQ(count("select count(*) from CARIHAREKET"), 0);
            QTest::qWait(20);
            if (auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                QTest::keyClick(open, Qt::Key_Escape);
                QTest::qWait(20);
            }
            box.clear();
        }
    }
}

TEST_F(FinanceDocumentWindowsTest, AVoucherCommandOpensTheWindowOfItsKindOnly)
{
    using K = finance::LedgerDocKind;
    const std::pair<const char*, K> menus[] = {{"BorcDekontFrm", K::BorcDekontu},
                                               {"AlacakDekontFrm", K::AlacakDekontu},
                                               {"VirmanDekontFrm", K::VirmanDekontu}};
    for (const auto& [id, kind] : menus) {
        SCOPED_TRACE(id);
        const core::MainCommand* menu = core::findCommand(QString::fromUtf8(id));
        ASSERT_TRUE(menu);
        core::MainCommand c = *menu;
        c.id.clear(); // a viewer: no registry row
        std::unique_ptr<TDekontFrm> w(openVoucherWindow(t.tr(), c));
        ASSERT_TRUE(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(w->voucher().kind, kind);
        EXPECT_EQ(w->windowTitle(), finance::ledgerDocKindText(kind));
        EXPECT_EQ(w->grid()->isColumnHidden(3), kind == K::BorcDekontu);
        EXPECT_EQ(w->grid()->isColumnHidden(2), kind == K::AlacakDekontu);
    }
    // A command naming another kind, or none, opens no voucher window.
    for (const char* text : {"", "Tahsilat Makbuzu", "Gidere Virman Dek.", "Borç"}) {
        SCOPED_TRACE(text);
        core::MainCommand c;
        c.docKind = QString::fromUtf8(text);
        EXPECT_EQ(openVoucherWindow(t.tr(), c), nullptr);
    }
}

TEST_F(FinanceDocumentWindowsTest, VoucherRefusalsAndTheEditRestriction)
{
    auto w = voucher(finance::LedgerDocKind::VirmanDekontu);
    EXPECT_FALSE(w->grid()->isColumnHidden(2));
    EXPECT_FALSE(w->grid()->isColumnHidden(3));
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"));
    w->setLine(0, a, {}, 100, 0);
    w->setLine(1, b, {}, 0, db::Decimal::fromHundredths(9999));
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"));
    EXPECT_EQ(box.last().Caption, QString());
    w->setLine(1, b, {}, 0, 100);
    ASSERT_TRUE(w->save());
    const int key = w->voucher().REFNO;

    // Saved by this clerk: may be corrected at once; loaded again: refused.
    core::session().EditRestricted = 1;
    EXPECT_TRUE(w->save());
    auto other = voucher(finance::LedgerDocKind::VirmanDekontu);
    ASSERT_TRUE(other->openDocument(key));
    EXPECT_FALSE(other->save());
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"));
    // A voucher of another kind is not opened in this window.
    auto credit = voucher(finance::LedgerDocKind::AlacakDekontu);
    EXPECT_FALSE(credit->openDocument(key));
}

TEST_F(FinanceDocumentWindowsTest, VoucherNumberTypedLoadsThatVoucherAndPresetFillsALine)
{
    auto w = voucher(finance::LedgerDocKind::AlacakDekontu);
    w->setSeries(QStringLiteral("K"));
    w->setLine(0, a, {}, 0, 5);
    ASSERT_TRUE(w->save());
    const int key = w->voucher().REFNO;

    auto preset = std::make_unique<TDekontFrm>(
        t.tr(), TDekontFrm::Options{finance::LedgerDocKind::AlacakDekontu, b});
    preset->setAttribute(Qt::WA_DeleteOnClose, false);
    preset->prepare();
    EXPECT_EQ(preset->presetCariRefNo(), 0);
    ASSERT_EQ(preset->voucher().lines.size(), 1);
    EXPECT_EQ(preset->voucher().lines[0].CARIREFNO, b);
    preset->setSeries(QStringLiteral("K"));
    EXPECT_EQ(preset->numberEdit()->text(), QStringLiteral("2"));
    preset->setNumber(QStringLiteral("1"));
    EXPECT_EQ(preset->voucher().REFNO, key);
    EXPECT_EQ(preset->voucher().lines[0].CARIREFNO, a);
    // A stored voucher keeps its number when the series field is left.
    preset->setSeries(QStringLiteral("K"));
    EXPECT_EQ(preset->numberEdit()->text(), QStringLiteral("1"));
}

// "Evrak Kur Bilgileri" names the voucher it is for to the rate dialog's opener: only a stored
// one, and no opener means no dialog.
TEST_F(FinanceDocumentWindowsTest, VoucherRatesOpenForTheStoredVoucher)
{
    const DocumentRatesOpener previous = documentRatesOpener();
    QStringList opened;
    documentRatesOpener() = [&](QWidget* opener, db::Transaction&, const QString& table,
                                int refNo) {
        opened << QStringLiteral("%1 %2 %3").arg(table).arg(refNo).arg(opener->objectName());
    };
    auto w = voucher(finance::LedgerDocKind::BorcDekontu);
    w->setSeries(QStringLiteral("D"));
    w->documentRates();
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("DEKONT KAYIT EDİLMEDEN KUR BİLGİSİ GİRİLEMEZ")});
    EXPECT_TRUE(opened.isEmpty());
    w->setLine(0, a, {}, 100, 0);
    ASSERT_TRUE(w->save());
    w->documentRates();
    EXPECT_EQ(opened, QStringList{QStringLiteral("DEKONT %1 DekontFrm").arg(w->voucher().REFNO)});
    documentRatesOpener() = nullptr;
    w->documentRates();
    EXPECT_EQ(opened.size(), 1);
    documentRatesOpener() = previous;
}

TEST_F(FinanceDocumentWindowsTest, GivingUpAnEditShowsTheStoredDocumentAgain)
{
    auto w = voucher(finance::LedgerDocKind::BorcDekontu);
    w->setLine(0, a, {}, 10, 0);
    ASSERT_TRUE(w->save());
    w->setLine(1, b, {}, 20, 0);
    w->cancelEdit();
    ASSERT_EQ(w->voucher().lines.size(), 1);
    EXPECT_EQ(w->debitTotal()->text(), QStringLiteral("10,00"));
    core::session().EditRestricted = 1; // still the clerk's own fresh voucher
    EXPECT_TRUE(w->save());

    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    finance::PosStore(t.tr()).save(finance::PosMachine{0, QStringLiteral("POS"), bank, 1, 0},
                                   finance::defaultPosRates(0));
    auto k = make<TKKTahsilatFrm>();
    k->prepare();
    k->setAccount(a);
    k->setAmount(100);
    ASSERT_TRUE(k->save());
    k->setAmount(300);
    k->cancelEdit();
    EXPECT_EQ(k->collection().TUTAR, 100);
    k->newCollection();
    k->setAmount(5);
    k->cancelEdit(); // never saved: a new collection
    EXPECT_EQ(k->collection().REFNO, 0);
    EXPECT_EQ(k->collection().TUTAR, 0);
}

TEST_F(FinanceDocumentWindowsTest, PosWindowNeedsABankAndGivesTerminalsTheirDefaultRates)
{
    {
        auto w = make<TPosMakFrm>();
        EXPECT_FALSE(w->prepare());
        EXPECT_EQ(box.last().Msg,
                  QStringLiteral("Pos Makinesi Tanımlamadan Önce İlgili Banka İçin Cari "
                                 "Tanımlayınız"));
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    }
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    db::Query::run(t.tr(), "insert into POSMAK (REFNO, ADI, BANKAREFNO, TEKORAN, GUN) values "
                           "(gen_id(POSMAK_REFGEN, 1), 'ESKİ', null, 2, 0)");
    auto w = make<TPosMakFrm>();
    ASSERT_TRUE(w->prepare());
    EXPECT_EQ(w->rates().size(), 11);
    EXPECT_EQ(count("select count(*) from POSORAN"), 11);

    // A new terminal: its defaults are saved under its new key, nothing under key 0.
    w->addMachine();
    w->setName(QStringLiteral("YENİ POS"));
    w->setBank(bank);
    w->setSingleRate(fin::dec("1.75"));
    w->setRate(0, 2, fin::dec("3.5"));
    box.clear();
    ASSERT_TRUE(w->save());
    EXPECT_EQ(box.texts(), QStringList{Saved});
    const int key = w->current().REFNO;
    EXPECT_GT(key, 0);
    EXPECT_EQ(count("select count(*) from POSORAN where POSREFNO = 0"), 0);
    const auto rates = finance::PosStore(t.tr()).rates(key);
    ASSERT_EQ(rates.size(), 11);
    EXPECT_EQ(rates[0].ORAN, fin::dec("3.5"));
    EXPECT_EQ(finance::PosStore(t.tr()).machine(key)->TEKORAN, fin::dec("1.75"));
    EXPECT_EQ(finance::PosStore(t.tr()).machine(key)->BANKAREFNO, bank);
}

TEST_F(FinanceDocumentWindowsTest, PosWindowSavesOnlyEditsAndDeletesOnlyWhenNotEditing)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    const int key = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), bank, 2, 0}, finance::defaultPosRates(0));
    auto w = make<TPosMakFrm>();
    ASSERT_TRUE(w->prepare());
    // Only the single-payment box changed: not an edit, nothing stored.
    w->setSingleRate(9);
    EXPECT_FALSE(w->save());
    EXPECT_EQ(finance::PosStore(t.tr()).machine(key)->TEKORAN, db::Decimal(2));
    w->selectMachine(0);
    EXPECT_EQ(w->singleRateEdit()->text(), QStringLiteral("2"));

    w->setDays(5);
    box.answer(core::mrYes);
    EXPECT_FALSE(w->removeMachine()); // being edited
    EXPECT_TRUE(finance::PosStore(t.tr()).machine(key));
    w->cancelEdit();
    box.answer(core::mrYes);
    EXPECT_TRUE(w->removeMachine());
    EXPECT_FALSE(finance::PosStore(t.tr()).machine(key));
    EXPECT_EQ(count("select count(*) from POSORAN"), 0);
    EXPECT_EQ(w->machineList()->count(), 0);
}

// A commission is a share of the amount: a rate outside 0-100 is refused when it is saved,
// with nothing written and no success message.
TEST_F(FinanceDocumentWindowsTest, PosWindowRefusesACommissionOutsideZeroToHundred)
{
    const QString Refused = QStringLiteral("KOMİSYON ORANI 0 İLE 100 ARASINDA OLMALIDIR");
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    struct Case
    {
        const char* name;
        double single;
        double instalment;
        bool saved;
    };
    // The boxes take no minus sign; the store refuses a negative rate as well.
    EXPECT_THROW(finance::PosStore(t.tr()).save(
                     finance::PosMachine{0, QStringLiteral("P"), bank, fin::dec("-0.01"), 0}, {}),
                 core::RefusalError);
    EXPECT_THROW(
        finance::PosStore(t.tr()).save(finance::PosMachine{0, QStringLiteral("P"), bank, 2, 0},
                                       {{0, 0, db::Decimal(-5), 2}}),
        core::RefusalError);
    const QList<Case> cases{{"single 150", 150, 0, false},
                            {"instalment 100.01", 2, 100.01, false},
                            {"both at the limits", 100, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = make<TPosMakFrm>();
        ASSERT_TRUE(w->prepare());
        w->addMachine();
        w->setName(QStringLiteral("POS"));
        w->setBank(bank);
        w->setSingleRate(db::Decimal::fromDouble(c.single));
        w->setRate(0, 2, db::Decimal::fromDouble(c.instalment));
        box.clear();
        EXPECT_EQ(w->save(), c.saved);
        if (c.saved) {
            EXPECT_EQ(box.texts(), QStringList{Saved});
            continue;
        }
        EXPECT_EQ(box.texts(), QStringList{Refused});
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
        EXPECT_EQ(count("select count(*) from POSMAK"), 0);
        EXPECT_THROW(finance::PosStore(t.tr()).save(
                         finance::PosMachine{0, QStringLiteral("P"), bank,
                                             db::Decimal::fromDouble(c.single), 0},
                         {{0, 0, db::Decimal::fromDouble(c.instalment), 2}}),
                     core::RefusalError);
        EXPECT_EQ(count("select count(*) from POSMAK"), 0);
    }
}

// A rate typed into a stored terminal's grid is written when the clerk moves to another
// terminal, as the grid posts the row it leaves; a rate out of range keeps him there.
TEST_F(FinanceDocumentWindowsTest, PosWindowWritesTypedRatesWhenAnotherTerminalIsChosen)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    finance::PosStore store(t.tr());
    const int first = store.save(finance::PosMachine{0, QStringLiteral("A POS"), bank, 2, 0},
                                 finance::defaultPosRates(0));
    const int second = store.save(finance::PosMachine{0, QStringLiteral("B POS"), bank, 1, 0},
                                  finance::defaultPosRates(0));
    auto w = make<TPosMakFrm>();
    ASSERT_TRUE(w->prepare());
    ASSERT_EQ(w->current().REFNO, first);
    box.clear();
    w->rateGrid()->item(1, 1)->setText(QStringLiteral("4,25"));
    w->selectMachine(1);
    EXPECT_EQ(w->current().REFNO, second);
    EXPECT_TRUE(box.texts().isEmpty());
    EXPECT_EQ(store.rates(first)[1].ORAN, fin::dec("4.25"));
    EXPECT_EQ(store.rates(second)[1].ORAN, db::Decimal());

    w->rateGrid()->item(0, 1)->setText(QStringLiteral("150"));
    w->selectMachine(0);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KOMİSYON ORANI 0 İLE 100 ARASINDA "
                                                      "OLMALIDIR")});
    EXPECT_EQ(w->current().REFNO, second);
    EXPECT_EQ(w->machineList()->currentRow(), 1);
    EXPECT_EQ(store.rates(second)[0].ORAN, db::Decimal());
    // Cancelled, the typed rate is dropped and the terminal can be left.
    w->cancelEdit();
    w->selectMachine(0);
    EXPECT_EQ(w->current().REFNO, first);
    EXPECT_EQ(store.rates(second)[0].ORAN, db::Decimal());
}

// A rate typed into a stored terminal's grid and still in its cell when the window is closed:
// the clerk is asked whether to save it; Yes writes it, No drops it, and nothing typed closes
// without a question.
TEST_F(FinanceDocumentWindowsTest, PosWindowAsksBeforeClosingWithATypedRate)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    finance::PosStore store(t.tr());
    const int key = store.save(finance::PosMachine{0, QStringLiteral("POS"), bank, 2, 0},
                               finance::defaultPosRates(0));
    const auto typeRate = [](TPosMakFrm* w, const QString& text) {
        QTableWidget* grid = w->rateGrid();
        const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "the cell is open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };
    struct Case
    {
        const char* name;
        const char* typed;
        int answer; // 0: no question expected
        const char* stored;
    };
    for (const Case& c :
         {Case{"saved", "4,5", core::mrYes, "4.5"}, Case{"dropped", "7", core::mrNo, "4.5"},
          Case{"nothing typed", nullptr, 0, "4.5"}}) {
        SCOPED_TRACE(c.name);
        auto w = make<TPosMakFrm>();
        ASSERT_TRUE(w->prepare());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        if (c.typed)
            typeRate(w.get(), QString::fromLatin1(c.typed));
        box.clear();
        if (c.answer)
            box.answer(c.answer);
        EXPECT_TRUE(w->close());
        if (c.answer) {
            EXPECT_EQ(box.captions().value(0), QStringLiteral("Değişiklikler kaydedilmedi"));
            EXPECT_EQ(box.texts().value(0), QStringLiteral("    Kaydetmek istermisiniz ?   "));
        } else {
            EXPECT_TRUE(box.texts().isEmpty());
        }
        EXPECT_EQ(box.unusedAnswers(), 0);
        EXPECT_EQ(store.rates(key)[0].ORAN, fin::dec(c.stored));
    }
}

// A terminal stored with a commission above 100 (before rates were checked) would leave the
// bank a negative amount: the collection is refused and nothing is written.
TEST_F(FinanceDocumentWindowsTest, CardCollectionLeavingTheBankANegativeAmountIsRefused)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    const int machine = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), bank, 2, 0}, finance::defaultPosRates(0));
    db::Query::run(t.tr(), "update POSMAK set TEKORAN = 150 where REFNO = :R", {{"R", machine}});
    finance::CardCollection c;
    c.TARIH = Day;
    c.CARIREFNO = a;
    c.POSREFNO = machine;
    c.TAHTIPI = finance::singlePaymentText();
    c.TUTAR = 100;
    finance::CardCollectionPosting posting(t.tr());
    EXPECT_EQ(refusalText(posting.refusal(c)),
              finance::CardCollectionPosting::negativeBankAmountMessage());
    EXPECT_THROW(posting.save(c), core::RefusalError);

    auto w = make<TKKTahsilatFrm>();
    w->prepare();
    w->setAccount(a);
    w->setMachine(machine);
    w->setAmount(100);
    box.clear();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.texts(),
              QStringList{finance::CardCollectionPosting::negativeBankAmountMessage()});
    EXPECT_EQ(count("select count(*) from KKTAHSILAT"), 0);
    EXPECT_EQ(count("select count(*) from CARIHAREKET"), 0);

    // At 100 the bank is owed nothing, which may be posted.
    db::Query::run(t.tr(), "update POSMAK set TEKORAN = 100 where REFNO = :R", {{"R", machine}});
    EXPECT_FALSE(posting.refusal(c).has_value());
}

TEST_F(FinanceDocumentWindowsTest, CardCollectionWindowFollowsTheTerminalAndSaves)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    QList<finance::PosRate> rates = finance::defaultPosRates(0);
    rates[1].ORAN = db::Decimal(4); // 3 instalments
    const int first = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("A POS"), bank, fin::dec("2.5"), 30}, rates);
    QList<finance::PosRate> few{{0, 0, 1, 2}};
    const int second = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("B POS"), bank, 1, 0}, few);
    // Opened from the statement, as its new-document item does: the account handed over.
    auto w = std::make_unique<TKKTahsilatFrm>(t.tr(), a);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->prepare();
    EXPECT_EQ(w->collection().CARIREFNO, a);
    EXPECT_EQ(w->collection().POSREFNO, first); // the first terminal by name
    EXPECT_EQ(w->instalmentBox()->count(), 12);
    EXPECT_EQ(w->commissionLabel()->text(), QStringLiteral("Komisyon Oranı : %2,50"));
    w->setInstalment(QStringLiteral("3"));
    EXPECT_EQ(w->commissionLabel()->text(), QStringLiteral("Komisyon Oranı : %4,00"));
    // A terminal without that count falls back to a single payment.
    w->setMachine(second);
    EXPECT_EQ(w->instalmentBox()->currentText(), QStringLiteral("Tek Çekim"));
    w->setMachine(first);
    w->setInstalment(QStringLiteral("3"));

    // Without an amount nothing is saved and nothing is said.
    EXPECT_FALSE(w->save());
    EXPECT_TRUE(box.calls().isEmpty());
    w->setAmount(1000);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(box.texts(), QStringList{Saved});
    EXPECT_EQ(w->collection().KOMORANI, 4);
    EXPECT_EQ(count("select count(*) from CARIHAREKET where EVRAKTIPI = 'K.K. ile Tahsilat'"), 2);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select BORC from CARIHAREKET where CARIREFNO = :B",
                                {{"B", bank}})
                  .toDouble(),
              960);

    box.answer(core::mrYes);
    ASSERT_TRUE(w->deleteCollection());
    EXPECT_EQ(count("select count(*) from KKTAHSILAT"), 0);
    EXPECT_EQ(count("select count(*) from CARIHAREKET"), 0);
}

TEST_F(FinanceDocumentWindowsTest, CardCollectionOnATerminalWithoutABankIsRefused)
{
    finance::PosStore(t.tr()).save(finance::PosMachine{0, QStringLiteral("BANKASIZ"), 0, 1, 0}, {});
    auto w = make<TKKTahsilatFrm>();
    w->prepare();
    w->setAccount(a);
    w->setAmount(10);
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg, finance::CardCollectionPosting::noBankMessage());
    EXPECT_EQ(count("select count(*) from KKTAHSILAT"), 0);
    EXPECT_EQ(count("select count(*) from CARIHAREKET"), 0);
}

TEST_F(FinanceDocumentWindowsTest, ListsShowTheirRowsAndHandTheChosenDocumentBack)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    const int pos = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), bank, fin::dec("2.5"), 0},
        finance::defaultPosRates(0));
    finance::CardCollectionPosting cards(t.tr());
    finance::CardCollection c;
    c.TARIH = Day;
    c.CARIREFNO = a;
    c.POSREFNO = pos;
    c.TAHTIPI = finance::singlePaymentText();
    c.TUTAR = 200;
    core::session().SalesPointRefNo = 4;
    const int own = cards.save(c);
    core::session().SalesPointRefNo = 0;
    c.TUTAR = 1000;
    cards.save(c);

    core::session().SalesPointRefNo = 4; // a clerk at point 4 sees its own collection only
    TKKTahListFrm list(t.tr(), nullptr);
    list.setRange(Day, Day);
    ASSERT_EQ(list.table()->recordCount(), 1);
    list.table()->first();
    EXPECT_EQ(list.table()->value(QStringLiteral("KOMORANI")).toString(), QStringLiteral("2,50 %"));
    EXPECT_DOUBLE_EQ(list.table()->value(QStringLiteral("KOMISYON")).toDouble(), 5);
    list.choose();
    EXPECT_EQ(list.chosenRefNo(), own);

    finance::VoucherPosting vouchers(t.tr());
    finance::Voucher v;
    v.kind = finance::LedgerDocKind::BorcDekontu;
    v.TARIH = Day;
    v.lines = {{a, {}, 1, 0}, {b, {}, 2, 0}};
    const int first = vouchers.save(v);
    v.TARIH = Day.addDays(1);
    vouchers.save(v);
    TDekontListFrm dekontList(t.tr(), finance::LedgerDocKind::BorcDekontu, nullptr);
    dekontList.setRange(Day, Day.addDays(1));
    ASSERT_EQ(dekontList.grid()->rowCount(), 4);
    EXPECT_EQ(dekontList.grid()->item(0, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(dekontList.grid()->item(1, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(dekontList.grid()->item(2, 0)->foreground().color(), QColor(Qt::blue));
    dekontList.choose(1);
    EXPECT_EQ(dekontList.chosenRefNo(), first);
}

// The collection list: right-click commands and hints, Ctrl+G's grouping box, and groups by
// account with the sums of the amount and the commission under each.
TEST_F(FinanceDocumentWindowsTest, TheCollectionListGroupsWithSumsUnderEachGroup)
{
    const int bank = bankAccount(QStringLiteral("ZİRAAT"));
    const int pos = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), bank, 2, 0}, finance::defaultPosRates(0));
    finance::CardCollectionPosting cards(t.tr());
    int last = 0;
    // The list orders by date first: the later collection of ALICI comes second.
    for (const auto& [account, amount, day] :
         {std::tuple{a, 100, Day}, {b, 40, Day}, {a, 50, Day.addDays(1)}}) {
        finance::CardCollection c;
        c.TARIH = day;
        c.CARIREFNO = account;
        c.POSREFNO = pos;
        c.TAHTIPI = finance::singlePaymentText();
        c.TUTAR = amount;
        last = cards.save(c);
    }

    TKKTahListFrm list(t.tr(), nullptr);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setRange(Day, Day.addDays(1));
    QStringList commands, hints;
    for (QAction* act : list.actions())
        commands << act->text() + QStringLiteral(" ") + act->shortcut().toString();
    EXPECT_EQ(commands,
              (QStringList{QStringLiteral("Filtreleme Satırı Ctrl+F"),
                           QStringLiteral("Gruplama Alanı Ctrl+G"), QStringLiteral("Yazdır F8")}));
    for (QLabel* l : list.findChild<QStatusBar*>()->findChildren<QLabel*>())
        hints << l->text();
    EXPECT_EQ(hints, (QStringList{QStringLiteral("Ctrl+F - Filtreleme Satırı"),
                                  QStringLiteral("Ctrl+G - Gruplama Alanı"),
                                  QStringLiteral("F8 - Yazdır")}));

    auto* grid = list.findChild<DataGrid*>(QStringLiteral("KKTahListGrid"));
    ASSERT_NE(grid, nullptr);
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(grid->isGroupBoxVisible());
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(grid->isGroupBoxVisible());

    grid->groupBy({QStringLiteral("CARI")});
    grid->expandAllGroups();
    const platform::GroupedRowsModel* m = grid->groupedRows();
    const int amount = grid->model()->columnOfField(QStringLiteral("TUTAR"));
    const int commission = grid->model()->columnOfField(QStringLiteral("KOMISYON"));
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->kind(r) == platform::GroupedRowsModel::Kind::Group)
            shown << m->groupText(m->groupOf(r));
        else
            shown << m->index(r, amount).data().toString() + QStringLiteral(" / ") +
                         m->index(r, commission).data().toString();
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Cari : ALICI (2)"), QStringLiteral("100,00 / 2,00"),
                           QStringLiteral("50,00 / 1,00"), QStringLiteral("150,00 / 3,00"),
                           QStringLiteral("Cari : BAYİ (1)"), QStringLiteral("40,00 / 0,80"),
                           QStringLiteral("40,00 / 0,80")}));
    EXPECT_EQ(grid->footerText(QStringLiteral("TUTAR")), QStringLiteral("190,00"));

    // The row under its group is the collection handed back.
    grid->view()->setCurrentIndex(m->index(2, 0));
    list.choose();
    EXPECT_EQ(list.chosenRefNo(), last);
}

} // namespace

namespace {

// Amounts typed into the voucher grid whose line or total does not fit an amount: refused
// where typed, in Turkish, naming the column; the line keeps its value, the total stays, and
// the cell's editor opens again on the text as typed (Esc gives it up); "Kaydet" stores what
// was taken.
TEST_F(FinanceDocumentWindowsTest, VoucherAmountsBeyondTheRangeAreRefusedWhereTyped)
{
    auto w = voucher(finance::LedgerDocKind::BorcDekontu);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setSeries(QStringLiteral("D"));
    w->setLine(0, a, QStringLiteral("masraf"), 0, 0);
    w->setLine(1, b, QStringLiteral("masraf"), 0, 0);
    QTableWidget* grid = w->grid();
    const auto cell = [grid](int row) { return grid->model()->index(row, 2); };
    gridtyping::typeIntoCell(grid, cell(0), QStringLiteral("500000000000000"));
    ASSERT_TRUE(box.texts().isEmpty()) << box.last().Msg.toStdString();
    EXPECT_EQ(w->debitTotal()->text(), QStringLiteral("500.000.000.000.000,00"));
    const struct
    {
        const char* name;
        int row;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"the total leaves the range", 1, "500000000000000", ""},
        {"the amount leaves the range", 0, "100000000000000000000", "500.000.000.000.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.clear();
        gridtyping::typeIntoCell(grid, cell(c.row), QString::fromLatin1(c.typed));
        ASSERT_EQ(box.texts().size(), 1);
        EXPECT_EQ(box.last().Msg, core::amountOverflowMessage(QStringLiteral("Borç")));
        EXPECT_FALSE(box.last().Msg.contains(QStringLiteral("range")));
        EXPECT_EQ(grid->item(c.row, 2)->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(w->debitTotal()->text(), QStringLiteral("500.000.000.000.000,00"));
        QTest::qWait(20);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
        gridtyping::pressKey(grid, Qt::Key_Escape);
        EXPECT_EQ(grid->item(c.row, 2)->text(), QString::fromLatin1(c.kept));
    }
    // The second line, left without its amount, is no ledger row of 0,00: the save refuses it
    // naming its row; emptied, the voucher saves its first line.
    box.clear();
    ASSERT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("2. SATIRDA TUTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ"));
    w->setLine(1, 0, QString(), 0, 0);
    box.clear();
    ASSERT_TRUE(w->save());
    EXPECT_EQ(
        db::Decimal::fromVariant(db::Query::scalar(t.tr(), "select sum(BORC) from CARIHAREKET")),
        fin::dec("500000000000000"));
}

} // namespace
