// Every typed grid of the menu windows, typed as a clerk does and saved by the window's own
// command: the value read back from the database is the value typed. Each grid runs over its
// own template copy.
#include "trade/ui/TypedGridCases.h"

using namespace typedgrid;

namespace {

// The statements hold Turkish letters in their literals ('TEMİZLİK', 'ÖTV'), so the bytes are read
// as UTF-8; read as Latin-1, such a literal would match no stored row.
QString sql(const char* text)
{
    return QString::fromUtf8(text);
}

// Compared with lastMessage() as whole UTF-8 text, so a message that merely contains these words,
// or has something added to them, does not count as a successful save.
const std::string kSaved = "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI";

// Expected values pass through here because MenuWindows::stored() returns a std::string in UTF-8;
// both sides of a comparison then have one type, and a failure prints them as readable text.
std::string text(const QString& s)
{
    return s.toStdString();
}

// The last message the window showed.
std::string lastMessage(const GridRun& r)
{
    return r.menu.box.last().Msg.toStdString();
}

// The clerk's messages so far, for a failure's text.
std::string told(const GridRun& r)
{
    return r.menu.box.texts().join(u'\n').toStdString();
}

// Row 0 holds the fixture's group OFİS, so the clerk types into row 1, the empty row below it.
// Enter at the end of cell() is what leaves the cell, and no button is pressed. A count of exactly
// 1 fails both when nothing was stored and when the group was stored twice.
void expenseGroups(GridRun& r)
{
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("GroupGrid"), 1, QStringLiteral("Grup Adı"),
                             QStringLiteral("TEMİZLİK")));
    EXPECT_EQ(r.menu.stored(sql("select count(*) from GIDERGRP where GRUPADI = 'TEMİZLİK'")),
              text(QStringLiteral("1")))
        << told(r);
}

void expenseItems(GridRun& r)
{
    // The group's row first, then its items' empty row.
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("GroupGrid"), 0, QStringLiteral("Grup Adı"), {},
                             Qt::Key_unknown));
    // Row 0 is the fixture's item KIRA, so the new item goes into row 1. The group is not typed
    // anywhere: the stored GREFNO has to come from the group row clicked just before, which is why
    // that click comes first.
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("ItemGrid"), 1, QStringLiteral("Gider Kalemi"),
                             QStringLiteral("SU")));
    EXPECT_EQ(r.menu.stored(sql("select GREFNO from GIDERKALEM where KALEMADI = 'SU'")),
              std::to_string(r.menu.rows.expenseGroup))
        << told(r);
}

// The name is typed over whatever rate the grid lists first, and the check searches by that name.
// The case therefore does not depend on the order of the rates or on how many there are.
void vatRates(GridRun& r)
{
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("KdvGrid"), 0, QStringLiteral("Vergi Adı"),
                             QStringLiteral("ÖTV")));
    EXPECT_EQ(r.menu.stored(sql("select count(*) from KDVORAN where VERGIADI = 'ÖTV'")),
              text(QStringLiteral("1")))
        << told(r);
}

void units(GridRun& r)
{
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("BirimGrid"), 0, QStringLiteral("Birim"),
                             QStringLiteral("KOLİ")));
    // Searching by name and counting tells a missing unit ("0") from one written twice ("2");
    // selecting the name itself would show only the first row found.
    EXPECT_EQ(r.menu.stored(sql("select count(*) from STKBIRIM where BIRIM = 'KOLİ'")),
              text(QStringLiteral("1")))
        << told(r);
}

// The colours and the size types are on their own tabs: the clerk opens the tab, then types
// over the fixture's row, which is stored under its key as the cell is left.
void onItsTab(GridRun& r, const QString& tab, const QString& grid, const QString& caption,
              const QString& typed, const char* storedSql, int refNo)
{
    // The tab has to be opened first: Clerk::grid() finds only grids visible in the window, so
    // cell() would return false for a grid on a page not yet shown.
    ASSERT_TRUE(r.clerk.openTab(tab));
    ASSERT_TRUE(r.clerk.cell(grid, 0, caption, typed));
    // Enter may take the cursor to another cell or hand the focus to another widget; either one
    // counts as leaving the cell. What fails is a cursor still on the same cell in a grid that
    // still has the focus.
    EXPECT_TRUE(r.clerk.movedOnFrom(grid, 0, caption) || !r.clerk.grid(grid)->hasFocus())
        << "Enter stays in the cell";
    // The expected text is the row count, the key and the typed value. For a colour stored under
    // key 5 it is "1 5 KIRMIZI". A window that inserted a new row instead of updating the old one
    // would give a count of 2, and one that deleted and inserted again would give another key.
    EXPECT_EQ(r.menu.stored(sql(storedSql)), text(QStringLiteral("1 %1 %2").arg(refNo).arg(typed)))
        << told(r);
}

void colours(GridRun& r)
{
    // The aliases A, B and C are needed: stored() joins the values in the order of their column
    // names, not of the select list. Without them BEDEN or RENK could come before REFNO and the
    // comparison would fail on order alone.
    onItsTab(r, QStringLiteral("Renkler"), QStringLiteral("RenkGrid"), QStringLiteral("Renk"),
             QStringLiteral("KIRMIZI"),
             "select (select count(*) from STKRENK) as A, REFNO as B, RENK as C from STKRENK",
             r.menu.rows.colour);
}

void sizes(GridRun& r)
{
    onItsTab(r, QStringLiteral("Beden Tipleri"), QStringLiteral("BedenGrid"),
             QStringLiteral("Beden Tipi"), QStringLiteral("BÜYÜK"),
             "select (select count(*) from STKBEDEN) as A, REFNO as B, BEDEN as C from STKBEDEN",
             r.menu.rows.size);
}

// The web shop's settings: the groups and the accounts' user names are on their own tabs, each
// stored as the cell is left.
void webGroups(GridRun& r)
{
    ASSERT_TRUE(r.clerk.openTab(QStringLiteral("Stok Ayarları")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("Gruplar"), 0, QStringLiteral("Grup Adı"),
                             QStringLiteral("KAĞIT")));
    EXPECT_TRUE(r.clerk.movedOnFrom(QStringLiteral("Gruplar"), 0, QStringLiteral("Grup Adı")))
        << "Enter stays in the cell";
    // The row is read by the key the fixture stored, so the typed name must have replaced
    // KIRTASİYE in that very row; a new group with the right name would not pass.
    EXPECT_EQ(r.menu.stored(sql("select GRUPADI from STKGRP where REFNO = :R"),
                            {{QStringLiteral("R"), r.menu.rows.stockGroup}}),
              text(QStringLiteral("KAĞIT")))
        << told(r);
}

void webAccounts(GridRun& r)
{
    ASSERT_TRUE(r.clerk.openTab(QStringLiteral("Cari Ayarları")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("Cariler"), 0, QStringLiteral("NET Kullanıcı Adı"),
                             QStringLiteral("alici1")));
    EXPECT_TRUE(
        r.clerk.movedOnFrom(QStringLiteral("Cariler"), 0, QStringLiteral("NET Kullanıcı Adı")))
        << "Enter stays in the cell";
    // Row 0 is taken to be the fixture's account ALICI, and reading by its key proves it: a user
    // name stored under another account would leave this one unchanged.
    EXPECT_EQ(r.menu.stored(sql("select NETKULADI from CARI where REFNO = :R"),
                            {{QStringLiteral("R"), r.menu.rows.account}}),
              "alici1")
        << told(r);
}

// The stock card's alternative units open only for a saved card ("TANIMLANAN STOĞU KAYDETMEDEN
// ALTERNATİF BİRİM GİREMEZSİNİZ" otherwise). The clerk adds a card and saves it, opens the units
// page, adds a row with Insert, chooses its unit, saves again and goes back to the first page.
const QString kUnitsTab = QStringLiteral("Stok Alternatif Birimleri");
const QString kUnitsGrid = QStringLiteral("AltBirimGrid");

// Used in two ways: as the first half of the alternativeUnits case and, through pageOpenings(), as
// the step a walk takes before it opens this window's pages. It must therefore end with the card
// saved and the first page showing. It also needs the fixture's unit PAKET, which
// StoredRows::NoDefinitions deletes.
void savedCardWithAUnit(GridRun& r)
{
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Ekle")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("STOKADI"), QStringLiteral("SİLGİ")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    // Fatal rather than an EXPECT, because the units page stays shut for an unsaved card; going on
    // would only report a tab that did not open and hide the real cause.
    ASSERT_EQ(lastMessage(r), kSaved) << told(r);
    ASSERT_TRUE(r.clerk.openTab(kUnitsTab)) << told(r);
    QTableView* grid = r.clerk.grid(kUnitsGrid);
    ASSERT_NE(grid, nullptr);
    // A new card has no units yet. This also makes sure that row 0, typed into below, is the row
    // Insert adds and not one that was already there.
    ASSERT_EQ(grid->model()->rowCount(), 0);
    // With no rows there is no cell to click, so the click goes into the empty area near the
    // corner. It gives the grid the focus, and the Insert key is sent to whatever has the focus.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    r.clerk.key(Qt::Key_Insert);
    // cell() looks for a list box in the cell first and chooses PAKET in it if there is one;
    // otherwise it types the text and presses Enter.
    ASSERT_TRUE(r.clerk.cell(kUnitsGrid, 0, QStringLiteral("Birim Adı"), QStringLiteral("PAKET")))
        << told(r);
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    ASSERT_EQ(lastMessage(r), kSaved) << told(r);
    ASSERT_TRUE(r.clerk.openTab(QStringLiteral("Stok Temel Bilgileri")));
}

// The unit's multiplier typed over the stored one, stored by "Kaydet".
void alternativeUnits(GridRun& r)
{
    savedCardWithAUnit(r);
    // A failed ASSERT in savedCardWithAUnit() returns from that function only. Without this check
    // the case would go on with a card that was never saved or has no unit row, and pile further
    // failures on the first one.
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(r.clerk.openTab(kUnitsTab)) << told(r);
    // The clerk types a decimal comma, while stored() writes numbers with a point: "12,5" typed is
    // compared as "12.5" below.
    ASSERT_TRUE(r.clerk.cell(kUnitsGrid, 0, QStringLiteral("Çarpan"), QStringLiteral("12,5")));
    EXPECT_TRUE(r.clerk.movedOnFrom(kUnitsGrid, 0, QStringLiteral("Çarpan")) ||
                !r.clerk.grid(kUnitsGrid)->hasFocus())
        << "Enter stays in the cell";
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    // The card was made by the clerk, so the test has no key for it and finds it by its name
    // SİLGİ; the joins also check that the unit row points to that card and to PAKET. The count
    // covers the whole table: the second save must update the row the first one wrote, since a
    // second row would make it 2.
    EXPECT_EQ(r.menu.stored(sql("select (select count(*) from STKALTBR) as A, U.BIRIM as B, "
                                "X.ALTCARPAN as C from STKALTBR X "
                                "join STKBIRIM U on U.REFNO = X.BRREFNO "
                                "join STOK S on S.REFNO = X.STKREFNO where S.STOKADI = 'SİLGİ'")),
              text(QStringLiteral("1 PAKET 12.5")))
        << told(r);
}

// Typed over the first account type listed. The fixture stores BAYİ, but the check looks for the
// new name alone and so does not rely on which type comes first.
void accountTypes(GridRun& r)
{
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("TipGrid"), 0, QStringLiteral("Cari Tipi"),
                             QStringLiteral("TOPTANCI")));
    EXPECT_TRUE(r.clerk.movedOnFrom(QStringLiteral("TipGrid"), 0, QStringLiteral("Cari Tipi")) ||
                !r.clerk.grid(QStringLiteral("TipGrid"))->hasFocus())
        << "Enter stays in the cell";
    EXPECT_EQ(r.menu.stored(sql("select count(*) from CRTIP where TIPI = 'TOPTANCI'")), "1")
        << told(r);
}

void salePrices(GridRun& r)
{
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("FiyatGrid"), 0, QStringLiteral("Satış Fiyatı (1)"),
                             QStringLiteral("15,5")));
    // Unlike the definition grids, the price waits for this button, so the database is read only
    // after it and after the message that the save succeeded.
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved);
    EXPECT_EQ(r.menu.stored(sql("select SF1 from SFIYAT")), text(QStringLiteral("15.5")))
        << told(r);
}

// A warehouse slip: series, the depots the kind asks for, the stock by its barcode, a quantity.
void warehouse(GridRun& r, const QStringList& depotBoxes)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    // TargetBox gets ŞUBE only when both depots are asked for. An entry, with TargetBox alone,
    // goes into MERKEZ; an exit leaves from MERKEZ; a transfer goes from MERKEZ to ŞUBE, so its
    // two depots are never the same.
    for (const QString& box : depotBoxes)
        ASSERT_TRUE(r.clerk.choose(box, box == QLatin1String("TargetBox") && depotBoxes.size() > 1
                                            ? QStringLiteral("ŞUBE")
                                            : QStringLiteral("MERKEZ")))
            << box.toStdString();
    // K1 is the code the fixture gave the stock KALEM. It is typed before the quantity so that the
    // line has its stock; the stored STOKREFNO is later compared with that stock's key, which
    // shows that the code was resolved and not just kept as text.
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("LineGrid"), 0, QStringLiteral("Barkodu"),
                             QStringLiteral("K1")));
    // cell() clicks the cell of the given caption afresh, so it does not matter where Enter in the
    // barcode cell left the cursor.
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("LineGrid"), 0, QStringLiteral("Miktar"),
                             QStringLiteral("2,5")));
    EXPECT_TRUE(r.clerk.movedOnFrom(QStringLiteral("LineGrid"), 0, QStringLiteral("Miktar")))
        << "Enter stays in the cell";
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    EXPECT_EQ(r.menu.stored(sql("select STOKREFNO as A, MIKTAR as B from STKHAREKET")),
              text(QStringLiteral("%1 2.5").arg(r.menu.rows.stock)));
}

void warehouseEntry(GridRun& r)
{
    warehouse(r, {QStringLiteral("TargetBox")});
}
void warehouseExit(GridRun& r)
{
    warehouse(r, {QStringLiteral("SourceBox")});
}
void warehouseTransfer(GridRun& r)
{
    // The only caller with two boxes, which is what makes warehouse() choose ŞUBE as the target.
    warehouse(r, {QStringLiteral("SourceBox"), QStringLiteral("TargetBox")});
}

// A waybill or invoice: series, account, the stock by its barcode, quantity and price.
void tradeDocument(GridRun& r)
{
    // Five cases run this one path (purchase and sales waybills, purchase and sales invoices, and
    // the quick sale), so their windows must share these object names and column captions.
    // Renaming a field in one of them breaks its case here.
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("1")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("KalemGrid"), 0, QStringLiteral("Barkodu"),
                             QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("KalemGrid"), 0, QStringLiteral("Miktar"),
                             QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("KalemGrid"), 0, QStringLiteral("B. Fiyat"),
                             QStringLiteral("4")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    // stored() writes a number without trailing zeros, so the price typed as 4 comes back as "4"
    // and not "4.00". With stock key 7 the whole text is "7 2.5 4".
    EXPECT_EQ(r.menu.stored(sql("select STOKREFNO as A, MIKTAR as B, BFIYAT as C from STKHAREKET")),
              text(QStringLiteral("%1 2.5 4").arg(r.menu.rows.stock)));
}

void chequeEntry(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("AccountBox"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("LineGrid");
    // The due date is typed as eight digits without separators, day first: 15012027 is 15 January
    // 2027, and stored() gives it back as "2027-01-15". A window that took the month first could
    // not read it, as there is no month 15.
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Vade"), QStringLiteral("15012027")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Banka"), QStringLiteral("ZİRAAT")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Çek No"), QStringLiteral("C-1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Tutar"), QStringLiteral("100,25")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    EXPECT_EQ(
        r.menu.stored(sql("select VADTARIHI as A, BANKA as B, CEKNO as C, TUTAR as D from CEKV2")),
        text(QStringLiteral("2027-01-15 ZİRAAT C-1 100.25")));
}

// The same path as chequeEntry() without a bank: the number goes under "Senet No" and the row into
// SENETV2.
void noteEntry(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("AccountBox"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("LineGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Vade"), QStringLiteral("15012027")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Senet No"), QStringLiteral("S-1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Tutar"), QStringLiteral("100,25")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    EXPECT_EQ(r.menu.stored(sql("select VADTARIHI as A, SENETNO as B, TUTAR as C from SENETV2")),
              text(QStringLiteral("2027-01-15 S-1 100.25")));
}

void chequeExit(GridRun& r)
{
    // The exit window takes a cheque typed into its line by the same fields and captions and
    // stores it in the same table, so the whole entry path is reused, its check included. Each
    // case has its own database, so the row read cannot be one left by the entry case.
    chequeEntry(r);
}
void noteExit(GridRun& r)
{
    noteEntry(r);
}

// A voucher: series, the account by its title, a text and the amount.
void voucher(GridRun& r, const QString& amountColumn, const char* storedSql,
             const QString& balancingColumn = {})
{
    // storedSql must yield the account, the text and the amount under the aliases A, B and C, in
    // that order, because the expected value below is built that way: with account key 3 it is "3
    // DÜZELTME 100.25".
    ASSERT_TRUE(r.clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("DÜZELTME")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, amountColumn, QStringLiteral("100,25")));
    // A transfer voucher balances: the second line credits what the first debits.
    if (!balancingColumn.isEmpty()) {
        // cell() returns false for a row the grid does not have, so this also checks that a second
        // line is there once the first is filled. Both amounts are 100,25, which leaves debit and
        // credit equal.
        ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
        ASSERT_TRUE(r.clerk.cell(grid, 1, balancingColumn, QStringLiteral("100,25")));
    }
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    EXPECT_EQ(r.menu.stored(sql(storedSql)),
              text(QStringLiteral("%1 DÜZELTME 100.25").arg(r.menu.rows.account)));
}
void debitSlip(GridRun& r)
{
    voucher(r, QStringLiteral("Borç"),
            "select CARIREFNO as A, ACK as B, BORC as C from CARIHAREKET");
}
void creditSlip(GridRun& r)
{
    voucher(r, QStringLiteral("Alacak"),
            "select CARIREFNO as A, ACK as B, ALACAK as C from CARIHAREKET");
}
void transferSlip(GridRun& r)
{
    // Both lines of a transfer are in CARIHAREKET, and stored() looks at the first row only. The
    // condition BORC > 0 picks the debit line, the one that carries the typed text; the credit
    // line was given none.
    voucher(r, QStringLiteral("Borç"),
            "select CARIREFNO as A, ACK as B, BORC as C from CARIHAREKET where BORC > 0",
            QStringLiteral("Alacak"));
}

void expenseTransfer(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("CARIREFNO"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("VirmanGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Gider Kalemi"), QStringLiteral("KIRA")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("ARALIK")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Borç"), QStringLiteral("100,25")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    // The amount typed under "Borç" is stored in the column ODTUTAR, and the item typed by name is
    // stored as its key.
    EXPECT_EQ(r.menu.stored(sql("select GIDREFNO as A, ACK as B, ODTUTAR as C from GIDBORC")),
              text(QStringLiteral("%1 ARALIK 100.25").arg(r.menu.rows.expenseItem)));
}

// The day's expense slips store a line as the clerk leaves it; "Tamam" closes the day.
void expenseDay(GridRun& r, const QString& amountColumn, const char* table)
{
    const QString grid = QStringLiteral("SlipGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Gider Kalemi"), QStringLiteral("KIRA")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("ARALIK")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, amountColumn, QStringLiteral("100,25")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Tamam")));
    // The table name is put into the statement as text because a table cannot be a bound
    // parameter; the two callers pass fixed names.
    EXPECT_EQ(r.menu.stored(QStringLiteral("select GIDREFNO as A, ACK as B, ODTUTAR as C from ") +
                            QLatin1String(table)),
              text(QStringLiteral("%1 ARALIK 100.25").arg(r.menu.rows.expenseItem)))
        << told(r);
}
void expenseDebits(GridRun& r)
{
    expenseDay(r, QStringLiteral("Borç"), "GIDBORC");
}
void expensePayments(GridRun& r)
{
    expenseDay(r, QStringLiteral("Ödeme Tutarı"), "GIDODEME");
}

void production(GridRun& r)
{
    // The recipe is made for KALEM, which has none in the fixture; TABLA already has one.
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("ProductBox"), QStringLiteral("KALEM")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("BatchEdit"), QStringLiteral("1")));
    // chooseInCell() is called directly, so the case fails if the cell shows no list box, where
    // cell() would fall back to typing.
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("LineGrid"), 0, QStringLiteral("Stok"),
                                     QStringLiteral("VİDA")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("LineGrid"), 0, QStringLiteral("Miktar"),
                             QStringLiteral("2,5")));
    EXPECT_TRUE(r.clerk.movedOnFrom(QStringLiteral("LineGrid"), 0, QStringLiteral("Miktar")))
        << "Enter stays in the cell";
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    // The join limits the read to KALEM's recipe. The fixture's own recipe for TABLA also uses
    // VİDA, with quantity 4, and without the condition that row could be read first in place of
    // the 2.5 typed here.
    EXPECT_EQ(r.menu.stored(sql("select H.KALEMSTKREFNO as A, H.KALEMTUKMIKTARI as B from "
                                "HAMMADDE H join URUN U on U.REFNO = H.URUNREFNO "
                                "where U.STOKREFNO = :S"),
                            {{QStringLiteral("S"), r.menu.rows.stock}}),
              text(QStringLiteral("%1 2.5").arg(r.menu.rows.material)))
        << told(r);
}

void productionDispatch(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    // TABLA is chosen because it is the fixture's stock that already has a recipe.
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("LineGrid"), 0, QStringLiteral("Ürün"),
                                     QStringLiteral("TABLA")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("LineGrid"), 0, QStringLiteral("Üretilecek Miktar"),
                             QStringLiteral("2,5")));
    EXPECT_TRUE(
        r.clerk.movedOnFrom(QStringLiteral("LineGrid"), 0, QStringLiteral("Üretilecek Miktar")))
        << "Enter stays in the cell";
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(r.menu.stored(sql("select STKREFNO as A, MIKTAR as B from SEVKKALEM")),
              text(QStringLiteral("%1 2.5").arg(r.menu.rows.product)))
        << told(r);
}

void personnelOutput(GridRun& r)
{
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("Urun"), QStringLiteral("KALEM")));
    // The personnel are the items of the expense group that the fixture names in
    // AYARLAR.PERGRPREFNO, so the item KIRA stands here for a person, and its key is expected in
    // PERREFNO.
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("UretimGrid"), 0,
                                     QStringLiteral("Personel Adı"), QStringLiteral("KIRA")))
        << told(r);
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("UretimGrid"), 0, QStringLiteral("Üretim Miktarı"),
                             QStringLiteral("2,5")));
    EXPECT_EQ(
        r.menu.stored(sql("select PERREFNO as A, URUNREFNO as B, MIKTAR as C from PERURETIM")),
        text(QStringLiteral("%1 %2 2.5").arg(r.menu.rows.expenseItem).arg(r.menu.rows.stock)))
        << told(r);
}

// The personnel are the items of the expense group the settings name; a barcode typed is
// stored with the row as the cell is left, and "Kaydet" tells what was already written. A
// barcode refused keeps the stored one.
void personnelBarcodes(GridRun& r)
{
    // Read twice, after the accepted barcode and after the refused one, so that the two answers
    // can be compared with the same text.
    const auto storedBarcode = [&r] {
        return r.menu.stored(sql("select KALEMADI as A, BARKOD as B from GIDERKALEM where "
                                 "REFNO = :R"),
                             {{QStringLiteral("R"), r.menu.rows.expenseItem}});
    };
    const QString grid = QStringLiteral("PersonelGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("200000000001")));
    EXPECT_EQ(storedBarcode(), "KIRA 200000000001") << told(r);
    // Seven digits where twelve are asked for. The message shows the refusal, and the second read
    // shows that the refused text did not replace the barcode stored before.
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("2000002")));
    EXPECT_EQ(lastMessage(r), "BARKODUN 12 HANE OLMASI GEREKMEKTEDİR");
    EXPECT_EQ(storedBarcode(), "KIRA 200000000001") << told(r);
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
}

void standardProducts(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Ürün"),
                                     QStringLiteral("KALEM")));
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Üretim Miktarı"),
                             QStringLiteral("2,5")));
    EXPECT_TRUE(
        r.clerk.movedOnFrom(QStringLiteral("ProductGrid"), 0, QStringLiteral("Üretim Miktarı")))
        << "Enter stays in the cell";
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(lastMessage(r), kSaved) << told(r);
    EXPECT_EQ(r.menu.stored(sql("select STOKREFNO as A, MIKTAR as B from STKHAREKET")),
              text(QStringLiteral("%1 2.5").arg(r.menu.rows.stock)));
}

} // namespace

namespace typedgrid {

// Adding a row adds a test, and all the cases for one window still run apart, each over its own
// databases. The name becomes part of the test's name, so it must be unique and made of letters
// and digits.
const std::vector<TypedGridCase>& typedGridCases()
{
    // Built on the first call, not at program start: the test suite below and other source files
    // can ask for the table during static initialisation without depending on the order in which
    // files are initialised. The reference stays valid until the program ends.
    static const std::vector<TypedGridCase> cases = {
        {"ExpenseGroups", "GiderTanitFrm", "GroupGrid", "GIDERGRP as the cell is left",
         expenseGroups},
        {"ExpenseItems", "GiderTanitFrm", "ItemGrid", "GIDERKALEM as the cell is left",
         expenseItems},
        {"VatRates", "StkParamFrm", "KdvGrid", "KDVORAN as the cell is left", vatRates},
        {"Units", "StkParamFrm", "BirimGrid", "STKBIRIM as the cell is left", units},
        {"Colours", "StkParamFrm", "RenkGrid", "STKRENK as the cell is left", colours},
        {"SizeTypes", "StkParamFrm", "BedenGrid", "STKBEDEN as the cell is left", sizes},
        {"WebGroups", "NetFrm", "Gruplar", "STKGRP as the cell is left", webGroups},
        {"WebAccounts", "NetFrm", "Cariler", "CARI as the cell is left", webAccounts},
        {"AlternativeUnits", "StokTanitFrm", "AltBirimGrid", "STKALTBR by Kaydet",
         alternativeUnits},
        {"AccountTypes", "CariParamFrm", "TipGrid", "CRTIP as the cell is left", accountTypes},
        {"SalePrices", "SatFiyatFrm", "FiyatGrid", "SFIYAT by Kaydet", salePrices},
        {"WarehouseEntry", "DepoGirisFrm", "LineGrid", "STKHAREKET by Kaydet", warehouseEntry},
        {"WarehouseExit", "DepoCikisFrm", "LineGrid", "STKHAREKET by Kaydet", warehouseExit},
        {"WarehouseTransfer", "DepoSevkFrm", "LineGrid", "STKHAREKET by Kaydet", warehouseTransfer},
        {"PurchaseWaybill", "AlIrsFrm", "KalemGrid", "STKHAREKET by Kaydet", tradeDocument},
        {"PurchaseInvoice", "AlFatFrm", "KalemGrid", "STKHAREKET by Kaydet", tradeDocument},
        {"SalesWaybill", "SatIrsFrm", "KalemGrid", "STKHAREKET by Kaydet", tradeDocument},
        {"SalesInvoice", "SatFatFrm", "KalemGrid", "STKHAREKET by Kaydet", tradeDocument},
        {"QuickSale", "HSatFrm", "KalemGrid", "STKHAREKET by Kaydet", tradeDocument},
        {"ChequeEntry", "CekGirisFrm", "LineGrid", "CEKV2 by Kaydet", chequeEntry},
        {"NoteEntry", "SenetGirisFrm", "LineGrid", "SENETV2 by Kaydet", noteEntry},
        {"ChequeExit", "CekCikisFrm", "LineGrid", "CEKV2 by Kaydet", chequeExit},
        {"NoteExit", "SenetCikisFrm", "LineGrid", "SENETV2 by Kaydet", noteExit},
        {"DebitVoucher", "BorcDekontFrm", "DekontGrid", "CARIHAREKET by Kaydet", debitSlip},
        {"CreditVoucher", "AlacakDekontFrm", "DekontGrid", "CARIHAREKET by Kaydet", creditSlip},
        {"TransferVoucher", "VirmanDekontFrm", "DekontGrid", "CARIHAREKET by Kaydet", transferSlip},
        {"ExpenseTransfer", "GidereVirmanFrm", "VirmanGrid", "GIDBORC by Kaydet", expenseTransfer},
        {"ExpenseDebits", "GidBorcFrm", "SlipGrid", "GIDBORC as the line is left", expenseDebits},
        {"ExpensePayments", "GidOdFisFrm", "SlipGrid", "GIDODEME as the line is left",
         expensePayments},
        {"ProductRecipe", "UrunFrm", "LineGrid", "HAMMADDE by Kaydet", production},
        {"ProductionDispatch", "UrSevkFrm", "LineGrid", "SEVKKALEM by Kaydet", productionDispatch},
        {"PersonnelOutput", "PerTakipFrm", "UretimGrid", "PERURETIM as the cell is left",
         personnelOutput},
        {"PersonnelBarcodes", "PerBarkodFrm", "PersonelGrid", "GIDERKALEM as the cell is left",
         personnelBarcodes},
        {"NonStandardProduction", "StdDisUrFrm", "ProductGrid", "STKHAREKET by Kaydet",
         standardProducts},
    };
    return cases;
}

const std::vector<PageOpening>& pageOpenings()
{
    // The step is the same function the AlternativeUnits case runs, so a change in how the units
    // page is reached is made in one place.
    static const std::vector<PageOpening> openings = {
        {"StokTanitFrm", savedCardWithAUnit},
    };
    return openings;
}

} // namespace typedgrid

namespace {

class TypedGridStores : public ::testing::TestWithParam<TypedGridCase>
{
protected:
    // MenuWindows sets up the timer but does not start it. Once running, it closes the active
    // modal window every 50 ms; without it, a picker or question opened by a typed value would
    // keep its own event loop waiting and the case would hang.
    void SetUp() override { menu.closer.start(); }
    // GoogleTest makes a new fixture object for each case, so each starts with fresh databases,
    // the full set of stored rows and a new main window.
    MenuWindows menu;
};

TEST_P(TypedGridStores, WhatWasTypedInTheFirstTypedCell)
{
    const TypedGridCase& c = GetParam();
    QWidget* w = menu.open(QString::fromLatin1(c.command));
    // The window may decline to open or fail to become active, and open() returns null for both.
    // The check has to come before Clerk is used, since its searches go straight through the
    // pointer.
    ASSERT_NE(w, nullptr) << c.command;
    GridRun run{menu, Clerk(w)};
    // A fatal failure inside the path returns from the path alone, so the warnings are still
    // collected and reported after it.
    c.run(run);
    // A cell editor the view had already let go (rows built again while the typed value was
    // committed) is not closed a second time.
    const QStringList warned = menu.warnings.take();
    EXPECT_TRUE(warned.isEmpty()) << warned.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menu, TypedGridStores, ::testing::ValuesIn(typedGridCases()),
                         [](const ::testing::TestParamInfo<TypedGridCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
