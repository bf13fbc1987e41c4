#pragma once
// A domain: a named, reusable column type, its definition held in an owned field description.

#include "updater/comparer/model/FldData.h"

namespace comparer {

class TDmnData : public TDbObj
{
public:
    explicit TDmnData(TCustomObjs* owner);

    QString ClassName() const override { return QStringLiteral("TDmnData"); }
    QString Caption() const override { return Name; }
    QString CreateText() const override;
    // Creates the domains this one depends on first.
    void PrepareDependencies() override;
    // Before a drop or a type change: views and domains on it are dropped, its columns clear
    // their own dependants.
    void ReleaseDependants() override;

    // Keeps the field description's AltName equal to the domain's name.
    void Rename(const QString& name);

    std::unique_ptr<TFldData> Field;
};

} // namespace comparer
