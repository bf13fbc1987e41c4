/*
 * Keeps the entries ordered by case-insensitive comparison as they are added, so that insertion
 * and lookup share one binary search; the lookup by kind has no such order to use and scans
 * instead.
 */
#include "updater/comparer/parser/ResWordList.h"

namespace comparer {

int TResWordList::lowerBound(const QString& word) const
{
    int lo = 0, hi = static_cast<int>(m_entries.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(m_entries[mid].word, word, Qt::CaseInsensitive) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The first position whose word does not sort before the argument. It equals Count() when
    // every entry sorts before it, so callers check that before indexing.
    return lo;
}

void TResWordList::AddWord(const QString& word, std::uint8_t kind)
{
    const int pos = lowerBound(word);
    if (pos < Count() && QString::compare(m_entries[pos].word, word, Qt::CaseInsensitive) == 0)
        return;
    m_entries.insert(m_entries.begin() + pos, Entry{word, kind});
}

int TResWordList::IndexOf(const QString& word) const
{
    const int pos = lowerBound(word);
    if (pos < Count() && QString::compare(m_entries[pos].word, word, Qt::CaseInsensitive) == 0)
        return pos;
    return -1;
}

QString TResWordList::WordOfKind(std::uint8_t kind) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_entries[i].kind == kind)
            return m_entries[i].word;
    return QStringLiteral("<?\?\?>");
}

} // namespace comparer
