#include "finance/NoteWords.h"

#include "core/AmountToWords.h"

#include <cmath>

NoteAmountWords noteAmountWords(double amount)
{
    double fraction = amount - std::trunc(amount);
    const double whole = amount - fraction;
    double kurus = 0;
    if (fraction > 0) {
        if (fraction < 0.01 && fraction > 0.004)
            fraction = 0.01;
        kurus = std::nearbyint(fraction * 100); // the default rounding mode: halves to even
    }
    NoteAmountWords words;
    words.lira = AmountToWords(whole).left(100);
    words.kurus = kurus == 0 ? QStringLiteral("SIFIR") : AmountToWords(kurus).left(30);
    return words;
}
