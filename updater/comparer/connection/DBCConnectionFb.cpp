/*
 * Implements the comparer's connection over one db::Database and one db::Transaction that live as
 * long as the object. Connecting attaches, starts the transaction and reads the server's facts
 * into IBServerOptions; disconnecting commits and detaches. Database errors in these steps go to
 * DoErrorMessage, while StartTransaction, Commit and Rollback let them through to the caller.
 */
#include "updater/comparer/connection/DBCConnectionFb.h"

#include "db/Database.h"
#include "db/DatabaseFacts.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include "updater/comparer/connection/DBCFbQuery.h"

#include <QRegularExpression>

namespace comparer {

// The transaction is built on *m_db, and members are initialised in declaration order, so m_db
// must stay declared before m_tr.
TDBCConnectionFb::TDBCConnectionFb()
    : m_db(std::make_unique<db::Database>()), m_tr(std::make_unique<db::Transaction>(*m_db))
{
    DatabaseType = dbInterBase;
    ConnectionType = 1;
}

TDBCConnectionFb::~TDBCConnectionFb()
{
    // Pending work is committed, not rolled back. A DbError must not leave a destructor, as that
    // would end the program; the disconnect events are not raised here.
    try {
        if (m_tr->isActive())
            m_tr->commit();
        m_db->detach();
    } catch (const db::DbError&) {
        // Nothing more can be done while going away.
    }
}

bool TDBCConnectionFb::Connected() const
{
    return m_db->isConnected();
}

TIBSQLServerVersionType TDBCConnectionFb::VersionTypeOf(const QString& serverVersion)
{
    static const QRegularExpression kFirebird(QStringLiteral("Firebird (\\d+)\\.(\\d+)"));
    const auto m = kFirebird.match(serverVersion);
    // An unrecognised version text counts as st_FireBird_2x, the same class as major 2 and above.
    // "Firebird 1.5" gives st_FireBird_15 and "Firebird 1.0" gives st_FireBird_1x.
    if (!m.hasMatch())
        return st_FireBird_2x;
    const int major = m.captured(1).toInt();
    const int minor = m.captured(2).toInt();
    if (major >= 2)
        return st_FireBird_2x;
    if (major == 1 && minor >= 5)
        return st_FireBird_15;
    return st_FireBird_1x;
}

bool TDBCConnectionFb::attach(const QString& charSet)
{
    db::ConnectParams p;
    p.database = ConnectionOptions.DatabaseName;
    p.user = ConnectionOptions.UserName;
    p.password = ConnectionOptions.Password;
    p.role = ConnectionOptions.RoleName;
    p.charset = charSet;
    try {
        m_db->attach(p);
        m_tr->start();
    } catch (const db::DbError& e) {
        DoErrorMessage(e.message());
    }
    // The result is the attachment's state, read after any error has been reported.
    return m_db->isConnected();
}

void TDBCConnectionFb::readFacts()
{
    const db::DatabaseFacts f = db::readDatabaseFacts(*m_db);
    TIBDatabaseOptions& o = IBServerOptions.IBDatabaseOptions;
    o.ServerVersion = f.serverVersion;
    o.ODSMajor = f.odsMajor;
    o.ODSMinor = f.odsMinor;
    o.PageSize = f.pageSize;
    o.ForcedWrites = f.forcedWrites;
    o.SweepInterval = f.sweepInterval;
    o.ReadOnly = f.readOnly;
    o.CachePages = f.cachePages;
    o.SQLDialect = f.sqlDialect;
    o.ImplementationNumber = f.implementation;
    o.ImplementationClass = f.implementationClass;
    // The version, dialect and character set the caller had put into IBServerOptions are replaced
    // by those of the database.
    IBServerOptions.SQLServerVersion = VersionTypeOf(f.serverVersion);
    IBServerOptions.SQLDialect = f.sqlDialect;
    const QVariant cs =
        db::Query::scalar(*m_tr, QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"));
    // The system column is blank-padded, so it is trimmed; a null value becomes an empty set name.
    IBServerOptions.setDBCharSet(cs.toString().trimmed());
}

void TDBCConnectionFb::SetConnected(bool value)
{
    if (value == Connected())
        return;
    if (value) {
        DoBeforeConnect();
        // A failed attach ends here: DoBeforeConnect has run, but DoAfterConnect does not follow.
        if (!attach(ConnectionCharSet))
            return;
        try {
            readFacts();
        } catch (const db::DbError& e) {
            // Failing to read the facts is reported but does not undo the connection, so
            // DoAfterConnect still runs.
            DoErrorMessage(e.message());
        }
        DoAfterConnect();
        return;
    }
    DoBeforeDisconnect();
    commitAndDetach();
    DoAfterDisconnect();
}

void TDBCConnectionFb::commitAndDetach()
{
    try {
        // The commit has to come first, because a transaction cannot outlive its attachment.
        if (m_tr->isActive())
            m_tr->commit();
        m_db->detach();
    } catch (const db::DbError& e) {
        DoErrorMessage(e.message());
    }
}

std::unique_ptr<TDBCQuery> TDBCConnectionFb::CreateQuery()
{
    // Queries are given the connection's one transaction, so Commit and Rollback settle the work
    // of all of them together.
    return std::make_unique<TDBCFbQuery>(*m_tr);
}

void TDBCConnectionFb::StartTransaction()
{
    // Starts do not nest: after two calls, a single Commit ends the transaction.
    if (!m_tr->isActive())
        m_tr->start();
}

void TDBCConnectionFb::Commit()
{
    if (m_tr->isActive())
        m_tr->commit();
}

void TDBCConnectionFb::Rollback()
{
    if (m_tr->isActive())
        m_tr->rollback();
}

bool TDBCConnectionFb::InTransaction() const
{
    return m_tr->isActive();
}

bool TDBCConnectionFb::CreateDatabase()
{
    try {
        // The same m_db is used for creating, so an open connection is closed first, with its
        // events.
        if (Connected())
            SetConnected(false);
        db::ConnectParams p;
        p.database = ConnectionOptions.DatabaseName;
        p.user = ConnectionOptions.UserName;
        p.password = ConnectionOptions.Password;
        p.role = ConnectionOptions.RoleName;
        // The connection's own set must not become the new database's default by accident:
        // without a set of its own the database gets NONE, the engine's default. The
        // creating attachment is closed right after, so its client set does not matter.
        p.charset = IBServerOptions.DBCharSet().isEmpty() ? QStringLiteral("NONE")
                                                          : IBServerOptions.DBCharSet();
        // Without a positive page size, the default of ConnectParams stands.
        if (IBServerOptions.IBDatabaseOptions.PageSize > 0)
            p.pageSize = IBServerOptions.IBDatabaseOptions.PageSize;
        m_db->create(p);
        // Success leaves the connection closed; the caller connects separately.
        m_db->detach();
        return true;
    } catch (const db::DbError& e) {
        DoErrorMessage(e.message());
        return false;
    }
}

void TDBCConnectionFb::ReconnectWithCharSet(const QString& charSet)
{
    // The current set is taken before detaching, since it is read from the live attachment. An
    // empty charSet then reattaches with it.
    const QString current = m_db->isConnected() ? m_db->params().charset : ConnectionCharSet;
    commitAndDetach();
    // This goes round SetConnected: no connect events are raised and the facts in IBServerOptions
    // are not read again.
    attach(charSet.isEmpty() ? current : charSet);
}

} // namespace comparer
