#pragma once
// Field description behind every column, procedure parameter, function argument and domain:
// the stored type facts and the type and definition texts built from them.

#include "updater/comparer/model/DbObj.h"

#include <utility>

namespace comparer {

// Data type codes of the InterBase/Firebird road.
namespace dt {
constexpr std::uint8_t None = 0, Integer = 1, BigInt = 2, Float = 3, Double = 4, Real = 8,
                       VarChar = 13, Char = 14, Date = 17, Time = 18, TimeStamp = 19, Blob = 37,
                       Numeric = 42, Decimal = 43, SmallInt = 50, Quad = 51, CString = 52,
                       Boolean = 93, DomainRef = 94;
}

class TFldData : public TDbObj
{
public:
    explicit TFldData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Field; }

    QString ClassName() const override { return QStringLiteral("TFldData"); }
    QString Caption() const override { return Name; }
    QString CreateText() const override;
    QString CreateStatementText() const override;
    QString DropText() const override;
    QString ParentName() const override { return OwnerName; }

    static QString DataTypeName(std::uint8_t code);
    bool IsComputed() const { return !Source.isEmpty(); }
    QString DefaultText() const;
    QString TypeText() const;
    QString TypeDefinition() const;

    QString DefaultSource;
    std::uint8_t DataType = dt::None;
    std::uint8_t BaseDataType = 0;
    int FieldLength = 0;
    int CharLength = 0;
    int RawType = 0;
    int Precision = 0;
    int Scale = 0;
    bool Nullable = true;
    int Position = 0;
    int StoredPosition = 0;
    QString DomainName;
    QString OwnerName;
    TDbObj* OwnerObject = nullptr; // not owned
    QString CharSetName;
    int CharSetId = 0;
    QString CheckSource;
    QString CollationName;
    int CollationId = 0;
    int SubType = 0;
    QString SubTypeName;
    int SegmentLength = 0;
    bool TypeOf = false;
    std::vector<std::pair<int, int>> Dimensions;
    bool ByValue = false;
    bool ByDescriptor = false;
    int ReturnsParameter = 0;

private:
    int dialect() const;
};

using TFieldList = std::vector<std::unique_ptr<TFldData>>;

// Finds a field by name without regard to case.
TFldData* FindFieldIn(const TFieldList& fields, const QString& name);

} // namespace comparer
