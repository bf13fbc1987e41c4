#pragma once
// A yes-or-no question a logic class hands to its window to ask: the text and its caption.
#include <QString>

namespace core {

struct Question
{
    QString message;
    QString caption;
};

// The question in a confirmation box with Yes and No; true for Yes.
bool ask(const Question& question);
// The same with "Hayır" answering Enter: a Yes that throws work away is never a reflex.
bool askNoByDefault(const Question& question);

} // namespace core
