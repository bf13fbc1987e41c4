/*
 * Drives the stock card window against a temporary database, through its public methods and its
 * named child widgets, and checks both what it shows and what reaches the tables. The fixture
 * stores three units and catches the message boxes; window, store and direct queries then share
 * the one transaction t.tr(), so a check sees what the window wrote there. The tests follow a card
 * through the states Empty, Saved and Edited: new, edit, cancel, refresh, delete and the refusals
 * on the way. The alternative units get the closest look, because each factor builds on the row
 * above it.
 */
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "db/Query.h"
#include "stock/StockKinds.h"
#include "stock/ui/StkDetayUn.h"
#include "stock/ui/StokTanitUn.h"

#include "stock/StockBuilders.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class StokTanitWindowTest : public ::testing::Test
{
protected:
    // The units are committed here, so a later rollback of the shared transaction cannot take them
    // away.
    void SetUp() override
    {
        adet = build::unit(t.tr(), QStringLiteral("ADET"));
        paket = build::unit(t.tr(), QStringLiteral("PAKET"));
        koli = build::unit(t.tr(), QStringLiteral("KOLİ"));
        t.tr().commit();
    }

    // findData gives -1 for a number the combo does not hold, which clears the selection without
    // any failure here; a missing unit shows only in the checks that follow.
    static void choose(QComboBox* combo, int refNo)
    {
        combo->setCurrentIndex(combo->findData(refNo));
    }

    // A stored card KALEM with the unit chain ADET -> PAKET (10).
    int storedCard()
    {
        stock::StockCardRecord card;
        card.STOKADI = QStringLiteral("KALEM");
        card.BIRIMREFNO = adet;
        return stock::StockCardStore(t.tr()).save(card,
                                                  QVector<stock::AlternativeUnit>{{paket, 10, 0}});
    }

    // click() does nothing on a disabled button, so a test that sees the effect has also shown
    // that the window had enabled it.
    static void click(TStokTanitFrm& w, const char* button)
    {
        w.findChild<QToolButton*>(QLatin1String(button))->click();
    }

    // Windows are locals of the test bodies and so are destroyed before this database, whose
    // transaction they work on.
    TempDatabase t;
    ScriptedMessageBox box;
    int adet = 0, paket = 0, koli = 0;
};

TEST_F(StokTanitWindowTest, NewCardWithUnitsAndBarcodeIsStored)
{
    TStokTanitFrm w(t.tr());
    w.show();
    // No card has been started yet, and the save still answers with the missing name.
    w.saveCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("STOK ADI GİRİLMEDEN KAYIT YAPILAMAZ"));

    w.appendCard();
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("STOKADI"));
    // Typed in lower case on purpose: the field raises the text by Turkish rules, where i becomes
    // İ. A plain upper-casing would give CIZGILI and fail the next check.
    QTest::keyClicks(name, QStringLiteral("cizgili defter"));
    EXPECT_EQ(name->text(), QStringLiteral("CİZGİLİ DEFTER"));
    choose(w.findChild<QComboBox*>(QStringLiteral("BIRIMREFNO")), adet);
    // A fixed source in place of chance makes the barcode predictable: 12 must give exactly
    // autoBarcode(12).
    w.setRandomSource([] { return 12; });
    w.generateBarcode();
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("BARKOD"))->text(), stock::autoBarcode(12));

    // Units need a stored card first.
    box.clear();
    // The window reacts to the tab change itself: it reports the unsaved card and puts the index
    // back to 0.
    w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("TANIMLANAN STOĞU KAYDETMEDEN ALTERNATİF BİRİM GİREMEZSİNİZ"));
    EXPECT_EQ(w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 0);

    w.saveCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    // The number exists only after the save; the store is asked for the units by it below.
    const int refNo = w.card().REFNO;
    ASSERT_GT(refNo, 0);

    w.showUnitsPage();
    // Each factor counts the unit before it: a PAKET is 10 ADET and a KOLİ is 5 PAKET.
    w.addUnitRow(paket, 10);
    w.addUnitRow(koli, 5);
    // One name for each row, the unit its factor counts: the card's main unit for the first row,
    // the row above for the second.
    EXPECT_EQ(w.previousUnitNames(),
              (QStringList{QStringLiteral("ADET"), QStringLiteral("PAKET")}));
    w.saveCard();
    stock::StockCardStore store(t.tr());
    auto units = store.loadUnits(refNo);
    ASSERT_EQ(units.size(), 2);
    // CARPAN is the factor down to the main unit, multiplied along the chain: 10 x 5 = 50.
    EXPECT_EQ(units[1].CARPAN, stock::UnitFactor(50));

    // With PAKET gone, KOLİ moves up and counts ADET directly. Its typed 5 stays, so the stored
    // product must fall from 50 to 5.
    w.removeUnitRow(0);
    EXPECT_EQ(w.previousUnitNames(), QStringList{QStringLiteral("ADET")});
    w.saveCard();
    units = store.loadUnits(refNo);
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0].CARPAN, stock::UnitFactor(5));
    // Saving the units twice must leave the card's other fields, such as the barcode, as they
    // were.
    EXPECT_EQ(store.load(refNo)->BARKOD, stock::autoBarcode(12));
}

TEST_F(StokTanitWindowTest, SameNameIsOnlyReported)
{
    build::stock(t.tr(), QStringLiteral("KALEM"));
    t.tr().commit();
    TStokTanitFrm w(t.tr());
    w.show();
    w.appendCard();
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("STOKADI"));
    QTest::keyClicks(name, QStringLiteral("kalem"));
    // Sent by hand because typing alone neither presses Enter nor leaves the field, and the name
    // is compared when editing finishes. By then "kalem" has become KALEM, like the stored card.
    emit name->editingFinished();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BİLGİ : AYNI ADLA KAYITLI STOK VAR.. "));
    EXPECT_EQ(box.last().Caption, QStringLiteral("BİLGİ"));
    // The notice does not block: two cards may carry the same name.
    w.saveCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
}

TEST_F(StokTanitWindowTest, DeleteIsRefusedForMovedStockAndAskedOtherwise)
{
    const int moved = build::stock(t.tr(), QStringLiteral("A"));
    const int unmoved = build::stock(t.tr(), QStringLiteral("B"));
    const int depo = build::depot(t.tr(), QStringLiteral("D"));
    // One incoming line of quantity 1 is enough to make this stock a moved one.
    stock::StockMovementWriter(t.tr()).rewriteDocument(
        {1, stockkind::depoGiris(), QString(), 1, QDate(2026, 1, 1)},
        {build::line(stockkind::in(), depo, 0, moved, 1)}, {});
    t.tr().commit();

    TStokTanitFrm w(t.tr());
    ASSERT_TRUE(w.loadCard(moved));
    w.deleteCard();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BU STOK HAREKET GÖRMÜŞ,HAREKETLERİ SİLMEDEN SİLİNEMEZ!"));

    ASSERT_TRUE(w.loadCard(unmoved));
    // The answer is set before the call, since the question is asked and answered inside
    // deleteCard. With No the card must still be in the table.
    box.answer(core::mrNo);
    w.deleteCard();
    EXPECT_TRUE(stock::StockCardStore(t.tr()).load(unmoved).has_value());
    box.answer(core::mrYes);
    w.deleteCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(stock::StockCardStore(t.tr()).load(unmoved).has_value());
    EXPECT_EQ(w.state(), TStokTanitFrm::CardState::Empty);
}

// A stock a recipe names is refused before the window asks, with a message naming the recipe
// instead of the database's text; a barcode another card holds is refused on save.
TEST_F(StokTanitWindowTest, RecipeStockAndDuplicateBarcodeAreRefusedInTurkish)
{
    const int table = build::stock(t.tr(), QStringLiteral("MASA"));
    const int wood = build::stock(t.tr(), QStringLiteral("KERESTE"),
                                  {{QStringLiteral("BARKOD"), QStringLiteral("8691")}});
    // The recipe belongs to MASA and KERESTE is one of its materials, so the refusal for KERESTE
    // has to find its way from the material row through the recipe to the name MASA.
    const int recipe =
        testrows::row(t.tr(), QStringLiteral("URUN"),
                      {{QStringLiteral("STOKREFNO"), table}, {QStringLiteral("URETIMMIKTARI"), 1}});
    testrows::row(t.tr(), QStringLiteral("HAMMADDE"),
                  {{QStringLiteral("URUNREFNO"), recipe},
                   {QStringLiteral("KALEMSTKREFNO"), wood},
                   {QStringLiteral("KALEMTUKMIKTARI"), 2}});
    t.tr().commit();

    TStokTanitFrm w(t.tr());
    ASSERT_TRUE(w.loadCard(wood));
    // A Yes is kept ready so that a question would be answered and the deletion would go on. The
    // single recorded box shows that the refusal came without asking.
    box.answer(core::mrYes);
    w.deleteCard();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU STOK \"MASA\" REÇETESİNDE KULLANILIYOR, "
                                             "REÇETEDEN ÇIKARILMADAN SİLİNEMEZ!"));
    EXPECT_TRUE(stock::StockCardStore(t.tr()).load(wood).has_value());

    box.clear();
    ASSERT_TRUE(w.loadCard(table));
    w.editCard();
    w.findChild<QLineEdit*>(QStringLiteral("BARKOD"))->setText(QStringLiteral("8691"));
    w.saveCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU BARKOD \"KERESTE\" STOK KARTINDA KAYITLI, "
                                             "AYNI BARKOD İKİ STOĞA VERİLEMEZ!"));
    // The refused barcode stays out of the table, where MASA still has none.
    EXPECT_TRUE(stock::StockCardStore(t.tr()).load(table)->BARKOD.isEmpty());
}

TEST_F(StokTanitWindowTest, NavigatorEditsAndCancels)
{
    const int refNo = storedCard();
    stock::StockCardStore store(t.tr());
    TStokTanitFrm w(t.tr());
    w.show();
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("STOKADI"));

    // An unchanged card is saved only after "Düzelt".
    ASSERT_TRUE(w.loadCard(refNo));
    // Nothing has changed since loading, so the save is passed over in silence: no box at all.
    w.saveCard();
    EXPECT_TRUE(box.calls().isEmpty());
    click(w, "DuzeltBtn");
    EXPECT_EQ(w.state(), TStokTanitFrm::CardState::Edited);
    // "Düzelt" alone makes the card saveable, even with no field touched.
    w.saveCard();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));

    // "İptal" drops a typed name and an added unit; the units page shows the stored chain again,
    // and a unit added after that is saved with it.
    name->selectAll();
    // The name was selected first, so the typing replaces it instead of adding to it.
    QTest::keyClicks(name, QStringLiteral("silgi"));
    w.showUnitsPage();
    w.addUnitRow(koli, 5);
    click(w, "IptalBtn");
    EXPECT_EQ(w.state(), TStokTanitFrm::CardState::Saved);
    EXPECT_EQ(name->text(), QStringLiteral("KALEM"));
    ASSERT_EQ(w.unitRows().size(), 1);
    EXPECT_EQ(w.unitRows()[0].BRREFNO, paket);
    // No "Düzelt" is clicked after the cancel: adding a row is enough to make the Saved card
    // saveable again. The product 10 x 5 = 50 below shows that the new row was chained to the
    // restored PAKET.
    w.addUnitRow(koli, 5);
    w.saveCard();
    EXPECT_EQ(store.load(refNo)->STOKADI, QStringLiteral("KALEM"));
    const auto units = store.loadUnits(refNo);
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[1].CARPAN, stock::UnitFactor(50));

    // A cancelled new card gives way to the stored card it replaced, or to an empty window.
    w.appendCard();
    QTest::keyClicks(name, QStringLiteral("cetvel"));
    click(w, "IptalBtn");
    // The window remembers which card was open when the new one was started and goes back to it.
    EXPECT_EQ(w.card().REFNO, refNo);
    EXPECT_EQ(name->text(), QStringLiteral("KALEM"));
    // A second window, because the first one has a card to return to; this one has none and must
    // end Empty.
    TStokTanitFrm fresh(t.tr());
    fresh.appendCard();
    fresh.cancelEdit();
    EXPECT_EQ(fresh.state(), TStokTanitFrm::CardState::Empty);
    // Only KALEM is counted: the cancelled new cards left no row behind.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STOK")).toInt(), 1);
}

TEST_F(StokTanitWindowTest, NavigatorRefreshRereadsTheStoredCard)
{
    const int refNo = storedCard();
    TStokTanitFrm w(t.tr());
    w.show();
    ASSERT_TRUE(w.loadCard(refNo));
    // An unsaved edit, there to be thrown away: the refresh must end in Saved with the stored
    // name, not with this X.
    QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("STOKADI")), QStringLiteral("X"));

    // Changed elsewhere: a new group and the card's new name and group.
    const int group = build::group(t.tr(), QStringLiteral("KIRTASİYE"));
    db::Query::run(t.tr(),
                   QStringLiteral("update STOK set STOKADI = :N, GRUPREFNO = :G where REFNO = :R"),
                   {{QStringLiteral("N"), QStringLiteral("KURŞUN KALEM")},
                    {QStringLiteral("G"), group},
                    {QStringLiteral("R"), refNo}});
    t.tr().commit();
    click(w, "YenileBtn");
    EXPECT_EQ(w.state(), TStokTanitFrm::CardState::Saved);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("STOKADI"))->text(),
              QStringLiteral("KURŞUN KALEM"));
    // The group was created after the window had opened, so the combo can select it only if the
    // refresh also reads the list of groups again.
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("GRUPREFNO"))->currentData().toInt(), group);

    // Deleted elsewhere: the window is left empty rather than showing a card that is gone.
    db::Query::run(t.tr(), QStringLiteral("delete from STOK where REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    t.tr().commit();
    click(w, "YenileBtn");
    EXPECT_EQ(w.state(), TStokTanitFrm::CardState::Empty);
    EXPECT_EQ(w.card().REFNO, 0);
    EXPECT_FALSE(w.findChild<QLineEdit*>(QStringLiteral("STOKADI"))->isEnabled());
}

TEST_F(StokTanitWindowTest, PictureAndFeaturesReachTheDetailViewer)
{
    // The picture is made in memory, so the test needs no image file. The buffer writes the
    // encoded JPEG into the byte array, and the assert ends the test if the image cannot be
    // encoded.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));

    TStokTanitFrm w(t.tr());
    w.appendCard();
    w.findChild<QLineEdit*>(QStringLiteral("STOKADI"))->setText(QStringLiteral("LAMBA"));
    w.findChild<QPlainTextEdit*>(QStringLiteral("OZELLIK"))->setPlainText(QStringLiteral("220 V"));
    w.setPicture(jpeg);
    w.saveCard();
    const int refNo = w.card().REFNO;

    // The viewer gets only the transaction and the card's number, so the picture and the features
    // must have come through the database.
    TStkDetayFrm viewer(t.tr(), refNo);
    viewer.show();
    EXPECT_FALSE(viewer.picture()->pixmap().isNull());
    EXPECT_EQ(viewer.features()->toPlainText(), QStringLiteral("220 V"));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Stok Detay Bilgisi"));

    // A card without a picture shows a text in its place.
    TStkDetayFrm empty(t.tr(), build::stock(t.tr(), QStringLiteral("RESİMSİZ")));
    empty.show();
    EXPECT_EQ(empty.picture()->text(), QStringLiteral("Ürün Resmi Yok"));
}

} // namespace

// "Çarpan" of the alternative units is read as a rate: a factor with six decimals is kept
// exactly, and a text it cannot hold (a seventh decimal), one that could mean two numbers or a
// minus is refused where it was typed, the cell's editor opened again on the text; the card
// stores nothing of it. A seventh decimal had been taken silently by the cell and told only when
// the card was saved.
TEST_F(StokTanitWindowTest, TheUnitFactorCellRefusesWhereTypedWhatItCannotHold)
{
    const int refNo = storedCard();
    TStokTanitFrm w(t.tr());
    w.show();
    // The test reads the focus widget below, and the application has one only while a window of
    // its own is active.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.loadCard(refNo));
    click(w, "DuzeltBtn");
    w.showUnitsPage();
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("AltBirimGrid"));
    ASSERT_NE(grid, nullptr);
    // Row 0 is PAKET, the card's one alternative unit, and column 1 holds its factor.
    const QModelIndex factor = grid->model()->index(0, 1);
    const QString caption = QStringLiteral("Çarpan");
    // The comma is the decimal mark. The first text has seven decimals, one more than fits; in the
    // next two the point could be a decimal mark or a thousands separator; the last is negative.
    // Each row pairs the text with the message for its reason.
    const struct
    {
        const char* typed;
        QString told;
    } refused[] = {{"1,0000005", core::typedNumberDecimalsMessage(caption, 6)},
                   {"0.500", core::typedNumberStrayPointMessage(caption)},
                   {"1.2", core::typedNumberStrayPointMessage(caption)},
                   {"-5", core::typedNumberNegativeMessage(caption)}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        box.clear();
        gridtyping::typeIntoCell(grid, factor, QString::fromLatin1(c.typed));
        // Runs the event loop for a moment so that the reopened editor is in place before the
        // focus is read.
        QTest::qWait(20);
        EXPECT_EQ(box.texts(), QStringList{c.told});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell opens again on the text";
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
        // Esc closes the editor but does not settle the matter: the refused text still counts, as
        // the save below shows.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::qWait(20);
        // Saved meanwhile, the card is refused and keeps its factor.
        box.clear();
        w.saveCard();
        EXPECT_TRUE(box.texts().contains(c.told)) << box.texts().join(u'|').toStdString();
        // The factor stored with the card is still 10. value(0) gives a default unit if the list
        // is empty, so a lost row fails the comparison instead of crashing.
        EXPECT_EQ(stock::StockCardStore(t.tr()).loadUnits(refNo).value(0).ALTCARPAN,
                  stock::UnitFactor(10));
        // The save opens the cell again on the text it refused; Esc leaves it.
        QTest::qWait(20);
        // Here the editor is taken from the cell itself, whichever widget has the focus after the
        // save.
        auto* reopened = qobject_cast<QLineEdit*>(grid->indexWidget(factor));
        ASSERT_NE(reopened, nullptr) << "the save opens the refused cell again";
        EXPECT_EQ(reopened->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(reopened, Qt::Key_Escape);
        QTest::qWait(20);
    }
    // Six decimals and fewer are taken as typed and stored exactly.
    for (const auto& [typed, stored] :
         {std::pair{"1,00005", "1.00005"}, {"2,000001", "2.000001"}}) {
        SCOPED_TRACE(typed);
        box.clear();
        // Typing a good factor replaces the text refused last in the loop above, so the card can
        // be saved again.
        gridtyping::typeIntoCell(grid, factor, QString::fromLatin1(typed));
        QTest::qWait(20);
        EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
        w.saveCard();
        EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
        // The expected value is read from text with a point, not from a floating-point number, so
        // the comparison is exact to the last decimal.
        EXPECT_EQ(stock::StockCardStore(t.tr()).loadUnits(refNo).value(0).ALTCARPAN,
                  stock::UnitFactor::fromCText(QString::fromLatin1(stored)).value());
        // The save ended the editing, so the next factor needs "Düzelt" and the units page again.
        click(w, "DuzeltBtn");
        w.showUnitsPage();
    }
}
