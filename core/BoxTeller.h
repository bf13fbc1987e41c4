#pragma once
// The teller of the programs' windows: each message and question in the message box
// (ShowMsgBox), at once, so it comes between the steps of the logic as they happen.
#include "core/Teller.h"

namespace core {

class BoxTeller final : public Teller
{
public:
    void tell(const Refusal& message) override;
    void tellError(const QString& text) override;
    bool ask(const Question& question) override;
};

// The one box teller a window hands to its logic.
Teller& boxTeller();

} // namespace core
