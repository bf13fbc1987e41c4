#pragma once
// One side of a dependency: a record in an object's DependsOn or UsedBy list pointing at
// the object on the other side. Every dependency is a pair of such records.

#include "updater/comparer/model/DbObj.h"

namespace comparer {

class TDependObj : public TDbObj
{
public:
    explicit TDependObj(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Depend; }

    QString ClassName() const override { return QStringLiteral("TDependObj"); }
    QString Caption() const override;

    QString FieldName;
    TDbObj* LinkedObject = nullptr; // not owned
    bool Pending = true;
    int Column = 0;
    int Line = 0;
};

// Records that dependent depends on referred (optionally on one of its columns), resolving
// column references to the column objects; a pair is recorded only once.
void RecordDependency(TCustomObjs* objs, TDbObj* dependent, TDbObj* referred,
                      const QString& fieldName, int column, int line);
// Creates the two records of one dependency.
void LinkPair(TCustomObjs* objs, TDbObj* dependent, TDbObj* referred, const QString& fieldName,
              int column, int line);

} // namespace comparer
