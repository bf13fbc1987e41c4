#pragma once
// An amount written out in Turkish words for printed documents.
#include <QString>
#include <QtGlobal>

namespace core {

// The integer part of the amount as one word without blanks ("BİNİKİYÜZOTUZDÖRT"); kuruş are
// not written and 0 gives the empty text. A negative amount is written by its magnitude;
// amounts from 10^18 up (past the six groups of words) give the empty text.
QString AmountToWords(double Value);
// The same for a whole number given exactly (an exact amount's whole part or its kuruş).
QString wholeAmountToWords(qint64 whole);

} // namespace core
