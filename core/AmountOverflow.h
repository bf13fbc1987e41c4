#pragma once
// A value typed into a document whose amount, or whose document's totals, would not fit the
// exact number type is refused where it is typed: the change is undone, the clerk reads in
// Turkish which field's value was not taken, and nothing that cannot be computed ever reaches
// a save. One helper for every document grid, so each refuses in the same way.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "platform/NumberInput.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace core {

// The message for a value of that field (its caption as the clerk sees it) that was not taken.
QString amountOverflowMessage(const QString& fieldLabel);

// The message for a document whose totals cannot be computed (its save is refused).
QString totalsOverflowMessage();

// What an amount that leaves the range is called wherever such an error is shown, so no
// window shows the English text of the exception.
QString amountOutOfRangeText();

// Runs change; when it (or the check that follows it) finds an amount that does not fit
// (std::overflow_error), runs undo and returns the refusal to tell: amountOverflowMessage
// (fieldLabel) under "DİKKAT". nullopt when the value was taken.
std::optional<core::Refusal> amountOverflowRefusal(const QString& fieldLabel,
                                                   const std::function<void()>& change,
                                                   const std::function<void()>& undo);

// The exact value of a typed amount; nullopt for a text that is no complete number (empty,
// partial or refused). A number beyond the range of an amount throws std::overflow_error, so
// the field that refuses it can say so instead of taking it as nothing.
std::optional<db::Decimal>
typedAmount(const QString& text,
            const platform::NumberRule& rule = platform::NumberRule::signedDecimal());

// The typed amount of a box or cell in which an empty text means 0. A number beyond the range of
// an amount throws std::overflow_error, as typedAmount does; a text that is no complete number,
// or holds more decimals than rule, throws core::RefusalError with the field's refusal
// (core/TypedNumber), never read as 0 or rounded.
db::Decimal
typedAmountOrZero(const QString& text, const QString& caption,
                  const platform::NumberRule& rule = platform::NumberRule::signedDecimal());

// Whether computing the totals throws std::overflow_error: false when they do not fit.
bool totalsComputable(const std::function<void()>& computeTotals);

// Runs a calculation whose figures may leave the exact type: such a figure (std::overflow_error)
// is refused as core::RefusalError with amountOutOfRangeText under "DİKKAT", never with the
// decimal type's English text, so whoever asked for it (a save, a report) tells the refusal and
// keeps nothing of it.
template <class Work> auto refusingOverflow(Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::overflow_error&) {
        throw RefusalError(amountOutOfRangeText(), QStringLiteral("DİKKAT"));
    }
}

} // namespace core
