/*
 * Collects message records in the order they arrive. The adding methods differ in whether they
 * note an object, a source position or both; fields they don't set keep the defaults of TMsgData.
 */
#include "updater/comparer/base/MsgManager.h"

namespace comparer {

void TMsgManager::Add(const QString& text, std::uint8_t kind, const TDbObj* obj)
{
    auto m = std::make_unique<TMsgData>();
    m->Text = text;
    m->Kind = kind;
    m->Obj = obj;
    m_items.push_back(std::move(m));
}

void TMsgManager::AddAt(const QString& text, const QString& sourceName, int column, int line,
                        std::uint8_t kind)
{
    auto m = std::make_unique<TMsgData>();
    m->Text = text;
    m->Kind = kind;
    m->SourceName = sourceName;
    m->Column = column;
    m->Line = line;
    m_items.push_back(std::move(m));
}

void TMsgManager::AddFor(const QString& text, const TDbObj* obj, int column, int line,
                         std::uint8_t kind)
{
    auto m = std::make_unique<TMsgData>();
    m->Text = text;
    m->Kind = kind;
    m->Obj = obj;
    m->Column = column;
    m->Line = line;
    m_items.push_back(std::move(m));
}

bool TMsgManager::HasKind(std::uint8_t kind) const
{
    // The match is exact, so asking for warnings does not find errors.
    for (const auto& m : m_items)
        if (m->Kind == kind)
            return true;
    return false;
}

void TMsgManager::AddFrom(const TMsgManager* other)
{
    if (!other)
        return;
    const std::size_t count = other->m_items.size(); // a list appended to itself doubles once
    // The record is copied but its Obj pointer is shared, so the object must outlive both lists.
    // Access by index stays valid when a self-append makes the vector reallocate.
    for (std::size_t i = 0; i < count; ++i)
        m_items.push_back(std::make_unique<TMsgData>(*other->m_items[i]));
}

} // namespace comparer
