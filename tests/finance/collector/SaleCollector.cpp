// A terminal of its own for the numbering race: attaches the company database named on the
// command line with the embedded engine and posts the given count of cash collections at sale
// for the given account, as "Tahsil Et" does after each sale. Prints how many were refused;
// a refusal's message goes to the error output.
#include "core/Session.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "finance/SaleCollectionPosting.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const int account = QString::fromLocal8Bit(argv[2]).toInt();
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    // A terminal posts after its login: the collection asks the session's user for the
    // receipt's right.
    core::session().UserName = QStringLiteral("ADMIN");
    int refused = 0;
    try {
        db::Database db;
        db::ConnectParams p;
        p.database = QString::fromLocal8Bit(argv[1]);
        db.attach(p);
        db::Transaction tr(db);
        finance::SaleCollectionPosting posting(tr);
        for (int i = 0; i < count; ++i) {
            finance::SaleCollectionRequest r;
            r.cariRefNo = account;
            r.docSeries = QStringLiteral("H");
            r.docNo = QString::number(i + 1);
            r.cash = db::Decimal(10);
            try {
                posting.post(r);
            } catch (const db::DbError& e) {
                ++refused;
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
        tr.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%d\n", refused);
    return 0;
}
