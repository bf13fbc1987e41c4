#pragma once
// The amount of a promissory note in words, as the printed note carries it: the whole liras
// and the kuruş in two texts.
#include "db/Decimal.h"

#include <QString>

namespace finance {

struct NoteAmountWords
{
    QString lira;  // YAZTL: the whole part in words (at most 100 characters)
    QString kurus; // YAZKR: the kuruş in words, "SIFIR" when none (at most 30 characters)
};

// From the exact amount: a fraction below one kuruş but above 0.004 counts as one kuruş, so a
// note never prints "SIFIR" for an amount that is not whole to the kuruş; the kuruş are
// rounded once by the money rule (an exact half up), as the amount itself is.
NoteAmountWords noteAmountWords(const db::Decimal& amount);

} // namespace finance
