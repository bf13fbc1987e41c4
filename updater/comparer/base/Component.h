#pragma once
// Smallest shape of a component that other components refer to: a name, and a way to be
// told when a referenced component goes away so no reference outlives its target.

#include <QString>
#include <vector>

namespace comparer {

class TComponent
{
public:
    TComponent() = default;
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    virtual QString ClassName() const = 0;
    QString Name;

    // Asks that `other` be told (through Notification) when this component is destroyed.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

protected:
    // Called on every component that asked to be told, before `removed` is gone.
    virtual void Notification(TComponent* removed) {}

private:
    std::vector<TComponent*> m_watchers;
};

} // namespace comparer
