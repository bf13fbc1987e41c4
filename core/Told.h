#pragma once
// What a logic class has to tell the clerk, kept in the order it arose until its window takes
// it and tells it (core::showRefusals) right after the call.
#include "core/Refusal.h"

#include <QList>
#include <QString>

#include <utility>

namespace core {

class Told
{
public:
    void tell(const QString& message, const QString& caption)
    {
        list_.append(Refusal{message, caption});
    }
    void append(const Refusal& refusal) { list_.append(refusal); }
    // What was kept since the last take, oldest first; the list empties.
    QList<Refusal> take() { return std::exchange(list_, {}); }
    bool isEmpty() const { return list_.isEmpty(); }

private:
    QList<Refusal> list_;
};

} // namespace core
