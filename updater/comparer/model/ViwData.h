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
    // The view's own create step (CreateDependDef): the views it reads first, then the view,
    // then the template's triggers on it with empty bodies, written back by the trigger pass.
    void CreateStep() override { CreateDependDef(); }
    void CreateDependDef();
    void PrepareDependencies() override;
    void AfterCreate() override;
    // Before the drop: what uses the view is emptied or dropped, and its triggers are dropped.
    void ReleaseDependants() override;
    // The template's grants on the view are given again.
    void AfterDrop() override;

    TFldData* AddColumn(const QString& name);
    TFldData* FindColumn(const QString& name) const { return FindFieldIn(Columns, name); }
    void SetNeedRecreate(bool value);

    bool NeedRecreate = false;
    TFieldList Columns;
};

} // namespace comparer
