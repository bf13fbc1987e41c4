#pragma once
// A stored procedure: parameter lists, CREATE/ALTER/DROP texts and the empty-body stub the
// comparer uses to break dependencies.

#include "updater/comparer/model/FldData.h"

namespace comparer {

class TPrcData : public TDbObj
{
public:
    explicit TPrcData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Procedure; }

    QString ClassName() const override { return QStringLiteral("TPrcData"); }
    QString Caption() const override { return ListKey(); }
    QString CreateText() const override;
    QString DropText() const override;
    QString AlterText() const override;
    // Before a create or alter: what the generic preparation does, then the views the body
    // reads are created, or dropped and created when the template changed them.
    void PrepareDependencies() override;
    // Before a drop: the generic release, then the computed columns that call it are dropped.
    void ReleaseDependants() override;

    QString ParamListText() const;
    QString HeaderText(const QString& body) const;
    static QString EmptyBodyText() { return QStringLiteral(" BEGIN EXIT; END"); }
    QString EmptyCreateText() const;
    QString EmptyAlterText() const;
    void SetEmptied(bool value);
    void EmptyBodyStep(bool addToScript);

    TFldData* AddInputParam(const QString& name);
    TFldData* AddOutputParam(const QString& name);
    void ClearParams();

    bool Emptied = false;
    QString SavedSource;
    TFieldList InputParams;
    TFieldList OutputParams;

private:
    TFldData* addParam(TFieldList& list, const QString& name);
};

} // namespace comparer
