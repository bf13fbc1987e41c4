#pragma once
// Checks of a document's lines made when it is saved, before anything is written.
#include "trade/IrsFatPosting.h"

#include <optional>

namespace trade {

// The first line whose colour/size rows do not add up to the line's quantity: on hand per
// colour/size and in total would diverge. Lines without colour/size rows pass.
std::optional<core::Refusal> colourSizeMismatch(const IrsFatDocument& doc);

} // namespace trade
