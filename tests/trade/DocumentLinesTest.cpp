/*
 * Drives the lines of a trade document as a clerk would, through barcode, stock, quantity, price,
 * discount, amount and rate entries, and checks what the grid and the totals then hold. The
 * fixture seeds currencies, VAT rates, stocks and accounts, loads the lookups and hands both to
 * DocumentLines, whose context supplies the customer, dates, settings and alternate rate. Changing
 * that context steers the entries that follow. Entries are read back from the table by field name,
 * or from totalsLines() where the exact amount matters. Refusals and warnings are caught by a
 * scripted message box, and the arithmetic is compared with exact fractions.
 */
#include "trade/DocumentLines.h"
#include "trade/LinePricing.h"

#include "TradeBuilders.h"
#include "TradeDecimals.h"
#include "core/AmountOverflow.h"
#include "core/BoxTeller.h"
#include "core/Session.h"
#include "platform/DecimalText.h"
#include "stock/StockKinds.h"
#include "support/ExactRational.h"
#include "support/RecordingTeller.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QRandomGenerator>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

// The two stocks differ in their VAT: pencil has 18 % retail and 8 % wholesale, paper 8 % for
// both. Tests about the choice of rate use pencil, and those that want one steady rate use paper.
// The accounts differ in their price group: customer is in group 2, noGroup has 0.
class DocumentLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        // The base currency (the first active one): list prices in it are taken at 1.
        trade_build::currency(tr, QStringLiteral("TL"));
        kdv18 = trade_build::vatRate(tr, 18);
        kdv8 = trade_build::vatRate(tr, 8);
        pencil =
            trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("KLMİ1"), kdv18, kdv8);
        paper = trade_build::stock(tr, QStringLiteral("KAĞIT"), QStringLiteral("KGT"), kdv8, kdv8);
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 2);
        noGroup = trade_build::account(tr, QStringLiteral("GRUPSUZ"), 0);
        // Loaded after the stocks and accounts are stored. Tests that add a depot later refresh
        // again before they use it.
        lookups.refresh(tr);
        lines = std::make_unique<trade::DocumentLines>(tr, lookups, core::boxTeller());
        // A reference to the context the lines work with, not a copy: what a test sets through it
        // counts from the next entry on.
        trade::LineContext& c = lines->context();
        c.kind = stock::DocKind::SatisFaturasi;
        c.cariRefNo = customer;
        c.documentDate = kDay;
        c.workDate = kDay;
    }
    // Reads a cell by field name through a double, which suits round figures. Where the fourth
    // decimal matters, tests compare db::Decimal values instead.
    double value(int row, const char* field) const
    {
        return lines->table()
            ->valueAt(row, lines->table()->fieldIndex(QString::fromLatin1(field)))
            .toDouble();
    }
    QString text(int row, const char* field) const
    {
        return lines->table()
            ->valueAt(row, lines->table()->fieldIndex(QString::fromLatin1(field)))
            .toString();
    }

    // The order of these members matters: lines works on the transaction of db and on lookups, so
    // it is declared after both and destroyed before them.
    TempDatabase db;
    ScriptedMessageBox box;
    trade::LineLookups lookups;
    std::unique_ptr<trade::DocumentLines> lines;
    int kdv18 = 0, kdv8 = 0, pencil = 0, paper = 0, customer = 0, noGroup = 0;
};

} // namespace

TEST_F(DocumentLinesTest, BarcodeMatchesTheTurkishWayAndTakesTheRateByTradeType)
{
    const int row = lines->appendLine();
    // In Turkish the capital of i is İ, so klmi1 finds KLMİ1. Ordinary upper-casing would give
    // KLMI1 and miss it.
    ASSERT_TRUE(lines->enterBarcode(row, QStringLiteral("klmi1")));
    EXPECT_EQ(static_cast<int>(value(row, "STOKREFNO")), pencil);
    EXPECT_DOUBLE_EQ(value(row, "KDVORAN"), 18); // retail

    // The trade type acts when a stock is put on a line. The line already there keeps its 18, and
    // the one added next takes pencil's wholesale rate of 8.
    lines->setTradeType(QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(value(row, "KDVORAN"), 18); // a line keeps its rate
    const int wholesale = lines->appendLine();
    lines->chooseStock(wholesale, pencil);
    EXPECT_DOUBLE_EQ(value(wholesale, "KDVORAN"), 8);
    EXPECT_EQ(text(wholesale, "BARKODU"), QStringLiteral("KLMİ1"));
}

TEST_F(DocumentLinesTest, UnknownBarcodeIsRefusedAndCleared)
{
    const int row = lines->appendLine();
    // The refused text is also removed from the cell, so the line does not keep a barcode that
    // belongs to no stock.
    EXPECT_FALSE(lines->enterBarcode(row, QStringLiteral("YOK")));
    EXPECT_EQ(box.last().Msg, QStringLiteral("Bu Barkodlu Ürün Bulunamadı"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(text(row, "BARKODU").isEmpty());
}

TEST_F(DocumentLinesTest, PriceFromTheListByPriceGroupAndRate)
{
    const int usd = trade_build::currency(db.tr(), QStringLiteral("USD"));
    trade_build::dayRate(db.tr(), kDay, usd, 30);
    // Four list prices in dollars, one for each price group. The customer's group 2 picks the
    // second, 2, and the day's rate makes it 2 x 30 = 60. Two pieces come to 120, with 18 % VAT of
    // 21.6.
    trade_build::prices(db.tr(), pencil, usd, 1, 2, 3, 4);
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->setQuantity(row, 2);
    lines->enterPriceCell(row);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 60); // SF2 x 30
    EXPECT_DOUBLE_EQ(value(row, "TUTAR"), 120);
    EXPECT_DOUBLE_EQ(value(row, "KDVTUTAR"), 21.6);

    // An account without a price group has no column in the price list, so the price stays 0
    // instead of falling back to another group's.
    lines->context().cariRefNo = noGroup;
    const int other = lines->appendLine();
    lines->chooseStock(other, pencil);
    lines->enterPriceCell(other);
    EXPECT_DOUBLE_EQ(value(other, "BFIYAT"), 0);
}

TEST_F(DocumentLinesTest, ListPriceIncludingVatIsSeparated)
{
    // 118 in the column of group 2, with no currency given, so no rate is applied. As list prices
    // include VAT here, the line gets 118 / 1.18 = 100.
    trade_build::prices(db.tr(), pencil, 0, 0, 118, 0, 0);
    lines->context().settings.SFKDVDAHIL = 1;
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->enterPriceCell(row);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 100);
}

TEST_F(DocumentLinesTest, LastSaleToTheCustomerGivesThePrice)
{
    const QString kind = stockkind::satisFaturasi();
    const int older = trade_build::header(
        db.tr(), {{QStringLiteral("TIPI"), kind}, {QStringLiteral("CARIREFNO"), customer}});
    trade_build::line(db.tr(), older, kind, kDay.addDays(-9), pencil, 1, 70, 18);
    const int newer = trade_build::header(
        db.tr(), {{QStringLiteral("TIPI"), kind}, {QStringLiteral("CARIREFNO"), customer}});
    trade_build::line(db.tr(), newer, kind, kDay.addDays(-2), pencil, 1, 77, 18);
    // The most recent sale of all, at 99, but to another account. The line must take the 77 of two
    // days ago, the newest sale to this customer, and neither this one nor the older 70.
    const int elsewhere = trade_build::header(
        db.tr(), {{QStringLiteral("TIPI"), kind}, {QStringLiteral("CARIREFNO"), noGroup}});
    trade_build::line(db.tr(), elsewhere, kind, kDay.addDays(-1), pencil, 1, 99, 18);

    lines->context().settings.SATFATSONFIYAT = 1;
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 77);
    // A price taken from the last sale counts as typed, just as if the clerk had entered it.
    EXPECT_TRUE(lines->priceTyped());

    // With the setting off, choosing the stock no longer looks at earlier sales, and the price
    // waits for the list or the clerk.
    lines->context().settings.SATFATSONFIYAT = 0;
    const int without = lines->appendLine();
    lines->chooseStock(without, pencil);
    EXPECT_DOUBLE_EQ(value(without, "BFIYAT"), 0);
}

TEST_F(DocumentLinesTest, PriceTypedIncludingVat)
{
    lines->context().settings.SFKDVDAHIL = 1;
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->setQuantity(row, 1);
    // 118 including 18 % VAT is stored as 100 without it, and the amount follows from the quantity
    // of 1.
    lines->typePrice(row, 118);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 100);
    EXPECT_DOUBLE_EQ(value(row, "BTUTAR"), 100);

    const int noQuantity = lines->appendLine();
    lines->chooseStock(noQuantity, pencil);
    // VAT is taken out of the price itself, 59 / 1.18 = 50. Going through the amount would give 0
    // here, as the quantity is still empty.
    lines->typePrice(noQuantity, 59);
    EXPECT_DOUBLE_EQ(value(noQuantity, "BFIYAT"), 50); // not lost for want of a quantity

    lines->context().settings.SFKDVDAHIL = 0;
    lines->typePrice(row, 118);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 118);
}

// A price typed over a quantity below 1 is the line's price as typed, and with prices including
// VAT the VAT is taken out of that price itself. The quick sale had taken it through an amount
// rounded over the quantity and divided again: 14.350,8221 at 0,015 came back as 14.350,82.
TEST_F(DocumentLinesTest, APriceTypedOverAQuantityBelowOneIsKept)
{
    lines->context().quickSale = true;
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->setQuantity(row, D("0.015"));
    lines->typePrice(row, D("14350.8221"));
    EXPECT_EQ(db::Decimal::fromVariant(lines->table()->valueAt(
                  row, lines->table()->fieldIndex(QStringLiteral("BFIYAT")))),
              D("14350.8221"));
    // 14350.8221 / 1.18 = 12161.71364, kept at four decimals. The quantity of 0.015 plays no part
    // in it.
    lines->context().settings.SFKDVDAHIL = 1; // retail VAT 18 %
    lines->typePrice(row, D("14350.8221"));
    EXPECT_EQ(db::Decimal::fromVariant(lines->table()->valueAt(
                  row, lines->table()->fieldIndex(QStringLiteral("BFIYAT")))),
              D("12161.7136"));
}

// The currency price a line shows (its price over the rate, at four decimals) handed back as it
// is keeps the price it came from: 12,3456 at 35,123456 shows 0,3515, which at the rate would
// be 12,35. Another currency price sets the price from it.
TEST_F(DocumentLinesTest, TheShownCurrencyPriceLeftAsItIsKeepsThePrice)
{
    trade::LineContext& c = lines->context();
    c.settings.DVZKULLANIM = 1;
    c.alternateRate = *db::Rate::fromCText(QStringLiteral("35.123456"));
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    lines->setQuantity(row, D("1250.5"));
    lines->typePrice(row, D("12.3456"));
    const auto decimal = [&](const char* field) {
        return db::Decimal::fromVariant(
            lines->table()->valueAt(row, lines->table()->fieldIndex(QString::fromLatin1(field))));
    };
    ASSERT_EQ(decimal("DVZTUTAR"), D("0.3515"));
    ASSERT_TRUE(lines->setCurrencyPrice(row, D("0.3515")));
    EXPECT_EQ(decimal("BFIYAT"), D("12.3456"));
    // The amount too still comes from the kept price: 1250.5 x 12.3456 = 15438.1728.
    EXPECT_EQ(decimal("BTUTAR"), D("15438.1728"));
    // A different currency price is a real change: 0.35 x 35.123456 = 12.2932, and a price derived
    // from a currency price is rounded to two decimals, 12.29.
    ASSERT_TRUE(lines->setCurrencyPrice(row, D("0.35")));
    EXPECT_EQ(decimal("BFIYAT"), D("12.29"));
}

TEST_F(DocumentLinesTest, DiscountChainAndItsRemoval)
{
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->setQuantity(row, 2);
    lines->typePrice(row, 200);
    // The steps apply one after the other: 200 less 10 % is 180, less 10 % again is 162. The
    // stored rate is therefore 19 and not 20, and the discount keeps the 200 so that it can be
    // undone.
    ASSERT_TRUE(lines->setDiscountText(row, QStringLiteral("10+10")));
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 162);
    EXPECT_EQ(text(row, "SISKONTO"), QStringLiteral("10+10"));
    ASSERT_NE(lines->discount(row), nullptr);
    EXPECT_EQ(lines->discount(row)->ORAN, D("19"));
    EXPECT_EQ(lines->discount(row)->BFIYAT, D("200"));

    // Typing another chain starts again from the price before discount.
    ASSERT_TRUE(lines->setDiscountText(row, QStringLiteral("10+0+5")));
    // The chain ends at the step of 0: only the first 10 % is taken, giving 180. With the 5 %
    // behind it the price would be 171.
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 180);

    // Decimals in a chain are written with a comma, as in 99,5; with a point the text is refused.
    EXPECT_FALSE(lines->setDiscountText(row, QStringLiteral("10.5")));
    EXPECT_EQ(box.last().Msg, QStringLiteral("Girdiğiniz iskonto oranı kurallara uygun değil."));

    // Clearing the text removes the discount and puts back the price from before it.
    ASSERT_TRUE(lines->setDiscountText(row, QString()));
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 200);
    EXPECT_TRUE(text(row, "SISKONTO").isEmpty());
    EXPECT_EQ(lines->discount(row), nullptr);
}

TEST_F(DocumentLinesTest, DiscountChainOfAHundredPercentOrMoreIsRefused)
{
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->setQuantity(row, 1);
    lines->typePrice(row, 200);
    ASSERT_TRUE(lines->setDiscountText(row, QStringLiteral("10")));
    struct Case
    {
        const char* text;
        bool accepted;
        double price; // the line's price afterwards
    };
    // What counts is each step, not their sum: 60+50+50 adds up to 160 but leaves 200 x 0.4 x 0.5
    // x 0.5 = 20 and is accepted. A single step of 100 or more is refused wherever it stands.
    // Refused cases show 180, the price under the 10 % set before.
    const Case cases[] = {
        {"100", false, 180},    {"150", false, 180}, {"50+100", false, 180},
        {"100+5", false, 180},  {"99,5", true, 1},   {"90+90+90+90", true, 0.02},
        {"60+50+50", true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts back the 10 % before each case, since an accepted chain would otherwise be the
        // starting point of the next one. The box is cleared as well, so that an old message
        // cannot pass for a new one.
        ASSERT_TRUE(lines->setDiscountText(row, QStringLiteral("10")));
        box.clear();
        EXPECT_EQ(lines->setDiscountText(row, QString::fromLatin1(c.text)), c.accepted);
        EXPECT_NEAR(value(row, "BFIYAT"), c.price, 1e-9);
        if (c.accepted) {
            EXPECT_TRUE(box.calls().isEmpty());
            continue;
        }
        EXPECT_EQ(box.last().Msg,
                  QStringLiteral("Girdiğiniz iskonto oranlarının toplamı %100 veya üzerinde "
                                 "olamaz."));
        // The discount the line had stays.
        ASSERT_NE(lines->discount(row), nullptr);
        EXPECT_EQ(lines->discount(row)->ISKONTO, QStringLiteral("10"));
        EXPECT_EQ(text(row, "SISKONTO"), QStringLiteral("10"));
    }
}

TEST_F(DocumentLinesTest, StocklessLineIsDiscardedAndLeftOutOfTheTotals)
{
    const int kept = lines->appendLine();
    lines->chooseStock(kept, paper);
    lines->setQuantity(kept, 3);
    lines->typePrice(kept, 10);
    // A line with a quantity but no stock. It stays in the grid while it is being edited, but
    // totalsLines() skips it, and discardEmptyLine() removes it while leaving the line that has a
    // stock.
    const int empty = lines->appendLine();
    lines->setQuantity(empty, 5);
    EXPECT_EQ(lines->totalsLines().size(), 1);
    EXPECT_TRUE(lines->discardEmptyLine(empty));
    EXPECT_FALSE(lines->discardEmptyLine(kept));
    EXPECT_EQ(lines->table()->recordCount(), 1);
    // 3 x 10 = 30 at paper's 8 % gives 2.4 of VAT.
    EXPECT_EQ(lines->totalsLines().first().KDVTUTAR, D("2.4"));
}

TEST_F(DocumentLinesTest, AmountRules)
{
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    // An amount sets the price by dividing it by the quantity. Without a quantity there is nothing
    // to divide by, so it is refused and the line stays at 0; with 4 entered, 50 gives 12.5.
    lines->typeAmount(row, 50);
    EXPECT_EQ(box.last().Msg, trade::linepricing::amountRefusedMessage());
    EXPECT_DOUBLE_EQ(value(row, "BTUTAR"), 0);
    lines->setQuantity(row, 4);
    lines->typeAmount(row, 50);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 12.5);
}

TEST_F(DocumentLinesTest, QuantityCalculatorsAndCancelledConverter)
{
    lines->context().newDocument = true;
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    // Formula sides are in centimetres and the quantity in square metres: 120 x 80 = 9600 cm²,
    // which is 0.96.
    lines->setFormula(row, QStringLiteral("120*80"));
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 0.96);
    lines->setMeasure(row, QStringLiteral("EN"), 200);
    lines->setMeasure(row, QStringLiteral("BOY"), 50);
    lines->setMeasure(row, QStringLiteral("ADET"), 3);
    // Width, length and pieces work the same way: 200 x 50 cm is 1 m², times 3 pieces is 3. This
    // replaces the quantity of the formula.
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 3);
    // -1 stands for a cancelled converter and leaves the quantity alone, whereas 0 is a valid
    // result and is written.
    lines->applyDialogQuantity(row, -1);
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 3);
    lines->applyDialogQuantity(row, 0);
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 0);
    // The dialog's area enters at four decimals: 3 x 0.7854.
    lines->applyGeometry(row, 0, 1, 100, 0, D("0.7854"), D("3.1416"));
    // The 3 is the piece count entered above. It still multiplies the area although the quantity
    // itself was set to 0 in between.
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 2.3562);
    EXPECT_DOUBLE_EQ(value(row, "YATCAP"), 100);
    // Here too -1 means cancelled: the other arguments are ignored and the quantity stays.
    lines->applyGeometry(row, -1, 0, 1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 2.3562);
}

TEST_F(DocumentLinesTest, AvailabilityWarnsAndKeepsTheLine)
{
    trade::LineContext& c = lines->context();
    c.settings.STKMIKKONTROL = 1;
    c.depoRefNo = trade_build::depot(db.tr(), QStringLiteral("MERKEZ"));
    // The depot was stored after the fixture loaded the lookups. Refreshing makes it known, and
    // the warning can then name it.
    lookups.refresh(db.tr());
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("MERKEZ DEPOSUNDA")));
    // Nothing was ever bought, so 2 is more than there is. The clerk is only warned: the quantity
    // is accepted and stays on the line.
    lines->setQuantity(row, 2);
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("STOKLARDA BU MİKTARDA ÜRÜN YOK ! LÜTFEN DİKKAT EDİNİZ"));
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 2);

    // Without a depot there is no stock to compare with, so the clerk is told that the check is
    // not made instead of being left to think it passed.
    c.depoRefNo = 0;
    const int second = lines->appendLine();
    lines->chooseStock(second, pencil);
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("Depo Seçmediğiniz İçin Stok Bakiye Kontrolü Yapılmıyor"));
}

// The lines tell through the teller they are given, as things happen: a stock warning raised
// inside a change comes before the refusal of that change. They show no box themselves.
TEST_F(DocumentLinesTest, WarningsAndRefusalsAreToldThroughTheTellerInTheirOrder)
{
    RecordingTeller told;
    trade::DocumentLines own(db.tr(), lookups, told);
    // Copies the settings, customer and dates of the fixture's lines. From here on the two
    // contexts are separate, so the changes below do not touch the other one.
    own.context() = lines->context();
    own.context().settings.STKMIKKONTROL = 1;
    own.context().depoRefNo = trade_build::depot(db.tr(), QStringLiteral("MERKEZ"));
    lookups.refresh(db.tr());
    const int row = own.appendLine();
    own.chooseStock(row, paper);
    own.typePrice(row, 200);
    own.setQuantity(row, 2);
    // A barcode scanned into the quantity. At the price of 200 typed before, the amount would be
    // 1,738,100,802,469,000, which does not fit, so the price has to be entered first for this
    // refusal to happen.
    EXPECT_FALSE(own.setQuantity(row, D("8690504012345")));

    const QString tell = QStringLiteral("tell: ");
    const QString notThere = QStringLiteral("GİRDİĞİNİZ EVRAK TARİHİ İTİBARI İLE\rSEÇTİĞİNİZ ÜRÜN, "
                                            "MERKEZ DEPOSUNDA\rMEVCUT DEĞİL LÜTFEN DİKKAT EDİNİZ");
    const QString tooMany = QStringLiteral("STOKLARDA BU MİKTARDA ÜRÜN YOK ! LÜTFEN DİKKAT EDİNİZ");
    // One entry for choosing the stock, one for the quantity of 2, and two for the refused
    // quantity: the stock warning and then the refusal. Typing the price tells nothing.
    EXPECT_EQ(told.log(),
              (QStringList{tell + notThere, tell + tooMany, tell + tooMany,
                           tell + core::amountOverflowMessage(QStringLiteral("Miktar"))}));
    EXPECT_EQ(db::Decimal::fromVariant(
                  own.table()->valueAt(row, own.table()->fieldIndex(QStringLiteral("MIKTAR")))),
              db::Decimal(2));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(DocumentLinesTest, StoredLinesLoadWithTheirDiscount)
{
    trade::StoredLine l;
    l.STOKREFNO = pencil;
    l.MIKTAR = 2;
    l.BFIYAT = 90;
    // Pencil's card would give 18 % and a VAT of 32.4. A stored document must keep the rate it was
    // saved with: 2 x 90 = 180 at 8 % is 14.4.
    l.KDVORAN = 8.0; // the stored rate wins over the card's
    l.hasDiscount = true;
    // GBFIYAT is the price before the discount and BFIYAT the one after it: 100 less 10 % is 90.
    // Loading takes both as stored and does not apply the discount a second time.
    l.GBFIYAT = 100;
    l.ORANTEXT = QStringLiteral("10");
    l.ORAN = 10;
    lines->loadStored({l});
    ASSERT_EQ(lines->table()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(value(0, "KDVTUTAR"), 14.4);
    EXPECT_EQ(text(0, "SISKONTO"), QStringLiteral("10"));
    EXPECT_EQ(text(0, "BARKODU"), QStringLiteral("KLMİ1"));
    // Opening a stored document must not raise the warnings and refusals that belong to typing.
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(DocumentLinesTest, AlternateRateChangeAdjustsPricesOrCurrencyPrices)
{
    trade::LineContext& c = lines->context();
    c.settings.DVZKULLANIM = 1;
    c.alternateRate = 30;
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    lines->setQuantity(row, 1);
    // The price follows from the currency price: 2 at the rate of 30 is 60.
    lines->setCurrencyPrice(row, 2);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 60);

    // The second argument chooses which side gives way. With true the currency price of 2 holds
    // and the price becomes 2 x 32 = 64. With false the price of 64 holds and the currency price
    // becomes 64 / 40 = 1.6.
    lines->changeAlternateRate(32, true);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 64);
    lines->changeAlternateRate(40, false);
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 64);
    EXPECT_DOUBLE_EQ(value(row, "DVZTUTAR"), 1.6);
}

TEST_F(DocumentLinesTest, AlternateCurrencyListPriceOnlyWithoutACurrencyPrice)
{
    const int usd = trade_build::currency(db.tr(), QStringLiteral("USD"));
    trade_build::dayRate(db.tr(), kDay, usd, 30);
    trade_build::prices(db.tr(), pencil, usd, 1, 2, 3, 4);
    trade::LineContext& c = lines->context();
    c.settings.DVZKULLANIM = 1;
    c.settings.ALTERDVZ = usd;
    c.alternateRate = 31; // the document's own rate wins over the day's
    const int row = lines->appendLine();
    lines->chooseStock(row, pencil);
    lines->enterPriceCell(row);
    // The list price of 2 at the document's rate of 31; the day's rate of 30 would have given 60.
    EXPECT_DOUBLE_EQ(value(row, "BFIYAT"), 62);

    // Without a document rate a currency price leaves the price empty; the list then stays away.
    c.alternateRate = 0;
    const int withCurrencyPrice = lines->appendLine();
    lines->chooseStock(withCurrencyPrice, pencil);
    // With no rate the currency price of 1 cannot be turned into a price, so the price stays 0.
    // Filling it from the list would put a price beside a currency price that does not match it.
    lines->setCurrencyPrice(withCurrencyPrice, 1);
    lines->enterPriceCell(withCurrencyPrice);
    EXPECT_DOUBLE_EQ(value(withCurrencyPrice, "BFIYAT"), 0);
    const int withoutRate = lines->appendLine();
    lines->chooseStock(withoutRate, pencil);
    lines->enterPriceCell(withoutRate);
    EXPECT_DOUBLE_EQ(value(withoutRate, "BFIYAT"), 60); // the day's rate
}

TEST_F(DocumentLinesTest, ColourSizeRowsSetTheQuantityAndMissingQuantityIsKept)
{
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    lines->setQuantity(row, 1);
    // The rows replace the quantity typed before: 2 + 3.5 = 5.5, without the earlier 1.
    lines->setColourSize(row, {{1, 0, 2}, {2, 0, D("3.5")}});
    EXPECT_DOUBLE_EQ(value(row, "MIKTAR"), 5.5);
    EXPECT_EQ(lines->colourSize(row).size(), 2);
    // The missing quantity is a field of its own, the one that deliveries later work down.
    lines->setMissingQuantity(row, D("1.5"));
    EXPECT_DOUBLE_EQ(value(row, "EMIKTAR"), 1.5);
}

// Lines typed into the grid give the totals of their exact decimals: the half kuruş of
// 0,5 x 2751,41 at 8 % goes up, tenths add up without a binary residue, a discount chain is
// carried exactly and rounded once, and an amount typed over a quantity is the line's amount.
TEST_F(DocumentLinesTest, TypedLinesGiveTheTotalsOfTheirExactDecimals)
{
    struct Case
    {
        const char* name;
        const char* quantity;
        const char* price;
        const char* discount; // chain text, or empty
        const char* amount;   // typed into "Tutar", or empty
        const char* lineAmount;
        const char* grandTotal;
    };
    // Amounts are rounded to the kuruş before VAT is added. In the first case 1375.705 becomes
    // 1375.71 and its 8 % 110.06, together 1485.77; rounding only the end result would give
    // 1485.76. In the third, 100 x 0.6667 x 0.6667 is 44.4489, shown as 44.45, plus 3.56 makes
    // 48.01. In the last, 1 over 3 pieces has no exact price, yet the line amount stays 1.
    const Case cases[] = {
        {"half a kuruş", "0.5", "2751.41", "", "", "1375.705", "1485.77"},
        {"tenths", "3", "0.1", "", "", "0.3", "0.32"},
        {"a chain of thirds", "1", "100", "33,33+33,33", "", "44.4489", "48.01"},
        {"an amount over three", "3", "1", "", "1", "1", "1.08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines->clear();
        const int row = lines->appendLine();
        lines->chooseStock(row, paper); // 8 %
        lines->setQuantity(row, D(c.quantity));
        lines->typePrice(row, D(c.price));
        if (*c.discount) {
            ASSERT_TRUE(lines->setDiscountText(row, QString::fromUtf8(c.discount)));
        }
        if (*c.amount)
            lines->typeAmount(row, D(c.amount));
        // Taken from the lines themselves and handed to DocumentTotals, the way an amount travels
        // from the grid to the foot of the document.
        const QList<trade::TotalsLine> typed = lines->totalsLines();
        ASSERT_EQ(typed.size(), 1);
        EXPECT_EQ(typed[0].TUTAR, D(c.lineAmount));
        trade::DocumentTotals totals;
        totals.setLines(typed);
        EXPECT_EQ(totals.grandTotal(), D(c.grandTotal));
    }
}

// Re-pricing at a new alternate rate goes from the exact currency price (price / old rate), not
// from the one shown at four decimals: 4.933,4296 at 53,532624 is 92,1574 shown, and at
// 31,471640 the price is 2.900,35 (92,1574 would give 2.900,34). Checked against exact
// fractions over generated six-decimal rates and four-decimal prices.
TEST_F(DocumentLinesTest, NewRateRepricesFromTheExactCurrencyPrice)
{
    trade::LineContext& c = lines->context();
    c.settings.DVZKULLANIM = 1;
    // Sets up one line at the old rate, changes the rate and returns the new price. The old rate
    // is written straight into the context, which is harmless since the lines have just been
    // cleared and there is nothing to re-price.
    auto reprice = [&](const db::Decimal& price, const db::Rate& from, const db::Rate& to) {
        lines->clear();
        c.alternateRate = from;
        const int row = lines->appendLine();
        lines->chooseStock(row, paper);
        lines->setQuantity(row, 1);
        lines->typePrice(row, price);
        EXPECT_TRUE(lines->changeAlternateRate(to, true));
        return db::Decimal::fromVariant(
            lines->table()->valueAt(row, lines->table()->fieldIndex(QStringLiteral("BFIYAT"))));
    };
    EXPECT_EQ(reprice(D("4933.4296"), R("53.532624"), R("31.471640")), D("2900.35"));

    QRandomGenerator rng(5858);
    for (int i = 0; i < 300; ++i) {
        // One unit is added to the price and to both rates, so none of them is 0. A zero rate
        // would make the division below impossible and a zero price would test nothing.
        const db::Decimal price =
            exact::randomDecimal(rng, 100000000, 4) + db::Decimal::fromUnits(1);
        const db::Rate from = db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
        const db::Rate to = db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
        // Divided and multiplied as fractions and rounded once, at the end, to two decimals. A
        // rounding of the currency price in between would show up as a difference of a kuruş.
        const db::Decimal expected =
            exact::roundedDecimal(exact::of(price) / exact::of(from) * exact::of(to), 2);
        ASSERT_EQ(reprice(price, from, to), expected)
            << price.toCText().toStdString() << " " << from.toCText().toStdString() << " -> "
            << to.toCText().toStdString();
    }
    // A typed currency price is exact as typed: 2 at 30 is 60, at 32 it is 64.
    lines->clear();
    c.alternateRate = 30;
    const int row = lines->appendLine();
    lines->chooseStock(row, paper);
    lines->setQuantity(row, 1);
    // Here the currency price is the typed value and the price the derived one, so re-pricing
    // multiplies 2.0001 directly. Going back from the rounded price, 60.00 / 30, would lose the
    // last digit.
    lines->setCurrencyPrice(row, D("2.0001"));
    lines->changeAlternateRate(R("32.123456"), true);
    EXPECT_EQ(lines->totalsLines()[0].TUTAR,
              exact::roundedDecimal(exact::of(D("2.0001")) * exact::of(R("32.123456")), 2));
}

// A formula quantity carries its exact result to the amount: 10,5 x 11,7 cm = 0,012285 m²,
// shown and stored at four decimals (0,0123), but at 1.000 per m² the amount is 12,285 (shown
// 12,29), not 12,30. Against exact fractions over generated formulas.
TEST_F(DocumentLinesTest, FormulaQuantityCarriesItsExactResultToTheAmount)
{
    const int row = lines->appendLine();
    lines->chooseStock(row, paper); // 8 %
    lines->typePrice(row, 1000);
    lines->setFormula(row, QStringLiteral("10,5*11,7"));
    // What the cell holds is the rounded quantity; the amount on the next line still comes from
    // 0.012285.
    EXPECT_EQ(db::Decimal::fromVariant(value(row, "MIKTAR")), D("0.0123"));
    EXPECT_EQ(lines->totalsLines()[0].TUTAR, D("12.285"));
    trade::DocumentTotals totals;
    totals.setLines(lines->totalsLines());
    EXPECT_EQ(totals.subtotal(), D("12.29"));

    // A quantity typed over it is the line's quantity again.
    lines->setQuantity(row, 2);
    EXPECT_EQ(lines->totalsLines()[0].TUTAR, D("2000"));

    // Stored and loaded again, the amount is the formula's.
    trade::StoredLine stored;
    stored.STOKREFNO = paper;
    // Only the rounded quantity is stored, but the formula text is stored beside it. Loading works
    // the exact quantity out of that text again; from 0.0123 alone the amount would be 12.30.
    stored.MIKTAR = D("0.0123");
    stored.BFIYAT = 1000;
    stored.KDVORAN = 8.0;
    stored.MIKTARHESAP = QStringLiteral("10,5*11,7");
    lines->clear();
    lines->loadStored({stored});
    EXPECT_EQ(lines->totalsLines()[0].TUTAR, D("12.285"));

    QRandomGenerator rng(909);
    for (int i = 0; i < 300; ++i) {
        // Adding 0.1 keeps each side above zero without giving it a second decimal.
        const db::Decimal a = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal b = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal price =
            exact::randomDecimal(rng, 10000000, 2) + db::Decimal::fromUnits(100);
        // toCText() writes a decimal point, while formulas are typed with a comma, so the point is
        // replaced on both sides.
        const QString formula = a.toCText().replace(QLatin1Char('.'), QLatin1Char(',')) +
                                QLatin1Char('*') +
                                b.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
        lines->clear();
        const int r = lines->appendLine();
        lines->chooseStock(r, paper);
        lines->typePrice(r, price);
        lines->setFormula(r, formula);
        // RoundToHundredths(a x b) / 100 / 10000 square metres, times the price.
        const mpq_class area =
            exact::scaled(exact::roundHalfUp(exact::of(a) * exact::of(b), 2), 2) / 10000;
        // The area goes into the product unrounded, and the amount is rounded once, to four
        // decimals.
        ASSERT_EQ(lines->totalsLines()[0].TUTAR, exact::roundedDecimal(area * exact::of(price), 4))
            << formula.toStdString();
    }
}

// A value whose amount does not fit is refused where it is typed, with the field's caption; the
// line is as it was before it.
TEST_F(DocumentLinesTest, ValueWhoseAmountDoesNotFitIsRefused)
{
    // One entry that must be refused. type makes it on the prepared line and returns what the
    // lines answered; caption is the field name the refusal must mention.
    struct Case
    {
        const char* name;
        const char* caption;
        std::function<bool(trade::DocumentLines&, int)> type;
    };
    const Case cases[] = {
        {"barcode in the quantity", "Miktar",
         [](trade::DocumentLines& l, int row) { return l.setQuantity(row, D("8690504012345")); }},
        {"price", "B. Fiyat",
         [](trade::DocumentLines& l, int row) { return l.typePrice(row, D("922337203685477")); }},
        {"amount", "Tutar",
         [](trade::DocumentLines& l, int row) { return l.typeAmount(row, D("900000000000000")); }},
        {"formula", "Miktar Hesabı",
         [](trade::DocumentLines& l, int row) {
             return l.setFormula(row, QStringLiteral("99999999999*99999999999"));
         }},
        {"measure", "Adet",
         [](trade::DocumentLines& l, int row) {
             // Width and length go in first and are accepted, leaving the quantity at 1. They make
             // 10,000 m², and only the piece count turns that into a quantity whose amount at 200
             // does not fit.
             l.setMeasure(row, QStringLiteral("EN"), 10000);
             l.setMeasure(row, QStringLiteral("BOY"), 10000);
             return l.setMeasure(row, QStringLiteral("ADET"), D("90000000000"));
         }},
        {"discount chain", "İskonto Oranı (%)",
         [](trade::DocumentLines& l, int row) {
             // Each step is far above 100 %, yet the message expected is the one for a value that
             // does not fit, not the one about the percentage.
             return l.setDiscountText(row, QStringLiteral("99999999+99999999+99999999"));
         }},
        {"alternate rate", "Alternatif Döviz Kuru",
         [](trade::DocumentLines& l, int) {
             return l.changeAlternateRate(R("9000000000000"), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines->clear();
        // With currency use on and a rate of 1, the line also has a currency price. Without one,
        // the alternate rate case would have nothing to re-price.
        lines->context().settings.DVZKULLANIM = 1;
        lines->context().alternateRate = 1;
        const int row = lines->appendLine();
        lines->chooseStock(row, paper);
        lines->setQuantity(row, 1);
        lines->typePrice(row, 200);
        // Taken just before the entry, so amount and VAT can be compared with what the line had,
        // in addition to quantity and price.
        const QList<trade::TotalsLine> before = lines->totalsLines();
        box.clear();
        EXPECT_FALSE(c.type(*lines, row));
        EXPECT_EQ(box.last().Msg, core::amountOverflowMessage(QString::fromUtf8(c.caption)));
        EXPECT_EQ(db::Decimal::fromVariant(value(row, "MIKTAR")), db::Decimal(1));
        EXPECT_EQ(db::Decimal::fromVariant(value(row, "BFIYAT")), db::Decimal(200));
        ASSERT_EQ(lines->totalsLines().size(), 1);
        EXPECT_EQ(lines->totalsLines()[0].TUTAR, before[0].TUTAR);
        EXPECT_EQ(lines->totalsLines()[0].KDVTUTAR, before[0].KDVTUTAR);
        // The document can still be added up, and the rate is still 1: the refused rate must not
        // stay in the context while the prices keep the old one.
        EXPECT_TRUE(lines->totalsComputable());
        EXPECT_EQ(lines->context().alternateRate, db::Rate(1));
    }
}

// The grid shows a quantity with the decimals it is stored with, and what it shows reads back as
// the same quantity (it had shown two at most: 2,125 as 2,13, 0,0025 as 0).
TEST_F(DocumentLinesTest, AQuantityShowsAsStoredAndReadsBackAsItself)
{
    // The expected texts use the Turkish form, a comma for decimals and a point between thousands,
    // and show no trailing zeros: 1250.5 is 1.250,5 and 3 is 3.
    const struct
    {
        const char* quantity;
        const char* shown;
    } cases[] = {{"2.125", "2,125"},
                 {"0.0025", "0,0025"},
                 {"12.3456", "12,3456"},
                 {"1250.5", "1.250,5"},
                 {"3", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        const int row = lines->appendLine();
        lines->chooseStock(row, pencil);
        const db::Decimal quantity =
            db::Decimal::fromCText(QString::fromLatin1(c.quantity)).value();
        ASSERT_TRUE(lines->setQuantity(row, quantity));
        const QString shown = lines->table()->displayTextAt(
            row, lines->table()->fieldIndex(QStringLiteral("MIKTAR")));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        // The parser has to undo exactly what the display did. In 1.250,5 it must take the point
        // as a thousands separator, or leaving the cell untouched after editing would change the
        // quantity.
        EXPECT_EQ(platform::parseTypedDecimal(shown), quantity);
    }
}
