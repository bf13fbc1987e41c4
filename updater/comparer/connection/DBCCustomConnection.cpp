/*
 * Runs the optional connection handlers, routes error texts and copies settings between
 * connections. The base SetConnected fires none of the four events, so a subclass that opens or
 * closes a database has to call the notifiers itself.
 */
#include "updater/comparer/connection/DBCCustomConnection.h"

#include "updater/comparer/base/ComparerUi.h"

namespace comparer {

void TDBCCustomConnection::DoBeforeConnect()
{
    if (OnBeforeConnect)
        OnBeforeConnect(this);
}

void TDBCCustomConnection::DoBeforeDisconnect()
{
    if (OnBeforeDisconnect)
        OnBeforeDisconnect(this);
}

void TDBCCustomConnection::DoAfterConnect()
{
    if (OnAfterConnect)
        OnAfterConnect(this);
}

void TDBCCustomConnection::DoAfterDisconnect()
{
    if (OnAfterDisconnect)
        OnAfterDisconnect(this);
}

bool TDBCCustomConnection::CreateDatabase()
{
    // ClassName() is virtual, so the message names the derived class that has no override.
    DoErrorMessage(QStringLiteral("CREATE DATABASE not implemented (") + ClassName() +
                   QStringLiteral(")."));
    return false;
}

void TDBCCustomConnection::DoErrorMessage(const QString& text)
{
    if (OnErrorMessage)
        OnErrorMessage(this, text);
    else
        ShowText(text);
}

void TDBCCustomConnection::Assign(const TDBCCustomConnection& other)
{
    // Event handlers and the open state are not copied; the receiver keeps its own.
    ConnectionType = other.ConnectionType;
    DatabaseType = other.DatabaseType;
    ConnectionOptions.assign(other.ConnectionOptions);
    IBServerOptions.assign(other.IBServerOptions);
}

} // namespace comparer
