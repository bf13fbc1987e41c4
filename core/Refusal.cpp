#include "core/Refusal.h"

#include "core/MsgBox.h"

#include <utility>

namespace core {

RefusalError::RefusalError(Refusal refusal)
    : std::runtime_error(refusal.message.toStdString()), refusal_(std::move(refusal))
{
}

RefusalError::RefusalError(const QString& message, const QString& caption)
    : RefusalError(Refusal{message, caption})
{
}

void showRefusal(const Refusal& refusal)
{
    ShowMsgBox(refusal.message, refusal.caption);
}

void showRefusals(const QList<Refusal>& refusals)
{
    for (const Refusal& r : refusals)
        showRefusal(r);
}

std::optional<Refusal> refusalOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const RefusalError& refused) {
        return refused.refusal();
    }
    return std::nullopt;
}

bool tellIfRefused(const std::function<void()>& work)
{
    if (const auto refused = refusalOf(work)) {
        showRefusal(*refused);
        return false;
    }
    return true;
}

} // namespace core
