#include "finance/NoteWords.h"

#include "core/AmountToWords.h"

namespace finance {

NoteAmountWords noteAmountWords(const Decimal& amount)
{
    const qint64 whole = amount.truncatedWhole();
    Decimal fraction = amount - Decimal(whole);
    qint64 kurus = 0;
    if (fraction > Decimal()) {
        if (fraction < Decimal::fromHundredths(1) && fraction > Decimal::fromScaled(4, 3))
            fraction = Decimal::fromHundredths(1);
        kurus = fraction.scaled(2);
    }
    NoteAmountWords words;
    words.lira = core::wholeAmountToWords(whole).left(100);
    words.kurus = kurus == 0 ? QStringLiteral("SIFIR") : core::wholeAmountToWords(kurus).left(30);
    return words;
}

} // namespace finance
