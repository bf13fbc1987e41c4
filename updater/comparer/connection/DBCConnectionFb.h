#pragma once
// The comparer's connection over the project's database layer. It connects with a character
// set that keeps metadata texts exact (UTF8 unless told otherwise) and records the
// database's own default character set and dialect in its server options.

#include "updater/comparer/connection/DBCCustomConnection.h"

namespace db {
class Database;
class Transaction;
} // namespace db

namespace comparer {

class TDBCConnectionFb : public TDBCCustomConnection
{
public:
    TDBCConnectionFb();
    ~TDBCConnectionFb() override;

    QString ClassName() const override { return QStringLiteral("TDBCConnectionFb"); }

    bool Connected() const override;
    void SetConnected(bool value) override;
    std::unique_ptr<TDBCQuery> CreateQuery() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    bool CreateDatabase() override;
    void ReconnectWithCharSet(const QString& charSet) override;

    // A Firebird 3 (or 2.x) server is classed st_FireBird_2x; older ones by their version.
    static TIBSQLServerVersionType VersionTypeOf(const QString& serverVersion);

    // The client character set of the attachment.
    QString ConnectionCharSet = QStringLiteral("UTF8");

    db::Database& database() { return *m_db; }
    db::Transaction& transaction() { return *m_tr; }

private:
    bool attach(const QString& charSet);
    // Commits what is open and detaches; a failure is reported, not thrown.
    void commitAndDetach();
    void readFacts();

    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Transaction> m_tr;
};

} // namespace comparer
