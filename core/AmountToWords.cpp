#include "core/AmountToWords.h"

#include <cmath>

namespace core {

namespace {

const char16_t* const kUnits[10] = {u"",    u"BİR",  u"İKİ",  u"ÜÇ",    u"DÖRT",
                                    u"BEŞ", u"ALTI", u"YEDİ", u"SEKİZ", u"DOKUZ"};
const char16_t* const kTens[10] = {u"",     u"ON",     u"YİRMİ",  u"OTUZ",   u"KIRK",
                                   u"ELLİ", u"ALTMIŞ", u"YETMİŞ", u"SEKSEN", u"DOKSAN"};
// The word of each group of three digits, from the ones up.
const char16_t* const kGroups[6] = {u"", u"BİN", u"MİLYON", u"MİLYAR", u"TRİLYON", u"KATRİLYON"};

const qint64 kLimit = 1000000000000000000LL; // 10^18

} // namespace

QString AmountToWords(double Value)
{
    const double whole = std::trunc(std::fabs(Value));
    if (!(whole < static_cast<double>(kLimit)))
        return QString();
    // Working on the integer part keeps large amounts exact.
    return wholeAmountToWords(static_cast<qint64>(whole));
}

QString wholeAmountToWords(qint64 whole)
{
    if (whole <= -kLimit || whole >= kLimit)
        return QString();
    qint64 rest = whole < 0 ? -whole : whole;

    QString out;
    qint64 weight = kLimit / 1000; // 10^15, the first of the six groups
    for (int k = 6; k >= 1; --k, weight /= 1000) {
        const qint64 group = rest / weight;
        if (group == 0)
            continue;
        // One thousand is written "BİN", not "BİRBİN".
        const bool oneThousand = rest >= 1000 && rest < 2000;
        int r = static_cast<int>(group);
        if (r > 199) {
            out += QString::fromUtf16(kUnits[r / 100]) + QStringLiteral("YÜZ");
            r %= 100;
        }
        if (r > 99) { // one hundred is written without "BİR"
            out += QStringLiteral("YÜZ");
            r -= 100;
        }
        if (r > 9) {
            out += QString::fromUtf16(kTens[r / 10]);
            r %= 10;
        }
        if (r > 0 && !oneThousand)
            out += QString::fromUtf16(kUnits[r]);
        out += QString::fromUtf16(kGroups[k - 1]);
        rest -= group * weight;
    }
    return out;
}

} // namespace core
