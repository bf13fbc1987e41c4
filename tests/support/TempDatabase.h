#pragma once
// A fresh database for one test: a copy of a built template in a temporary
// folder, attached with the embedded engine, removed at the end.
#include "db/Database.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <memory>

class TempDatabase
{
public:
    // templateName: "SABLON.GDB" (company) or "SABSYS.GDB" (system).
    explicit TempDatabase(const QString& templateName = QStringLiteral("SABLON.GDB"),
                          const QString& charset = QStringLiteral("WIN1254"));
    ~TempDatabase();

    QString path() const { return path_; }
    db::ConnectParams params() const;
    db::Database& db() { return *db_; }
    db::Transaction& tr() { return *tr_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QString charset_;
    std::unique_ptr<db::Database> db_;
    std::unique_ptr<db::Transaction> tr_;
};
