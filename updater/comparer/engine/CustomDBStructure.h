#pragma once
// Base of the structure holder: the object lists it owns and the extractor that fills it.

#include "updater/comparer/base/Component.h"
#include "updater/comparer/model/CustomObjs.h"

namespace comparer {

class TCustomExtract;

class TCustomDBStructure : public TComponent
{
public:
    TCustomDBStructure() = default;
    ~TCustomDBStructure() override;

    QString ClassName() const override { return QStringLiteral("TCustomDBStructure"); }

    virtual void ClearStructure();
    TDatabaseType DatabaseType() const { return Objs ? Objs->DatabaseType : dbAbstract; }
    void SetDatabaseType(TDatabaseType value);

    TCustomObjs* Objs = nullptr;         // owned by the concrete holder
    TCustomExtract* Extractor = nullptr; // kept by the extractor's setter

protected:
    void Notification(TComponent* removed) override;
};

} // namespace comparer
