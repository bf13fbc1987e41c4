// The account windows where their wiring matters: what the picker hands back, which
// messages the card shows, and which registry row a closing card gives up.
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Cp1254.h"
#include "db/Database.h"
#include "finance/FinanceBuilders.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/CrmUn.h"
#include "platform/MemTable.h"
#include "platform/ui/WindowKeys.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Types text key by key; QTest's key clicks know only ASCII.
void typeText(QWidget* widget, const QString& text)
{
    // The key code is 0 and the letter travels as the event's text, so "ı", "ç" or "ş" arrives
    // unchanged. sendEvent delivers at once: when the loop ends, the widget has handled every
    // letter and its state can be checked without waiting.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

class CariWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the user name is set, because it would wipe a name set earlier.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        // The type is made first because the three accounts below are created with its key.
        customer = fin::cariType(t.tr(), QStringLiteral("MÜŞTERİ"));
        ilgaz = fin::cari(t.tr(), QStringLiteral("ILGAZ TİCARET"), customer);
        inci = fin::cari(t.tr(), QStringLiteral("İNCİ GIDA"), customer);
        cicek = fin::cari(t.tr(), QStringLiteral("ÇİÇEK EVİ"), customer);
    }
    // The session is shared by the whole process, so the user and rights a test sets must not
    // reach the next test.
    void TearDown() override { core::resetSession(); }

    // Takes the grid's row number as the table's record number and reads REFNO there, so it holds
    // only while grid and table keep the same order.
    int currentKey(TCariListFrm& list)
    {
        const int row = list.grid()->currentIndex().row();
        return list.table()->valueAt(row, list.table()->fieldIndex("REFNO")).toInt();
    }

    TempDatabase t;
    ScriptedMessageBox box;
    // 0 serves as "no key": a card that is not saved reports the same value from currentRefNo().
    int customer = 0, ilgaz = 0, inci = 0, cicek = 0;
};

TEST_F(CariWindows, PickerHandsBackTheChosenKeyOrNone)
{
    {
        TCariListFrm list(t.tr());
        // No choice is an empty optional, not a key of 0, even before the list has been shown.
        EXPECT_EQ(list.chosenCari(), std::nullopt);
        list.show();
        typeText(list.grid(), QStringLiteral("inc"));
        EXPECT_EQ(currentKey(list), inci);
        QTest::keyClick(list.grid(), Qt::Key_Return);
        EXPECT_EQ(list.result(), QDialog::Accepted);
        EXPECT_EQ(list.chosenCari(), inci);
    }
    // Both ways of leaving without a choice: false sends Esc, true calls close() as the title bar
    // would.
    for (const bool byTitleBar : {false, true}) {
        TCariListFrm list(t.tr());
        list.show();
        // Moving the cursor first shows that a current row is not yet a choice; Enter is what
        // makes it one.
        QTest::keyClick(list.grid(), Qt::Key_Down);
        if (byTitleBar)
            list.close();
        else
            QTest::keyClick(list.grid(), Qt::Key_Escape);
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(list.chosenCari(), std::nullopt) << byTitleBar;
    }
}

// The modal run hands the choice to the window that opened it; a cancel hands none.
TEST_F(CariWindows, PickCariHandsTheChoiceToItsOpener)
{
    struct Case
    {
        const char* name;
        // The same letters are typed in both cases, so the current row is the same and the last
        // key alone decides the result.
        Qt::Key key; // Qt::Key_Return chooses the current row, Qt::Key_Escape cancels
        bool chosen;
    };
    for (const Case& c :
         {Case{"Enter", Qt::Key_Return, true}, Case{"Esc", Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.name);
        QWidget opener;
        // pickCari() returns only when its dialog closes, so the steps inside the dialog are
        // queued before the call. The zero timer fires once the dialog's own event loop runs, and
        // the references it captures are still alive then.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* list = qobject_cast<TCariListFrm*>(modal);
            // A different modal window is closed here as well as reported; left open, it would
            // keep pickCari() from returning and the test would hang.
            if (!list) {
                ADD_FAILURE() << "no account list shown";
                if (modal)
                    modal->close();
                return;
            }
            EXPECT_EQ(list->parentWidget(), &opener);
            typeText(list->grid(), QStringLiteral("inc"));
            QTest::keyClick(list->grid(), c.key);
            // The key should already have closed the list. If it did not, closing it here ends the
            // modal run, and the comparison after pickCari() can still be made.
            if (list->isVisible())
                list->close();
        });
        const std::optional<int> account = TCariListFrm::pickCari(t.tr(), &opener);
        EXPECT_EQ(account, c.chosen ? std::optional<int>(inci) : std::nullopt);
    }
}

// Turkish has two letter pairs, ı/I and i/İ. A plain upper-casing would turn "i" into "I" and land
// on ILGAZ instead of İNCİ.
TEST_F(CariWindows, IncrementalSearchUsesTurkishUpperCase)
{
    TCariListFrm list(t.tr());
    list.show();
    typeText(list.grid(), QStringLiteral("ı")); // dotless: ILGAZ
    EXPECT_EQ(currentKey(list), ilgaz);
    // Backspace takes back the one letter typed. Without it the search would go on as "Iİ", which
    // no title here begins with.
    QTest::keyClick(list.grid(), Qt::Key_Backspace);
    typeText(list.grid(), QStringLiteral("i")); // dotted: İNCİ, not ILGAZ
    EXPECT_EQ(currentKey(list), inci);
    QTest::keyClick(list.grid(), Qt::Key_Backspace);
    // Both letters need the Turkish form: "çi" becomes "Çİ", the start of ÇİÇEK EVİ.
    typeText(list.grid(), QStringLiteral("çi"));
    EXPECT_EQ(currentKey(list), cicek);
}

TEST_F(CariWindows, StatementFromThePickerNeedsTheRight)
{
    TCariListFrm list(t.tr());
    // Before the statement window exists F10 says so, even to a user who has every right.
    core::session().UserName = QStringLiteral("ADMIN");
    // OpenStatement is still unset here, and that is what brings the "not in this release"
    // message.
    list.showStatement();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU MODÜL PROGRAMIN BU SÜRÜMÜNDE HENÜZ BULUNMUYOR."));
    int opened = 0;
    // The hook is static, shared by all pickers, and this one writes into a local variable of the
    // test.
    TCariListFrm::OpenStatement = [&](db::Transaction&, int refNo, QWidget*) { opened = refNo; };
    // A clerk with every right of the menu but the statement's ("Cari Hareket Kartı", 32).
    core::session().UserName = QStringLiteral("AYŞE");
    // -1 empties each slot, so the clerk holds just the numbers written in afterwards: 3 and 31
    // first, 32 later.
    core::session().RightsList.fill(-1);
    core::session().RightsList[0] = 3;
    core::session().RightsList[1] = 31;
    list.showStatement();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM "
                                             "YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ."));
    EXPECT_EQ(box.last().Caption, QStringLiteral("GÜVENLİK UYARISI"));
    // Still 0: the refusal comes before the hook is called, not merely along with it.
    EXPECT_EQ(opened, 0);
    core::session().RightsList[2] = 32;
    list.showStatement();
    // With 32 added, the same clerk gets through, and the hook receives the key of the picker's
    // current row.
    EXPECT_EQ(opened, currentKey(list));
    // Must be reached before the test returns, since the hook refers to the local `opened`. The
    // checks above are EXPECTs for that matter: a failing ASSERT would return early and leave the
    // hook behind for later tests.
    TCariListFrm::OpenStatement = nullptr;
}

TEST_F(CariWindows, SpreadsheetExportCarriesTheListButNoWebShopPassword)
{
    // A recognisable password is put on an account that is exported, so its absence from the file
    // means the column was left out and not that it was empty.
    db::Query::run(t.tr(), "update CARI set NETPAROLA = 'GIZLI123' where REFNO = :R",
                   {{"R", inci}});
    t.tr().commitRetaining();
    // The list writes into the program folder.
    QTemporaryDir dir;
    core::setProgramFolder(dir.path());
    TCariListFrm list(t.tr());
    list.exportToSpreadsheet();
    // The folder is cleared before the checks, because the ASSERT below can leave the test early
    // and the temporary directory is deleted with `dir`.
    core::setProgramFolder(QString());
    const QString base = dir.filePath("CariListesi");
    EXPECT_EQ(box.last().Msg, QStringLiteral("EXCEL'E GÖNDERME TAMAMLANDI : ") + base + ".xls");
    QFile file(base + ".xls");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds Windows-1254 bytes, so the title is encoded the same way before the search.
    // The password is plain ASCII and can be searched for as it stands.
    EXPECT_TRUE(bytes.contains(cp1254::encode(QStringLiteral("İNCİ GIDA"))));
    EXPECT_FALSE(bytes.contains("GIZLI123"));
}

// Two cards of the same class are open at once, one as a module and one from the picker. Only the
// module's closing may emit moduleClosed, since that signal is what gives up the registry row.
TEST_F(CariWindows, NewCardFromThePickerAppearsAndLeavesTheModuleRowAlone)
{
    core::session().UserName = QStringLiteral("ADMIN"); // the cards' right
    TCariTanitFrm module(t.tr());
    QSignalSpy moduleClosed(&module, &TCariTanitFrm::moduleClosed);
    TCariListFrm list(t.tr());
    bool pickerCardSignalled = false;
    // addNewCari() runs the card until it is closed, so filling, saving and closing it are queued
    // first.
    QTimer::singleShot(0, [&] {
        auto* card = list.findChild<TCariTanitFrm*>();
        // Inside the lambda, ASSERT leaves the lambda only; the test itself goes on after
        // addNewCari().
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->fromPicker());
        EXPECT_FALSE(card->findChild<QWidget*>("HideButton")->isVisible());
        QObject::connect(card, &TCariTanitFrm::moduleClosed, [&] { pickerCardSignalled = true; });
        card->findChild<QLineEdit*>("UNVANI")->setText(QStringLiteral("YENİ MÜŞTERİ"));
        // setText() does not emit textEdited, typing does, so one field is typed to have the card
        // see real input.
        typeText(card->findChild<QLineEdit*>("YETKILI"), "a");
        auto* type = card->findChild<QComboBox*>("TIPREFNO");
        // The entry is found by the type's key, since its position in the box depends on what else
        // is listed.
        type->setCurrentIndex(type->findData(customer));
        EXPECT_TRUE(card->saveCard());
        card->accept();
    });
    list.addNewCari();
    EXPECT_FALSE(pickerCardSignalled);
    EXPECT_EQ(moduleClosed.count(), 0);
    // The three accounts of the fixture plus the new one: the list has read its rows again after
    // the card closed.
    EXPECT_EQ(list.table()->recordCount(), 4);
    EXPECT_TRUE(list.table()->locate("UNVANI", QStringLiteral("YENİ MÜŞTERİ")));

    module.accept();
    // ASSERT, because first() below needs a recorded signal.
    ASSERT_EQ(moduleClosed.count(), 1);
    EXPECT_EQ(moduleClosed.first().first().toString(), QStringLiteral("CariTanitFrm"));
}

TEST_F(CariWindows, CardSaveChecksTypeAndTitleAndWarnsOfADuplicateTitle)
{
    TCariTanitFrm card(t.tr());
    card.show();
    auto* title = card.findChild<QLineEdit*>("UNVANI");
    auto* type = card.findChild<QComboBox*>("TIPREFNO");

    // Type and title are both missing on an empty card; the type is reported first. With the type
    // chosen, the same call goes on to the title.
    EXPECT_FALSE(card.saveCard());
    EXPECT_EQ(box.last().Msg, QStringLiteral("CARİ TİPİ SEÇİLMEDEN KAYIT YAPILAMAZ"));
    type->setCurrentIndex(type->findData(customer));
    EXPECT_FALSE(card.saveCard());
    EXPECT_EQ(box.last().Msg, QStringLiteral("CARİ ÜNVANI GİRİLMEDEN KAYIT YAPILAMAZ"));

    // Cleared so that the list of texts further down holds the messages of the successful save
    // alone.
    box.clear();
    title->setFocus();
    // Typed key by key because the upper-casing belongs to typing: "inci gıda" becomes "İNCİ
    // GIDA", exactly the title of an existing account.
    typeText(title, QStringLiteral("inci gıda")); // typed in upper case
    EXPECT_EQ(title->text(), QStringLiteral("İNCİ GIDA"));
    EXPECT_TRUE(card.saveCard());
    // A duplicate title is a notice and not a refusal: the warning comes first, then the save goes
    // through.
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("BİLGİ : BU ÜNVANLI CARİ VAR ..."),
                                        QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")}));
    // A key above the last one of the fixture shows that a new account was added and the one with
    // the same title was not overwritten.
    EXPECT_GT(card.currentRefNo(), cicek);
    EXPECT_EQ(finance::CariStore::load(t.tr(), card.currentRefNo())->TIPREFNO, customer);
}

TEST_F(CariWindows, CardWithLedgerRowsIsNotDeletedAndMemosNeedASavedCard)
{
    // One ledger row is enough to keep ILGAZ from being deleted; ÇİÇEK has none and can go.
    fin::post(t.tr(), fin::row(ilgaz, QDate(2026, 1, 2), 10, 0));
    TCariTanitFrm card(t.tr());
    card.showMemos();
    EXPECT_EQ(box.last().Msg, QStringLiteral("Cari seçmeden veya kaydetmeden hafıza kayıtları "
                                             "oluşturamazsınız."));
    card.loadCard(ilgaz);
    card.deleteCard();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BU CARİ HAREKET GÖRMÜŞ, HAREKETLER SİLİNMEDEN SİLİNEMEZ"));
    EXPECT_TRUE(finance::CariStore::load(t.tr(), ilgaz));

    card.loadCard(cicek);
    // deleteCard() asks before it deletes, so the answer has to be queued before the call.
    box.answer(core::mrYes);
    card.deleteCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(finance::CariStore::load(t.tr(), cicek));
    // After the deletion the card is a new, unsaved one again and no longer points at the removed
    // row.
    EXPECT_EQ(card.currentRefNo(), 0);
}

TEST_F(CariWindows, AFailedSaveShowsTheErrorAndKeepsTheCardNew)
{
    TCariTanitFrm card(t.tr());
    auto* type = card.findChild<QComboBox*>("TIPREFNO");
    type->setCurrentIndex(type->findData(customer));
    card.findChild<QLineEdit*>("UNVANI")->setText(QStringLiteral("KİLİTLİ"));
    // Another clerk deletes the type meanwhile: the database refuses the card.
    db::Query::run(t.tr(), "update CARI set TIPREFNO = null");
    // The fixture's accounts let go of the type first, then it is removed. The card's box still
    // offers the old key, so the save fails in the database and not in the card's own checks.
    finance::CariParams::removeType(t.tr(), customer);
    EXPECT_FALSE(card.saveCard());
    // Only the beginning is compared; the wording after it belongs to the error.
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(card.currentRefNo(), 0);
    // Key 0 and the modified mark together mean the clerk's typing is still there and can be saved
    // again.
    EXPECT_TRUE(card.isModified());
}

TEST_F(CariWindows, InvoiceAddressTypedOnTheSecondPageIsSavedWithTheCard)
{
    TCariTanitFrm card(t.tr());
    card.loadCard(inci);
    typeText(card.findChild<QLineEdit*>("EK_UNVAN"), QStringLiteral("inci gıda a.ş."));
    card.findChild<QPlainTextEdit*>("EK_ADRES")->setPlainText(QStringLiteral("SATIR 1\nSATIR 2"));
    // click() toggles the box and emits its signals as a mouse would; the box starts unticked for
    // this account, hence the 1 expected below.
    card.findChild<QCheckBox*>("FATADRES")->click();
    EXPECT_TRUE(card.isModified());
    EXPECT_TRUE(card.saveCard());
    // The invoice address is read back through its own call, apart from the account's record,
    // although one saveCard() stored both.
    const auto address = finance::CariStore::loadInvoiceAddress(t.tr(), inci);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->UNVAN, QStringLiteral("İNCİ GIDA A.Ş."));
    EXPECT_EQ(address->ADRES, QStringLiteral("SATIR 1\nSATIR 2"));
    EXPECT_EQ(address->FATADRES, 1);

    card.loadCard(ilgaz); // the next card shows its own (empty) address
    EXPECT_TRUE(card.findChild<QLineEdit*>("EK_UNVAN")->text().isEmpty());
    // Filling the fields of the next card must not count as typing, or it would be marked as
    // modified untouched.
    EXPECT_FALSE(card.isModified());
}

TEST_F(CariWindows, MemoWindowStoresANewMemoAsForbiddenAndActiveAtOnce)
{
    TCrmFrm memos(t.tr(), inci);
    EXPECT_EQ(memos.findChild<QLineEdit*>("Cari")->text(), QStringLiteral("İNCİ GIDA"));
    memos.appendMemo();
    QList<finance::CariMemo> stored = finance::CrmStore::memos(t.tr(), inci);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].MEMTIPI, QStringLiteral("YASAK"));
    EXPECT_EQ(stored[0].AKTIF, 1);

    // There is no save call in this test: changing the tick and changing the text each store the
    // memo themselves.
    memos.grid()->item(0, 0)->setCheckState(Qt::Unchecked);
    memos.editMemoText(0, QStringLiteral("Çek ile ödeme kabul edilmez"));
    stored = finance::CrmStore::memos(t.tr(), inci);
    EXPECT_EQ(stored[0].AKTIF, 0);
    EXPECT_EQ(stored[0].MEMO, QStringLiteral("Çek ile ödeme kabul edilmez"));
}

// Clerk A has the account's memos on screen; clerk B changes the memo's text on a connection of
// its own. A ticks the memo's "Aktif" off: refused naming the memo, B's memo stays, and the tick
// stays off as A clicked it. Opened again, A's click is written over B's text.
TEST_F(CariWindows, AMemoAnotherClerkChangedMeanwhileKeepsTheClerksClick)
{
    finance::CariMemo memo = finance::CrmStore::newMemo(inci);
    memo.MEMO = QStringLiteral("ARANACAK");
    finance::CrmStore::save(t.tr(), inci, memo);
    // The other connection sees committed rows only, so without this clerk B would find no memo to
    // change.
    t.tr().commitRetaining();
    // Reads in a new transaction, so the result is what has been committed, not what a window
    // still holds. It comes back as the active flag and the text, for example "1 ARANDI".
    const auto stored = [&] {
        db::Transaction fresh(t.db());
        const finance::CariMemo m = finance::CrmStore::memos(fresh, inci).value(0);
        fresh.commit();
        return QString::number(m.AKTIF) + QLatin1Char(' ') + m.MEMO;
    };
    const auto tickOff = [](TCrmFrm& w) {
        QTableWidget* grid = w.grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualItemRect(grid->item(0, 0)).center());
        // The click must have made the tick's column current, because Space goes to whatever cell
        // has the cursor.
        ASSERT_EQ(grid->currentColumn(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };

    // Opened before clerk B's change, so this window goes on holding the old text; that is what
    // makes the conflict.
    TCrmFrm memos(t.tr(), inci);
    memos.show();
    // Space is sent to the application's focus widget, which exists only while one of its windows
    // is active.
    QApplication::setActiveWindow(&memos);
    {
        db::Database otherDb;
        otherDb.attach(t.params());
        db::Transaction other(otherDb);
        finance::CariMemo m = finance::CrmStore::memos(other, inci).value(0);
        m.MEMO = QStringLiteral("ARANDI");
        finance::CrmStore::save(other, inci, m);
        other.commit();
    }
    tickOff(memos);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, core::changedMeanwhileMessage(QStringLiteral("HAFIZA KAYDI")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The screen and the database differ on purpose here: the tick shows off while the stored flag
    // is still 1.
    EXPECT_EQ(memos.grid()->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(stored(), QStringLiteral("1 ARANDI"));

    TCrmFrm again(t.tr(), inci);
    again.show();
    QApplication::setActiveWindow(&again);
    tickOff(again);
    // Still the one message from before: this window was opened after B's commit and knows the
    // current text, so the click is taken.
    EXPECT_EQ(box.calls().size(), 1);
    EXPECT_EQ(stored(), QStringLiteral("0 ARANDI"));
}

// A clerk of the sales orders, who opens an account's memos from an order but may not keep
// accounts: ticking a stored memo off and adding one are refused naming the account card, the
// memo stays as stored (and shows so), nothing is added.
TEST_F(CariWindows, AClerkWithoutTheAccountCardsRightChangesNoMemo)
{
    finance::CariMemo memo = finance::CrmStore::newMemo(inci);
    memo.MEMO = QStringLiteral("ARANACAK");
    finance::CrmStore::save(t.tr(), inci, memo);
    const int gate = core::findCommand(QStringLiteral("TSatSipFrm.Satis"))->gate;
    // If both commands had the same gate, the clerk would hold the card's right after all and
    // nothing would be refused.
    ASSERT_NE(gate, core::findCommand(QStringLiteral("CariTanitFrm"))->gate);
    core::session().UserName = QStringLiteral("AYŞE");
    core::session().RightsList.fill(-1);
    // A right is entered together with its number divided by ten, the same pairing as 3 with 31
    // and 32 in the statement test.
    core::session().RightsList[0] = gate / 10;
    core::session().RightsList[1] = gate;
    const QString refused = core::rightsMessage() + QStringLiteral("\rYETKİNİZ OLMAYAN : ") +
                            core::findCommand(QStringLiteral("CariTanitFrm"))->caption;

    TCrmFrm memos(t.tr(), inci);
    memos.show();
    QApplication::setActiveWindow(&memos);
    QTableWidget* grid = memos.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualItemRect(grid->item(0, 0)).center());
    ASSERT_EQ(grid->currentColumn(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // "Aktif" ticked off
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, refused);
    EXPECT_EQ(box.last().Caption, core::rightsCaption());
    // Unlike after a conflict with another clerk, a refusal for lack of rights puts the tick back
    // to the stored state.
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);

    QTest::mouseClick(memos.findChild<QPushButton*>(QStringLiteral("EkleBtn")), Qt::LeftButton);
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.last().Msg, refused);
    EXPECT_EQ(grid->rowCount(), 1);

    // Drops whatever is uncommitted, so the memo read next is the one that was really stored.
    t.tr().rollback();
    const QList<finance::CariMemo> stored = finance::CrmStore::memos(t.tr(), inci);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].AKTIF, 1);
    EXPECT_EQ(stored[0].MEMO, QStringLiteral("ARANACAK"));
}

// The memo's text, which only a window of its own edits, is reached by the keyboard: a new memo
// added with "Ekle", Enter on its "Açıklama" cell opens the text as a double-click does; the
// text typed there is stored.
TEST_F(CariWindows, EnterOnAMemosTextOpensItForTyping)
{
    QWidget opener; // the account card or document window the memos are opened from
    // The opener has its window keys set up, so Enter in the memo window is tried under the
    // conditions the clerk has.
    setUpWindowKeys(&opener);
    TCrmFrm memos(t.tr(), inci, &opener);
    memos.show();
    memos.activateWindow();
    // Clicks and keys below depend on focus, which the window gets only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memos));
    QTest::mouseClick(memos.findChild<QPushButton*>(QStringLiteral("EkleBtn")), Qt::LeftButton);
    ASSERT_EQ(memos.memos().size(), 1);
    QTableWidget* grid = memos.grid();
    // A click on the new memo's text cell, as the clerk picks a cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(0, 3)).center());
    ASSERT_EQ(grid->currentColumn(), 3);
    ASSERT_TRUE(grid->hasFocus());
    bool opened = false;
    // Enter opens a modal dialog and keyClick() does not return until it closes, so typing and
    // pressing OK are queued beforehand.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // Without a dialog `opened` stays false, and the check after the key press reports it.
        if (!dialog)
            return;
        opened = true;
        auto* text = dialog->findChild<QPlainTextEdit*>();
        if (text)
            QTest::keyClicks(text, QStringLiteral("Vadesi 30 gunde"));
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(opened) << "Enter did not open the memo's text";
    // OK in the dialog is the last step; the text is in the database without a further save.
    const QList<finance::CariMemo> stored = finance::CrmStore::memos(t.tr(), inci);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].MEMO, QStringLiteral("Vadesi 30 gunde"));
}

} // namespace
