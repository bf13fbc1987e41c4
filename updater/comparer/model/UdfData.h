#pragma once
// An external function: a function declared to Firebird from a library file. It cannot be
// altered in place: a changed one is dropped and declared again.

#include "updater/comparer/model/FldData.h"

namespace comparer {

// The external functions of a Firebird 3 database: only legacy declarations outside packages.
// Firebird 3 keeps PSQL functions and packaged functions in the same table; they are not
// external functions and the comparison must not drop or declare them.
extern const char* const kExternalFunctionsQuery;

class TUdfData : public TDbObj
{
public:
    explicit TUdfData(TCustomObjs* owner);

    QString ClassName() const override { return QStringLiteral("TUdfData"); }
    QString CreateText() const override;
    // Before the drop: the generic release, then the views and computed columns that use it.
    void ReleaseDependants() override;
    // What was dropped for it is created again from the template.
    void AfterDrop() override;

    TFldData* AddArgument();

    TFieldList Arguments;
    std::unique_ptr<TFldData> ReturnValue;
    QString EntryPoint;
    QString ModuleName;
    bool FreeIt = false;
};

} // namespace comparer
