// The text import of current accounts: what a file becomes, in one unit of work.
#include "finance/CariImport.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/ui/ImportFileBox.h"
#include "db/Cp1254.h"
#include "finance/FinanceBuilders.h"
#include "finance/ui/CarAlUn.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Header = QStringLiteral(
    "UNVANI;YETKILI;TIPI;ADRES;ILCE;IL;TEL;TEL2;FAX;GSM;EMAIL;VDAIRESI;VNO;NOTLAR;BBAKIYE;"
    "ABAKIYE\r\n");

// A line of the sixteen fields from the title, type and the two balances.
QString line(const QString& title, const QString& type, const QString& debit, const QString& credit)
{
    // The two empty fields after the telephone are TEL2 and FAX. Nothing is quoted, so an argument
    // holding a semicolon would push the balances out of their columns; the commas and dots of the
    // amounts are harmless. The four texts are filled in with one arg call, so a percent sign
    // inside a title would not be taken for a placeholder.
    return QStringLiteral("%1;ŞÜKRÜ IŞIK;%2;GÜL SOK. 3;ÇANKAYA;ANKARA;03124445566;;;05321112233;"
                          "a@b.com.tr;KIZILAY;1234567890;ÖZEL NOT;%3;%4\r\n")
        .arg(title, type, debit, credit);
}

// Reads through the caller's own transaction, so it sees the import's rows without any commit. It
// returns the first value of whatever the query selects, and one test uses it for a TIPREFNO
// instead of a count.
int count(db::Transaction& tr, const QString& sql)
{
    return db::Query::scalar(tr, sql).toInt();
}

// Gives each test a fresh database holding the two types MÜŞTERİ and SATICI, whose keys are kept
// for comparison with the TIPREFNO of the cards. The session is shared by the whole process, so it
// is reset both before and after a test; otherwise a user or a right set here would leak into the
// next one.
class CariImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        customer = fin::cariType(t.tr(), QStringLiteral("MÜŞTERİ"));
        supplier = fin::cariType(t.tr(), QStringLiteral("SATICI"));
        core::session().UserName = QStringLiteral("ADMIN");
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase t;
    // The same day that the tests hand to run, so a date taken from the clock and a date passed in
    // agree.
    FixedClock clock{QDate(2026, 1, 2)};
    int customer = 0;
    int supplier = 0;
};

// Follows one file all the way: parsing, the cards, the opening balances in the ledger, and a
// second import of the same rows.
TEST_F(CariImportTest, ASampleFileWithTurkishTextABadLineAndADuplicate)
{
    const QString text = Header + line("ÇİÇEKÇİ AYŞE", "müşteri", "1,200.00", "") +
                         line("ÇİÇEKÇİ AYŞE", "satıcı", "1.200,00", "50") +
                         line("İĞNECİ ÖMER", "TOPTANCI", "1.200", "") + // thousands or decimals?
                         line("ŞİRİN UŞAK", "", "", "0");
    // The bytes are Windows-1254 without a byte order mark; a window test below feeds the parser
    // UTF-8 with one.
    const finance::cariimport::ParsedFile parsed = finance::cariimport::parse(cp1254::encode(text));
    // The size is asserted, not just expected, because the next lines index into the list. One bad
    // line does not stop the parser: the other three still arrive as rows, and it is up to the
    // caller what to do with them.
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(parsed.errors[0].line, 4);
    EXPECT_EQ(core::importErrorText(parsed.errors[0]),
              QStringLiteral("4. satır: BBAKIYE \"1.200\" tutar olarak okunamıyor"));
    ASSERT_EQ(parsed.rows.size(), 3);
    EXPECT_EQ(parsed.rows[0].UNVANI, QStringLiteral("ÇİÇEKÇİ AYŞE"));
    EXPECT_EQ(parsed.rows[0].YETKILI, QStringLiteral("ŞÜKRÜ IŞIK"));
    EXPECT_EQ(parsed.rows[0].NOTLAR, QStringLiteral("ÖZEL NOT"));
    EXPECT_EQ(parsed.rows[0].BBAKIYE, db::Decimal(1200));
    EXPECT_FALSE(parsed.rows[0].ABAKIYE);

    // The duplicate title is imported twice: titles are not checked against each other.
    const finance::cariimport::Outcome out =
        finance::cariimport::run(t.tr(), parsed.rows, QDate(2026, 1, 2));
    EXPECT_EQ(out.accounts, 3);
    EXPECT_EQ(out.ledgerRows, 3); // the empty and the zero balance post nothing
    // Ordering by REFNO brings the cards back in the order of the parsed rows, so cards[i] belongs
    // to rows[i]. Some fields change their name on the way: TEL is stored as TEL1, VDAIRESI as
    // VERDAIRESI and NOTLAR as ACK.
    const auto cards =
        db::Query::rows(t.tr(), QStringLiteral("select REFNO, UNVANI, TIPREFNO, "
                                               "YETKILI, TEL1, GSM, EMAIL, VERDAIRESI, "
                                               "VERGINO, ACK from CARI order by REFNO"));
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].value("UNVANI"), QStringLiteral("ÇİÇEKÇİ AYŞE"));
    EXPECT_EQ(cards[1].value("UNVANI"), QStringLiteral("ÇİÇEKÇİ AYŞE"));
    // In Turkish i pairs with İ and ı with I. A plain upper-casing would make MÜŞTERI out of
    // "müşteri" and miss the stored type; the fallback would hide that here, but not for "satıcı"
    // on the next card.
    EXPECT_EQ(cards[0].value("TIPREFNO").toInt(), customer); // case ignored the Turkish way
    EXPECT_EQ(cards[1].value("TIPREFNO").toInt(), supplier);
    EXPECT_EQ(cards[2].value("TIPREFNO").toInt(), customer); // no such type: "MÜŞTERİ"
    EXPECT_EQ(cards[0].value("TEL1"), QStringLiteral("03124445566"));
    EXPECT_EQ(cards[0].value("VERDAIRESI"), QStringLiteral("KIZILAY"));
    EXPECT_EQ(cards[0].value("ACK"), QStringLiteral("ÖZEL NOT"));

    const auto ledger = db::Query::rows(
        t.tr(), QStringLiteral("select CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, BORC, ALACAK, ACK, "
                               "EVRAKREFNO from CARIHAREKET order by REFNO"));
    ASSERT_EQ(ledger.size(), 3);
    // The card member is an index into cards, not a REFNO. The first account posts one debit of
    // 1200; the second has both balances and posts two rows, a debit of 1200 and a credit of 50,
    // rather than one net row of 1150; the third posts none. That makes the three ledger rows.
    const struct
    {
        int card;
        const char* tipi;
        double borc, alacak;
    } expected[] = {{0, "B", 1200, 0}, {1, "B", 1200, 0}, {1, "A", 0, 50}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ledger[i].value("CARIREFNO"), cards[expected[i].card].value("REFNO"));
        EXPECT_EQ(ledger[i].value("TIPI"), QString::fromLatin1(expected[i].tipi));
        EXPECT_EQ(ledger[i].value("EVRAKTIPI"), QStringLiteral("Açılış Fişi"));
        EXPECT_EQ(ledger[i].value("EVRAKTARIHI").toDate(), QDate(2026, 1, 2));
        EXPECT_DOUBLE_EQ(ledger[i].value("BORC").toDouble(), expected[i].borc);
        EXPECT_DOUBLE_EQ(ledger[i].value("ALACAK").toDouble(), expected[i].alacak);
        EXPECT_EQ(ledger[i].value("ACK"), QStringLiteral("Dış Veri Alımı"));
        EXPECT_EQ(ledger[i].value("EVRAKREFNO").toInt(), -2);
    }

    // The same rows again: every account a second time.
    finance::cariimport::run(t.tr(), parsed.rows, QDate(2026, 1, 2));
    // The first run's three cards are still there, and run does not look for them: 3 + 3 = 6, and
    // the ledger doubles in the same way.
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 6);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")), 6);
}

// A file's amount is read from its text and posted at hundredths by the money rule, never
// through a binary value.
TEST_F(CariImportTest, FileAmountsArePostedFromTheirTextAtHundredths)
{
    // The debit and credit are texts as they stand in the file; borc and alacak are the expected
    // amounts in whole hundredths. For example "1.001,005" is 1001.005, its half goes up to
    // 1001.01, and that is 100101 hundredths.
    struct Case
    {
        const char* name;
        const char* debit;
        const char* credit;
        const char* borc;
        const char* alacak;
    };
    const Case cases[] = {
        {"a half kurus goes up", "1.001,005", "", "100101", "0"},
        {"fifteen digits", "123.456.789.012,345", "", "12345678901235", "0"},
        {"a credit of many digits", "", "4,127,828,174.755", "0", "412782817476"},
        {"a fraction only", "0,125", "", "13", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the row of this case as the only one in the ledger, which the size check below
        // relies on. The cards of earlier cases stay, and do no harm because only the ledger is
        // read.
        db::Query::run(t.tr(), QStringLiteral("delete from CARIHAREKET"));
        const finance::cariimport::ParsedFile parsed = finance::cariimport::parse(cp1254::encode(
            Header + line(QStringLiteral("TUTAR"), QString(), QString::fromLatin1(c.debit),
                          QString::fromLatin1(c.credit))));
        ASSERT_TRUE(parsed.errors.isEmpty());
        finance::cariimport::run(t.tr(), parsed.rows, QDate(2026, 1, 2));
        // Multiplying by 100 and casting in the database keeps the comparison in whole numbers, so
        // no rounding of a double can hide a wrong last digit. The coalesce lets the unused side
        // be either null or 0.
        const auto stored = db::Query::rows(
            t.tr(), QStringLiteral("select cast(coalesce(BORC, 0) * 100 as bigint) as B, "
                                   "cast(coalesce(ALACAK, 0) * 100 as bigint) as A "
                                   "from CARIHAREKET"));
        ASSERT_EQ(stored.size(), 1);
        // The result of fromCText is used without a check, so every borc and alacak in the table
        // has to be a readable number, "0" included.
        const auto hundredths = [](const char* v) {
            return db::Decimal::fromCText(QString::fromLatin1(v))->truncatedWhole();
        };
        EXPECT_EQ(stored[0].value("B").toLongLong(), hundredths(c.borc));
        EXPECT_EQ(stored[0].value("A").toLongLong(), hundredths(c.alacak));
    }
}

// Needs a database of its own, since the fixture's already holds MÜŞTERİ. BANKA is created before
// AJANS although AJANS comes first in the alphabet, so the test tells "first created" from "first
// by name".
TEST_F(CariImportTest, TheTypeFallsBackToTheFirstWhenThereIsNoCustomerType)
{
    TempDatabase other;
    const int first = fin::cariType(other.tr(), QStringLiteral("BANKA"));
    fin::cariType(other.tr(), QStringLiteral("AJANS"));
    finance::CariImportRow row;
    row.UNVANI = QStringLiteral("X");
    row.TIPI = QStringLiteral("YOK");
    finance::cariimport::run(other.tr(), {row}, QDate(2026, 1, 2));
    EXPECT_EQ(count(other.tr(), QStringLiteral("select TIPREFNO from CARI")), first);
}

// The texts of a row are stored trimmed, as the file reader trims its fields: a row edited by
// hand in the preview keeps no blanks around a title, and a phone number with blanks around
// it fits its column.
TEST_F(CariImportTest, TheTextsOfARowAreStoredTrimmed)
{
    finance::CariImportRow row;
    row.UNVANI = QStringLiteral("  ALICI A.Ş. ");
    // The blank matters for the type too: if the lookup ran on the untrimmed text, it would find
    // no SATICI and the card would fall back to the customer type.
    row.TIPI = QStringLiteral(" SATICI");
    // With its blanks this is 13 characters for a column of 11, so the trimming has to come before
    // the length is checked.
    row.TEL = QStringLiteral(" 03124445566 ");
    finance::cariimport::run(t.tr(), {row}, QDate(2026, 1, 2));
    // value(0) gives an empty map when no card was stored, so a failed import shows up as failed
    // comparisons and not as a crash.
    const QVariantMap stored = db::Query::rows(t.tr(), QStringLiteral("select UNVANI, TEL1, "
                                                                      "TIPREFNO from CARI"))
                                   .value(0);
    EXPECT_EQ(stored.value(QStringLiteral("UNVANI")).toString(), QStringLiteral("ALICI A.Ş."));
    EXPECT_EQ(stored.value(QStringLiteral("TEL1")).toString(), QStringLiteral("03124445566"));
    EXPECT_EQ(stored.value(QStringLiteral("TIPREFNO")).toInt(), supplier);
}

// Two good rows come before the bad one, so a run that stored rows as it went and merely stopped
// at the error would leave two cards behind.
TEST_F(CariImportTest, ABadRowLeavesNothingOfTheRun)
{
    finance::CariImportRow good;
    good.UNVANI = QStringLiteral("İLK");
    // The balance gives the good rows something to post, so that the empty ledger at the end means
    // something.
    good.BBAKIYE = 10;
    finance::CariImportRow tooLong = good;
    tooLong.line = 7;
    tooLong.TEL = QStringLiteral("0312444556677"); // 13 characters for 11
    try {
        finance::cariimport::run(t.tr(), {good, good, tooLong}, QDate(2026, 1, 2));
        FAIL() << "the long phone number went through";
    } catch (const core::ImportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("7. satır: TEL en çok 11 karakter olabilir"));
    }
    // Counted in the transaction that run worked in, with no rollback by the test, so run itself
    // has to leave it without any of its rows.
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 0);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")), 0);
}

// A balance below 0 is refused with its line, never dropped: the file's reading names it, and
// a row edited into one in the preview stops the run with nothing of it kept.
TEST_F(CariImportTest, ANegativeBalanceIsRefusedWithItsLine)
{
    const QString text = Header + line(QStringLiteral("BORÇLU"), QString(), "-100", "") +
                         line(QStringLiteral("ALACAKLI"), QString(), "", "-0,01") +
                         line(QStringLiteral("DOĞRU"), QString(), "100", "");
    const finance::cariimport::ParsedFile parsed = finance::cariimport::parse(cp1254::encode(text));
    ASSERT_EQ(parsed.errors.size(), 2);
    EXPECT_EQ(core::importErrorText(parsed.errors[0]),
              QStringLiteral("2. satır: BBAKIYE eksi olamaz (-100)"));
    EXPECT_EQ(core::importErrorText(parsed.errors[1]),
              QStringLiteral("3. satır: ABAKIYE eksi olamaz (-0.01)"));
    ASSERT_EQ(parsed.rows.size(), 1);

    // Starts from a row the parser accepted and spoils it afterwards, which is what an edit in the
    // grid can do. Hence run has to check the rows again and may not rely on the parser.
    finance::CariImportRow edited = parsed.rows[0];
    edited.line = 9;
    edited.ABAKIYE = -100;
    try {
        finance::cariimport::run(t.tr(), {parsed.rows[0], edited}, QDate(2026, 1, 2));
        FAIL() << "the negative balance went through";
    } catch (const core::ImportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("9. satır: ABAKIYE eksi olamaz (-100)"));
    }
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 0);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")), 0);
}

// Adds what the window tests need: a folder for the file to load, a message box that records its
// calls instead of waiting for a click, and a clerk whose rights can be set.
class CariImportWindow : public CariImportTest
{
protected:
    // The file is closed when f goes out of scope, so its bytes are on disk before the window
    // opens it. The check is an EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value.
    QString writeFile(const QByteArray& bytes)
    {
        const QString name = dir.filePath(QStringLiteral("cariler.csv"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    // A clerk who reached the import through the account card, with or without the opening
    // slips' right.
    void grantOpeningSlips(bool granted)
    {
        core::session().UserName = QStringLiteral("AYŞE");
        // Clears the rights of an earlier call, so that calling this with false after true really
        // takes the opening slips away again.
        core::session().RightsList.fill(-1);
        const core::MainCommand* card = core::findCommand(QStringLiteral("CariTanitFrm"));
        ASSERT_TRUE(card);
        // Each right goes in as two entries, the command's gate and that gate divided by 10.
        core::session().RightsList[0] = card->gate / 10;
        core::session().RightsList[1] = card->gate;
        if (granted) {
            const core::MainCommand* slip = core::findCommand(QStringLiteral("THesAcilisFrm"));
            ASSERT_TRUE(slip);
            core::session().RightsList[2] = slip->gate / 10;
            core::session().RightsList[3] = slip->gate;
        }
    }

    QTemporaryDir dir;
    ScriptedMessageBox box;
};

TEST_F(CariImportWindow, AFileWithABadLineLoadsNothingAndNamesTheLine)
{
    TCarAlFrm w(t.tr());
    w.fileBox()->setFileName(
        writeFile(cp1254::encode(Header + line("A", "", "5", "") + line("B", "", "12 TL", ""))));
    w.loadFile();
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("3. satır: BBAKIYE \"12 TL\"")));
    w.createAccounts(); // nothing loaded, nothing happens
    EXPECT_EQ(box.calls().size(), 1);
}

TEST_F(CariImportWindow, OpeningBalancesNeedTheOpeningSlipRight)
{
    // The byte order mark tells the reader that this is UTF-8; the title ÇAĞRI read back from the
    // grid shows that it was decoded as such.
    const QByteArray file =
        QByteArray("\xEF\xBB\xBF") +
        (Header + line("ÇAĞRI", "", "", "250,50") + line("DİLEK", "", "", "")).toUtf8();
    TCarAlFrm w(t.tr());
    w.fileBox()->setFileName(writeFile(file));
    w.loadFile();
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("ÇAĞRI"));
    EXPECT_EQ(w.grid()->item(0, 15)->text(), QStringLiteral("250,50"));

    // One opening balance is enough to refuse the whole import: DİLEK has none, yet no card is
    // created for her either.
    grantOpeningSlips(false);
    w.createAccounts();
    EXPECT_EQ(box.last().Msg,
              core::rightsMessage() + QStringLiteral("\rYETKİNİZ OLMAYAN : Hesap Açılış Fişleri"));
    EXPECT_EQ(box.last().Caption, core::rightsCaption());
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 0);

    // An edit in the grid is what the import takes.
    grantOpeningSlips(true);
    // Column 14 is BBAKIYE, so DİLEK now opens with a debit of 1000.25 beside the credit of 250.50
    // that ÇAĞRI has from the file.
    w.grid()->item(1, 14)->setText(QStringLiteral("1.000,25"));
    w.createAccounts();
    EXPECT_EQ(box.last().Msg, QStringLiteral("CARİ OLUŞTURMA BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 2);
    // The credit is counted twice so that swapped sides cannot pass: 1000.25 + 2 * 250.50 is
    // 1501.25, while the other way round it would be 2251. These amounts are exact in binary, so
    // the doubles can be compared for equality.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select sum(BORC) + 2 * sum(ALACAK) from "
                                                       "CARIHAREKET"))
                  .toDouble(),
              1000.25 + 501);

    // Without balances the cards need no right.
    grantOpeningSlips(false);
    // The grid still holds both rows after the import, so emptying the two balances and creating
    // again adds two more cards, 2 + 2 = 4, this time without the right.
    w.grid()->item(0, 15)->setText(QString());
    w.grid()->item(1, 14)->setText(QString());
    w.createAccounts();
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 4);
}

TEST_F(CariImportWindow, ADatabaseErrorIsToldAndRolledBack)
{
    TCarAlFrm w(t.tr());
    w.fileBox()->setFileName(
        writeFile(cp1254::encode(Header + line("A", "", "", "") + line("B", "", "", ""))));
    w.loadFile();
    // A huge amount does not fit NUMERIC(18,2): the second card's row is refused.
    w.grid()->item(1, 14)->setText(QStringLiteral("99999999999999999999"));
    w.createAccounts();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("CARİ OLUŞTURMADA HATA :")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    // Card A had nothing wrong with it, but it goes with B: a database error undoes the whole run,
    // just as a refused row does.
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from CARI")), 0);
}

// Random bytes, and random mixes of the characters that matter, through the parser: it must
// neither crash nor hang, and every line is a row or an error.
TEST(CariImportFuzz, RandomInputNeitherCrashesNorHangs)
{
    // The fixed seed makes each run of the test try the same inputs, so a failure can be repeated.
    QRandomGenerator random(2718);
    // Digits, separators, quotes, blanks, line ends and the bytes of the byte order mark. Mixing
    // only these reaches the parser's branches far more often than bytes picked from all 256
    // values.
    const QByteArray alphabet("0123456789.,;-\" \r\n\tAZaz\xC7\xDE\xFD\xEF\xBB\xBF");
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // From 0 to 399 bytes, so an empty file is among the possible inputs.
        const int size = random.bounded(400);
        const bool anyByte = random.bounded(2) == 0;
        for (int i = 0; i < size; ++i)
            bytes.append(anyByte ? char(random.bounded(256))
                                 : alphabet.at(random.bounded(alphabet.size())));
        const finance::cariimport::ParsedFile parsed = finance::cariimport::parse(bytes);
        // Any row the parser lets through must also pass rowProblem; otherwise it could hand over
        // rows without an error that have one.
        for (const finance::CariImportRow& r : parsed.rows)
            ASSERT_FALSE(finance::cariimport::rowProblem(r));
    }
}

} // namespace
