// The bordereau window's rules without the window: line rules and their messages, picking,
// removal, sequential cheques, the summary, the save's and delete's checks, and two clerks
// on two attachments racing for one cheque.
#include "finance/BordereauEditor.h"
#include "PortfolioBuilders.h"
#include "core/AmountOverflow.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "finance/LedgerKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace finance::portfolio;

namespace {

// A fixed date keeps the due dates and averages below the same on whatever day the tests run.
const QDate Day(2027, 1, 10);
const QString Saved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

// Reads through the transaction it is given, so the caller decides whose view is counted: t.tr()
// sees the test's own unfinished writes, a transaction on another attachment does not.
int count(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    return db::Query::scalar(tr, sql, params).toInt();
}

TEST(ChequeNumbers, IncrementAsDecimalDigitStrings)
{
    // Numbers are text, not integers: the 20 and 25 digit cases are beyond 64 bits and must still
    // carry correctly. Surrounding spaces are dropped and leading zeros are not kept, so "0099"
    // gives "100", not "0100". A sign, a separator, a letter or an empty text gives no number at
    // all.
    const struct
    {
        const char* in;
        const char* out; // nullptr: not a number
    } cases[] = {
        {"7", "8"},
        {"0099", "100"},
        {"999", "1000"},
        {" 41 ", "42"},
        {"1234567890123456789012345", "1234567890123456789012346"},
        {"99999999999999999999", "100000000000000000000"},
        {"12A", nullptr},
        {"-5", nullptr},
        {"1,5", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // value_or below turns a missing result into a readable mismatch, where dereferencing an
        // empty optional would be undefined.
        const std::optional<QString> next = finance::incrementDigits(QString::fromLatin1(c.in));
        if (c.out)
            EXPECT_EQ(next.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.out)) << c.in;
        else
            EXPECT_FALSE(next) << c.in;
    }
}

TEST(ChequeSummary, AverageDaysWeighsByAmountAndRoundsHalvesToEven)
{
    const QDate base(2027, 1, 1);
    // (10 x 100 + 20 x 300) / 400 = 17.5 days, which goes to the even 18. The cases after it have
    // equal weights and end in .5 too, so each tells rounding to even from rounding up or cutting
    // off.
    EXPECT_EQ(finance::averageDueDays({{base.addDays(10), 100}, {base.addDays(20), 300}}, base),
              18);
    EXPECT_EQ(finance::averageDueDays({{base.addDays(1), 1}, {base.addDays(2), 1}}, base),
              2); // 1.5
    EXPECT_EQ(finance::averageDueDays({{base.addDays(2), 1}, {base.addDays(3), 1}}, base),
              2); // 2.5
    // Due dates before the base count as negative days, and -3.5 still goes to the even neighbour,
    // -4.
    EXPECT_EQ(finance::averageDueDays({{base.addDays(-4), 1}, {base.addDays(-3), 1}}, base),
              -4); // -3.5
    // Without lines, or with a total amount of zero, there is nothing to divide by; the result is
    // then empty and not 0, which would read as "due on the base date".
    EXPECT_FALSE(finance::averageDueDays({}, base));
    EXPECT_FALSE(finance::averageDueDays({{base.addDays(5), 0}}, base));
    // 0,10 due in 2 days and 0,10 in 5: exactly 3.5 days, the even 4 (binary sums made it
    // 3.4999… and 3).
    const db::Decimal dime = db::Decimal::fromHundredths(10);
    EXPECT_EQ(finance::averageDueDays({{base.addDays(2), dime}, {base.addDays(5), dime}}, base), 4);
}

class BordereauEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process. It is reset before and after each test so
        // that a setting such as EditRestricted = 1 does not reach the next one.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // A cheque in the portfolio from the customer, through its own kind-1 bordereau.
    int portfolioCheque(const QString& number, double amount = 100)
    {
        // The counter gives each call its own document number, so several cheques in one test
        // never share a bordereau number.
        finance::Bordereau b = pf::bordereau(Family::Cheque, 1, customer, Day, "P", ++number_);
        pf::typed(b, pf::instrument(number, amount, Day.addMonths(2)));
        // save() returns the bordereau's key, which is used to read back the key of its one
        // cheque. If nothing was stored, value(0) gives 0 instead of reading past an empty list.
        return pf::instrumentsOf(t.tr(), Family::Cheque,
                                 finance::BordereauPosting(t.tr(), Family::Cheque).save(b))
            .value(0);
    }

    // What the editor kept to tell, told as its window tells it (into the scripted box).
    static void shown(finance::BordereauEditor& e) { core::showRefusals(e.takeTold()); }

    // Must stay the first member: customer and party are created through t.tr() in their own
    // initializers, and members are initialized in the order they are declared.
    TempDatabase t;
    ScriptedMessageBox box;
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ"));
    int party = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ"));
    double number_ = 0;
};

TEST_F(BordereauEditorTest, KindsThatOnlyPickRefuseTypedLinesAndEdits)
{
    const int c = portfolioCheque("C1");
    finance::BordereauEditor e(t.tr(), Family::Cheque, 7);
    e.newDocument(Day);
    // -1 stands for "no line added"; a successful call returns the new row, counted from 0. The
    // refusal's text stays in the editor until shown() takes it to the box.
    EXPECT_EQ(e.appendLine(), -1);
    shown(e);
    EXPECT_EQ(box.last().Msg, texts(Family::Cheque).pickOnly);
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    ASSERT_TRUE(e.pick({c}));
    // A copy is changed and handed to editLine, so after the refusal the editor's own line must
    // still hold 100, the default amount of portfolioCheque.
    finance::Instrument changed = e.lines()[0].data;
    changed.TUTAR = 1;
    EXPECT_FALSE(e.editLine(0, changed));
    shown(e);
    EXPECT_EQ(box.last().Msg, QStringLiteral("Bu Pozisyonda Çek Bilgileri Değiştirilemez"));
    EXPECT_EQ(e.lines()[0].data.TUTAR, db::Decimal(100));
}

TEST_F(BordereauEditorTest, NewLinesTakeTheKindsDefaultType)
{
    const struct
    {
        int kind;
        QString type;
    } cases[] = {{1, "Müşteri Çeki"}, {5, "Firma Çeki"}};
    for (const auto& c : cases) {
        finance::BordereauEditor e(t.tr(), Family::Cheque, c.kind);
        e.newDocument(Day);
        ASSERT_EQ(e.appendLine(), 0);
        EXPECT_EQ(e.lines()[0].data.TYPE, c.type);
    }
    // The default depends on kind and family together. Kind 7 accepts picked cheques only, so it
    // has no type to offer and gives an empty text.
    EXPECT_EQ(defaultInstrumentType(Family::Cheque, 6), QStringLiteral("Müşteri Çeki"));
    EXPECT_EQ(defaultInstrumentType(Family::Note, 5), QStringLiteral("Firma Senedi"));
    EXPECT_TRUE(defaultInstrumentType(Family::Cheque, 7).isEmpty());
}

TEST_F(BordereauEditorTest, PickingAChequeAlreadyOnTheLinesAddsNothing)
{
    const int c1 = portfolioCheque("C1");
    const int c2 = portfolioCheque("C2");
    finance::BordereauEditor e(t.tr(), Family::Cheque, 5);
    e.newDocument(Day);
    ASSERT_TRUE(e.pick({c1}));
    box.clear();
    // The new cheque comes first in the list and the duplicate second. A pick that added cheques
    // one by one until it met the duplicate would leave two lines; the whole list is refused and
    // one line stays.
    EXPECT_FALSE(e.pick({c2, c1}));
    shown(e);
    EXPECT_EQ(box.texts(), QStringList{"Seçtiğiniz çeklerden daha önce aktarılmış olan var."});
    EXPECT_EQ(e.count(), 1);
}

TEST_F(BordereauEditorTest, MovedLinesAreLockedWithTheHeader)
{
    const int c = portfolioCheque("C1");
    finance::BordereauEditor out(t.tr(), Family::Cheque, 5);
    out.newDocument(Day);
    out.setAccount(party);
    out.pick({c});
    ASSERT_TRUE(out.save());

    finance::BordereauEditor e(t.tr(), Family::Cheque, 5);
    ASSERT_TRUE(e.open(out.header().REFNO));
    // The cheque has been on two bordereaux, its kind-1 entry and this one. No later movement is
    // needed for the line to come back as moved, and one such line locks the account as well as
    // the cheque's fields.
    ASSERT_TRUE(e.lines()[0].moved);
    EXPECT_TRUE(e.headerLocked());
    EXPECT_FALSE(e.setAccount(customer));
    finance::Instrument changed = e.lines()[0].data;
    changed.BANKA = QStringLiteral("X");
    EXPECT_FALSE(e.editLine(0, changed));
    shown(e);
    EXPECT_EQ(box.last().Msg, QStringLiteral("HAREKET GÖRMÜŞ ÇEK DEĞİŞTİRİLEMEZ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
}

TEST_F(BordereauEditorTest, RemovingLinesFollowsTheLastMovementRule)
{
    const int c1 = portfolioCheque("C1");
    const int c2 = portfolioCheque("C2");
    const int c3 = portfolioCheque("C3");
    finance::BordereauEditor out(t.tr(), Family::Cheque, 5);
    out.newDocument(Day);
    out.setAccount(party);
    // C1 and C2 both go to the party here, but only C2 gets a later movement below. That makes C1
    // removable from this bordereau and C2 not.
    out.pick({c1, c2});
    ASSERT_TRUE(out.save());
    const int key = out.header().REFNO;
    // C2 moves on: taken back from the party.
    finance::BordereauEditor back(t.tr(), Family::Cheque, 2);
    back.newDocument(Day.addDays(1));
    back.setAccount(party);
    back.pick({c2});
    ASSERT_TRUE(back.save());

    finance::BordereauEditor e(t.tr(), Family::Cheque, 5);
    ASSERT_TRUE(e.open(key));
    box.clear();
    // Row 1 is C2, whose last movement now belongs to the later bordereau. Taking it off this one
    // would break the chain of its movements.
    EXPECT_FALSE(e.removeLine(1));
    shown(e);
    EXPECT_EQ(box.texts(), QStringList{"BU ÇEK HAREKET GÖRMÜŞ SİLİNEMEZ"});
    // A line picked since loading simply leaves; nothing of it is stored here.
    ASSERT_TRUE(e.pick({c3}));
    EXPECT_TRUE(e.removeLine(2));
    // The removal of C1 waits for the save.
    EXPECT_TRUE(e.removeLine(0));
    finance::PortfolioStore store(t.tr(), Family::Cheque);
    // Read from the database, not from the editor: removeLine has only dropped C1 from the lines
    // in memory, and its stored position is unchanged until save().
    EXPECT_EQ(store.load(c1)->POZISYON, Position::CiroEdildi);
    // The rule about the last line is told here instead of the one about movements, which the same
    // cheque met above while other lines were present.
    EXPECT_FALSE(e.removeLine(0)); // C2 is the only line left, and moved
    shown(e);
    EXPECT_EQ(box.last().Msg, QStringLiteral("ZATEN TEK ÇEK VAR LÜTFEN BORDROYU SİLİNİZ"));

    // Closing without saving leaves C1 where it was.
    {
        // A second editor reads the stored bordereau while the first still holds its unsaved
        // removal, so it finds both C1 and C2.
        finance::BordereauEditor reread(t.tr(), Family::Cheque, 5);
        ASSERT_TRUE(reread.open(key));
        EXPECT_EQ(reread.count(), 2);
    }
    ASSERT_TRUE(e.save());
    // Saving the removal undoes the movement: C1 is back in the portfolio and belongs to the
    // customer it came from, not to the party it had been given to.
    EXPECT_EQ(store.load(c1)->POZISYON, Position::Portfoyde);
    EXPECT_EQ(store.load(c1)->CARIREFNO, customer);
    EXPECT_EQ(pf::instrumentsOf(t.tr(), Family::Cheque, key), QList<int>{c2});
}

TEST_F(BordereauEditorTest, SequentialChequeGoesOneMonthOnWithTheNextNumber)
{
    finance::BordereauEditor e(t.tr(), Family::Cheque, 1);
    e.newDocument(Day);
    e.appendLine();
    // The last day of January is chosen because February 2027 has no 31st: one month on must be
    // clamped to the 28th and not run over into March.
    finance::Instrument first = pf::instrument(QStringLiteral("0099"), 250, QDate(2027, 1, 31));
    // editLine replaces the whole line with the instrument it gets, so the type is set again here
    // to have a known value to compare with the copy.
    first.TYPE = QStringLiteral("Müşteri Çeki");
    ASSERT_TRUE(e.editLine(0, first));
    ASSERT_TRUE(e.sequential(0));
    ASSERT_EQ(e.count(), 2);
    const finance::Instrument& next = e.lines()[1].data;
    EXPECT_EQ(next.VADTARIHI, QDate(2027, 2, 28));
    EXPECT_EQ(next.NUMBER, QStringLiteral("100"));
    EXPECT_EQ(next.TUTAR, db::Decimal(250));
    EXPECT_EQ(next.BANKA, first.BANKA);
    EXPECT_EQ(next.SUBE, first.SUBE);
    EXPECT_EQ(next.BANKHESNO, first.BANKHESNO);
    EXPECT_EQ(next.KESIDEYERI, first.KESIDEYERI);
    EXPECT_EQ(next.TYPE, first.TYPE);
    EXPECT_EQ(next.ASILBORCLU, first.ASILBORCLU);
    // The copy is a new cheque that is not stored yet. A key above 0 appears only once a bordereau
    // has been saved.
    EXPECT_EQ(next.REFNO, 0);

    finance::Instrument lettered = first;
    lettered.NUMBER = QStringLiteral("AB-1");
    ASSERT_TRUE(e.editLine(1, lettered));
    box.clear();
    // A number that cannot be counted on does not stop the copy: the call succeeds and adds row 2,
    // but leaves its number empty and keeps a message for the clerk.
    ASSERT_TRUE(e.sequential(1));
    shown(e);
    EXPECT_EQ(box.texts(), QStringList{"ÇEK NO ARTIRILABİLİR ÖZELLİKTE BİR NUMARA DEĞİL"});
    EXPECT_TRUE(e.lines()[2].data.NUMBER.isEmpty());

    box.clear();
    // Row 2 is the one just added without a number, so it cannot serve as a source; this time the
    // call fails.
    EXPECT_FALSE(e.sequential(2)); // no number on the current line
    shown(e);
    EXPECT_EQ(box.texts(), QStringList{"BULUNDUĞUNUZ SATIRA AİT BİLGİLER DOLDURULMADAN SIRALI "
                                       "ÇEK OLUŞTURULAMAZ"});

    finance::BordereauEditor other(t.tr(), Family::Cheque, 2);
    other.newDocument(Day);
    box.clear();
    // For kind 2 the request is turned down without a message, unlike the refusals above.
    EXPECT_FALSE(other.sequential(0));
    shown(other);
    EXPECT_TRUE(box.texts().isEmpty());
}

TEST_F(BordereauEditorTest, SummaryCountsTotalsAndAveragesFromTheDate)
{
    finance::BordereauEditor e(t.tr(), Family::Cheque, 1);
    e.newDocument(Day);
    e.appendLine();
    e.editLine(0, pf::instrument("1", 100, Day.addDays(10)));
    e.appendLine();
    e.editLine(1, pf::instrument("2", 300, Day.addDays(30)));
    EXPECT_EQ(e.count(), 2);
    EXPECT_EQ(e.total(), 400);
    // (100 x 10 + 300 x 30) / 400 = 25 days, counted from the bordereau's date.
    EXPECT_EQ(e.averageDays(), 25);
    EXPECT_EQ(e.averageDate(), Day.addDays(25));
    // With the first amount at 0 only the 300 due in 30 days has weight, so the average moves from
    // 25 to 30.
    e.editLine(0, pf::instrument("1", 0, Day.addDays(10)));
    EXPECT_EQ(e.averageDays(), 30);
    // With no amount at all the previous average stays.
    e.editLine(1, pf::instrument("2", 0, Day.addDays(50)));
    // The second line is now due in 50 days, but a total of 0 gives no new average, so 30 from the
    // step before is still reported while the total does fall to 0.
    EXPECT_EQ(e.averageDays(), 30);
    EXPECT_EQ(e.total(), 0);
}

TEST_F(BordereauEditorTest, SaveNeedsAnAccountAndSomethingToWrite)
{
    finance::BordereauEditor e(t.tr(), Family::Cheque, 1);
    e.newDocument(Day);
    e.appendLine();
    e.editLine(0, pf::instrument("1", 100, Day.addDays(10)));
    EXPECT_FALSE(e.save());
    shown(e);
    EXPECT_EQ(box.last().Msg, QStringLiteral("Cari Seçmeden Kayıt Yapılamaz!"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The refusal comes before any write, so not even a header row is left behind.
    EXPECT_EQ(count(t.tr(), "select count(*) from CEKBORDRO"), 0);

    e.setAccount(customer);
    ASSERT_TRUE(e.save());
    // The success message is in the box without a call to shown(), while a refusal is kept by the
    // editor until it is taken.
    EXPECT_EQ(box.last().Msg, Saved);
    // After a save the lines in memory take their new keys and count as loaded. The next save()
    // relies on this to find nothing to write, and it then returns false without a message.
    EXPECT_GT(e.lines()[0].data.REFNO, 0);
    EXPECT_TRUE(e.lines()[0].loaded);
    box.clear();
    EXPECT_FALSE(e.save()); // nothing changed since
    shown(e);
    EXPECT_TRUE(box.texts().isEmpty());
}

TEST_F(BordereauEditorTest, AnEditRestrictedClerkCorrectsOnlyWhatHeJustSaved)
{
    core::session().EditRestricted = 1;
    finance::BordereauEditor e(t.tr(), Family::Cheque, 1);
    e.newDocument(Day);
    e.setAccount(customer);
    e.appendLine();
    e.editLine(0, pf::instrument("1", 100, Day.addDays(10)));
    ASSERT_TRUE(e.save());
    // The same editor created and saved this bordereau, so its clerk may still correct it from 100
    // to 120 despite the restriction.
    e.editLine(0, pf::instrument("1", 120, Day.addDays(10)));
    ASSERT_TRUE(e.save());

    finance::BordereauEditor loaded(t.tr(), Family::Cheque, 1);
    // Opening the same bordereau in another editor ends that freedom. The edit itself is not
    // checked here; it is the save that is refused, and 120 stays stored.
    ASSERT_TRUE(loaded.open(e.header().REFNO));
    loaded.editLine(0, pf::instrument("1", 150, Day.addDays(10)));
    EXPECT_FALSE(loaded.save());
    shown(loaded);
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"));
    EXPECT_EQ(finance::PortfolioStore(t.tr(), Family::Cheque).load(e.lines()[0].data.REFNO)->TUTAR,
              db::Decimal(120));
}

TEST_F(BordereauEditorTest, DeleteIsRefusedWhileALineIsNotStoredOnTheBordereau)
{
    const int c1 = portfolioCheque("C1");
    const int c2 = portfolioCheque("C2");
    finance::BordereauEditor e(t.tr(), Family::Cheque, 5);
    e.newDocument(Day);
    e.setAccount(party);
    e.pick({c1});
    ASSERT_TRUE(e.save());
    const int key = e.header().REFNO;
    // C2 is on the lines but not saved with this bordereau. One such line is enough to refuse the
    // whole delete, and the header must still be stored afterwards.
    e.pick({c2});
    box.clear();
    EXPECT_FALSE(e.remove());
    shown(e);
    EXPECT_EQ(box.texts(), QStringList{"BORDRODA HAREKET GÖRMÜŞ ÇEK VAR SİLİNEMEZ"});
    EXPECT_EQ(count(t.tr(), "select count(*) from CEKBORDRO where REFNO = :K", {{"K", key}}), 1);

    // A newly opened editor holds only the stored line, so the delete goes through. It also undoes
    // the movement: C1 returns to the portfolio, and the editor no longer counts as saved.
    finance::BordereauEditor reread(t.tr(), Family::Cheque, 5);
    ASSERT_TRUE(reread.open(key));
    ASSERT_TRUE(reread.remove());
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(reread.saved());
    EXPECT_EQ(finance::PortfolioStore(t.tr(), Family::Cheque).load(c1)->POZISYON,
              Position::Portfoyde);
}

TEST_F(BordereauEditorTest, TypingAStoredNumberOpensThatBordereau)
{
    finance::BordereauEditor e(t.tr(), Family::Cheque, 1);
    e.newDocument(Day);
    // The series is typed in small letters and expected in capitals, so that "ab" and "AB" share
    // one run of numbers. The second editor below therefore gets 2, not 1.
    e.setSeries(QStringLiteral("ab"));
    e.numberDocument();
    EXPECT_EQ(e.header().EVRAKSERI, QStringLiteral("AB"));
    EXPECT_EQ(e.header().EVRAKNO.toInt(), 1);
    e.setAccount(customer);
    e.appendLine();
    e.editLine(0, pf::instrument("1", 100, Day.addDays(10)));
    ASSERT_TRUE(e.save());

    finance::BordereauEditor other(t.tr(), Family::Cheque, 1);
    other.newDocument(Day);
    other.setSeries(QStringLiteral("AB"));
    other.numberDocument();
    EXPECT_EQ(other.header().EVRAKNO.toInt(), 2);
    other.setNumber(1);
    // The second editor has no lines, so the stored bordereau must open without a question. If the
    // callback is called anyway, it fails the test and answers No.
    ASSERT_TRUE(other.numberEntered([](const core::Question&) {
        ADD_FAILURE() << "nothing typed is lost: no question";
        return false;
    }));
    EXPECT_EQ(other.header().REFNO, e.header().REFNO);
    EXPECT_EQ(other.count(), 1);
}

// A stored number typed over unsaved lines asks first; No keeps the lines and empties the
// number, Yes opens the stored bordereau.
TEST_F(BordereauEditorTest, TypingAStoredNumberOverUnsavedLinesAsksFirst)
{
    finance::BordereauEditor e(t.tr(), Family::Cheque, 1);
    e.newDocument(Day);
    e.setSeries(QStringLiteral("AB"));
    e.numberDocument();
    e.setAccount(customer);
    e.appendLine();
    e.editLine(0, pf::instrument("1", 100, Day.addDays(10)));
    ASSERT_TRUE(e.save());
    box.clear();

    // Each round starts with a new editor, and nothing is saved in either, so both answers meet
    // the same stored bordereau.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        finance::BordereauEditor other(t.tr(), Family::Cheque, 1);
        other.newDocument(Day);
        other.setSeries(QStringLiteral("AB"));
        other.appendLine();
        // Number 7 differs from the stored cheque's 1, so the number on the first line shows
        // afterwards which set of lines survived.
        other.editLine(0, pf::instrument("7", 70, Day.addDays(5)));
        other.setNumber(1);
        QList<core::Question> asked;
        const bool opened = other.numberEntered([&](const core::Question& q) {
            asked.append(q);
            return yes;
        });
        // Stops the test before asked[0] is read from a list that may be empty, and also proves
        // that the question is asked once and not repeated.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].message,
                  QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR BORDRO VAR.\r"
                                 "BORDRO AÇILIRSA GİRDİĞİNİZ KAYDEDİLMEMİŞ SATIRLAR SİLİNECEK.\r"
                                 "KAYITLI BORDROYU AÇMAK İSTEDİĞİNİZE EMİN MİSİNİZ ?"));
        EXPECT_EQ(asked[0].caption, QStringLiteral("DİKKAT"));
        EXPECT_EQ(opened, yes);
        if (yes) {
            EXPECT_EQ(other.header().REFNO, e.header().REFNO);
            EXPECT_EQ(other.lines()[0].data.NUMBER, QStringLiteral("1"));
        } else {
            EXPECT_FALSE(other.saved());
            // After No the typed number is cleared, since keeping it would leave the unsaved lines
            // under a number that already belongs to another bordereau.
            EXPECT_TRUE(other.header().EVRAKNO.isNull());
            EXPECT_EQ(other.lines()[0].data.NUMBER, QStringLiteral("7"));
        }
        EXPECT_TRUE(box.calls().isEmpty()) << "the editor itself shows nothing";
    }
}

// ---- Two clerks, two attachments ----------------------------------------------------------

class ChequeRaceTest : public BordereauEditorTest
{
protected:
    ChequeRaceTest()
    {
        // Attaches to the same database as the fixture but as a separate connection, so the two
        // transactions see each other's work only after a commit. The attachment must exist before
        // a transaction can be made on it.
        second.attach(t.params());
        secondTr = std::make_unique<db::Transaction>(second);
    }
    ~ChequeRaceTest() override
    {
        // The transaction has to end before its attachment is closed, so it is released here by
        // hand; left to the member's own destruction, it would go only after detach().
        secondTr.reset();
        second.detach();
    }

    db::Database second;
    std::unique_ptr<db::Transaction> secondTr;
};

TEST_F(ChequeRaceTest, OfTwoClerksPickingOneChequeTheFirstSaveWinsAndTheOtherWritesNothing)
{
    const int c = portfolioCheque("C1");
    const int other = fin::cari(t.tr(), QStringLiteral("BAŞKA"));
    // The cheque and both accounts were written in the first transaction; without this commit the
    // second clerk could not see them.
    t.tr().commitRetaining();

    finance::BordereauEditor a(t.tr(), Family::Cheque, 5);
    finance::BordereauEditor b(*secondTr, Family::Cheque, 7);
    a.newDocument(Day);
    a.setAccount(party);
    b.newDocument(Day);
    b.setAccount(other);
    ASSERT_TRUE(a.pick({c}));
    // Picking does not reserve the cheque, so both clerks succeed. The conflict is found only when
    // the second one saves.
    ASSERT_TRUE(b.pick({c}));

    ASSERT_TRUE(a.save());
    box.clear();
    EXPECT_FALSE(b.save());
    shown(b);
    EXPECT_EQ(box.texts(),
              QStringList{"C1 NOLU ÇEK BU ARADA BAŞKA BİR İŞLEM GÖRMÜŞ, BORDRO KAYDEDİLMEDİ"});
    EXPECT_FALSE(b.saved());

    // A new transaction on the second attachment shows what is really committed, free of anything
    // b left pending in its own.
    db::Transaction fresh(second);
    EXPECT_EQ(count(fresh, "select count(*) from CEKBORDRO where BRDTIPI = :K",
                    {{"K", kindTitle(Family::Cheque, 7)}}),
              0);
    // Two movements are the kind-1 entry and the first clerk's save; a third would mean that the
    // losing save had written part of its work.
    EXPECT_EQ(count(fresh, "select count(*) from CEKHRK where CEKREFNO = :C", {{"C", c}}), 2);
    EXPECT_EQ(count(fresh, "select count(*) from CARIHAREKET where CARIREFNO = :A", {{"A", other}}),
              0);
    const std::optional<finance::Instrument> i =
        finance::PortfolioStore(fresh, Family::Cheque).load(c);
    EXPECT_EQ(i->POZISYON, Position::CiroEdildi);
    EXPECT_EQ(i->CARIREFNO, party);
}

TEST_F(ChequeRaceTest, ASaveMeetingAnotherClerksUnfinishedSaveIsRolledBack)
{
    const int c = portfolioCheque("C1");
    t.tr().commitRetaining();
    // The first clerk's save has written the cheque but not finished yet.
    db::Query::run(t.tr(), "update CEKV2 set POZISYON = 'Ciro Edildi' where REFNO = :R",
                   {{"R", c}});

    finance::BordereauEditor b(*secondTr, Family::Cheque, 7);
    b.newDocument(Day);
    b.setAccount(party);
    ASSERT_TRUE(b.pick({c}));
    box.clear();
    EXPECT_FALSE(b.save());
    shown(b);
    ASSERT_EQ(box.calls().size(), 1);
    // Only the start of the message is compared, because the database's own error text follows it.
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    // Ends the first clerk's update as well, so the cheque must read as in the portfolio below:
    // neither save has left a trace.
    t.tr().rollback();

    db::Transaction fresh(second);
    EXPECT_EQ(count(fresh, "select count(*) from CEKBORDRO where BRDTIPI = :K",
                    {{"K", kindTitle(Family::Cheque, 7)}}),
              0);
    EXPECT_EQ(count(fresh, "select count(*) from CARIHAREKET where EVRAKTIPI = :K",
                    {{"K", finance::LedgerKind::TahsileCekCikisi}}),
              0);
    EXPECT_EQ(finance::PortfolioStore(fresh, Family::Cheque).load(c)->POZISYON,
              Position::Portfoyde);
}

} // namespace

namespace {

// A line change whose bordereau total would not fit an amount is refused where it is made,
// with the amount's Turkish message: a typed amount, a sequential cheque and a series of notes.
// The lines stay as they were.
TEST_F(BordereauEditorTest, ALineWhoseTotalDoesNotFitIsRefused)
{
    // One such amount fits as a bordereau total but two do not, so the first line is accepted and
    // any further line of the same amount must be refused.
    const db::Decimal half = fin::dec("500000000000000");
    const struct
    {
        const char* name;
        Family family;
        std::function<bool(finance::BordereauEditor&)> change;
    } cases[] = {
        {"typed amount", Family::Cheque,
         [&](finance::BordereauEditor& e) {
             // The empty line is added first and the amount typed into it afterwards, so only the
             // edit is refused and the empty line stays. The other two cases must add nothing.
             const int row = e.appendLine();
             finance::Instrument i = e.lines()[row].data;
             i.TUTAR = half;
             return e.editLine(row, i);
         }},
        {"sequential cheque", Family::Cheque,
         [](finance::BordereauEditor& e) { return e.sequential(0); }},
        {"series of notes", Family::Note,
         [](finance::BordereauEditor& e) {
             // addSeries returns how many notes it added. Three more notes would bring the total
             // to four times the amount, and a refusal has to give 0 and not a part of the series.
             return e.addSeries(0, 3, finance::BordereauEditor::SeriesSpacing::SameDayEachMonth,
                                0) > 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finance::BordereauEditor e(t.tr(), c.family, 1);
        e.newDocument(Day);
        ASSERT_EQ(e.appendLine(), 0);
        finance::Instrument first = e.lines()[0].data;
        first.TUTAR = half;
        // A number that can be counted on and a due date are filled in, so that the amount is the
        // only reason left for the refusal.
        first.NUMBER = QStringLiteral("100");
        first.VADTARIHI = Day.addMonths(1);
        ASSERT_TRUE(e.editLine(0, first));
        const int lines = e.count();
        box.clear();
        EXPECT_FALSE(c.change(e));
        shown(e);
        EXPECT_EQ(box.last().Msg, core::amountOverflowMessage(QStringLiteral("Tutar")));
        EXPECT_EQ(e.total(), half);
        EXPECT_LE(e.count(), lines + 1); // at most the empty line the typed case opened
        for (const finance::BordereauLine& l : e.lines())
            EXPECT_TRUE(l.data.TUTAR == half || l.data.TUTAR.isZero());
    }
}

// A series of notes has maxSeriesCount notes at most: a larger count is refused in Turkish and
// adds no line; the largest count is taken whole.
TEST_F(BordereauEditorTest, ASeriesAboveTheLargestCountIsRefused)
{
    const int largest = finance::BordereauEditor::maxSeriesCount;
    // The largest int is tried because a check made after adding to the count, or after building
    // the notes, would overflow or run for a very long time. The allowed count comes last and must
    // be taken whole. The loop variable hides the count() helper in this test.
    for (const int count : {largest + 1, 1000000, std::numeric_limits<int>::max(), largest}) {
        SCOPED_TRACE(count);
        finance::BordereauEditor e(t.tr(), Family::Note, 1);
        e.newDocument(Day);
        ASSERT_EQ(e.appendLine(), 0);
        finance::Instrument first = e.lines()[0].data;
        first.TUTAR = 10;
        first.NUMBER = QStringLiteral("1");
        first.VADTARIHI = Day.addMonths(1);
        ASSERT_TRUE(e.editLine(0, first));
        box.clear();
        const int added =
            e.addSeries(0, count, finance::BordereauEditor::SeriesSpacing::SameDayEachMonth, 0);
        shown(e);
        if (count > largest) {
            EXPECT_EQ(added, 0);
            EXPECT_EQ(box.texts(), QStringList{finance::seriesCountTooLargeMessage()});
            EXPECT_EQ(e.count(), 1);
            EXPECT_EQ(e.total(), 10);
        } else {
            EXPECT_EQ(added, largest);
            EXPECT_TRUE(box.texts().isEmpty());
            // The count does not include the note the series starts from: with 999 added there are
            // 1000 lines. Starting from number 1 due one month after Day, the last one has number
            // 1000 and is due 1000 months after it.
            EXPECT_EQ(e.count(), largest + 1);
            EXPECT_EQ(e.lines().last().data.NUMBER, QString::number(largest + 1));
            EXPECT_EQ(e.lines().last().data.VADTARIHI, Day.addMonths(largest + 1));
        }
    }
    // The checks above follow the constant and would pass with another limit; this one fixes the
    // figure shown to the clerk.
    EXPECT_EQ(finance::seriesCountTooLargeMessage(),
              QStringLiteral("BİR SERİDE EN FAZLA 999 SENET OLUŞTURULABİLİR"));
}

} // namespace
