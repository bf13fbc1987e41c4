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

// The words of the amount as the note prints it: rounded once to the kuruş by the money rule
// (an exact half up), kuruş carried into the liras (99,995 is YÜZ lira, SIFIR kuruş; a fraction
// of 0,005 is one kuruş, 0,003 none). A negative amount is written by its magnitude.
NoteAmountWords noteAmountWords(const db::Decimal& amount);

} // namespace finance
