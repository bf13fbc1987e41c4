// Two clerks save sales invoices of the same series at the same time, each through its own
// attachment to a Firebird server on the loopback interface.
#include "trade/IrsFatPosting.h"

#include "PostingFixture.h"
#include "core/DocumentNumbering.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/FirebirdServer.h"
#include "support/Rendezvous.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace posting_test;

namespace {

struct ClerkResult
{
    QList<double> saved;       // the numbers this clerk kept
    int refusedBeforeSave = 0; // the check saw the other clerk's committed invoice
    int refusedByDatabase = 0; // both passed the check; the unique index decided
    QStringList messages;      // what the window shows the loser
    QStringList otherErrors;
};

} // namespace

TEST(IrsFatClerks, SameSeriesAtOnceNoNumberKeptTwiceAndTheLoserIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DONEM.GDB"));
    ASSERT_TRUE(QFile::copy(builtTemplate(QStringLiteral("SABLON.GDB")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Seed s;
    {
        // Seeded embedded, and closed before the server opens the file.
        db::Database db;
        db::ConnectParams p;
        p.database = path;
        db.attach(p);
        db::Transaction tr(db);
        s = seed(tr);
        tr.commit();
    }
    FirebirdServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    db::ConnectParams remote;
    remote.database = server.serverName() + QLatin1Char(':') + path;
    remote.password = server.password();

    const int kRounds = 12;
    Rendezvous rendezvous(2);
    auto clerk = [&](ClerkResult& result) {
        try {
            db::Database db;
            db.attach(remote);
            db::Transaction tr(db);
            trade::IrsFatPosting posting(tr, core::CompanySettingsRecord(), 0);
            while (result.saved.size() < kRounds) {
                // Both read the committed state before either writes: same number proposed.
                rendezvous.meet();
                const double number = trade::IrsFatStore::nextNumber(
                                          tr, stock::DocKind::SatisFaturasi, QStringLiteral("A"))
                                          .value_or(1);
                trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), number);
                doc.lines = {line(s.plain, 1, 10), line(s.tracked, 2, 5)};
                doc.grandTotal = db::Decimal::fromDouble(23.6);
                const auto refused = posting.duplicateNumber(doc);
                rendezvous.meet();
                if (refused) {
                    ++result.refusedBeforeSave;
                    result.messages << refused->message;
                    continue;
                }
                try {
                    posting.save(doc);
                    result.saved << number;
                } catch (const db::DbError& e) {
                    const auto duplicate =
                        trade::IrsFatPosting::duplicateNumberError(e, doc.windowKind);
                    if (!duplicate) {
                        result.otherErrors << e.message();
                        return;
                    }
                    ++result.refusedByDatabase;
                    result.messages << duplicate->message;
                }
            }
        } catch (const std::exception& e) {
            result.otherErrors << QString::fromUtf8(e.what());
        }
        rendezvous.leave();
    };
    ClerkResult first, second;
    std::thread a([&] { clerk(first); });
    std::thread b([&] { clerk(second); });
    a.join();
    b.join();

    for (const ClerkResult* r : {&first, &second}) {
        EXPECT_TRUE(r->otherErrors.isEmpty()) << r->otherErrors.join('\n').toStdString();
        EXPECT_EQ(r->saved.size(), kRounds);
        for (const QString& m : r->messages)
            EXPECT_EQ(m, core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice));
    }
    // Every round both proposed the same number and the database let only one keep it.
    EXPECT_GT(first.refusedByDatabase + second.refusedByDatabase, 0);

    db::Database check;
    check.attach(remote);
    db::Transaction tr(check);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM IRSFAT")).toInt(),
              2 * kRounds);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(DISTINCT FATNO) FROM IRSFAT WHERE "
                                                   "FATSERI = 'A'"))
                  .toInt(),
              2 * kRounds);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT MAX(FATNO) FROM IRSFAT")).toInt(),
              2 * kRounds);
    // Nothing of a lost save stays behind; every kept invoice has all its rows.
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM STKHAREKET")).toInt(),
              4 * kRounds);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET")).toInt(),
              2 * kRounds);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM STKHAREKET H WHERE NOT "
                                                   "EXISTS (SELECT 1 FROM IRSFAT F WHERE F.REFNO = "
                                                   "H.EVRAKREFNO AND F.TIPI = H.EVRAKTIPI)"))
                  .toInt(),
              0);
    tr.commit();
    check.detach();
}
