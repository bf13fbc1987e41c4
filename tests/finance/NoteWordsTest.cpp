// The amount of a note in words: the words follow the amount as the note prints it, rounded
// once to the kuruş by the money rule, kuruş carried into the liras. Checked against Turkish
// number words written out here from the language's rules and an exact rational rounding, over
// generated amounts: any amount, exact half kuruş, amounts a rounding carries into the next
// lira, fractions under half a kuruş, and values at the limits of an amount.
#include "finance/NoteWords.h"

#include "support/DecimalPrinter.h"
#include "support/ExactRational.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Turkish number words as one word without blanks, read group by group from the number's
// digits: "YÜZ" alone for one hundred and "BİN" alone for one thousand, as Turkish says them.
QString turkishWords(const mpz_class& n)
{
    static const char* const ones[] = {"",    "BİR",  "İKİ",  "ÜÇ",    "DÖRT",
                                       "BEŞ", "ALTI", "YEDİ", "SEKİZ", "DOKUZ"};
    static const char* const tens[] = {"",     "ON",     "YİRMİ",  "OTUZ",   "KIRK",
                                       "ELLİ", "ALTMIŞ", "YETMİŞ", "SEKSEN", "DOKSAN"};
    static const char* const scales[] = {"", "BİN", "MİLYON", "MİLYAR", "TRİLYON", "KATRİLYON"};
    std::string digits = n.get_str();
    while (digits.size() % 3 != 0)
        digits.insert(0, "0");
    const int groups = static_cast<int>(digits.size() / 3);
    std::string out;
    for (int g = 0; g < groups; ++g) {
        const int h = digits[3 * g] - '0';
        const int t = digits[3 * g + 1] - '0';
        const int o = digits[3 * g + 2] - '0';
        const int scale = groups - 1 - g;
        if (h == 0 && t == 0 && o == 0)
            continue;
        if (h > 1)
            out += ones[h];
        if (h > 0)
            out += "YÜZ";
        out += tens[t];
        const bool aloneThousand = scale == 1 && h == 0 && t == 0 && o == 1;
        if (!aloneThousand)
            out += ones[o];
        out += scales[scale];
    }
    return QString::fromStdString(out);
}

struct Expected
{
    QString lira;
    QString kurus;
};

// The amount rounded to hundredths by the money rule (a half up), then its magnitude split.
Expected expectedWords(const db::Decimal& amount)
{
    mpz_class cents(std::to_string(exact::roundHalfUp(exact::of(amount), 2)));
    if (cents < 0)
        cents = -cents;
    const mpz_class lira = cents / 100;
    const mpz_class kurus = cents % 100;
    // The print fields hold 100 and 30 characters.
    return {turkishWords(lira).left(100),
            kurus == 0 ? QStringLiteral("SIFIR") : turkishWords(kurus).left(30)};
}

void expectWords(const db::Decimal& amount)
{
    const finance::NoteAmountWords w = finance::noteAmountWords(amount);
    const Expected e = expectedWords(amount);
    EXPECT_EQ(w.lira, e.lira) << amount.toCText().toStdString();
    EXPECT_EQ(w.kurus, e.kurus) << amount.toCText().toStdString();
}

db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

} // namespace

// The oracle's own words, checked by hand, before it checks anything.
TEST(NoteAmountWords, TheOraclesWordsAreTurkish)
{
    const struct
    {
        const char* number;
        const char* words;
    } cases[] = {
        {"0", ""},
        {"100", "YÜZ"},
        {"101", "YÜZBİR"},
        {"1000", "BİN"},
        {"1001", "BİNBİR"},
        {"1234", "BİNİKİYÜZOTUZDÖRT"},
        {"11000", "ONBİRBİN"},
        {"101000", "YÜZBİRBİN"},
        {"1000000", "BİRMİLYON"},
        {"1001000", "BİRMİLYONBİN"},
        {"4558054259", "DÖRTMİLYARBEŞYÜZELLİSEKİZMİLYONELLİDÖRTBİNİKİYÜZELLİDOKUZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turkishWords(mpz_class(c.number)), QString::fromUtf8(c.words)) << c.number;
}

TEST(NoteAmountWords, KurusRoundedByTheMoneyRuleCarryIntoTheLiras)
{
    const struct
    {
        const char* amount;
        const char* lira;
        const char* kurus;
    } cases[] = {
        {"1250.75", "BİNİKİYÜZELLİ", "YETMİŞBEŞ"},
        {"300.00", "ÜÇYÜZ", "SIFIR"},
        {"99.995", "YÜZ", "SIFIR"},
        {"0.995", "BİR", "SIFIR"},
        {"0.5", "", "ELLİ"},
        {"4558054259.0049", "DÖRTMİLYARBEŞYÜZELLİSEKİZMİLYONELLİDÖRTBİNİKİYÜZELLİDOKUZ", "SIFIR"},
        {"10.005", "ON", "BİR"},
        {"10.003", "ON", "SIFIR"},
        {"10.125", "ON", "ONÜÇ"},
        {"999.9951", "BİN", "SIFIR"},
        {"-12.34", "ONİKİ", "OTUZDÖRT"},
    };
    for (const auto& c : cases) {
        const finance::NoteAmountWords w = finance::noteAmountWords(dec(c.amount));
        EXPECT_EQ(w.lira, QString::fromUtf8(c.lira)) << c.amount;
        EXPECT_EQ(w.kurus, QString::fromUtf8(c.kurus)) << c.amount;
    }
}

TEST(NoteAmountWords, AgreeWithTheOracleOverGeneratedAmounts)
{
    QRandomGenerator rng(7303);
    // Any amount with four decimals, up to a hundred billion, either sign.
    for (int i = 0; i < 4000; ++i)
        expectWords(exact::randomDecimal(rng, Q_INT64_C(1000000000000000), 4, true));
    // Exact half kuruş: xx,xx5.
    for (int i = 0; i < 2000; ++i) {
        const qint64 cents = static_cast<qint64>(rng.bounded(Q_INT64_C(10000000000000)));
        expectWords(db::Decimal::fromUnits(cents * 100 + 50));
    }
    // Fractions a rounding carries into the next lira (,995 to ,9999), and those just under it.
    for (int i = 0; i < 2000; ++i) {
        const qint64 lira = static_cast<qint64>(rng.bounded(Q_INT64_C(100000000000)));
        const qint64 fraction = 9940 + static_cast<qint64>(rng.bounded(60));
        expectWords(db::Decimal::fromUnits(lira * 10000 + fraction));
    }
    // Fractions under half a kuruş, above 0,004 among them: no kuruş.
    for (int i = 0; i < 1000; ++i) {
        const qint64 lira = static_cast<qint64>(rng.bounded(Q_INT64_C(10000000000000)));
        expectWords(db::Decimal::fromUnits(lira * 10000 + static_cast<qint64>(rng.bounded(50))));
    }
}

TEST(NoteAmountWords, AgreeWithTheOracleAtTheLimits)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    for (qint64 units : {max, max - 1, max - 49, max - 50, max - 51, -max, -max + 50})
        expectWords(db::Decimal::fromUnits(units));
    // Just under, at and over every power of ten, and half a kuruş under it.
    qint64 power = 1;
    for (int k = 0; k <= 14; ++k, power *= 10)
        for (qint64 offset : {-51, -50, -49, -1, 0, 1, 49, 50})
            expectWords(db::Decimal::fromUnits(power * 10000 + offset));
}
