#pragma once
// The comparer's connection interface: open and close a database, read its facts, create
// queries and run transactions. The extractor and the executor talk to databases only here.

#include "updater/comparer/base/ComparerOptions.h"
#include "updater/comparer/base/Component.h"
#include "updater/comparer/base/ComponentEvents.h"
#include "updater/comparer/connection/DBCQuery.h"

#include <memory>

namespace comparer {

class TDBCCustomConnection : public TComponent
{
public:
    TDBCCustomConnection() = default;

    QString ClassName() const override { return QStringLiteral("TDBCCustomConnection"); }

    void SetDatabaseType(TDatabaseType value) { DatabaseType = value; }
    void SetConnectionType(std::uint8_t value) { ConnectionType = value; }
    virtual bool Connected() const { return false; }
    virtual void SetConnected(bool) {}
    virtual void DoBeforeConnect();
    virtual void DoBeforeDisconnect();
    virtual void DoAfterConnect();
    virtual void DoAfterDisconnect();
    virtual std::unique_ptr<TDBCQuery> CreateQuery() { return nullptr; }
    virtual void StartTransaction() {}
    virtual void Commit() {}
    virtual void Rollback() {}
    virtual bool InTransaction() const { return false; }
    virtual bool CreateDatabase();
    virtual void ReconnectWithCharSet(const QString&) {}
    virtual void DoErrorMessage(const QString& text);
    // Copies the connection kind and every option record.
    void Assign(const TDBCCustomConnection& other);

    TDatabaseType DatabaseType = dbAbstract;
    std::uint8_t ConnectionType = 0;
    TConnectionOptions ConnectionOptions;
    TIBEngineOptions IBServerOptions;
    std::function<void(TComponent*)> OnBeforeConnect;
    std::function<void(TComponent*)> OnAfterConnect;
    std::function<void(TComponent*)> OnBeforeDisconnect;
    std::function<void(TComponent*)> OnAfterDisconnect;
    TErrorMessageEvent OnErrorMessage;
};

} // namespace comparer
