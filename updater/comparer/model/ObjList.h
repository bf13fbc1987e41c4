#pragma once
// A kind list of one structure: objects sorted by key without regard to case, one entry per
// key. The list does not own its objects; the structure's object lists do.

#include <QString>
#include <functional>
#include <vector>

namespace comparer {

class TDbObj;

class TObjList
{
public:
    struct Entry
    {
        QString Key;
        TDbObj* Obj;
    };

    // False (and nothing added) when the key is already present.
    bool Add(const QString& key, TDbObj* obj);
    TDbObj* Find(const QString& key) const;
    int IndexOf(const QString& key) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    TDbObj* At(int index) const { return m_entries.at(index).Obj; }
    const QString& KeyAt(int index) const { return m_entries.at(index).Key; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Recomputes every key and sorts the list again.
    void Rekey(const std::function<QString(const TDbObj*)>& keyOf);
    // Takes the object's entry out of the list; false when it is not filed here.
    bool Remove(const TDbObj* obj);
    void Clear() { m_entries.clear(); }

    template <typename T> std::vector<T*> Objects() const
    {
        std::vector<T*> result;
        result.reserve(m_entries.size());
        for (const auto& e : m_entries)
            result.push_back(static_cast<T*>(e.Obj));
        return result;
    }

private:
    int lowerBound(const QString& key) const;
    std::vector<Entry> m_entries;
};

} // namespace comparer
