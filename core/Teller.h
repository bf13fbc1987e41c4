#pragma once
// How logic that must tell the clerk something, or ask, between two steps of its own work
// reaches the clerk: the window that runs it hands it a Teller (core/BoxTeller.h shows them in
// the message boxes), so the logic never shows a box itself and what it tells keeps its place
// among the dialogs it opens. Logic that tells only after its work keeps a core::Told instead.
#include "core/Question.h"
#include "core/Refusal.h"

#include <QString>

namespace core {

class Teller
{
public:
    virtual ~Teller() = default;

    // The message with OK under its caption (none when empty).
    virtual void tell(const Refusal& message) = 0;
    // The text in an error box without a caption, with OK.
    virtual void tellError(const QString& text) = 0;
    // The question with Yes and No; true for Yes.
    virtual bool ask(const Question& question) = 0;
};

} // namespace core
