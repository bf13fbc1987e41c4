// A second process for the shared-file test: attaches the database named on
// the command line with the embedded engine and inserts one row.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    try {
        db::Database db;
        db::ConnectParams p;
        p.database = QString::fromLocal8Bit(argv[1]);
        db.attach(p);
        db::Transaction tr(db);
        db::Query::run(tr, QStringLiteral("INSERT INTO SHARED (WHO) VALUES (:WHO)"),
                       {{"WHO", QString::fromLocal8Bit(argv[2])}});
        tr.commit();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
