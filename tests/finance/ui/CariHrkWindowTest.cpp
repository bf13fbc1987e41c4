// The statement window: its table and results, the currency an account brings, its prints
// (newer and older templates, the English letters, the invoice lines of the detailed print),
// and the new-document menu's rights and presets.
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "db/Query.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "finance/StatementReport.h"
#include "finance/ui/CariHrkUn.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/FinanceWindows.h"
#include "finance/ui/MakbuzUn.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/Report.h"
#include "platform/ui/report/ReportRenderer.h"
#include "support/ScriptedMessageBox.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "support/TypeText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Jan5 lies before the Feb1 to Feb28 range that listed() sets, so a posting on it shows up only in
// the carried amount; Feb10 and Feb20 fall inside the range and become rows.
const QDate Jan5(2026, 1, 5);
const QDate Feb1(2026, 2, 1);
const QDate Feb10(2026, 2, 10);
const QDate Feb20(2026, 2, 20);
const QDate Feb28(2026, 2, 28);

// Every test starts from the same small ledger: one account with four postings and one card kept
// in dollars. Prints go to a preview prompt that stores the pages in shown instead of displaying
// them, so a test triggers an action and then reads the texts back. The session, program folder,
// prompts and window openers are global state, which is why SetUp prepares them and TearDown has
// to put them back.
class CariHrkWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Feb10;
        core::session().UserName = QStringLiteral("ADMIN");
        // The print templates are looked up under this folder. A test that needs another set of
        // templates replaces it after SetUp, and TearDown empties it again.
        core::setProgramFolder(builtProgramDir());
        db::Transaction& tr = t.tr();
        tl = fin::currency(tr, QStringLiteral("TL"));
        usd = fin::currency(tr, QStringLiteral("USD"));
        finance::CariCard c;
        c.UNVANI = QStringLiteral("DOLAR MÜŞTERİ");
        c.TIPREFNO = fin::cariType(tr, QStringLiteral("MÜŞTERİ"));
        c.CPARABR = usd;
        dollar = finance::CariStore::save(tr, c, std::nullopt);
        account = fin::cari(tr, QStringLiteral("ALICI"));
        // Running balance of the postings, as debit minus credit: 100 is carried into February,
        // 100 - 30 = 70 stays on the debit side [B], the zero row leaves 70, and 70 - 90 = -20 is
        // shown as 20 on the credit side [A]. The expected figures below rest on these amounts.
        fin::post(tr, fin::row(account, Jan5, 100, 0)); // carried debit
        fin::post(tr,
                  fin::row(account, Feb10, 0, 30, finance::LedgerKind::TahsilatMakbuzu)); // 70 [B]
        fin::post(tr, fin::row(account, Feb20, 0, 0)); // a zero row
        fin::post(tr,
                  fin::row(account, Feb20, 0, 90, finance::LedgerKind::TahsilatMakbuzu)); // 20 [A]
        ReportPrompts prompts;
        // The lambda holds the fixture's pointer, so it must not stay installed after the test;
        // setReportPrompts hands back the prompts it replaces and TearDown reinstates those.
        prompts.preview = [this](const ReportPages& pages, QWidget*, const QString&) {
            shown.append(pages);
        };
        previousPrompts = setReportPrompts(prompts);
    }
    void TearDown() override
    {
        setReportPrompts(previousPrompts);
        core::setProgramFolder(QString());
        // An opener registered by a test may capture the fixture, so it has to go before the
        // fixture does.
        unregisterWindowOpener(QStringLiteral("TMakbuzFrm"));
        // Document windows opened through newDocument stay in this table after the statement
        // window is gone. They were given the fixture's transaction, so they are deleted here,
        // while the database member still exists, and only then are their rows cleared.
        for (const auto& row : formtmp().rows())
            if (row.window)
                delete row.window.data();
        formtmp().clear();
        core::resetSession();
    }

    // Account and range have to be set before CalcCariStatement, which works from them. The caller
    // owns the window, so it is destroyed at the end of the test body, ahead of TearDown.
    std::unique_ptr<TCariHrk> listed(int cari)
    {
        auto w = std::make_unique<TCariHrk>(t.tr());
        w->setAccount(cari);
        w->setRange(Feb1, Feb28);
        w->CalcCariStatement();
        return w;
    }

    // The summary is read from the last page, so there must be at least one page.
    static QStringList summaryTexts(const ReportPages& pages)
    {
        return pages.last().texts(ReportBand::Kind::Summary);
    }

    TempDatabase t;
    ScriptedMessageBox box;
    ReportPrompts previousPrompts;
    // One entry per preview in the order of printing, so its size is also the number of prints
    // made.
    QList<ReportPages> shown;
    int tl = 0, usd = 0, dollar = 0, account = 0;
};

// Three rows are expected from four postings because the January one is only carried. The period
// has no debit and 30 + 90 = 120 credit, so the result is 100 + 0 - 120 = -20, displayed without
// its sign as 20,00 with [A].
TEST_F(CariHrkWindowTest, ListingFillsTheRowsAndTheResults)
{
    auto w = listed(account);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cari Hareket Kartı"));
    EXPECT_EQ(w->rows().recordCount(), 3);
    const QStringList expected{QStringLiteral("100,00"), QStringLiteral("[B]"),
                               QStringLiteral("0,00"),   QStringLiteral("120,00"),
                               QStringLiteral("20,00"),  QStringLiteral("[A]")};
    QStringList got;
    // Read in the order of the expected list: carried amount and its side, period debit, period
    // credit, closing balance and its side.
    for (const char* control :
         {"CurrencyEdit1", "Label7", "CurrencyEdit2", "CurrencyEdit3", "CurrencyEdit4", "Label8"})
        got << w->resultText(QString::fromLatin1(control));
    EXPECT_EQ(got, expected);
    platform::MemTable& rows = w->rows();
    // value() reads the current record, so the cursor goes to the last row first. Its running
    // balance has to agree with the closing result; the row stores the bare letter, without the
    // brackets of the label.
    rows.last();
    EXPECT_DOUBLE_EQ(rows.value(QStringLiteral("BAKIYE")).toDouble(), 20.0);
    EXPECT_EQ(rows.value(QStringLiteral("BAKIYETIP")).toString(), QStringLiteral("A"));

    // F12 takes the zero row out of the list; the results stay.
    w->findChild<QAction*>(QStringLiteral("SifirDegerli"))->trigger();
    EXPECT_EQ(w->rows().recordCount(), 2);
    EXPECT_EQ(w->resultText(QStringLiteral("CurrencyEdit4")), QStringLiteral("20,00"));
}

TEST_F(CariHrkWindowTest, TheAccountBringsItsCurrencyExceptInAnUnregisteredInstance)
{
    TCariHrk module(t.tr());
    module.setAccount(dollar);
    EXPECT_EQ(module.currency(), usd);
    // Going back to the first account shows that the currency follows each change of account and
    // does not stick at dollars.
    module.setAccount(account);
    EXPECT_EQ(module.currency(), tl);

    TCariHrk unregistered(t.tr());
    // This has to come before setAccount, because that call is where the card's currency is taken
    // over.
    unregistered.setUnregisteredInstance();
    unregistered.setAccount(dollar);
    EXPECT_EQ(unregistered.currency(), tl);

    // The hidden calculation of the prints follows the same rule.
    EXPECT_EQ(finance::statementCurrency(t.tr(), dollar, finance::StatementModule), usd);
    EXPECT_EQ(finance::statementCurrency(t.tr(), dollar, finance::StatementUnregistered), tl);
    // The card still names the dollar, but a currency whose AKTIF is 'H' is not used and the
    // statement falls back to TL.
    db::Query::run(t.tr(), "update DOVIZTIP set AKTIF = 'H' where REFNO = :R", {{"R", usd}});
    EXPECT_EQ(finance::statementCurrency(t.tr(), dollar, finance::StatementModule), tl);
}

TEST_F(CariHrkWindowTest, PrintSetsTheSideLettersAndTheEnglishPrintIsOneOff)
{
    auto w = listed(account);
    // Normal, English, normal: the third print shows that the English letters do not carry over to
    // the next one.
    w->findChild<QAction*>(QStringLiteral("EkstreYazdir"))->trigger();
    w->findChild<QAction*>(QStringLiteral("English"))->trigger();
    w->findChild<QAction*>(QStringLiteral("EkstreYazdir"))->trigger();
    ASSERT_EQ(shown.size(), 3);
    // Collects the two side letters in page order. The carried 100 is a debit and the closing 20 a
    // credit, which gives B and A, or D and C in the English print.
    auto letters = [](const ReportPages& pages) {
        QStringList l;
        for (const ReportItem& i : pages.last().items)
            if (i.name == QLatin1String("Memo8") || i.name == QLatin1String("Memo22"))
                l << i.text;
        return l;
    };
    EXPECT_EQ(letters(shown[0]), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(letters(shown[1]), (QStringList{QStringLiteral("D"), QStringLiteral("C")}));
    EXPECT_EQ(letters(shown[2]), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    const QStringList texts = shown[0][0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("ALICI")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Para Birimi : TL")));
    EXPECT_TRUE(summaryTexts(shown[0]).contains(QStringLiteral("120,00")));
}

// Without CariEkstre.fr3 the older template prints with its own variables.
TEST_F(CariHrkWindowTest, WithoutTheNewerTemplateTheOlderOneGetsTheTotalsAndSides)
{
    // The folder receives only the two older templates, so the search for the newer one fails
    // there. FRF is created first because QFile::copy does not make missing directories.
    QTemporaryDir program;
    QDir().mkpath(program.filePath(QStringLiteral("FRF")));
    for (const char* file : {"CEXT.FRF", "CEXTFD.FRF"})
        ASSERT_TRUE(QFile::copy(
            QDir(builtProgramDir()).filePath(QStringLiteral("FRF/") + QLatin1String(file)),
            program.filePath(QStringLiteral("FRF/") + QLatin1String(file))));
    core::setProgramFolder(program.path());
    // The second argument selects the FD variant, while the folder's contents decide between the
    // older and the newer template.
    EXPECT_EQ(finance::statementTemplateName(program.path(), false), QStringLiteral("CEXT.FRF"));
    EXPECT_EQ(finance::statementTemplateName(builtProgramDir(), true),
              QStringLiteral("CariEkstreFD.fr3"));
    auto w = listed(account);
    w->printStatement();
    ASSERT_EQ(shown.size(), 1);
    // The expected order is that of the items on the page, not of the conditions in the loop. This
    // template gets its sides as digits: 1 for the carried debit and 0 for the closing credit,
    // with the period totals 0,00 and 120,00 between them.
    QStringList sides;
    for (const ReportItem& i : shown[0].last().items)
        if (i.name == QLatin1String("DevirTipi") || i.name == QLatin1String("BakiyeTipi") ||
            i.name == QLatin1String("Borc") || i.name == QLatin1String("Alacak"))
            sides << i.text;
    EXPECT_EQ(sides, (QStringList{QStringLiteral("1"), QStringLiteral("0,00"),
                                  QStringLiteral("120,00"), QStringLiteral("0")}));
}

TEST_F(CariHrkWindowTest, TheDetailedPrintShowsTheLinesOfEveryInvoiceRow)
{
    db::Transaction& tr = t.tr();
    const int stock = testrows::row(tr, QStringLiteral("STOK"),
                                    {{QStringLiteral("STOKADI"), QStringLiteral("KALEM")}});
    // The 10 is a percentage held on the invoice itself; the stock line below carries no discount
    // of its own.
    const int invoice = testrows::row(tr, QStringLiteral("IRSFAT"),
                                      {{QStringLiteral("TIPI"), finance::LedgerKind::SatisFaturasi},
                                       {QStringLiteral("CARIREFNO"), account},
                                       {QStringLiteral("FATTARIHI"), Feb20},
                                       {QStringLiteral("ISKONTO"), 10}});
    // The line belongs to the invoice through EVRAKREFNO and repeats its document kind. Its gross
    // amount is 2 x 50 = 100, the 100,00 looked for in the print.
    testrows::row(tr, QStringLiteral("STKHAREKET"),
                  {{QStringLiteral("EVRAKREFNO"), invoice},
                   {QStringLiteral("EVRAKTIPI"), finance::LedgerKind::SatisFaturasi},
                   {QStringLiteral("EVRAKTARIHI"), Feb20},
                   {QStringLiteral("TIPI"), QStringLiteral("Ç")},
                   {QStringLiteral("STOKREFNO"), stock},
                   {QStringLiteral("MIKTAR"), 2},
                   {QStringLiteral("BFIYAT"), 50},
                   {QStringLiteral("KDVORAN"), 18}});
    // The last argument ties the ledger row to the invoice, which is how the print gets from a row
    // to its lines. The debit of 106.2 is the total those lines work out to.
    fin::post(tr,
              fin::row(account, Feb20, 106.2, 0, finance::LedgerKind::SatisFaturasi, 0, invoice));
    auto w = listed(account);
    w->findChild<QAction*>(QStringLiteral("FaturaDetayli"))->trigger();
    ASSERT_EQ(shown.size(), 1);
    // Only the detail band is read, so a text from the ledger rows or the summary cannot satisfy
    // the checks.
    const QStringList details = shown[0][0].texts(ReportBand::Kind::DetailData);
    EXPECT_TRUE(details.contains(QStringLiteral("KALEM")));
    EXPECT_TRUE(details.contains(QStringLiteral("100,00")));
    // 100 less 10 % discount, VAT 18 less 10 %: 90 + 16,20.
    EXPECT_TRUE(details.contains(
        QStringLiteral("Tutar : 100,00   İskonto : 10,00   KDV : 16,20   Genel Toplam : 106,20")))
        << details.join(QLatin1Char('|')).toStdString();
}

TEST_F(CariHrkWindowTest, NewDocumentsNeedTheRightOfTheirMenuCommandAndPresetTheAccount)
{
    // The command is called TahMakFrm but the opener is registered under the window class
    // TMakbuzFrm. No opener is registered for CekGirisFrm's window, which the first check below
    // depends on.
    registerWindowOpener(
        QStringLiteral("TMakbuzFrm"),
        [this](const core::MainCommand& c) -> QWidget* { return openReceiptWindow(t.tr(), c); });
    auto w = listed(dollar);

    // A window of a later version says so before any right is asked for.
    core::session().UserName = QStringLiteral("AYŞE");
    // With -1 in every slot no command's right is found. The same user then gets two different
    // messages, which makes the order of the two checks visible.
    core::session().RightsList.fill(-1);
    w->newDocument(QStringLiteral("CekGirisFrm"));
    EXPECT_EQ(box.last().Msg, moduleNotAvailableMessage());
    w->newDocument(QStringLiteral("TahMakFrm"));
    EXPECT_EQ(box.last().Msg, QStringLiteral("TAHSİLAT MAKBUZU MODÜLÜNÜ KULLANMA YETKİNİZ YOKTUR "
                                             "! LÜTFEN SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ."));
    EXPECT_EQ(box.last().Caption, QStringLiteral("GÜVENLİK UYARISI"));
    // A refused command must not leave an entry behind, or the next attempt would find the window
    // already open.
    EXPECT_FALSE(formtmp().isRegistered(QStringLiteral("TahMakFrm")));

    // With the menu command's right the receipt opens registered, on the account and currency.
    const core::MainCommand* menu = core::findCommand(QStringLiteral("TahMakFrm"));
    // A right is granted as a pair, the gate and its tens: a gate of 32 gives 32 / 10 = 3 in
    // integer division, so 3 and 32 are stored.
    core::session().RightsList[0] = menu->gate / 10;
    core::session().RightsList[1] = menu->gate;
    // Stops here if the rights were set up wrongly, so that a failure further on points at the
    // opening of the window.
    ASSERT_TRUE(core::commandAllowed(*menu, core::session().UserName, core::session().RightsList));
    w->newDocument(QStringLiteral("TahMakFrm"));
    auto* receipt = qobject_cast<TMakbuzFrm*>(formtmp().window(QStringLiteral("TahMakFrm")));
    ASSERT_TRUE(receipt);
    // The document kind comes from the menu command, while the account and its currency come from
    // the statement window.
    EXPECT_EQ(receipt->docKind(), finance::LedgerDocKind::TahsilatMakbuzu);
    EXPECT_EQ(receipt->account(), dollar);
    EXPECT_EQ(receipt->currency(), usd);
    EXPECT_EQ(receipt->amountLabel()->text(), QStringLiteral("Tahsilat Tutarı"));

    // Asked again while it is open: "No" keeps the open window.
    box.answer(core::mrNo);
    w->newDocument(QStringLiteral("TahMakFrm"));
    EXPECT_TRUE(
        box.last().Msg.startsWith(QStringLiteral("TAHSİLAT MAKBUZU MODÜLÜ AÇIK GÖRÜNÜYOR")));
    // The same pointer means the open receipt was neither replaced nor closed.
    EXPECT_EQ(formtmp().window(QStringLiteral("TahMakFrm")), receipt);
}

// The account list's F10 reaches the statement once the finance windows are registered; its
// right is the gate's (CariWindows.StatementFromThePickerNeedsTheRight).
TEST_F(CariHrkWindowTest, TheAccountListsF10ShowsTheStatementOnceRegistered)
{
    registerFinanceDocumentWindows();
    // The menu's "Cari Hareket Kartı" and the receipt commands now have their windows.
    EXPECT_TRUE(hasWindowOpener(QStringLiteral("TCariHrk")));
    EXPECT_TRUE(hasWindowOpener(QStringLiteral("TMakbuzFrm")));
    ASSERT_TRUE(TCariListFrm::OpenStatement);
    // TearDown removes only the receipt's opener, so the static OpenStatement hook and the
    // statement's opener are undone here to keep them from reaching later tests.
    TCariListFrm::OpenStatement = nullptr;
    unregisterWindowOpener(QStringLiteral("TCariHrk"));
}

// As a clerk on a real screen: in the statement F10 opens the account list, Insert asks for a
// new account card. Without the right of "Cari Tanıtım Kartı" (31) it is refused with the rights
// message and no card is written; with it the card opens and the typed card is saved.
TEST_F(CariHrkWindowTest, InsertInTheStatementsAccountListNeedsTheCardsRight)
{
    const auto cardCount = [this](const QString& sql) {
        return db::Query::scalar(t.tr(), sql).toInt();
    };
    for (const bool mayUseCards : {false, true}) {
        SCOPED_TRACE(mayUseCards ? "allowed" : "denied");
        core::session().UserName = QStringLiteral("AYŞE");
        core::session().RightsList.fill(-1);
        // 3 and 32 let the clerk use the statement. The card's right 31 has the same tens, 31 / 10
        // = 3, so adding 31 alone is enough in the second pass.
        core::session().RightsList[0] = 3;
        core::session().RightsList[1] = 32; // "Cari Hareket Kartı"
        if (mayUseCards)
            core::session().RightsList[2] = 31;
        // Both passes share one database, so the count is taken afresh in each and only the
        // difference is checked.
        const int cardsBefore = cardCount(QStringLiteral("select count(*) from CARI"));

        auto w = listed(account);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        bool listShown = false;
        bool cardShown = false;
        // F10 runs the list modally, and keyClick does not return until the list closes. The work
        // on the list is therefore queued first and runs inside the list's own event loop; the
        // locals captured by reference are still alive then.
        QTimer::singleShot(0, w.get(), [&] {
            auto* list = qobject_cast<TCariListFrm*>(QApplication::activeModalWidget());
            if (!list) {
                ADD_FAILURE() << "F10 showed no account list";
                return;
            }
            listShown = true;
            // The screen gives the modal list the keyboard, as a window manager does.
            QApplication::setActiveWindow(list);
            // The card, when it opens, runs modally inside the Insert below.
            QTimer::singleShot(0, list, [&] {
                // In the denied pass no card is the active modal widget, so this returns early and
                // cardShown stays false.
                auto* card = qobject_cast<TCariTanitFrm*>(QApplication::activeModalWidget());
                if (!card)
                    return;
                cardShown = true;
                QApplication::setActiveWindow(card);
                auto* unvani = card->findChild<QLineEdit*>(QStringLiteral("UNVANI"));
                unvani->setFocus();
                // Typed in small letters on purpose: the card is stored in Turkish capitals, i as
                // İ and ı as I, and the query below looks for 'YENİ ALICI'.
                typeText(unvani, QStringLiteral("yeni alıcı"));
                auto* type = card->findChild<QComboBox*>(QStringLiteral("TIPREFNO"));
                type->setFocus();
                QTest::keyClick(type, Qt::Key_Down);
                QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("KaydetBtn")),
                                  Qt::LeftButton);
                // Leaves the card after saving; the Insert that opened it returns only when the
                // card's modal loop ends.
                QTest::keyClick(unvani, Qt::Key_Escape);
            });
            QTest::keyClick(list->grid(), Qt::Key_Insert);
            if (!mayUseCards) { // refused: nothing opened
                EXPECT_EQ(list->findChild<TCariTanitFrm*>(), nullptr);
            }
            // Closes the list, which lets the F10 call below return.
            QTest::keyClick(list->grid(), Qt::Key_Escape);
        });
        QTest::keyClick(w.get(), Qt::Key_F10);
        // Without this check a timer that never reached the list would let the denied pass go
        // through with nothing tested.
        EXPECT_TRUE(listShown);
        EXPECT_EQ(cardShown, mayUseCards);
        if (mayUseCards) {
            // No message about missing rights may have appeared during this pass.
            EXPECT_EQ(box.texts().filter(QStringLiteral("YETKİNİZ")), QStringList());
            EXPECT_TRUE(box.texts().contains(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")))
                << box.texts().join(u'|').toStdString();
            EXPECT_EQ(cardCount(QStringLiteral("select count(*) from CARI")), cardsBefore + 1);
            EXPECT_EQ(cardCount(QStringLiteral("select count(*) from CARI where UNVANI = "
                                               "'YENİ ALICI'")),
                      1);
        } else {
            // This refusal is worded without the module's name, unlike the receipt's message in
            // the test of the new-document menu.
            EXPECT_EQ(box.last().Msg, QStringLiteral("BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN "
                                                     "SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ."));
            EXPECT_EQ(box.last().Caption, QStringLiteral("GÜVENLİK UYARISI"));
            EXPECT_EQ(cardCount(QStringLiteral("select count(*) from CARI")), cardsBefore);
        }
        // The first pass leaves a rights message in the box; if it stayed, the search for YETKİNİZ
        // in the second pass would find it and fail.
        box.clear();
    }
}

} // namespace
