#pragma once
// A generator (sequence). Only its existence and description are compared: its current value
// is never read nor written, so a live generator keeps the numbers it has given out.

#include "updater/comparer/model/DbObj.h"

namespace comparer {

class TGnrData : public TDbObj
{
public:
    explicit TGnrData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Generator; }

    QString ClassName() const override { return QStringLiteral("TGnrData"); }
    QString CreateText() const override { return QStringLiteral("CREATE GENERATOR ") + FullName(); }
    QString DropText() const override;

    // RDB$SYSTEM_FLAG: 0 for a user generator. The sequences behind identity columns and the
    // server's own are not the structure's to create or drop.
    int SystemFlag = 0;
};

} // namespace comparer
