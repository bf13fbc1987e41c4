#include "finance/NoteWords.h"

#include "core/AmountToWords.h"

namespace finance {

NoteAmountWords noteAmountWords(const db::Decimal& amount)
{
    const qint64 whole = amount.truncatedWhole();
    db::Decimal fraction = amount - db::Decimal(whole);
    qint64 kurus = 0;
    if (fraction > db::Decimal()) {
        if (fraction < db::Decimal::fromHundredths(1) && fraction > db::Decimal::fromScaled(4, 3))
            fraction = db::Decimal::fromHundredths(1);
        kurus = fraction.scaled(2);
    }
    NoteAmountWords words;
    words.lira = core::wholeAmountToWords(whole).left(100);
    words.kurus = kurus == 0 ? QStringLiteral("SIFIR") : core::wholeAmountToWords(kurus).left(30);
    return words;
}

} // namespace finance
