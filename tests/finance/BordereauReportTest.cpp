// The bordereau's print data as the window hands it to its templates: the header with the
// account's address and contacts, one row per line, and the note form's amounts in words.
#include "finance/BordereauReport.h"

#include "PortfolioBuilders.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "finance/NoteWords.h"
#include "finance/PortfolioKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using finance::portfolio::Family;

namespace {

const QDate Day(2027, 3, 1);

// Each test runs once for cheques and once for notes, since both families share the header and
// differ in dataset, column names and template.
class BordereauReportTest : public ::testing::TestWithParam<Family>
{
protected:
    void SetUp() override
    {
        account = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ A.Ş."));
        // The account is created with a name only, so the contact columns are filled in here. GSM
        // is left out, which the header test relies on.
        db::Query::run(
            t.tr(),
            QStringLiteral("update CARI set ADRES = 'ÇARŞI SOK. 5', IL = 'İZMİR', "
                           "TEL1 = '2321234567', VERGINO = '1234567890' where REFNO = :R"),
            {{QStringLiteral("R"), account}});
    }
    // Built in memory and not saved: the report takes the header and lines from this structure and
    // uses the transaction to read the account.
    finance::Bordereau twoLines(Family family) const
    {
        finance::Bordereau b = pf::bordereau(family, 1, account, Day, QStringLiteral("BR"), 42);
        pf::typed(b, pf::instrument(QStringLiteral("101"), 1250.75, Day.addMonths(1)));
        pf::typed(b, pf::instrument(QStringLiteral("102"), 300, Day.addMonths(2)));
        return b;
    }

    TempDatabase t;
    int account = 0;
};

TEST_P(BordereauReportTest, TheHeaderCarriesTheKindTheNumberAndTheAccountsContacts)
{
    ReportData d;
    finance::fillBordereauReport(d, t.tr(), twoLines(GetParam()));
    EXPECT_EQ(d.variable(QStringLiteral("BRDTIPI")).toString(),
              finance::portfolio::kindTitle(GetParam(), 1));
    EXPECT_EQ(d.variable(QStringLiteral("TARIH")).toDate(), Day);
    EXPECT_EQ(d.variable(QStringLiteral("EVRAKSERI")).toString(), QStringLiteral("BR"));
    // The number must print as plain digits, without decimals or grouping.
    EXPECT_EQ(d.variable(QStringLiteral("EVRAKNO")).toString(), QStringLiteral("42"));
    EXPECT_EQ(d.variable(QStringLiteral("UNVANI")).toString(), QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(d.variable(QStringLiteral("ADRES")).toString(), QStringLiteral("ÇARŞI SOK. 5"));
    EXPECT_EQ(d.variable(QStringLiteral("IL")).toString(), QStringLiteral("İZMİR"));
    EXPECT_EQ(d.variable(QStringLiteral("TEL1")).toString(), QStringLiteral("2321234567"));
    EXPECT_EQ(d.variable(QStringLiteral("VERGINO")).toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(d.variable(QStringLiteral("GSM")).toString(), QString()); // empty, not missing
    // Reading a variable that does not exist could also look like an empty text, so its presence
    // is checked separately. A template that names GSM needs to find it even when the account has
    // none.
    EXPECT_TRUE(d.hasVariable(QStringLiteral("GSM")));
}

TEST_P(BordereauReportTest, EveryLineIsARowOfItsFamilysDataset)
{
    ReportData d;
    finance::fillBordereauReport(d, t.tr(), twoLines(GetParam()));
    const bool notes = GetParam() == Family::Note;
    const ReportDataset* lines =
        d.dataset(notes ? QStringLiteral("Senetler") : QStringLiteral("Cekler"));
    // Stops the test here, because the pointer is used in the next checks and dataset() gives null
    // for a name that was not filled, as the line below shows for the other family.
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(d.dataset(notes ? QStringLiteral("Cekler") : QStringLiteral("Senetler")), nullptr);
    ASSERT_EQ(lines->rowCount(), 2);
    const QString number = notes ? QStringLiteral("SENETNO") : QStringLiteral("CEKNO");
    EXPECT_EQ(lines->value(0, number).toString(), QStringLiteral("101"));
    EXPECT_EQ(lines->value(1, number).toString(), QStringLiteral("102"));
    // 1250.75 has an exact binary form, so comparing doubles is sound here. Amounts without one
    // are covered by AmountsAreHandedExactly.
    EXPECT_EQ(lines->value(0, QStringLiteral("TUTAR")).toDouble(), 1250.75);
    EXPECT_EQ(lines->value(0, QStringLiteral("VADTARIHI")).toDate(), Day.addMonths(1));
    EXPECT_EQ(lines->value(0, QStringLiteral("ASILBORCLU")).toString(),
              QStringLiteral("BORÇLU A.Ş."));
    // The bank, branch, account number and place of issue are checked for cheques only.
    if (!notes) {
        EXPECT_EQ(lines->value(0, QStringLiteral("BANKA")).toString(), QStringLiteral("ZİRAAT"));
        EXPECT_EQ(lines->value(0, QStringLiteral("SUBE")).toString(), QStringLiteral("MERKEZ"));
        EXPECT_EQ(lines->value(0, QStringLiteral("BANKHESNO")).toString(), QStringLiteral("123-4"));
        EXPECT_EQ(lines->value(0, QStringLiteral("KESIDEYERI")).toString(),
                  QStringLiteral("İSTANBUL"));
    }
    EXPECT_EQ(finance::bordereauTemplateName(GetParam()),
              notes ? QStringLiteral("SenetBordro.fr3") : QStringLiteral("CekBordro.fr3"));
}

TEST_P(BordereauReportTest, AnEmptyNumberAndAnAccountNotFoundPrintEmpty)
{
    finance::Bordereau b = twoLines(GetParam());
    // A null number must print as an empty text and not as 0.
    b.header.EVRAKNO = QVariant();
    // No account has the key 0. That is not an error: the report is still filled, with the
    // account's fields empty.
    b.header.CARIREFNO = 0;
    b.lines.clear();
    ReportData d;
    finance::fillBordereauReport(d, t.tr(), b);
    EXPECT_EQ(d.variable(QStringLiteral("EVRAKNO")).toString(), QString());
    EXPECT_EQ(d.variable(QStringLiteral("UNVANI")).toString(), QString());
    const ReportDataset* lines = d.dataset(GetParam() == Family::Note ? QStringLiteral("Senetler")
                                                                      : QStringLiteral("Cekler"));
    // A bordereau without lines still hands over its dataset, with no rows, so a template bound to
    // that name finds it.
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, BordereauReportTest,
                         ::testing::Values(Family::Cheque, Family::Note),
                         [](const ::testing::TestParamInfo<Family>& i) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names; without this function the runs would be called 0 and 1.
                             return i.param == Family::Cheque ? std::string("Cheque")
                                                              : std::string("Note");
                         });

} // namespace

TEST(NoteFormReport, EveryNoteCarriesItsAmountInWordsAndTheHeader)
{
    TempDatabase t;
    const int account = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ"));
    finance::Bordereau b = pf::bordereau(Family::Note, 1, account, Day);
    pf::typed(b, pf::instrument(QStringLiteral("1"), 1250.75, Day.addMonths(1)));
    pf::typed(b, pf::instrument(QStringLiteral("2"), 300, Day.addMonths(2)));
    ReportData d;
    finance::fillNoteFormReport(d, t.tr(), b);
    EXPECT_EQ(d.variable(QStringLiteral("UNVANI")).toString(), QStringLiteral("MÜŞTERİ"));
    const ReportDataset* lines = d.dataset(QStringLiteral("Senetler"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The expected words come from the same function that the report may use, so this loop
        // shows only that each row carries the words of its own amount. The literal texts after it
        // check the wording itself.
        const finance::NoteAmountWords words = finance::noteAmountWords(b.lines[i].data.TUTAR);
        EXPECT_EQ(lines->value(i, QStringLiteral("YAZTL")).toString(), words.lira);
        EXPECT_EQ(lines->value(i, QStringLiteral("YAZKR")).toString(), words.kurus);
    }
    // 1250.75 leaves 75 kuruş, written as one word; the whole amount 300 must say zero and not
    // stay blank.
    EXPECT_EQ(lines->value(0, QStringLiteral("YAZKR")).toString(), QStringLiteral("YETMİŞBEŞ"));
    EXPECT_EQ(lines->value(1, QStringLiteral("YAZKR")).toString(), QStringLiteral("SIFIR"));
    // Filling the form must not change the bordereau it is given: the words exist in the report's
    // rows, and the amount stays as it was.
    EXPECT_EQ(b.lines[0].data.TUTAR, fin::dec("1250.75")); // print fields only
    EXPECT_EQ(finance::noteFormTemplateName(), QStringLiteral("senet.frf"));
}

// The amounts go to the report engine exactly: a double would give a wrong kuruş to an amount
// from about 10^11 up.
TEST(BordereauReportData, AmountsAreHandedExactly)
{
    TempDatabase t;
    const int account = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ"));
    // Near this size neighbouring doubles are 1/64, about 0.016, apart. The closest one to .57
    // ends in .5625, which rounds to .56, so a single pass through a double would lose a kuruş.
    const db::Decimal large = fin::dec("92233720368547.57");
    for (Family family : {Family::Cheque, Family::Note}) {
        finance::Bordereau b = pf::bordereau(family, 1, account, Day);
        pf::typed(b, pf::instrument(QStringLiteral("1"), 1, Day.addMonths(1)));
        // The line is built with the amount 1 and the exact value is put in afterwards, so it
        // never passes through a floating-point literal.
        b.lines[0].data.TUTAR = large;
        ReportData d;
        finance::fillBordereauReport(d, t.tr(), b);
        const ReportDataset* lines = d.dataset(family == Family::Note ? QStringLiteral("Senetler")
                                                                      : QStringLiteral("Cekler"));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(db::Decimal::fromVariant(lines->value(0, QStringLiteral("TUTAR"))), large);
        // The note form is filled by a function of its own, so its amounts are checked separately.
        if (family == Family::Note) {
            ReportData form;
            finance::fillNoteFormReport(form, t.tr(), b);
            EXPECT_EQ(
                db::Decimal::fromVariant(
                    form.dataset(QStringLiteral("Senetler"))->value(0, QStringLiteral("TUTAR"))),
                large);
        }
    }
}

TEST(BordereauReportData, AnAccountThatCannotBeReadIsThrown)
{
    db::Database closed;
    // The database was never attached. Making the transaction must still succeed, as it stands
    // outside EXPECT_THROW; the error is expected from the read of the account.
    db::Transaction tr(closed);
    ReportData d;
    // Key 5 makes the report look for an account. A failed read has to reach the caller, otherwise
    // the page would print with an empty name, just as it does for an account that does not exist.
    EXPECT_THROW(finance::fillBordereauReport(d, tr, pf::bordereau(Family::Cheque, 1, 5, Day)),
                 db::DbError);
    EXPECT_THROW(finance::fillNoteFormReport(d, tr, pf::bordereau(Family::Note, 1, 5, Day)),
                 db::DbError);
}
