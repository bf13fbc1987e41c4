/*
 * Turns std::overflow_error from exact decimal arithmetic into something the user can be told.
 * Typed text goes through typedAmount, which separates a number too large from a text that is no
 * number; changes and totals run as callbacks, whose overflow becomes a refusal or false. Other
 * exceptions pass through to the caller.
 */
#include "core/AmountOverflow.h"

#include "core/TypedNumber.h"
#include "platform/DecimalText.h"

#include <stdexcept>

using db::Decimal;
using platform::NumberRule;
using platform::parseTypedDecimal;

namespace core {

QString amountOverflowMessage(const QString& fieldLabel)
{
    return QStringLiteral("\"%1\" ALANINA GİRDİĞİNİZ DEĞERLE TUTAR YA DA BELGE TOPLAMI "
                          "HESAPLANAMAYACAK KADAR BÜYÜK OLUYOR.\rDEĞER ALINMADI.")
        .arg(fieldLabel);
}

QString totalsOverflowMessage()
{
    return QStringLiteral("BELGENİN TUTARLARI HESAPLANAMAYACAK KADAR BÜYÜK.\r"
                          "KAYIT YAPILAMAZ, LÜTFEN MİKTAR VE FİYATLARI KONTROL EDİNİZ.");
}

QString amountOutOfRangeText()
{
    return QStringLiteral("TUTARLAR HESAPLANAMAYACAK KADAR BÜYÜK.");
}

std::optional<core::Refusal> amountOverflowRefusal(const QString& fieldLabel,
                                                   const std::function<void()>& change,
                                                   const std::function<void()>& undo)
{
    try {
        // The exception can come when the change is already partly made, so undo has to restore
        // the earlier state from there too.
        change();
        return std::nullopt;
    } catch (const std::overflow_error&) {
        undo();
    }
    return core::Refusal{amountOverflowMessage(fieldLabel), QStringLiteral("DİKKAT")};
}

std::optional<Decimal> typedAmount(const QString& text, const NumberRule& rule)
{
    if (const std::optional<Decimal> exact = parseTypedDecimal(text, rule))
        return exact;
    // A complete number of an amount's decimals that the exact reading does not take is one
    // beyond the range.
    const std::optional<QString> cText = platform::typedNumberCText(text, rule);
    // Counts the decimals behind the point: "12.345" has size 6 and its point at index 2, so 6 - 2
    // - 1 = 3. Without a point the number is whole and the count is skipped. With more decimals
    // than Decimal::Places the result is nullopt, not an overflow.
    const qsizetype point = cText ? cText->indexOf(QLatin1Char('.')) : -1;
    if (cText && (point < 0 || cText->size() - point - 1 <= Decimal::Places))
        throw std::overflow_error("typed amount out of range");
    return std::nullopt;
}

Decimal typedAmountOrZero(const QString& text, const QString& caption, const NumberRule& rule)
{
    // Blanks alone count as empty, so they give 0 as well.
    if (text.trimmed().isEmpty())
        return Decimal();
    if (const std::optional<Decimal> amount = typedAmount(text, rule))
        return *amount;
    // Told as the field tells it: no number, a point that is no thousands separator, more
    // decimals than the field holds.
    if (const std::optional<Refusal> refused = typedNumberCheck(text, {caption, rule}))
        throw RefusalError(*refused);
    // Reached when typedAmount gave no value but the field check found nothing to refuse; throwing
    // here keeps such a text from passing as 0.
    throw RefusalError(typedNumberNotReadMessage(caption), QStringLiteral("DİKKAT"));
}

bool totalsComputable(const std::function<void()>& computeTotals)
{
    try {
        computeTotals();
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

} // namespace core
