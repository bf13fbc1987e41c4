#include "finance/NoteWords.h"

#include "core/AmountToWords.h"

namespace finance {

NoteAmountWords noteAmountWords(const db::Decimal& amount)
{
    // Words of the figure printed beside them: the whole amount is rounded, not its fraction
    // alone, so a kuruş rounded up to a hundred becomes a lira.
    const qint64 cents = amount.scaled(2);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const qint64 kurus = magnitude % 100;
    NoteAmountWords words;
    words.lira = core::wholeAmountToWords(magnitude / 100).left(100);
    words.kurus = kurus == 0 ? QStringLiteral("SIFIR") : core::wholeAmountToWords(kurus).left(30);
    return words;
}

} // namespace finance
