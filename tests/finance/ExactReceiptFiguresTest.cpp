// Amounts that enter the ledger from receipts, imports and instrument operations, checked
// against exact rationals over generated values: the posted row holds the exact amount rounded
// once to hundredths, whatever a binary value would have made of it.
#include "db/Cp1254.h"
#include "finance/CariImport.h"
#include "finance/LedgerWriter.h"
#include "finance/PortfolioOperations.h"
#include "support/ExactRational.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The exact value as plain C text with two decimals ("-12.30"), built from the rational.
std::string hundredthsText(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const qint64 magnitude = negative ? -hundredths : hundredths;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2)
        fraction.insert(0, 1, '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

TEST(ExactReceiptFigures, ALedgerRowHoldsTheExactAmountRoundedOnceToHundredths)
{
    QRandomGenerator rng(4401);
    for (int i = 0; i < 20000; ++i) {
        // Up to 4 decimals and 14 whole digits: beyond what a double carries exactly.
        const db::Decimal debit = exact::randomDecimal(rng, 900'000'000'000'000'000LL, 4);
        const db::Decimal credit = exact::randomDecimal(rng, 1'000'000'000LL, 4);
        finance::LedgerRow r;
        r.BORC = debit;
        r.ALACAK = credit;
        const finance::LedgerRow fitted = finance::LedgerWriter::fitted(r);
        ASSERT_EQ(fitted.BORC, exact::roundedDecimal(exact::of(debit), 2))
            << debit.toCText().toStdString();
        ASSERT_EQ(fitted.ALACAK, exact::roundedDecimal(exact::of(credit), 2))
            << credit.toCText().toStdString();
    }
}

TEST(ExactReceiptFigures, AnImportedBalanceIsItsTextRoundedOnceToHundredths)
{
    QRandomGenerator rng(4402);
    const QString header = QStringLiteral("UNVANI;YETKILI;TIPI;ADRES;ILCE;IL;TEL;TEL2;FAX;GSM;"
                                          "EMAIL;VDAIRESI;VNO;NOTLAR;BBAKIYE;ABAKIYE\r\n");
    QString text = header;
    QList<qint64> scaled; // the typed values in ten-thousandths
    for (int i = 0; i < 12000; ++i) {
        // Three decimals after a lone mark would read as thousands: those are written with four.
        int places = static_cast<int>(rng.bounded(5));
        if (places == 3)
            places = 4;
        qint64 divisor = 1;
        for (int p = places; p < 4; ++p)
            divisor *= 10;
        // Up to fifteen digits, as many as the file's reading takes.
        const qint64 v = static_cast<qint64>(rng.bounded(Q_UINT64_C(999'999'999'999'999)) /
                                             static_cast<quint64>(divisor)) *
                         divisor;
        scaled << v;
        const db::Decimal d = db::Decimal::fromUnits(v);
        QString typed = d.toCText(places);
        typed.replace(QLatin1Char('.'), QLatin1Char(','));
        text += QStringLiteral("A%1;;;;;;;;;;;;;;%2;\r\n").arg(i).arg(typed);
    }
    const finance::cariimport::ParsedFile parsed = finance::cariimport::parse(cp1254::encode(text));
    ASSERT_TRUE(parsed.errors.isEmpty());
    ASSERT_EQ(parsed.rows.size(), scaled.size());
    for (int i = 0; i < scaled.size(); ++i) {
        ASSERT_TRUE(parsed.rows[i].BBAKIYE);
        finance::LedgerRow r;
        r.BORC = *parsed.rows[i].BBAKIYE;
        const mpq_class typed = exact::scaled(scaled[i], 4);
        ASSERT_EQ(finance::LedgerWriter::fitted(r).BORC, exact::roundedDecimal(typed, 2))
            << db::Decimal::fromUnits(scaled[i]).toCText().toStdString();
    }
}

TEST(ExactReceiptFigures, TheReceiptSentenceWritesTheExactAmount)
{
    QRandomGenerator rng(4403);
    for (int i = 0; i < 10000; ++i) {
        const qint64 hundredths = exact::randomScaled(rng, 99'999'999'999'999LL, false);
        const db::Decimal amount = db::Decimal::fromHundredths(hundredths);
        const QString sentence = finance::portfolio::receiptSentence(
            finance::portfolio::Family::Cheque, finance::portfolio::Position::TahsilEdildiBanka,
            QStringLiteral("B"), amount);
        const QString expected =
            QString::fromStdString(hundredthsText(hundredths)) + QStringLiteral(" lira bedel");
        ASSERT_TRUE(sentence.contains(expected)) << sentence.toStdString();
    }
}

} // namespace
