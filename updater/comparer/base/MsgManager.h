#pragma once
// Message list of a comparer component: problems found while extracting, parsing or loading
// a script, kept so the owner can ask afterwards whether anything went wrong.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace comparer {

class TDbObj;

struct TMsgData
{
    QString Text;
    std::uint8_t Kind = 0; // 1 warning, 2 error
    QString SourceName;
    int Column = 0;
    int Line = 0;
    const TDbObj* Obj = nullptr; // not owned
};

class TMsgManager
{
public:
    static constexpr std::uint8_t kWarning = 1;
    static constexpr std::uint8_t kError = 2;

    void Clear() { m_items.clear(); }
    void Add(const QString& text, std::uint8_t kind, const TDbObj* obj = nullptr);
    void AddAt(const QString& text, const QString& sourceName, int column, int line,
               std::uint8_t kind);
    void AddFor(const QString& text, const TDbObj* obj, int column, int line, std::uint8_t kind);
    bool HasKind(std::uint8_t kind) const;
    bool HasErrors() const { return HasKind(kError); }
    // Appends a copy of every record of the other list, in its order.
    void AddFrom(const TMsgManager* other);

    int Count() const { return static_cast<int>(m_items.size()); }
    const TMsgData& Item(int index) const { return *m_items.at(index); }

private:
    std::vector<std::unique_ptr<TMsgData>> m_items;
};

} // namespace comparer
