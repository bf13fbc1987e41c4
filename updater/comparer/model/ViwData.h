#pragma once
// A view: its columns and its SELECT text (the object's Source).

#include "updater/comparer/model/FldData.h"

namespace comparer {

class TViwData : public TDbObj
{
public:
    explicit TViwData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::View; }

    QString ClassName() const override { return QStringLiteral("TViwData"); }
    QString CreateText() const override;
    QString DropText() const override { return QStringLiteral("DROP VIEW ") + FullName(); }

    TFldData* AddColumn(const QString& name);
    TFldData* FindColumn(const QString& name) const { return FindFieldIn(Columns, name); }
    void SetNeedRecreate(bool value);

    bool NeedRecreate = false;
    TFieldList Columns;
};

} // namespace comparer
