#pragma once
// Base of the structure comparer: the two structures it compares, the executor its steps
// write to, its options, and the linking of the two structures as master and target.

#include "updater/comparer/base/ComparerOptions.h"
#include "updater/comparer/base/Component.h"
#include "updater/comparer/base/ComponentEvents.h"
// setRef calls into the components it links, so they must be complete here.
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/CustomExtract.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <memory>

namespace comparer {

class TCustomDBStructure;
class TCustomExtract;
class TCustomObjs;
class TCustomSQLExec;

class TCustomDBComparer : public TComponent
{
public:
    TCustomDBComparer();
    ~TCustomDBComparer() override;

    QString ClassName() const override { return QStringLiteral("TCustomDBComparer"); }

    virtual bool ExtractStructures() { return false; }
    virtual void Compare() {}
    virtual void Execute();

    void SetDBStructureMaster(TCustomDBStructure* value);
    void SetDBStructureTarget(TCustomDBStructure* value);
    TCustomDBStructure* DBStructureMaster() const { return m_master; }
    TCustomDBStructure* DBStructureTarget() const { return m_target; }
    void SetExtractorMaster(TCustomExtract* value) { setRef(m_extractorMaster, value); }
    void SetExtractorTarget(TCustomExtract* value) { setRef(m_extractorTarget, value); }
    TCustomExtract* ExtractorMaster() const { return m_extractorMaster; }
    TCustomExtract* ExtractorTarget() const { return m_extractorTarget; }
    void LinkStructures();
    void SetCompareObjects(const TCmpObjSetType& value) { CompareObjects = value; }
    void SetIBServerOptions(const TIBComparerOptions& value) { IBServerOptions.assign(value); }
    void SetShowFullLog(bool value);
    // The assigned executor, or the comparer's own one made on first use.
    TCustomSQLExec* SQLExec();
    void SetSQLExec(TCustomSQLExec* value);
    TCustomObjs* MasterObjs() const;
    TCustomObjs* TargetObjs() const;
    // Names quoted with the comparer's own server version and dialect.
    QString QuoteName(const QString& name) const;
    void DoLogNextLine(const QString& text);
    void DoErrorMessage(const QString& text);

    TLogNextLineEvent OnLogNextLine;
    TProgressUpdateEvent OnProgressUpdate;
    TErrorMessageEvent OnErrorMessage;
    TDatabaseType DatabaseType = dbAbstract;
    TCmpObjSetType CompareObjects;
    bool ShowFullLog = true;
    TConnectionOptions ConnectionOptions;
    TIBComparerOptions IBServerOptions;
    // The database user the installation's programs work as (its DBAUTH.INI setting). The
    // grant steps never revoke what was granted to it.
    QString InstallationUser = QStringLiteral("SYSDBA");

protected:
    void Notification(TComponent* removed) override;
    // Whether SQLExec() is the comparer's own executor rather than an assigned one.
    bool UsesOwnSQLExec() const { return m_sqlExecRef == nullptr; }

private:
    template <typename T> void setRef(T*& field, T* value)
    {
        if (field)
            field->RemoveFreeNotification(this);
        field = value;
        if (field)
            field->FreeNotification(this);
    }
    void setStructure(TCustomDBStructure*& field, TCustomDBStructure* value, std::uint8_t side);

    std::unique_ptr<TCustomSQLExec> m_ownSQLExec;
    TCustomSQLExec* m_sqlExecRef = nullptr;
    TCustomDBStructure* m_master = nullptr;
    TCustomDBStructure* m_target = nullptr;
    TCustomExtract* m_extractorMaster = nullptr;
    TCustomExtract* m_extractorTarget = nullptr;
};

} // namespace comparer
