#pragma once
// Stands where the structure comparison belongs while this build has none: every database
// is reported as not brought up to its template, so the run never claims success.
#include "updater/update/StructureUpdate.h"

class UnavailableStructureUpdate : public StructureUpdate
{
public:
    StructureUpdateResult update(const QString&, const QString&, StructureKind,
                                 const DbCredentials&, const UpdateSink&) override
    {
        return {false, QStringLiteral("yapı karşılaştırması bu sürümde yok")};
    }
};
