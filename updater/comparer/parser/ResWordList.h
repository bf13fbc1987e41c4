#pragma once
// Sorted, case-insensitive list of reserved words and token names, each with a one-byte token
// kind. A word added twice keeps its first kind.

#include <QString>
#include <cstdint>
#include <vector>

namespace comparer {

class TResWordList
{
public:
    void AddWord(const QString& word, std::uint8_t kind);
    std::uint8_t KindAt(int index) const { return m_entries.at(index).kind; }
    // The last entry in sorted order with that kind; "<???>" when none has it.
    QString WordOfKind(std::uint8_t kind) const;
    // Position of the word (case-insensitive), or -1.
    int IndexOf(const QString& word) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        QString word;
        std::uint8_t kind;
    };
    int lowerBound(const QString& word) const;
    std::vector<Entry> m_entries;
};

} // namespace comparer
