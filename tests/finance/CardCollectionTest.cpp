// POS terminals with their commission rates, and credit-card collections: the commission
// arithmetic, the two ledger rows net of commission, their replacement and removal.
#include "finance/CardCollection.h"

#include "FinanceBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "finance/CariStatement.h"
#include "finance/LedgerKinds.h"
#include "finance/PosMachines.h"
#include "support/ExactRational.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 6, 1);

// Amounts and rates are kept as text so that they become decimals directly, with no binary
// floating point in between that could shift an exact half.
struct CommissionCase
{
    const char* name;
    const char* amount;
    const char* rate;
    const char* net;
};

void PrintTo(const CommissionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommissionTest : public ::testing::TestWithParam<CommissionCase>
{
};

TEST_P(CommissionTest, BankPaysTheAmountLessTheCommissionInHundredths)
{
    const CommissionCase& c = GetParam();
    const auto dec = [](const char* text) {
        return *db::Decimal::fromCText(QString::fromLatin1(text));
    };
    EXPECT_EQ(finance::netOfCommission(dec(c.amount), dec(c.rate)), dec(c.net));
}

// The halves are decided on the net, not on the commission. 10.00 at 2.35 leaves 9.765, which
// becomes 9.77; rounding the commission 0.235 to 0.24 first would give 9.76. 333.33 at 1.75 leaves
// 327.496725, so 327.50, and 10.01 at 0.05 leaves 10.004995, so 10.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommissionTest,
    ::testing::Values(CommissionCase{"SingleAt2_50", "1000.00", "2.50", "975.00"},
                      CommissionCase{"NoCommission", "123.45", "0", "123.45"},
                      CommissionCase{"FractionRoundsToNearest", "333.33", "1.75", "327.50"},
                      CommissionCase{"HalfCentGoesUp", "0.01", "50", "0.01"},
                      CommissionCase{"JustBelowHalfGoesDown", "10.01", "0.05", "10.00"},
                      CommissionCase{"WholeAmountAsCommission", "80", "100", "0"},
                      CommissionCase{"LargeAmount", "1234567.89", "3.99", "1185308.63"},
                      CommissionCase{"ExactHalfAt2_35GoesUp", "10.00", "2.35", "9.77"},
                      CommissionCase{"ExactHalfAt0_20GoesUp", "2.50", "0.20", "2.50"}),
    [](const ::testing::TestParamInfo<CommissionCase>& i) { return std::string(i.param.name); });

// Against exact rationals: amount x (100 - rate) / 100 rounded once, an exact half up.
TEST(Commission, AgreesWithExactArithmeticOverGeneratedCollections)
{
    // A fixed seed repeats the same 20000 pairs in each run, so a failing pair can be reproduced.
    QRandomGenerator rng(4410);
    for (int i = 0; i < 20000; ++i) {
        const db::Decimal amount = exact::randomDecimal(rng, 99999999, 2);
        const db::Decimal rate = exact::randomDecimal(rng, 1000, 2);
        const mpq_class net = exact::of(amount) * (100 - exact::of(rate)) / 100;
        ASSERT_EQ(finance::netOfCommission(amount, rate), exact::roundedDecimal(net, 2))
            << amount.toCText().toStdString() << " at " << rate.toCText().toStdString();
        // The commission itself is kept to four decimals, finer than the net: 333.33 at 1.75 is
        // 5.833275 and becomes 5.8333.
        ASSERT_EQ(finance::commissionOf(amount, rate),
                  exact::roundedDecimal(exact::of(amount) * exact::of(rate) / 100, 4));
    }
}

class CardCollectionTest : public ::testing::Test
{
protected:
    // The session is shared state outside the fixture, and tests here change its user, rights and
    // sales point. It is reset before and after each test so that nothing carries over. The
    // members below are already constructed when this runs, so the seeded accounts are inserted
    // before the login is set.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // Key 0 makes save create a new terminal, whose key is returned. A bankRefNo of 0 gives a
    // terminal without a bank. Default rates begin at 2 instalments, so index 1 is the
    // 3-instalment rate; it becomes 4 percent while the other instalments stay at 0 and a single
    // payment takes the given rate.
    int machine(const QString& name, int bankRefNo, double single, int days)
    {
        finance::PosMachine m{0, name, bankRefNo, db::Decimal::fromDouble(single), days};
        QList<finance::PosRate> rates = finance::defaultPosRates(0);
        rates[1].ORAN = db::Decimal(4); // 3 instalments
        return pos.save(m, rates);
    }
    // Builds an unsaved collection that is complete when given a valid machine, instalment and
    // amount; tests spoil one value to get a bad one. REFNO is left unset, so save adds a new
    // document.
    finance::CardCollection collection(int machineRefNo, const QString& instalment,
                                       const db::Decimal& amount)
    {
        finance::CardCollection c;
        c.TARIH = Day;
        c.CARIREFNO = customer;
        c.POSREFNO = machineRefNo;
        c.TAHTIPI = instalment;
        c.TUTAR = amount;
        c.ACK = QStringLiteral("peşin");
        return c;
    }
    // Filters by document kind as well as key. The tests rely on the order of the result: the
    // customer row first, the bank row second.
    QList<finance::LedgerRow> rows(int key)
    {
        return finance::LedgerWriter(t.tr()).documentRows(key,
                                                          finance::LedgerDocKind::KKIleTahsilat);
    }

    // Must stay the first member: the ones below are initialised from t.tr() in declaration order,
    // and are destroyed before it.
    TempDatabase t;
    finance::PosStore pos{t.tr()};
    finance::CardCollectionPosting posting{t.tr()};
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    int bank = fin::cari(t.tr(), QStringLiteral("ZİRAAT BANKASI"),
                         fin::cariType(t.tr(), QStringLiteral("BANKA")));
};

TEST_F(CardCollectionTest, PostsTheCustomerCreditAndTheBankDebitNetOfCommission)
{
    const int m = machine(QStringLiteral("ZİRAAT POS"), bank, 2.50, 30);
    const int key = posting.save(collection(m, finance::singlePaymentText(), 1000));
    const auto stored = posting.load(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->KOMORANI, db::Decimal::fromHundredths(250));

    const auto ledger = rows(key);
    ASSERT_EQ(ledger.size(), 2);
    EXPECT_EQ(ledger[0].CARIREFNO, customer);
    EXPECT_EQ(ledger[0].TIPI, QStringLiteral("A"));
    EXPECT_EQ(ledger[0].ALACAK, db::Decimal(1000));
    EXPECT_EQ(ledger[0].EVRAKTARIHI, Day);
    // The customer's row carries the terminal name, the instalment text and the note of the
    // collection; the bank's row further down names the customer instead and leaves the note out.
    EXPECT_EQ(ledger[0].ACK, QStringLiteral("ZİRAAT POS/Tek Çekim peşin"));
    EXPECT_EQ(ledger[0].DVZREFNO, tl);
    EXPECT_EQ(ledger[1].CARIREFNO, bank);
    EXPECT_EQ(ledger[1].TIPI, QStringLiteral("B"));
    // 2.50 percent of 1000 is 25, so the bank is debited with 975, while the customer is credited
    // with the full 1000.
    EXPECT_EQ(ledger[1].BORC, db::Decimal(975));
    // The terminal's 30 days are added for the bank, so its row is dated 2026-07-01 although the
    // collection is of 2026-06-01.
    EXPECT_EQ(ledger[1].EVRAKTARIHI, Day.addDays(30));
    EXPECT_EQ(ledger[1].ACK, QStringLiteral("ALICI A.Ş./Tek Çekim"));
}

TEST_F(CardCollectionTest, InstalmentsTakeTheirRateAndSavingAgainReplacesBothRows)
{
    const int m = machine(QStringLiteral("POS"), bank, 2.50, 0);
    finance::CardCollection c = collection(m, QStringLiteral("3"), 500);
    // The key goes back into the object, which turns the second save into an update of the same
    // document.
    c.REFNO = posting.save(c);
    EXPECT_EQ(posting.load(c.REFNO)->KOMORANI, 4);
    EXPECT_EQ(rows(c.REFNO)[1].BORC, db::Decimal(480));

    // Both the amount and the instalment change, so the rate has to be looked up again: 2.50
    // percent of 200 is 5, and the bank row becomes 195.
    c.TUTAR = 200;
    c.TAHTIPI = finance::singlePaymentText();
    EXPECT_EQ(posting.save(c), c.REFNO);
    const auto ledger = rows(c.REFNO);
    ASSERT_EQ(ledger.size(), 2);
    EXPECT_EQ(ledger[0].ALACAK, db::Decimal(200));
    EXPECT_EQ(ledger[1].BORC, db::Decimal(195));
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 2);

    posting.remove(c.REFNO);
    EXPECT_FALSE(posting.load(c.REFNO));
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 0);
}

TEST_F(CardCollectionTest, IncompleteCollectionsAndMachinesWithoutABankAreNotSaved)
{
    const int m = machine(QStringLiteral("POS"), bank, 1, 0);
    // Saving a terminal with bank 0 is accepted; the refusal comes later, when a collection is
    // posted on it.
    const int noBank = machine(QStringLiteral("BANKASIZ"), 0, 1, 0);
    struct Case
    {
        const char* name;
        finance::CardCollection c;
    };
    finance::CardCollection noAccount = collection(m, finance::singlePaymentText(), 10);
    noAccount.CARIREFNO = 0;
    // Rates exist for 2 to 12 instalments, so 18 finds none, and an empty text is not taken as a
    // single payment.
    const QList<Case> cases{
        {"no account", noAccount},
        {"no machine", collection(0, finance::singlePaymentText(), 10)},
        {"zero amount", collection(m, finance::singlePaymentText(), 0)},
        {"negative amount", collection(m, finance::singlePaymentText(), -10)},
        {"instalment the machine lacks", collection(m, QStringLiteral("18"), 10)},
        {"no instalment", collection(m, {}, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(posting.save(c.c), std::invalid_argument);
    }
    // A terminal without a bank is refused, told in its own words under its caption.
    try {
        posting.save(collection(noBank, finance::singlePaymentText(), 10));
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), finance::CardCollectionPosting::noBankMessage());
        EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
    }
    // All saves above were refused, so both tables must be empty: a refusal may not leave a
    // document without its ledger rows or the reverse.
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from KKTAHSILAT").toInt(), 0);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 0);
}

TEST_F(CardCollectionTest, AnEditKeepsThePointOfSaleOfTheCollectionAndItsRows)
{
    const int m = machine(QStringLiteral("POS"), bank, 2, 0);
    core::session().SalesPointRefNo = 7;
    const int key = posting.save(collection(m, finance::singlePaymentText(), 100));
    // An editor without a sales point and one at another point must both leave the 7 in place. The
    // amount grows from 100 to 110 and then 120, so each round is a real edit that rewrites the
    // ledger rows.
    for (const int editor : {0, 8}) {
        SCOPED_TRACE(editor);
        core::session().SalesPointRefNo = editor;
        finance::CardCollection edited = *posting.load(key);
        edited.TUTAR += 10;
        posting.save(edited);
        EXPECT_EQ(posting.load(key)->SANOKREFNO, 7);
        const auto ledger = rows(key);
        ASSERT_EQ(ledger.size(), 2);
        for (const finance::LedgerRow& r : ledger)
            EXPECT_EQ(r.SANOKREFNO, 7);
        EXPECT_EQ(posting.list(Day, Day, 7).size(), 1);
    }
}

TEST_F(CardCollectionTest, PointOfSaleIsStampedAndLimitsTheListInTheQuery)
{
    const int m = machine(QStringLiteral("POS"), bank, 2, 0);
    core::session().SalesPointRefNo = 7;
    const int atPoint = posting.save(collection(m, finance::singlePaymentText(), 100));
    core::session().SalesPointRefNo = 0;
    posting.save(collection(m, finance::singlePaymentText(), 50));

    EXPECT_EQ(posting.load(atPoint)->SANOKREFNO, 7);
    EXPECT_EQ(rows(atPoint)[0].SANOKREFNO, 7);
    // Sales point 0 lifts the limit and lists both collections; 7 lists the one stamped with it.
    const auto all = posting.list(Day, Day, 0);
    ASSERT_EQ(all.size(), 2);
    const auto own = posting.list(Day, Day, 7);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].collection.REFNO, atPoint);
    EXPECT_EQ(own[0].UNVANI, QStringLiteral("ALICI A.Ş."));
    EXPECT_EQ(own[0].KOMISYON, 2);
}

TEST_F(CardCollectionTest, NewMachineSavesItsDefaultRatesUnderItsNewKey)
{
    // The rates are built with POSREFNO 0, because the terminal has no key yet; save has to
    // replace it with the generated key.
    const int m = pos.save(finance::PosMachine{0, QStringLiteral("YENİ"), bank, fin::dec("1.5"), 3},
                           finance::defaultPosRates(0));
    const auto rates = pos.rates(m);
    ASSERT_EQ(rates.size(), 11);
    for (int i = 0; i < rates.size(); ++i) {
        // Index 0 is 2 instalments and index 10 is 12; a single payment has no rate row, since its
        // rate sits on the terminal.
        EXPECT_EQ(rates[i].TAKSIT, i + 2);
        EXPECT_EQ(rates[i].ORAN, db::Decimal());
        EXPECT_EQ(rates[i].POSREFNO, m);
    }
    EXPECT_TRUE(pos.rates(0).isEmpty()); // nothing left under key 0
    EXPECT_EQ(finance::instalmentTexts(rates).first(), finance::singlePaymentText());
    EXPECT_EQ(finance::instalmentTexts(rates).size(), 12);

    // A rate changed and one removed in the grid: saved under the same key.
    QList<finance::PosRate> edited = rates;
    edited[0].ORAN = fin::dec("3.25");
    // Drops the 12-instalment rate. Save treats the list as the complete set, so the missing row
    // is deleted and 11 instalments become the last.
    edited.removeLast();
    pos.save(*pos.machine(m), edited);
    const auto back = pos.rates(m);
    ASSERT_EQ(back.size(), 10);
    EXPECT_EQ(back[0].ORAN, fin::dec("3.25"));
    EXPECT_EQ(back.last().TAKSIT, 11);
}

TEST_F(CardCollectionTest, StoredMachineWithoutRatesGetsTheElevenDefaultsOnce)
{
    // Inserted by SQL because pos.save would store rates with the terminal, and this case needs
    // one that has none.
    db::Query::run(t.tr(), "insert into POSMAK (REFNO, ADI, BANKAREFNO, TEKORAN, GUN) values "
                           "(gen_id(POSMAK_REFGEN, 1), 'ESKİ', null, 2, 0)");
    const int m = pos.machinesByBank().first().REFNO;
    EXPECT_EQ(pos.ratesWithDefaults(m).size(), 11);
    // The second call finds the stored rates; adding the defaults again would make the count below
    // 22.
    EXPECT_EQ(pos.ratesWithDefaults(m).size(), 11);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from POSORAN").toInt(), 11);
}

// A clerk who may not write the POS settings sees a terminal's default rates; they are stored
// only once somebody who may write them opens it.
TEST_F(CardCollectionTest, AClerkWithoutThePosRightSeesTheDefaultsWithoutStoringThem)
{
    db::Query::run(t.tr(), "insert into POSMAK (REFNO, ADI, BANKAREFNO, TEKORAN, GUN) values "
                           "(gen_id(POSMAK_REFGEN, 1), 'ESKİ', null, 2, 0)");
    const int m = pos.machinesByBank().first().REFNO;
    core::session().UserName = QStringLiteral("AYŞE");
    core::session().RightsList.fill(-1);
    EXPECT_EQ(pos.ratesWithDefaults(m).size(), 11);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from POSORAN").toInt(), 0);
    // The rights list is still filled with -1 here, so it is the user name ADMIN that lets the
    // defaults be stored.
    core::session().UserName = QStringLiteral("ADMIN");
    EXPECT_EQ(pos.ratesWithDefaults(m).size(), 11);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from POSORAN").toInt(), 11);
}

// A collection names its terminal: its edit reads the terminal's bank, days and rates again.
// A terminal no collection names goes with its rates.
TEST_F(CardCollectionTest, AMachineACollectionNamesIsNotDeletedAnotherGoesWithItsRates)
{
    const int m = machine(QStringLiteral("POS"), bank, 2, 0);
    const int other = machine(QStringLiteral("DİĞER"), bank, 2, 0);
    posting.save(collection(m, finance::singlePaymentText(), 100));
    try {
        pos.remove(m);
        FAIL() << "deleted";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(
            r.message(),
            QStringLiteral("BU POS MAKİNESİ KREDİ KARTI TAHSİLATINDA KULLANILIYOR, SİLİNEMEZ!"));
    }
    // The refused removal must leave both the terminal and its rates untouched.
    EXPECT_TRUE(pos.machine(m));
    EXPECT_EQ(pos.rates(m).size(), 11);
    pos.remove(other);
    EXPECT_FALSE(pos.machine(other));
    EXPECT_TRUE(pos.rates(other).isEmpty());
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from KKTAHSILAT").toInt(), 1);
}

TEST_F(CardCollectionTest, CommissionRateFollowsTheChoice)
{
    finance::PosMachine m{1, QStringLiteral("P"), 1, fin::dec("1.25"), 0};
    const QList<finance::PosRate> rates{{0, 1, fin::dec("3.5"), 3}, {0, 1, 6, 6}};
    EXPECT_EQ(finance::commissionRate(m, rates, finance::singlePaymentText()), fin::dec("1.25"));
    EXPECT_EQ(finance::commissionRate(m, rates, QStringLiteral("6")), db::Decimal(6));
    // An instalment without a rate and a text that is no number both give an empty result, not a
    // rate of 0.
    EXPECT_FALSE(finance::commissionRate(m, rates, QStringLiteral("4")));
    EXPECT_FALSE(finance::commissionRate(m, rates, QStringLiteral("x")));
}

TEST_F(CardCollectionTest, BanksAreTheAccountsOfTheBankTypeByTitle)
{
    const int bankType =
        db::Query::scalar(t.tr(), "select TIPREFNO from CARI where REFNO = :R", {{"R", bank}})
            .toInt();
    const int akbank = fin::cari(t.tr(), QStringLiteral("AKBANK"), bankType);
    const auto banks = pos.banks();
    ASSERT_EQ(banks.size(), 2); // the customer is no bank
    // AKBANK was added last but comes first, which shows that the order is by title and not by
    // key.
    EXPECT_EQ(banks[0].first, akbank);
    EXPECT_EQ(banks[1].first, bank);
}

// A terminal is defined for a bank account: without one its window does not open, in its words.
TEST(PosTerminalBanks, WithoutABankAccountNoTerminalIsDefined)
{
    // Uses its own database instead of the fixture, which already creates a bank account.
    TempDatabase t;
    finance::PosStore pos(t.tr());
    const QString none =
        QStringLiteral("Pos Makinesi Tanımlamadan Önce İlgili Banka İçin Cari Tanımlayınız");
    EXPECT_EQ(refusalText(pos.noBankAccountRefusal()), none);
    // The template's bank type when it has one.
    const QVariant templateType = db::Query::scalar(
        t.tr(),
        QStringLiteral("select first 1 REFNO from CRTIP where TIPI like 'BANKA' order by REFNO"));
    const int bankType = templateType.isNull() ? fin::cariType(t.tr(), QStringLiteral("BANKA"))
                                               : templateType.toInt();
    EXPECT_EQ(refusalText(pos.noBankAccountRefusal()), none); // the type alone is no account
    fin::cari(t.tr(), QStringLiteral("ZİRAAT"), bankType);
    EXPECT_FALSE(pos.noBankAccountRefusal().has_value());
}

} // namespace
