#pragma once
// The database itself as an object: it carries the database's description.

#include "updater/comparer/model/DbObj.h"

namespace comparer {

class TDataBaseObj : public TDbObj
{
public:
    explicit TDataBaseObj(TCustomObjs* owner) : TDbObj(owner) {}
    QString ClassName() const override { return QStringLiteral("TDataBaseObj"); }
};

} // namespace comparer
