#include "updater/comparer/base/Component.h"

#include <algorithm>

namespace comparer {

TComponent::~TComponent()
{
    // Copy first: a watcher may drop its own notification while being told.
    const std::vector<TComponent*> watchers = m_watchers;
    for (TComponent* w : watchers) {
        w->Notification(this);
        w->RemoveFreeNotification(this);
    }
}

void TComponent::FreeNotification(TComponent* other)
{
    if (!other || other == this)
        return;
    if (std::find(m_watchers.begin(), m_watchers.end(), other) == m_watchers.end())
        m_watchers.push_back(other);
    // Both sides are told, so either may go first.
    if (std::find(other->m_watchers.begin(), other->m_watchers.end(), this) ==
        other->m_watchers.end())
        other->m_watchers.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other)
{
    if (!other)
        return;
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), other), m_watchers.end());
    other->m_watchers.erase(std::remove(other->m_watchers.begin(), other->m_watchers.end(), this),
                            other->m_watchers.end());
}

} // namespace comparer
