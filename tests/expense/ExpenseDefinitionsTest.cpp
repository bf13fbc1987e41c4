// Expense groups, items and slips: deletes refused while anything refers to a group or item
// (production counts and invoices included), the personnel group setting, the zero payment,
// the point-of-sale condition of the payment list and the debit list without voucher rows.
#include "expense/ExpenseDefinitions.h"
#include "expense/ExpenseSlips.h"
#include "expense/PersonnelProduction.h"
#include "finance/VoucherPosting.h"

#include "ExpenseBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerDocKind.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 2, 3);

// The definitions and the slips are built on the database's transaction, so the database has to be
// declared first; it is then also destroyed last.
class ExpenseDefinitionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase t;
    expense::ExpenseDefinitions defs{t.tr()};
    expense::ExpenseSlips slips{t.tr()};
};

TEST_F(ExpenseDefinitionsTest, DeletesAreRefusedWhileAnythingRefersToTheGroupOrItem)
{
    // Runs one kind of reference per case against a new group and item, then tries to delete both
    // and looks at what is left in the table.
    struct Case
    {
        const char* name;
        // Creates the row that refers to the group or item; the day and the amounts do not matter
        // to the outcome.
        std::function<void(db::Transaction&, int group, int item)> use;
        bool groupInUse; // production counts and invoices name the item only
    };
    // The first case refers to nothing and is the counter-check: it shows that the deletes do
    // succeed when they may, so the refusals in the other cases mean something.
    const QList<Case> cases{
        {"nothing", [](db::Transaction&, int, int) {}, false},
        {"accrual", [](db::Transaction& tr, int g, int i) { gx::accrual(tr, g, i, Day, 10); },
         true},
        {"payment", [](db::Transaction& tr, int g, int i) { gx::payment(tr, g, i, Day, 10); },
         true},
        {"debit", [](db::Transaction& tr, int g, int i) { gx::debit(tr, g, i, Day, 10); }, true},
        {"production count",
         [](db::Transaction& tr, int, int i) {
             // PERREFNO holds the key of an expense item, since staff are items of a group. The
             // row is inserted directly and names no group.
             db::Query::run(tr,
                            QStringLiteral("insert into PERURETIM (REFNO, PERREFNO, TARIH, MIKTAR) "
                                           "values (gen_id(PERURETIM_REFGEN, 1), :P, :T, 1)"),
                            {{"P", i}, {"T", Day}});
             // Commits the inserted row but keeps the transaction usable, so a rollback during the
             // deletes that follow could not take the reference away with it.
             tr.commitRetaining();
         },
         false},
        {"invoice sales person",
         [](db::Transaction& tr, int, int i) {
             // Here the item is named as the sales person of an invoice header; again the group
             // does not appear in the row.
             db::Query::run(tr,
                            QStringLiteral("insert into IRSFAT (REFNO, TIPI, PERREFNO) values "
                                           "(gen_id(IRSFAT_REFGEN, 1), 'Satış Faturası', :P)"),
                            {{"P", i}});
             tr.commitRetaining();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a group and an item of its own, because the ones that could not be
        // deleted stay in the database for the rest of the loop.
        const int g = gx::group(t.tr(), QStringLiteral("GRUP"));
        const int i = gx::item(t.tr(), g, QStringLiteral("KALEM"));
        c.use(t.tr(), g, i);
        // The name decides the expectation here: the text "nothing" must match the first case's
        // name, or that case would be expected to refuse.
        const bool itemUsed = std::string(c.name) != "nothing";
        // The item has to be tried first, because a group can go only after its items. With
        // "nothing" both calls return true and no row is left. With "production count" the item
        // stays, and so the group is refused as well, although groupInUse is false.
        EXPECT_EQ(defs.removeItem(i), !itemUsed);
        // A group whose item stays keeps it from belonging to no group.
        EXPECT_EQ(defs.removeGroup(g), !c.groupInUse && !itemUsed);
        // Looks at the table as well as the returned flag, so a delete that reports a refusal but
        // still removes the row is caught.
        EXPECT_EQ(gx::count(t.tr(),
                            QStringLiteral("select count(*) from GIDERKALEM where REFNO = :K"),
                            {{"K", i}}),
                  itemUsed ? 1 : 0);
    }
}

TEST_F(ExpenseDefinitionsTest, PersonnelGroupIsStoredAndTakenAtOnce)
{
    // Makes sure that settings row 1 exists. The statement matches on the primary key, so it works
    // whether or not the new database already holds that row.
    db::Query::run(t.tr(), QStringLiteral("update or insert into AYARLAR (REFNO) values (1)"));
    t.tr().commitRetaining();
    const int g = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    defs.setPersonnelGroup(g);
    // The setting is read twice: from the session, which must carry it without a new login, and
    // through the definitions.
    EXPECT_EQ(core::session().CompanySettings.PERGRPREFNO, g);
    EXPECT_EQ(defs.personnelGroup(), g);
    // Guards the index below, and shows that the new group is the only one in the list.
    ASSERT_EQ(defs.groups().size(), 1);
    EXPECT_EQ(defs.groups()[0].GRUPADI, QStringLiteral("PERSONEL"));
}

TEST_F(ExpenseDefinitionsTest, SalesPersonsAreTheItemsOfThePersonnelGroup)
{
    const int staff = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    const int other = gx::group(t.tr(), QStringLiteral("KIRA"));
    const int ayse = gx::item(t.tr(), staff, QStringLiteral("Ayşe"));
    // An item of another group, there to be left out; its key is not needed.
    gx::item(t.tr(), other, QStringLiteral("Dükkan"));
    const int ali = gx::item(t.tr(), staff, QStringLiteral("Ali"));
    // Sorted by key before comparing, so the test does not depend on the order in which the list
    // arrives. Ayşe was saved before Ali and is expected first.
    core::NamedKeys persons = defs.salesPersons(staff);
    std::sort(persons.begin(), persons.end(),
              [](const core::NamedKey& a, const core::NamedKey& b) { return a.refNo < b.refNo; });
    EXPECT_EQ(persons,
              (core::NamedKeys{{ayse, QStringLiteral("Ayşe")}, {ali, QStringLiteral("Ali")}}));
    // Group 0 stands for no group and must give an empty list, not the items of every group.
    EXPECT_TRUE(defs.salesPersons(0).isEmpty());
}

// Checks two lists used for personnel production: the products in name order, and each person's
// sales summed over a range of days.
TEST_F(ExpenseDefinitionsTest, ProductsByNameAndSalesPerPersonInTheRange)
{
    db::Transaction& tr = t.tr();
    const int screw =
        testrows::row(tr, QStringLiteral("STOK"), {{QStringLiteral("STOKADI"), "Vida"}});
    const int paint =
        testrows::row(tr, QStringLiteral("STOK"), {{QStringLiteral("STOKADI"), "Boya"}});
    // Keeps just the two products made here, so other stock rows cannot disturb the comparison,
    // and leaves their order as delivered. Boya must precede Vida although Vida was inserted
    // first.
    core::NamedKeys products;
    for (const core::NamedKey& k : expense::PersonnelProduction(tr).products())
        if (k.refNo == screw || k.refNo == paint)
            products.append(k);
    EXPECT_EQ(products,
              (core::NamedKeys{{paint, QStringLiteral("Boya")}, {screw, QStringLiteral("Vida")}}));

    const int staff = gx::group(tr, QStringLiteral("PERSONEL"));
    const int zeynep = gx::item(tr, staff, QStringLiteral("Zeynep"));
    const int can = gx::item(tr, staff, QStringLiteral("Can"));
    // Writes an invoice straight into the tables: a header with the person and the date, and one
    // line tied to it by both key and document kind. No invoice save runs, so the amounts come
    // from quantity and price alone.
    auto invoice = [&](int person, const QDate& day, double quantity, double price) {
        const QString kind = QStringLiteral("Satış Faturası");
        const int f = testrows::row(tr, QStringLiteral("IRSFAT"),
                                    {{QStringLiteral("TIPI"), kind},
                                     {QStringLiteral("PERREFNO"), person},
                                     {QStringLiteral("FATTARIHI"), day}});
        testrows::row(tr, QStringLiteral("STKHAREKET"),
                      {{QStringLiteral("EVRAKREFNO"), f},
                       {QStringLiteral("EVRAKTIPI"), kind},
                       {QStringLiteral("STOKREFNO"), screw},
                       {QStringLiteral("MIKTAR"), quantity},
                       {QStringLiteral("BFIYAT"), price}});
    };
    invoice(zeynep, Day, 2, 10);
    invoice(zeynep, Day.addDays(1), 1, 5);
    invoice(can, Day, 3, 1);
    // Falls on 15 March while the range ends on 8 February. If it were counted, Can would have 103
    // and not 3.
    invoice(can, Day.addDays(40), 100, 1); // outside the range
    // Zeynep sells 2 x 10 on the first day and 1 x 5 on the next, 25 together; Can sells 3 x 1.
    // The rows come by name, so Can is first although Zeynep's invoices were entered earlier.
    const auto sales = expense::PersonnelProduction(tr).salesByPerson(Day, Day.addDays(5));
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(sales[0].value(QStringLiteral("KALEMADI")).toString(), QStringLiteral("Can"));
    EXPECT_EQ(sales[0].value(QStringLiteral("PERSONEL")).toInt(), can);
    EXPECT_EQ(db::Decimal::fromVariant(sales[0].value(QStringLiteral("SATIS"))), db::Decimal(3));
    EXPECT_EQ(sales[1].value(QStringLiteral("KALEMADI")).toString(), QStringLiteral("Zeynep"));
    EXPECT_EQ(db::Decimal::fromVariant(sales[1].value(QStringLiteral("SATIS"))), db::Decimal(25));
}

// 300 pieces for "Tutar 1.000,00" typed: the line keeps the price 3,3333333, and the person's
// sales are the invoice's 1.000,00 (900,00 less a discount of 10 %); at four decimals they would
// be 999,99 and 899,991.
TEST_F(ExpenseDefinitionsTest, SalesPerPersonReadAPriceDerivedFromATypedAmountWhole)
{
    db::Transaction& tr = t.tr();
    const int glass =
        testrows::row(tr, QStringLiteral("STOK"), {{QStringLiteral("STOKADI"), "Cam"}});
    const int staff = gx::group(tr, QStringLiteral("PERSONEL"));
    const int ayla = gx::item(tr, staff, QStringLiteral("Ayla"));
    const int bora = gx::item(tr, staff, QStringLiteral("Bora"));
    const QString kind = QStringLiteral("Satış Faturası");
    // Two equal invoices that differ in the person and the discount: Ayla with none, Bora with 10
    // %.
    for (const auto& [person, discount] : {std::pair{ayla, 0.0}, std::pair{bora, 10.0}}) {
        const int f = testrows::row(tr, QStringLiteral("IRSFAT"),
                                    {{QStringLiteral("TIPI"), kind},
                                     {QStringLiteral("PERREFNO"), person},
                                     {QStringLiteral("FATTARIHI"), Day}});
        testrows::row(tr, QStringLiteral("STKHAREKET"),
                      {{QStringLiteral("EVRAKREFNO"), f},
                       {QStringLiteral("EVRAKTIPI"), kind},
                       {QStringLiteral("STOKREFNO"), glass},
                       {QStringLiteral("MIKTAR"), 300},
                       {QStringLiteral("BFIYAT"), 3.3333333},
                       {QStringLiteral("ISKONTO"), discount}});
    }
    // A range of one day must include that day, since both invoices are dated on it. 300 x
    // 3.3333333 is 999.99999, which is 1000.0000 at four decimals; 10 % of it is 100, which leaves
    // 900 for Bora.
    const auto sales = expense::PersonnelProduction(tr).salesByPerson(Day, Day);
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(db::Decimal::fromVariant(sales[0].value(QStringLiteral("SATIS"))), db::Decimal(1000));
    EXPECT_EQ(db::Decimal::fromVariant(sales[1].value(QStringLiteral("SATIS"))), db::Decimal(900));
}

// A company that types its sales prices with VAT: one piece typed at 1,23 with 20 % VAT, a net
// of 1,025; the invoice debited 1,23, of which 0,20 VAT. The person's sales are its net 1,03
// (1,23 less 0,20), not the debit less the VAT-excluded rule's 0,21 (1,02). The net is the grand
// total less the VAT, the lines' amounts less the discount to the kuruş, on either basis.
TEST_F(ExpenseDefinitionsTest, SalesPerPersonOfAVatIncludedInvoiceAreTheNetItsSaveDebited)
{
    db::Transaction& tr = t.tr();
    const int glass =
        testrows::row(tr, QStringLiteral("STOK"), {{QStringLiteral("STOKADI"), "Cam"}});
    const int staff = gx::group(tr, QStringLiteral("PERSONEL"));
    const int ayla = gx::item(tr, staff, QStringLiteral("Ayla"));
    const QString kind = QStringLiteral("Satış Faturası");
    const int f = testrows::row(tr, QStringLiteral("IRSFAT"),
                                {{QStringLiteral("TIPI"), kind},
                                 {QStringLiteral("PERREFNO"), ayla},
                                 {QStringLiteral("FATTARIHI"), Day}});
    // The stored price is the net 1.025 with the VAT rate beside it: 1.025 x 1.20 gives back the
    // typed 1.23.
    testrows::row(tr, QStringLiteral("STKHAREKET"),
                  {{QStringLiteral("EVRAKREFNO"), f},
                   {QStringLiteral("EVRAKTIPI"), kind},
                   {QStringLiteral("STOKREFNO"), glass},
                   {QStringLiteral("MIKTAR"), 1},
                   {QStringLiteral("BFIYAT"), 1.025},
                   {QStringLiteral("KDVORAN"), 20}});
    // Switches the session to sales prices that include VAT. It has to be set before the sales are
    // computed; the rows above were inserted directly and do not depend on it. TearDown resets the
    // session, so later tests do not inherit it.
    core::session().CompanySettings.SFKDVDAHIL = 1;
    const auto sales = expense::PersonnelProduction(tr).salesByPerson(Day, Day);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(db::Decimal::fromVariant(sales[0].value(QStringLiteral("SATIS"))),
              db::Decimal::fromHundredths(103));
}

// The sales per person are the sums of their invoices' own net amounts: generated invoices of
// one line with five-decimal general discounts, half of them with a formula quantity ("Miktar
// Hesabı", counted with the amount the invoice gave the line), against the invoices' arithmetic
// in exact rationals (the line amount to four decimals, the discount on it to four, the net to
// hundredths).
TEST_F(ExpenseDefinitionsTest, SalesPerPersonAgreeWithExactSumsOfGeneratedLines)
{
    db::Transaction& tr = t.tr();
    const int screw =
        testrows::row(tr, QStringLiteral("STOK"), {{QStringLiteral("STOKADI"), "Vida"}});
    const int staff = gx::group(tr, QStringLiteral("PERSONEL"));
    // Listed in alphabetical order on purpose: the loop at the end compares row number i of the
    // result, which comes by name, with entry i of this list.
    const QList<int> persons{gx::item(tr, staff, QStringLiteral("Ayla")),
                             gx::item(tr, staff, QStringLiteral("Bora")),
                             gx::item(tr, staff, QStringLiteral("Cem"))};
    // The fixed seed produces the same invoices on every run, so a failure can be repeated.
    QRandomGenerator rng(5813);
    // The expected net per person as an exact fraction; a person's entry starts at 0 when first
    // used.
    QHash<int, mpq_class> expected;
    for (int i = 0; i < 90; ++i) {
        const int person = persons[static_cast<int>(rng.bounded(3))];
        // Both kinds, the sales invoice and the invoiced delivery note, have to count as sales, so
        // either may be drawn.
        const QString kind = rng.bounded(2) ? QStringLiteral("Satış Faturası")
                                            : QStringLiteral("Faturalaşmış Satış İrsaliyesi");
        const int f = testrows::row(tr, QStringLiteral("IRSFAT"),
                                    {{QStringLiteral("TIPI"), kind},
                                     {QStringLiteral("PERREFNO"), person},
                                     {QStringLiteral("FATTARIHI"), Day}});
        const db::Decimal price = exact::randomDecimal(rng, 100000000, 4) + db::Decimal(1);
        // Half of the invoices get a rate with five decimals, from 0.00001 to 99.99999 per cent,
        // so the discount stays below the whole amount. The others get none.
        const db::Rate discount =
            rng.bounded(2) ? db::Rate::fromScaled(1 + rng.bounded(9999999), 5) : db::Rate();
        db::Decimal quantity = exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
        mpq_class amount = exact::of(quantity) * exact::of(price);
        QVariantMap line{{QStringLiteral("EVRAKREFNO"), f},
                         {QStringLiteral("EVRAKTIPI"), kind},
                         {QStringLiteral("STOKREFNO"), screw},
                         {QStringLiteral("BFIYAT"), price.toVariant()},
                         {QStringLiteral("ISKONTO"), discount.toDouble()}};
        // With a formula the line's amount comes from the formula and the price, not from the
        // stored quantity times the price. The two may differ by rounding, so the expected amount
        // is replaced along with the quantity.
        if (rng.bounded(2)) {
            const formula_lines::Formula formula = formula_lines::randomFormula(rng);
            quantity = formula.stored;
            amount = exact::of(formula.amount(price));
            line.insert(QStringLiteral("MIKTARHESAP"), formula.text);
        }
        // Inserted after the branch because a formula replaces the quantity that was drawn first.
        line.insert(QStringLiteral("MIKTAR"), quantity.toVariant());
        testrows::row(tr, QStringLiteral("STKHAREKET"), line);
        // The order of rounding matters: amount to four decimals, discount on that to four, net to
        // two. An amount of 12.34567 becomes 12.3457, 10 % of it is 1.2346, and the net 11.1111
        // ends as 11.11.
        const mpq_class lineAmount = exact::of(exact::roundedDecimal(amount, 4));
        const mpq_class off =
            discount.sign() > 0
                ? exact::of(exact::roundedDecimal(lineAmount * exact::of(discount) / 100, 4))
                : mpq_class(0);
        // Each invoice is rounded before it is added. Two nets of 1.004 therefore make 2.00, where
        // rounding their sum of 2.008 would make 2.01.
        expected[person] += exact::of(exact::roundedDecimal(lineAmount - off, 2));
    }
    const auto sales = expense::PersonnelProduction(tr).salesByPerson(Day, Day);
    // Holds because the 90 draws reach all three persons; a much smaller number of invoices could
    // leave one of them without a row.
    ASSERT_EQ(sales.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const int person = sales[i].value(QStringLiteral("PERSONEL")).toInt();
        EXPECT_EQ(person, persons[i]); // by name
        // The sum already consists of whole hundredths, so rounding here just turns the fraction
        // back into a decimal.
        EXPECT_EQ(db::Decimal::fromVariant(sales[i].value(QStringLiteral("SATIS"))),
                  exact::roundedDecimal(expected.value(person), 2))
            << sales[i].value(QStringLiteral("KALEMADI")).toString().toStdString();
    }
}

TEST_F(ExpenseDefinitionsTest, ZeroPaymentIsRefusedAndNothingIsStored)
{
    const int g = gx::group(t.tr(), QStringLiteral("G"));
    const int i = gx::item(t.tr(), g, QStringLiteral("I"));
    // The amount is 0.001, not 0: above zero as a number but nothing at two decimals. It must be
    // refused with the message for a zero payment.
    expense::ExpenseMove zero{
        0, Day, i, g, {}, db::Decimal::fromCText(QStringLiteral("0.001")).value(), 0, {}};
    try {
        slips.savePayment(zero);
        FAIL() << "saved";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), expense::zeroPaymentMessage());
        EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
    }
    EXPECT_EQ(gx::count(t.tr(), QStringLiteral("select count(*) from GIDODEME")), 0);
}

TEST_F(ExpenseDefinitionsTest, PaymentListOfAPointOfSaleClerkHoldsOnlyItsPayments)
{
    const int g = gx::group(t.tr(), QStringLiteral("G"));
    const int i = gx::item(t.tr(), g, QStringLiteral("I"));
    // The last argument is the point of sale. Seen from point 4 on this day, the second payment
    // belongs to another point, the third to none, and the fourth to the next day, so only the
    // first remains.
    gx::payment(t.tr(), g, i, Day, 1, {}, 4);
    gx::payment(t.tr(), g, i, Day, 2, {}, 5);
    gx::payment(t.tr(), g, i, Day, 3, {}, 0);
    gx::payment(t.tr(), g, i, Day.addDays(1), 4, {}, 4);
    const auto point = slips.payments(Day, 4);
    ASSERT_EQ(point.size(), 1);
    EXPECT_EQ(point[0].TUTAR, db::Decimal(1));
    // Point 0 means no restriction: all three payments of the day are listed, whichever point they
    // carry.
    EXPECT_EQ(slips.payments(Day, 0).size(), 3);
    // A payment without a point of sale is stored with null and not with 0; of the four payments
    // that is just the third.
    EXPECT_EQ(
        gx::count(t.tr(), QStringLiteral("select count(*) from GIDODEME where SANOKREFNO is null")),
        1);
}

TEST_F(ExpenseDefinitionsTest, DebitListLeavesOutTheRowsOfTransferVouchers)
{
    const int g = gx::group(t.tr(), QStringLiteral("G"));
    const int i = gx::item(t.tr(), g, QStringLiteral("I"));
    // The one debit typed as such, with 15. The voucher below puts its 99 into the same table, so
    // the two amounts tell the rows apart.
    gx::debit(t.tr(), g, i, Day, 15, QStringLiteral("çek"));
    finance::Voucher v;
    v.kind = finance::LedgerDocKind::GidereVirmanDek;
    v.CARIREFNO = fin::cari(t.tr(), QStringLiteral("CARİ"));
    v.TARIH = Day;
    finance::VoucherLine line;
    line.GIDGRPREFNO = g;
    line.GIDKALREFNO = i;
    line.BORC = 99;
    v.lines = {line};
    // The key that the save returns is what the voucher's debit row carries in CRVIRMAN; the query
    // below finds the row by it.
    const int key = finance::VoucherPosting(t.tr()).save(v);
    const auto typed = slips.debits(Day);
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(typed[0].TUTAR, db::Decimal(15));

    // Neither the debit window's edit nor its delete reaches a voucher's row.
    const int voucherRow = gx::count(
        t.tr(), QStringLiteral("select REFNO from GIDBORC where CRVIRMAN = :K"), {{"K", key}});
    // Passes the voucher row's own key with a different amount, as an edit would. Both calls must
    // come back without an exception and without effect: had the edit worked, the amount would be
    // 1, and had the delete worked, there would be no row with 99.
    expense::ExpenseMove hijack{voucherRow, Day, i, g, {}, 1, 0, {}};
    slips.saveDebit(hijack);
    slips.removeDebit(voucherRow);
    EXPECT_EQ(gx::count(t.tr(), QStringLiteral("select ODTUTAR from GIDBORC where REFNO = :K"),
                        {{"K", voucherRow}}),
              99);
}

} // namespace
