// Saving and deleting through the waybill and invoice window: from the main menu command to
// the rows in the database, with the window's refusals, questions and messages.
#include "trade/ui/IrsFatUn.h"

#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/StoredState.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleRegistry.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/Deliveries.h"
#include "trade/PostingFixture.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/TradeWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Drives the waybill and invoice window as a clerk would and compares three results of every
// action: the message shown, the state left in the window and the rows in the database. The
// fixture seeds a company and its stocks; a test then types or opens a document, queues answers in
// the scripted message box before the action that asks, and reads the outcome. Other clerks are
// played by posting a document directly or over a second attachment with its own transaction. A
// header key of 0 stands for a document not yet stored, which is how the tests tell a new document
// from a saved one.
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
const QString kDeleted = QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI");
const QString kRestricted = QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ");

class IrsFatSaveWindowTest : public ::testing::Test
{
protected:
    // The reset comes first because it would wipe the values set after it. Seeding must precede
    // the warehouse setting, which needs the key the seed returns; the tests choose no warehouse
    // and rely on this default.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::Session& ss = core::session();
        ss.WorkDate = kDay;
        ss.FirmRefNo = 1;
        s = seed(db.tr());
        splitColours(db.tr());
        ss.CompanySettings.DEFDEPO = s.depot;
    }
    void TearDown() override
    {
        // A test's handler holds a reference to a list on its own stack. Clearing it here covers a
        // test that stops early at a failed ASSERT, so no later sale calls into that dead list.
        setSaleCollectionHandler({});
        core::resetSession();
    }

    std::unique_ptr<TIrsFatFrm> window(const QString& kind, bool quick = false)
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{trade::windowKindOf(kind).value(), quick});
        // Ownership stays with the returned pointer, so a test may close the window and still use
        // or destroy it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }
    // A document typed into the window: series, number, account and one line.
    static void type(TIrsFatFrm& w, const QString& series, double number, int account, int stock,
                     double qty, double price)
    {
        // The series goes in before the number, because a number is looked up under the series:
        // typing one that is already stored opens that document instead of starting a new one.
        w.setSeries(series);
        w.setNumber(number);
        w.setAccount(account);
        w.lines().chooseStock(0, stock);
        w.lines().setQuantity(0, db::Decimal::fromDouble(qty));
        w.lines().typePrice(0, db::Decimal::fromDouble(price));
    }
    // The argument is pasted in after FROM, so it may carry a WHERE clause with its own literals.
    // The query runs in the window's own transaction.
    int count(const QString& tableAndCondition)
    {
        return db::Query::scalar(db.tr(),
                                 QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition)
            .toInt();
    }
    // Stores a document through the posting alone, with empty settings and none of the window's
    // checks or questions, and returns its key.
    int stored(const trade::IrsFatDocument& doc)
    {
        return trade::IrsFatPosting(db.tr(), {}, 0).save(doc).REFNO;
    }
    static QLineEdit* number(TIrsFatFrm& w)
    {
        return w.findChild<QLineEdit*>(QStringLiteral("NumberEdit"));
    }

    TempDatabase db;
    // Stands in for the system database, where the EVRSERI table with the default series is kept,
    // apart from the company's own data.
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    // Records every message and gives the queued answers in order, so an answer must be queued
    // before the call that asks for it.
    ScriptedMessageBox box;
    Seed s;
};

} // namespace

TEST_F(IrsFatSaveWindowTest, SalesInvoiceFromTheMainMenuThroughSaveResaveAndDelete)
{
    QTemporaryDir folder;
    core::setProgramFolder(folder.path());
    core::Session& ss = core::session();
    ss.UserName = QStringLiteral("ADMIN");
    // The currency settings are given here in the table and not in the session, so the exchange
    // rate checked later depends on the program reading this row when it opens the company.
    db::Query::run(db.tr(), QStringLiteral("DELETE FROM AYARLAR"));
    db::Query::run(
        db.tr(),
        QStringLiteral("INSERT INTO AYARLAR (REFNO, DVZKULLANIM, ALTERDVZ, DEFDEPO, FTDETAYACK, "
                       "RENKVAR) VALUES (1, 1, :USD, :DEPO, 1, 1)"),
        {{QStringLiteral("USD"), s.usd}, {QStringLiteral("DEPO"), s.depot}});
    // The rate of the document's own day; the saved invoice must carry this 32.5 in its EVRAKKURU
    // row.
    trade_build::dayRate(db.tr(), kDay, s.usd, 32.5);
    db::Query::run(
        sys.tr(),
        QStringLiteral("INSERT INTO EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) VALUES (1, 1, "
                       ":K, 'A')"),
        {{QStringLiteral("K"), stockkind::satisFaturasi()}});
    // Both commits have to come before the data module attaches: its transactions are separate and
    // would not see pending rows.
    db.tr().commitRetaining();
    sys.tr().commitRetaining();
    registerTradeWindows();
    // The program's data module, with its own attachments to the two databases.
    core::Tdm data;
    data.KondDB.attach(db.params());
    data.RavoSysDB.attach(sys.params());
    // The global now points at an object on this test's stack, so it must be set back to null
    // before the test ends.
    core::dm = &data;
    auto main = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
    main->RunCommand(QStringLiteral("SatFatFrm"));
    // The window is found under the command's name in the registry. The test gets a borrowed
    // pointer here and deletes the window through the registry at the end.
    auto* w = qobject_cast<TIrsFatFrm*>(formtmp().window(QStringLiteral("SatFatFrm")));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(box.calls().isEmpty()) << box.texts().join('\n').toStdString();

    // The default series on entering the series field; the first invoice's number is typed.
    w->applyDefaultSeries();
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"))->text(), QStringLiteral("A"));
    w->setNumber(1.0);
    w->setAccount(s.customer);
    w->lines().chooseStock(0, s.plain);
    w->lines().setQuantity(0, 2);
    w->lines().typePrice(0, 50);
    // appendLine returns the row of the new line, which the calls below use instead of a fixed
    // number.
    const int second = w->lines().appendLine();
    w->lines().chooseStock(second, s.tracked);
    w->lines().setQuantity(second, 1);
    w->lines().typePrice(second, 100);
    // A line text, a line discount and the colour rows of the tracked stock.
    w->lines().setText(0, QStringLiteral("İLK SATIR"));
    ASSERT_TRUE(w->lines().setDiscountText(0, QStringLiteral("10")));
    w->lines().setColourSize(second, {{7, 0, 1}});
    // The 10 % discount turns 50 into 45, so the lines give 2 x 45 + 100 = 190, and 18 % VAT
    // brings that to 224.20.
    ASSERT_EQ(w->grandTotal(), D("224.2"));
    auto* kaydet = w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"));
    ASSERT_TRUE(kaydet->isEnabled());
    kaydet->click();
    EXPECT_EQ(box.last().Msg, kSaved);
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    const int refNo = w->header().REFNO;
    ASSERT_GT(refNo, 0);

    // What another clerk sees: the road's rows, committed.
    auto check = [&](int lines, double total) {
        // A separate attachment sees committed rows only, so a save that forgot its commit would
        // fail here although the window's own transaction showed everything.
        db::Database other;
        other.attach(db.params());
        db::Transaction tr(other);
        const QVariantMap r{{QStringLiteral("R"), refNo}};
        const auto head =
            db::Query::rows(tr, QStringLiteral("SELECT * FROM IRSFAT WHERE REFNO = :R"), r);
        ASSERT_EQ(head.size(), 1);
        EXPECT_EQ(head[0].value("TIPI").toString(), stockkind::satisFaturasi());
        EXPECT_EQ(head[0].value("FATSERI").toString(), QStringLiteral("A"));
        EXPECT_EQ(head[0].value("CARIREFNO").toInt(), s.customer);
        EXPECT_EQ(head[0].value("DEPOREFNO").toInt(), s.depot);
        EXPECT_EQ(
            db::Query::scalar(tr,
                              QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE EVRAKREFNO "
                                             "= :R AND EVRAKTIPI = 'Satış Faturası'"),
                              r)
                .toInt(),
            lines);
        const auto ledger = db::Query::rows(
            tr, QStringLiteral("SELECT * FROM CARIHAREKET WHERE EVRAKREFNO = :R"), r);
        // Exactly one ledger row, also on the second call: a re-save must replace the old entry
        // and not add another beside it.
        ASSERT_EQ(ledger.size(), 1);
        EXPECT_EQ(ledger[0].value("BORC").toDouble(), total);
        EXPECT_EQ(ledger[0].value("TIPI").toString(), QStringLiteral("B"));
        const auto rate = db::Query::rows(
            tr,
            QStringLiteral("SELECT * FROM EVRAKKURU WHERE EVRTABLO = 'IRSFAT' AND EVRREFNO = :R"),
            r);
        ASSERT_EQ(rate.size(), 1);
        EXPECT_EQ(rate[0].value("KUR").toDouble(), 32.5);
        EXPECT_EQ(rate[0].value("DOVIZREFNO").toInt(), s.usd);
        // The text is shared by side tables that hang on the lines: %1 is the table and %2 its
        // column with the line's key. Rows are reached through the document's lines and not
        // through the document itself.
        const QString side = QStringLiteral("SELECT COUNT(*) FROM %1 X JOIN STKHAREKET H ON "
                                            "H.REFNO = X.%2 WHERE H.EVRAKREFNO = :R");
        const auto discount = db::Query::rows(
            tr,
            QStringLiteral("SELECT X.* FROM SATIRISKONTO X JOIN STKHAREKET H ON H.REFNO = "
                           "X.STKHAREKETREFNO WHERE H.EVRAKREFNO = :R"),
            r);
        ASSERT_EQ(discount.size(), 1);
        // The price before the discount is kept beside the discount text, so the 50 typed by the
        // clerk is not lost when the line itself is priced at 45.
        EXPECT_EQ(discount[0].value("GBFIYAT").toDouble(), 50);
        EXPECT_EQ(discount[0].value("ORANTEXT").toString(), QStringLiteral("10"));
        // Both lines have a detail row although just one was given a text; the next check finds
        // that text once.
        EXPECT_EQ(db::Query::scalar(
                      tr, side.arg(QStringLiteral("FTDETAY"), QStringLiteral("STKHRKREFNO")), r)
                      .toInt(),
                  2);
        EXPECT_EQ(db::Query::scalar(
                      tr, QStringLiteral("SELECT COUNT(*) FROM FTDETAY WHERE ACK = 'İLK SATIR'"))
                      .toInt(),
                  1);
        const auto colours = db::Query::rows(
            tr,
            QStringLiteral("SELECT X.* FROM RENBEDHRK X JOIN STKHAREKET H ON H.REFNO = "
                           "X.STKHRKREFNO WHERE H.EVRAKREFNO = :R"),
            r);
        ASSERT_EQ(colours.size(), 1);
        EXPECT_EQ(colours[0].value("RENKREFNO").toInt(), 7);
        EXPECT_EQ(colours[0].value("GC").toInt(), 1);
        EXPECT_EQ(colours[0].value("DEPO").toInt(), s.depot);
        // Counted without the join on purpose. Side rows left over from lines replaced in a
        // re-save no longer join to any line, so the queries above would miss them; the bare
        // counts here do not.
        EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RENBEDHRK")).toInt(),
                  1);
        EXPECT_EQ(
            db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM SATIRISKONTO")).toInt(), 1);
    };
    check(2, 224.2);

    // Re-saving replaces the lines and the ledger amount follows.
    w->lines().setQuantity(0, 4);
    // With 4 pieces the lines give 4 x 45 + 100 = 280, and with 18 % VAT 330.40.
    ASSERT_EQ(w->grandTotal(), D("330.4"));
    kaydet->click();
    EXPECT_EQ(box.last().Msg, kSaved);
    // The key must survive a re-save, since the ledger, the rate and the lines refer to the
    // document by it.
    EXPECT_EQ(w->header().REFNO, refNo);
    check(2, 330.4);
    // An unchanged stored document is not saved again, and nothing is said.
    const int shown = box.calls().size();
    kaydet->click();
    EXPECT_EQ(box.calls().size(), shown);

    // Delete, after the question.
    box.answer(core::mrYes);
    w->findChild<QPushButton*>(QStringLiteral("SilBtn"))->click();
    // shown was the number of messages before the delete, so as an index it points at the first
    // message the delete raised, the question.
    EXPECT_EQ(box.calls()[shown].Msg, QStringLiteral("BU FATURA SİLİNECEK EMİN MİSİNİZ ?"));
    EXPECT_EQ(box.last().Msg, kDeleted);
    EXPECT_EQ(w->header().REFNO, 0);
    for (const char* table :
         {"IRSFAT", "STKHAREKET", "CARIHAREKET", "SATIRISKONTO", "FTDETAY", "RENBEDHRK"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    // The document's rate stays.
    EXPECT_EQ(count(QStringLiteral("EVRAKKURU")), 1);

    // The order matters: the main window and the registered windows go first, since they work on
    // the data module's attachments, and the module itself is destroyed when the test returns. The
    // registry is cleared after its windows are deleted, so it keeps no rows for windows that are
    // gone.
    main.reset();
    for (const ModuleRegistry::Row& row : formtmp().rows())
        delete row.window.data();
    formtmp().clear();
    // The default series list is shared by the process and was read from this test's system
    // database, so it must not stay open for the next test.
    core::EvrSeri().close();
    core::dm = nullptr;
    core::setProgramFolder(QString());
}

TEST_F(IrsFatSaveWindowTest, RefusalsLeaveTheDatabaseAlone)
{
    auto w = window(stockkind::satisFaturasi());
    w->setSeries(QStringLiteral("A"));
    w->setNumber(1.0);
    w->lines().chooseStock(0, s.plain);
    w->lines().setQuantity(0, 1);
    // Series, number and line are there but no account, so the missing account is the reason for
    // this refusal.
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("Cari Seçmeden Kayıt Yapılamaz !!"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));

    // Another clerk kept the proposed number meanwhile.
    w->setAccount(s.customer);
    // Stored after the window had already taken A-1, so typing the number could not reveal the
    // clash; it has to be found when saving.
    trade::IrsFatDocument other = salesInvoice(s, QStringLiteral("A"), 1);
    other.lines = {line(s.plain, 1, 1)};
    stored(other);
    w->save();
    EXPECT_EQ(box.last().Msg, core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The refused number is cleared from its box, so the clerk cannot simply press save again with
    // it.
    EXPECT_TRUE(number(*w)->text().isEmpty());
    // The one header is the other clerk's; neither refused save has added its own.
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
}

TEST_F(IrsFatSaveWindowTest, ColourSizeRowsMustAddUpToTheLineQuantity)
{
    auto w = window(stockkind::satisFaturasi());
    type(*w, QStringLiteral("A"), 1, s.customer, s.plain, 2, 50);
    const int row = w->lines().appendLine();
    w->lines().chooseStock(row, s.tracked);
    w->lines().typePrice(row, 100);
    // At this point no quantity has been typed for the line. The rows add up to 1 + 1.5 = 2.5,
    // which the quantity of 3 set next does not match.
    w->lines().setColourSize(row, {{7, 0, 1}, {8, 0, D("1.5")}});
    // The quantity changed after the split: the colours no longer cover it.
    w->lines().setQuantity(row, 3);
    box.clear();
    w->save();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("2. Satırın Renk/Beden Miktarları Toplamı (2,5) Satır Miktarına (3) "
                             "Eşit Değil, Kayıt Yapılamaz !!"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(w->header().REFNO, 0);
    // The check must come before the first write: neither the header nor the sound first line may
    // be stored when the second line is refused.
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
    EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);

    // Splits of binary fractions that add up pass.
    w->lines().setColourSize(row, {{7, 0, D("0.1")}, {8, 0, D("0.2")}});
    // Added as doubles, 0.1 + 0.2 is slightly more than 0.3 and would be refused. The sum has to
    // be made and compared in decimals.
    w->lines().setQuantity(row, D("0.3"));
    w->save();
    EXPECT_EQ(box.last().Msg, kSaved);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
}

TEST_F(IrsFatSaveWindowTest, ANumberHeldByAnotherClerksUnfinishedSaveIsADuplicate)
{
    auto w = window(stockkind::satisFaturasi());
    type(*w, QStringLiteral("A"), 7, s.customer, s.plain, 1, 10);
    // The other clerk's save has written the header and taken its number, but not committed
    // yet.
    db::Database otherDb;
    otherDb.attach(db.params());
    db::Transaction otherTr(otherDb);
    // Writes a bare header in the second transaction and leaves it open, which is the state of a
    // save caught halfway.
    const int other =
        trade_build::header(otherTr, {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                      {QStringLiteral("FATSERI"), QStringLiteral("A")},
                                      {QStringLiteral("FATNO"), 7}});
    // Claims the number for that header. The window's transaction cannot see the uncommitted
    // header, so looking through IRSFAT would find nothing; the claim is what makes the clash
    // visible.
    core::syncDocumentNumbers(otherTr, QStringLiteral("IRSFAT"), other);
    w->save();
    EXPECT_EQ(box.last().Msg, core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice));
    EXPECT_TRUE(number(*w)->text().isEmpty());
    EXPECT_EQ(w->header().REFNO, 0);
    // Committed only after the window was refused. The single header counted next is the other
    // clerk's, and the absence of lines shows that the window wrote none.
    otherTr.commit();
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
    EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);
}

TEST_F(IrsFatSaveWindowTest, RestrictedClerkCorrectsNewDocumentsButNotStoredOnes)
{
    core::session().EditRestricted = 1;
    core::session().DeleteRestricted = 1;
    auto w = window(stockkind::satisFaturasi());
    type(*w, QStringLiteral("A"), 1, s.customer, s.plain, 1, 10);
    w->save();
    EXPECT_EQ(box.last().Msg, kSaved);
    w->lines().setQuantity(0, 3);
    w->save(); // right after saving it may still be corrected
    EXPECT_EQ(box.last().Msg, kSaved);
    // The leave to correct a document just saved does not reach deletion, which is refused even
    // for the clerk's own new invoice.
    w->deleteDocument();
    EXPECT_EQ(box.last().Msg, kRestricted);
    EXPECT_EQ(box.last().Caption, QStringLiteral("Yetki"));

    // Opened by typing its number, a stored document cannot be changed.
    auto again = window(stockkind::satisFaturasi());
    again->setSeries(QStringLiteral("A"));
    // Typing a stored number loads that document, as the key checked next confirms. From here the
    // window treats it as an old document and the restriction applies.
    again->setNumber(1.0);
    ASSERT_GT(again->header().REFNO, 0);
    again->lines().setQuantity(0, 9);
    again->save();
    EXPECT_EQ(box.last().Msg, kRestricted);
    // There is a single line in the table, so no condition is needed. It must hold the 3 of the
    // permitted correction and not the 9 typed afterwards.
    EXPECT_EQ(
        db::Query::scalar(db.tr(), QStringLiteral("SELECT MIKTAR FROM STKHAREKET")).toDouble(), 3);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
}

// A sale delivered 2 of its owed line, opened and saved again in the invoice window: its lines
// go under new keys and the delivery follows its line, so cancelling it gives the 2 back to
// that line. The window refuses the delete the delivery holds.
TEST_F(IrsFatSaveWindowTest, AResavedSaleKeepsItsDeliveriesOnItsLines)
{
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("F"), 1);
    trade::StoredLine owed = line(s.plain, 6, 10);
    // Of the 6 pieces sold, 4 are still owed to the customer. The owed line stands second, so a
    // delivery tied to the wrong line after the re-save would be noticed by its stock.
    owed.EMIKTAR = 4.0;
    doc.lines = {line(s.tracked, 1, 20), owed};
    const int refNo = stored(doc);
    const int delivery = trade::Deliveries::deliver(
        db.tr(), trade::Deliveries::missing(db.tr()).value(0), kDay, 2, QString());
    // EVRAKREFNO in TESLIMAT holds the key of the sale's line and not of the sale, as the lookup
    // in STKHAREKET further down shows.
    const auto lineOfDelivery = [&] {
        return db::Query::scalar(db.tr(),
                                 QStringLiteral("SELECT EVRAKREFNO FROM TESLIMAT WHERE REFNO = :R"),
                                 {{QStringLiteral("R"), delivery}})
            .toInt();
    };
    const int before = lineOfDelivery();

    auto w = window(stockkind::satisFaturasi());
    w->openDocument(refNo);
    // The clerk adds a note and saves.
    auto* note = w->findChild<QLineEdit*>(QStringLiteral("NoteEdit"));
    ASSERT_TRUE(note);
    // A real change is needed: a stored document that was not altered is not saved again, and its
    // lines would then keep their old keys.
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("NOT"));
    w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
    EXPECT_EQ(box.last().Msg, kSaved) << box.texts().join('\n').toStdString();
    const int after = lineOfDelivery();
    // A different key proves that the lines were written anew; the query after it proves that the
    // delivery points at the right stock's line within the same document.
    EXPECT_NE(after, before);
    EXPECT_EQ(db::Query::scalar(db.tr(),
                                QStringLiteral("SELECT STOKREFNO FROM STKHAREKET WHERE REFNO = :R "
                                               "AND EVRAKREFNO = :D"),
                                {{QStringLiteral("R"), after}, {QStringLiteral("D"), refNo}})
                  .toInt(),
              s.plain);
    // Before cancelling, 2 of the 4 owed pieces were delivered. Cancelling must raise the missing
    // amount to 4 again, which works only if the delivery still finds its line.
    trade::Deliveries::cancel(db.tr(), delivery);
    EXPECT_EQ(trade::Deliveries::missing(db.tr()).value(0).EKSIK, 4);

    // A new delivery of 1 piece is set against the sale so that the delete below has something to
    // be refused for, even after the clerk says yes.
    trade::Deliveries::deliver(db.tr(), trade::Deliveries::missing(db.tr()).value(0), kDay, 1,
                               QString());
    w->openDocument(refNo);
    box.answer(core::mrYes);
    w->deleteDocument();
    EXPECT_EQ(box.last().Msg, trade::Deliveries::deletedMessage(kDay));
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
}

TEST_F(IrsFatSaveWindowTest, InvoiceDeleteCanKeepTheWaybill)
{
    // Starts as a waybill and gets invoice fields and the invoice kind, which makes it a waybill
    // W-3 that was later invoiced as F-4: one header carrying both numbers.
    trade::IrsFatDocument doc = salesWaybill(s, QStringLiteral("W"), 3);
    doc.windowKind = stock::DocKind::SatisFaturasi;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 4.0;
    doc.lines = {line(s.plain, 2, 10)};
    const int refNo = stored(doc);

    // The waybill window refuses an invoiced waybill.
    auto waybill = window(stockkind::satisIrsaliyesi());
    waybill->openDocument(refNo);
    waybill->deleteDocument();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BU İRSALİYE FATURALAŞTIRILMIŞTIR.\r  FATURA SİLİNMEDEN SİLİNEMEZ !"));

    auto w = window(stockkind::satisFaturasi());
    w->openDocument(refNo);
    box.answer(core::mrNo);
    w->deleteDocument(); // "No" to the first question: nothing happens
    EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 1);
    // Answers are used in order: yes to deleting the invoice, then no to deleting its waybill as
    // well.
    box.answer(core::mrYes);
    box.answer(core::mrNo);
    w->deleteDocument();
    EXPECT_EQ(box.last().Msg, kDeleted);
    EXPECT_EQ(
        box.texts().filter(QStringLiteral("BU FATURAYA BAĞLI İRSALİYEDE SİLİNSİNMİ ?")).size(), 1);
    EXPECT_EQ(w->header().REFNO, 0); // a new document was started
    EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 0);
    // The line stays but is marked as a waybill line again, while the ledger entry is gone: the
    // goods have left, the customer no longer owes for them.
    EXPECT_EQ(count(QStringLiteral("STKHAREKET WHERE EVRAKTIPI = 'Satış İrsaliyesi'")), 1);
    // The header is the same row with its kind changed back, so the document can again be opened
    // as a waybill under its old key.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT TIPI FROM IRSFAT")).toString(),
              stockkind::satisIrsaliyesi());

    // Now a plain waybill: the waybill window deletes it after its question.
    waybill->openDocument(refNo);
    box.answer(core::mrYes);
    // The same window that refused earlier now deletes. The document had to be opened again first,
    // because the window still held it as invoiced.
    waybill->deleteDocument();
    EXPECT_EQ(box.last().Msg, kDeleted);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
    EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);
}

TEST_F(IrsFatSaveWindowTest, KeepingTheWaybillIsRefusedWhileANewWaybillHoldsItsNumber)
{
    trade::IrsFatDocument doc = salesWaybill(s, QStringLiteral("W"), 3);
    doc.windowKind = stock::DocKind::SatisFaturasi;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 4.0;
    doc.lines = {line(s.plain, 2, 10)};
    const int refNo = stored(doc);
    // A second W-3 can be stored because the first document counts as an invoice by now. Turning
    // that one back would make two waybills with the same number.
    trade::IrsFatDocument other = salesWaybill(s, QStringLiteral("W"), 3);
    other.lines = {line(s.plain, 1, 10)};
    stored(other);
    const QStringList before = dump(db.tr(), refNo);

    auto w = window(stockkind::satisFaturasi());
    w->openDocument(refNo);
    // Yes to the delete and no to losing the waybill, the pair of answers that leads to the return
    // to a waybill.
    box.answer(core::mrYes);
    box.answer(core::mrNo);
    w->deleteDocument();
    // The message names the waybill in the way by number, date and account, so the clerk can find
    // it and change its number.
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("W-3 NOLU İRSALİYE VAR (14.12.2026 TARİHLİ, ALICI)... BU FATURA "
                             "İRSALİYEYE DÖNDÜRÜLEMEZ, ÖNCE O İRSALİYENİN NUMARASINI "
                             "DEĞİŞTİRİNİZ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(w->header().REFNO, refNo); // the invoice stays shown
    // The refusal must leave the whole document as it was, lines and ledger included, and not just
    // the header.
    EXPECT_EQ(dump(db.tr(), refNo), before);
}

TEST_F(IrsFatSaveWindowTest, QuickSaleAndF2GoOnToTheCollection)
{
    QList<SaleCollection> collections;
    // With a handler installed, a quick sale hands its result over instead of reporting success.
    // The list is captured by reference, so the handler may not outlive this test.
    setSaleCollectionHandler([&](const SaleCollection& c) { collections << c; });
    core::session().CompanySettings.HSFATSERI = QStringLiteral("H");
    core::session().CompanySettings.HSCARIREFNO = s.customer;
    // Series and account come from the two settings above, so the test types just the line, as at
    // a till.
    auto quick = window(stockkind::satisFaturasi(), true);
    quick->lines().chooseStock(0, s.plain);
    quick->lines().setQuantity(0, 2);
    quick->lines().typePrice(0, 10);
    const int shown = box.calls().size();
    quick->save();
    EXPECT_EQ(box.calls().size(), shown); // no success message
    ASSERT_EQ(collections.size(), 1);
    EXPECT_EQ(collections[0].saleMode, QStringLiteral("Hızlı"));
    EXPECT_EQ(collections[0].cariRefNo, s.customer);
    EXPECT_EQ(collections[0].docSeries, QStringLiteral("H"));
    EXPECT_EQ(collections[0].docNo, QStringLiteral("1"));
    // Two pieces at 10 with 18 % VAT: 20 + 3.60 = 23.60. The collection gets the amount including
    // VAT.
    EXPECT_EQ(collections[0].amount, D("23.6"));
    // A new quick sale with the next number is ready.
    EXPECT_EQ(quick->header().REFNO, 0);
    EXPECT_EQ(number(*quick)->text(), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);

    auto w = window(stockkind::satisFaturasi());
    type(*w, QStringLiteral("A"), 1, s.customer, s.plain, 1, 10);
    w->saveAndCollect();
    ASSERT_EQ(collections.size(), 2);
    EXPECT_EQ(collections[1].saleMode, QStringLiteral("Normal"));
    // The ordinary invoice is silent too when it goes on to the collection; the count is unchanged
    // since before the quick sale.
    EXPECT_EQ(box.calls().size(), shown);
    EXPECT_GT(w->header().REFNO, 0); // the saved document stays shown
    // Until the collection dialog is there, F2 and the quick sale end by telling the outcome.
    setSaleCollectionHandler({});
    // Without a change there would be nothing to save, and the message expected next would not
    // appear.
    w->lines().setQuantity(0, 5);
    w->saveAndCollect();
    EXPECT_EQ(box.texts().mid(shown), QStringList{kSaved});
    w->save();
    EXPECT_EQ(box.calls().size(), shown + 1); // unchanged: not saved again, nothing said
    // The quick window has been waiting with its second sale since the first was saved, so a line
    // is enough.
    quick->lines().chooseStock(0, s.plain);
    quick->lines().setQuantity(0, 1);
    quick->lines().typePrice(0, 10);
    quick->save();
    EXPECT_EQ(box.texts().mid(shown), (QStringList{kSaved, kSaved}));
    // Two quick sales and one ordinary invoice. The ordinary one was saved twice, but under the
    // same key.
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 3);
}

TEST_F(IrsFatSaveWindowTest, QuickSaleRemembersWhatTheSettingsDoNotFix)
{
    auto quick = window(stockkind::satisFaturasi(), true);
    // The quick-sale settings are not filled in, so the typed series, number and account are the
    // only source for what the next sale starts with.
    type(*quick, QStringLiteral("Q"), 5, s.customer, s.plain, 1, 10);
    quick->save();
    // Without quick-sale settings the saved sale's series, account and warehouse carry over.
    EXPECT_EQ(quick->header().REFNO, 0);
    EXPECT_EQ(quick->header().FATSERI, QStringLiteral("Q"));
    EXPECT_EQ(quick->header().CARIREFNO, s.customer);
    EXPECT_EQ(quick->header().DEPOREFNO, s.depot);
    EXPECT_EQ(number(*quick)->text(), QStringLiteral("6"));

    // The settings' series and account win over the last sale's.
    core::session().CompanySettings.HSFATSERI = QStringLiteral("H");
    core::session().CompanySettings.HSCARIREFNO = s.supplier;
    // The settings were changed after the next sale had been prepared, so that sale is typed in
    // full once more. They show their effect on the sale started after this save.
    type(*quick, QStringLiteral("Q"), 6, s.customer, s.plain, 1, 10);
    quick->save();
    EXPECT_EQ(quick->header().FATSERI, QStringLiteral("H"));
    EXPECT_EQ(quick->header().CARIREFNO, s.supplier);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 2);
}

TEST_F(IrsFatSaveWindowTest, DeletingASaleWithSerialNumbersWarnsAndPutsThemBackInStock)
{
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
    doc.lines = {line(s.plain, 1, 10)};
    const int refNo = stored(doc);
    // CEVRTIPI and CEVRREFNO tie the serial number to the document it went out with. The delete
    // has to find the row through this pair.
    db::Query::run(
        db.tr(),
        QStringLiteral("INSERT INTO SERI (REFNO, STOKREFNO, SERINO, CEVRTIPI, CEVRREFNO) "
                       "VALUES (1, :S, 'SN1', 'Satış İrs./Fat.', :R)"),
        {{QStringLiteral("S"), s.plain}, {QStringLiteral("R"), refNo}});
    auto w = window(stockkind::satisFaturasi());
    w->openDocument(refNo);
    box.answer(core::mrYes);
    w->deleteDocument();
    // Warning, question and result, in this order. The warning about the serial numbers comes
    // before the question, so the clerk knows of them when answering.
    ASSERT_EQ(box.calls().size(), 3);
    EXPECT_TRUE(box.calls()[0].Msg.startsWith(
        QStringLiteral("Bu  evrak  ile  çıkışı yapılmış Seri  Numaralı  Ürünler mevcut,\r")));
    EXPECT_EQ(box.calls()[0].Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(box.calls()[1].Msg, QStringLiteral("BU FATURA SİLİNECEK EMİN MİSİNİZ ?"));
    EXPECT_EQ(box.calls()[2].Msg, kDeleted);
    // The serial number itself must not be deleted with the sale; emptying both link columns is
    // what makes it available again.
    EXPECT_EQ(count(QStringLiteral("SERI WHERE CEVRREFNO IS NULL AND CEVRTIPI IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
}

// The window keeps what it read when it opened the document: another clerk's change since (on
// an attachment of his own) makes its save and its delete refuse naming the document, the
// clerk's typing stays in the window, and the stored document stays the other clerk's.
TEST_F(IrsFatSaveWindowTest, AWindowOpenedBeforeAnotherClerksChangeRefusesAndKeepsTheTyping)
{
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("F"), 1);
    doc.lines = {line(s.plain, 10, 10)};
    const int refNo = stored(doc);
    // The other clerk's attachment can read the invoice only once it is committed.
    db.tr().commitRetaining();
    auto w = window(stockkind::satisFaturasi());
    w->openDocument(refNo);

    {
        db::Database other;
        other.attach(db.params());
        db::Transaction tr(other);
        // Read anew in the other transaction, so this save starts from the current state and is
        // accepted. It lowers the quantity from 10 to 3 behind the open window's back.
        trade::IrsFatDocument lowered = opened(tr, refNo, stock::DocKind::SatisFaturasi);
        lowered.lines[0].MIKTAR = db::Decimal(3);
        trade::IrsFatPosting(tr, {}, 0).save(lowered);
        tr.commit();
    }
    const QString refused = core::changedMeanwhileMessage(QStringLiteral("F-1 NOLU FATURA"));
    auto* note = w->findChild<QLineEdit*>(QStringLiteral("NoteEdit"));
    ASSERT_TRUE(note);
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("NOT"));
    w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
    EXPECT_EQ(box.last().Msg, refused) << box.texts().join('\n').toStdString();
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The refusal must not reload the document, or the clerk would lose what was typed.
    EXPECT_EQ(note->text(), QStringLiteral("NOT"));
    const auto quantity = [&] {
        return db::Query::scalar(db.tr(),
                                 QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = "
                                                ":R"),
                                 {{QStringLiteral("R"), refNo}})
            .toDouble();
    };
    // Still the other clerk's 3: the refused save wrote neither its old quantity of 10 nor, as the
    // next check shows, its note.
    EXPECT_EQ(quantity(), 3.0);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT FATACK FROM IRSFAT")).toString(),
              QString());

    box.answer(core::mrYes);
    // The clerk confirms the delete and is refused all the same, since the window's copy is still
    // the outdated one.
    w->deleteDocument();
    EXPECT_EQ(box.last().Msg, refused);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);

    // Opened again, the window saves over what it now shows.
    w->openDocument(refNo);
    // Opening another document keeps the window's widgets, so the pointer to the note box is still
    // valid.
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("YENI"));
    w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
    EXPECT_EQ(box.last().Msg, kSaved) << box.texts().join('\n').toStdString();
    EXPECT_EQ(quantity(), 3.0);
    // And again from the same window: its own save is no other clerk's.
    QTest::keyClicks(note, QStringLiteral("2"));
    // Passes only if the window took over the state its previous save had written; with the state
    // read at opening it would take its own change for another clerk's.
    w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
    EXPECT_EQ(box.last().Msg, kSaved) << box.texts().join('\n').toStdString();
}

// A general discount typed as an amount is the discount to the kuruş: the percentage it is
// kept as carries the digits that give it back, on the window, in the stored rows, the ledger
// and the invoice opened again. 12.345,67 off 1.000.000,00 is 1,234567 %; at five decimals
// (1,23457 %) it would come back as 12.345,70.
TEST_F(IrsFatSaveWindowTest, ADiscountTypedAsAnAmountIsKeptToTheKurus)
{
    auto w = window(stockkind::satisFaturasi());
    type(*w, QStringLiteral("A"), 1, s.customer, s.plain, 1, 1000000);
    ASSERT_EQ(w->totals().subtotal(), D("1000000"));
    auto* amount = w->findChild<QLineEdit*>(QStringLiteral("CurrencyEdit2"));
    auto* percent = w->findChild<QLineEdit*>(QStringLiteral("CurrencyEdit5"));
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(percent, nullptr);
    // The box takes over its text when the focus leaves it, and focus moves between widgets only
    // in an active window, so this test has to show the window for real.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    amount->setFocus();
    // Selecting what is there lets the typed amount replace it instead of being added to it.
    amount->selectAll();
    ASSERT_EQ(QApplication::focusWidget(), amount);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.345,67"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // 1.000.000,00 - 12.345,67 = 987.654,33; its VAT 18 % 177.777,7794 to 177.777,78.
    EXPECT_EQ(amount->text(), QStringLiteral("12.345,67"));
    // The percent box shows five decimals while the window keeps the full 1.234567 behind it; the
    // amounts below are worked out from the kept value.
    EXPECT_EQ(percent->text(), QStringLiteral("1,23457"));
    EXPECT_EQ(w->totals().vat(), D("177777.78"));
    EXPECT_EQ(w->grandTotal(), D("1165432.11"));
    // Leaving the percent box as it is shown keeps the percentage whole.
    percent->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), percent);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Were the shown 1,23457 read back on leaving the box, the amount would have changed although
    // the clerk typed nothing there.
    EXPECT_EQ(amount->text(), QStringLiteral("12.345,67"));
    EXPECT_EQ(w->grandTotal(), D("1165432.11"));

    w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
    ASSERT_EQ(box.last().Msg, kSaved);
    const int refNo = w->header().REFNO;
    ASSERT_GT(refNo, 0);
    const QVariantMap r{{QStringLiteral("R"), refNo}};
    EXPECT_EQ(
        db::Query::scalar(db.tr(), QStringLiteral("SELECT ISKONTO FROM IRSFAT WHERE REFNO = :R"), r)
            .toDouble(),
        1.234567);
    // The lines carry the general discount as well, and with the same digits as the header, so
    // totals worked out from either agree.
    const auto lines = db::Query::rows(
        db.tr(), QStringLiteral("SELECT ISKONTO FROM STKHAREKET WHERE EVRAKREFNO = :R"), r);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(QStringLiteral("ISKONTO")).toDouble(), 1.234567);
    const auto ledger = db::Query::rows(
        db.tr(), QStringLiteral("SELECT BORC FROM CARIHAREKET WHERE EVRAKREFNO = :R"), r);
    ASSERT_EQ(ledger.size(), 1);
    // The ledger amount is compared as a decimal, to the kuruş, so a difference hidden by binary
    // fractions cannot slip through.
    EXPECT_EQ(db::Decimal::fromVariant(ledger[0].value(QStringLiteral("BORC"))), D("1165432.11"));
    w->close();

    // A second window has nothing but the stored rows to go by: 1.234567 % of 1,000,000.00 must
    // give exactly 12,345.67 again.
    auto again = window(stockkind::satisFaturasi());
    again->openDocument(refNo);
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("CurrencyEdit2"))->text(),
              QStringLiteral("12.345,67"));
    EXPECT_EQ(again->totals().discountAmount(), D("12345.67"));
    EXPECT_EQ(again->grandTotal(), D("1165432.11"));
    again->close();
}
