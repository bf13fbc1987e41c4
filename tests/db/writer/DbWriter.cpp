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
        Database db;
        ConnectParams p;
        p.database = QString::fromLocal8Bit(argv[1]);
        db.attach(p);
        Transaction tr(db);
        Query::run(tr, QStringLiteral("INSERT INTO SHARED (WHO) VALUES (:WHO)"),
                   {{"WHO", QString::fromLocal8Bit(argv[2])}});
        tr.commit();
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
