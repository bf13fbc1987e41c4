#pragma once
// A check's refusal as the text the clerk reads: its message, or empty when the check lets the
// work go on. Tests compare it with the expected message in one line.
#include "core/Refusal.h"

#include <QString>
#include <optional>

inline QString refusalText(const std::optional<core::Refusal>& refusal)
{
    return refusal ? refusal->message : QString();
}

// The refusal the work throws, or an empty text when it went through.
template <typename Work> QString refusalOf(Work work)
{
    try {
        work();
    } catch (const core::RefusalError& e) {
        return e.message();
    }
    return {};
}
