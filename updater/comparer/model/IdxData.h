#pragma once
// An index of a user table that backs no constraint (key indexes belong to the constraints).
// Two indexes are compared by their whole CREATE text; only the active state is altered in
// place.

#include "updater/comparer/model/FldData.h"

#include <memory>
#include <vector>

namespace comparer {

class TIdxData : public TDbObj
{
public:
    explicit TIdxData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Index; }

    QString ClassName() const override { return QStringLiteral("TIdxData"); }
    QString CreateText() const override;
    // Dropping an index needs a fresh attachment before later statements see the change.
    void ReleaseDependants() override;

    // Appends a segment carrying only its column name.
    TFldData* AddColumn(const QString& name);

    bool Unique = false;
    bool Descending = false;
    QString TableName;
    std::vector<std::unique_ptr<TFldData>> Columns;
    bool Active = true;
    int SegmentCount = 0;
};

} // namespace comparer
