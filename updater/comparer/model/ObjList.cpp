/*
 * Keeps entries in case-insensitive key order so that lookups and inserts can use binary search.
 * Add, IndexOf and Find all go through the same lower-bound search, which relies on that order,
 * and Rekey restores it after keys change.
 */
#include "updater/comparer/model/ObjList.h"

#include <algorithm>

namespace comparer {

// Gives the first position whose key is not less than the one sought, or Count() when all are
// less. With keys A and C, b gives 1.
int TObjList::lowerBound(const QString& key) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, const QString& k) {
                                   return QString::compare(e.Key, k, Qt::CaseInsensitive) < 0;
                               });
    return static_cast<int>(it - m_entries.begin());
}

bool TObjList::Add(const QString& key, TDbObj* obj)
{
    const int pos = lowerBound(key);
    if (pos < Count() && QString::compare(m_entries[pos].Key, key, Qt::CaseInsensitive) == 0)
        return false;
    m_entries.insert(m_entries.begin() + pos, Entry{key, obj});
    return true;
}

int TObjList::IndexOf(const QString& key) const
{
    const int pos = lowerBound(key);
    if (pos < Count() && QString::compare(m_entries[pos].Key, key, Qt::CaseInsensitive) == 0)
        return pos;
    return -1;
}

TDbObj* TObjList::Find(const QString& key) const
{
    const int pos = IndexOf(key);
    return pos >= 0 ? m_entries[pos].Obj : nullptr;
}

// All keys are replaced before sorting, so keyOf must not search this list. Unlike Add, this does
// not reject duplicates: entries whose new keys are equal both stay, in their former relative
// order.
void TObjList::Rekey(const std::function<QString(const TDbObj*)>& keyOf)
{
    for (auto& e : m_entries)
        e.Key = keyOf(e.Obj);
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.Key, b.Key, Qt::CaseInsensitive) < 0;
    });
}

bool TObjList::Remove(const TDbObj* obj)
{
    // The search goes by pointer, since the stored key is a copy that may no longer match the
    // object's present name.
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [obj](const Entry& e) { return e.Obj == obj; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

} // namespace comparer
