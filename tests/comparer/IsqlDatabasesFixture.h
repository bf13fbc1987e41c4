#pragma once
// A master and a target database made by isql-fb in a temporary folder, with the executor
// connected to the target: the fixture of the tests that run written steps on real Firebird 3
// databases and read the result back.

#include "ComparerFixture.h"
#include "IsqlRunner.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace comparer::test {

class IsqlDatabasesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(isql().isEmpty());
        masterPath = dir.filePath(QStringLiteral("MASTER.FDB"));
        targetPath = dir.filePath(QStringLiteral("TARGET.FDB"));
        conn.ConnectionOptions.DatabaseName = targetPath;
        conn.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
        // A reconnection point opens the executor's own database again.
        ex.ConnectionOptions.assign(conn.ConnectionOptions);
        // A comparison hands the executor the target's own connection settings.
        p.target.Lists().ConnectionOptions.assign(conn.ConnectionOptions);
        ex.ShowFullLog = false;
        ex.SetDBCConnection(&conn);
        ex.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
        p.useExecutor(&ex);
    }

    void make(const QString& path, const QString& ddl)
    {
        QString out;
        ASSERT_EQ(runIsql(QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE '%1' USER 'SYSDBA' "
                                         "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1254;\n")
                                  .arg(path) +
                              ddl + QStringLiteral("\nCOMMIT;\n"),
                          &out),
                  0)
            << out.toStdString();
    }

    // The rows of a query on the database at path, each as "FIELD=value" pairs.
    QStringList lines(const QString& path, const QString& sql)
    {
        db::Database db;
        db::ConnectParams cp;
        cp.database = path;
        cp.charset = QStringLiteral("UTF8");
        db.attach(cp);
        db::Transaction tr(db);
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(tr, sql)) {
            QStringList cells;
            for (auto it = r.begin(); it != r.end(); ++it)
                cells << it.key() + QStringLiteral("=") + it.value().toString();
            out << cells.join(QStringLiteral(" "));
        }
        return out;
    }

    QTemporaryDir dir;
    QString masterPath;
    QString targetPath;
    TDBCConnectionFb conn;
    TIBSQLExec ex;
    QStringList errors;
    ComparerPair p;
};

} // namespace comparer::test
