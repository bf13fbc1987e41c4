/*
 * Runs transactions and attachments against a temporary database and judges them mostly from
 * outside, by what a second attachment, a second process or a listening object gets to see. One
 * group checks when work becomes visible or is undone, and how a lock conflict is reported. The
 * other checks shared use of one database file, the delivery of posted events as Qt signals, the
 * text of connection errors, and creating and dropping a database. Whatever another attachment
 * must see, such as a table, a row or a trigger, has to be committed first, so the order of
 * commits matters throughout.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Commits at once, because the table must exist for the other attachments that the tests open
// later.
void createTable(TempDatabase& t)
{
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE SHARED (WHO VARCHAR(20))"));
    t.tr().commit();
}

// Reads through an attachment and transaction of its own, so the number covers committed rows
// only. The transaction is declared after the database and is therefore destroyed before it.
int countFrom(const db::ConnectParams& params)
{
    db::Database other;
    other.attach(params);
    db::Transaction tr(other);
    return db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM SHARED")).toInt();
}

} // namespace

TEST(Transaction, CommitRetainingKeepsItActiveAndShowsTheWorkToOthers)
{
    TempDatabase t;
    createTable(t);
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO SHARED VALUES ('A')"));
    // The row exists only inside the open transaction so far, so an outsider counts 0.
    EXPECT_EQ(countFrom(t.params()), 0);
    t.tr().commitRetaining();
    EXPECT_TRUE(t.tr().isActive());
    EXPECT_EQ(countFrom(t.params()), 1);

    db::Query::run(t.tr(), QStringLiteral("INSERT INTO SHARED VALUES ('B')"));
    t.tr().rollbackRetaining();
    EXPECT_TRUE(t.tr().isActive());
    // The retaining commit made 'A' permanent and the retaining rollback undid only 'B', which
    // leaves 1 of the two rows.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM SHARED")).toInt(), 1);
    t.tr().rollback();
    EXPECT_FALSE(t.tr().isActive());
}

TEST(Transaction, ScopeRollsBackUnlessCommittedAndNestedScopesJoin)
{
    TempDatabase t;
    createTable(t);
    // The exception leaves the block without a commit, so the scope's destructor has to undo the
    // insert during unwinding. The count that follows runs on the same transaction object and must
    // find 0 rows.
    try {
        db::TransactionScope scope(t.tr());
        db::Query::run(t.tr(), QStringLiteral("INSERT INTO SHARED VALUES ('LOST')"));
        throw db::DbError(QStringLiteral("fails before commit"));
    } catch (const db::DbError&) {
    }
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM SHARED")).toInt(), 0);

    {
        db::TransactionScope outer(t.tr());
        {
            db::TransactionScope inner(t.tr());
            db::Query::run(t.tr(), QStringLiteral("INSERT INTO SHARED VALUES ('KEPT')"));
            inner.commit();
        }
        EXPECT_EQ(countFrom(t.params()), 0); // the inner scope joined the outer one
        outer.commit();
    }
    EXPECT_EQ(countFrom(t.params()), 1);
}

TEST(Transaction, NoWaitReportsALockConflictAtOnce)
{
    TempDatabase t;
    db::Query::run(t.tr(),
                   QStringLiteral("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
    t.tr().commit();
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO K VALUES (1, 0)"));
    t.tr().commit();
    // Left uncommitted on purpose: the changed row stays held by this transaction while the second
    // one tries to update it.
    db::Query::run(t.tr(), QStringLiteral("UPDATE K SET V = 1 WHERE ID = 1"));

    db::Database other;
    other.attach(t.params());
    db::Transaction tr2(other);
    try {
        db::Query::run(tr2, QStringLiteral("UPDATE K SET V = 2 WHERE ID = 1"));
        // FAIL() records the failure and returns from the test; it does not throw, so the handler
        // below sees database errors only.
        FAIL() << "no conflict";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
}

TEST(Database, TwoProcessesOpenOneFileAndBothWrite)
{
    TempDatabase t;
    createTable(t);
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO SHARED VALUES ('THIS')"));
    t.tr().commitRetaining(); // keep our attachment and transaction open

    QProcess writer;
    writer.start(QStringLiteral(DB_WRITER_PATH), {t.path(), QStringLiteral("OTHER")});
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    // Reads in the transaction that was already open before the writer ran. Finding 'OTHER' shows
    // that it sees rows committed since, not a snapshot from its start.
    const auto rows =
        db::Query::rows(t.tr(), QStringLiteral("SELECT WHO FROM SHARED ORDER BY WHO"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["WHO"].toString(), QStringLiteral("OTHER"));
    EXPECT_EQ(rows[1]["WHO"].toString(), QStringLiteral("THIS"));
}

TEST(Database, EventPostedByTriggerArrivesOnTheGuiThread)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE ORDERS (ID INTEGER)"));
    t.tr().commit();
    db::Query trigger(t.tr());
    trigger.prepareRaw(QStringLiteral("CREATE TRIGGER ORDERS_AI FOR ORDERS AFTER INSERT AS "
                                      "BEGIN POST_EVENT 'CARI_SIPARIS'; END"));
    trigger.exec();
    // The trigger must be committed before another attachment's insert can fire it.
    t.tr().commit();

    // The spy is connected before listening starts, so a signal sent for the initial counts would
    // be caught by the check for 0.
    QSignalSpy spy(&t.db(), &db::Database::eventPosted);
    t.db().listenForEvents({QStringLiteral("CARI_SIPARIS"), QStringLiteral("X_SIPARIS")});
    QTest::qWait(200); // the first delivery only reports the current counts
    EXPECT_EQ(spy.count(), 0);

    // Posted from another attachment, as a web order would be.
    for (int round = 1; round <= 2; ++round) {
        db::Database other;
        other.attach(t.params());
        db::Transaction tr(other);
        db::Query::run(tr, QStringLiteral("INSERT INTO ORDERS VALUES (1)"));
        tr.commit();
        ASSERT_TRUE(spy.wait(10000)) << "round " << round;
        EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("CARI_SIPARIS"));
        EXPECT_EQ(spy.last().at(1).toInt(), 1);
    }
    EXPECT_EQ(spy.count(), 2);
    t.db().stopListening();
}

// A window that stops listening while another attachment posts (it closes as a count
// arrives) leaves nothing the engine's thread could still reach; listening afterwards works.
// The memory checker's run of this test fails on a callback freed under a late delivery.
TEST(Database, ListenersStoppedWhileEventsArriveLeaveNothingBehind)
{
    TempDatabase t;
    const QString postEvent = QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'PER_EVENT'; END");
    // Written by this thread and read by the posting one, hence atomic.
    std::atomic<bool> posting{true};
    std::thread poster([&] {
        db::Database other;
        other.attach(t.params());
        db::Transaction tr(other);
        while (posting) {
            db::Query::run(tr, postEvent);
            tr.commitRetaining();
        }
        tr.commit();
    });
    for (int round = 0; round < 150; ++round) {
        t.db().listenForEvents({QStringLiteral("PER_EVENT")});
        QCoreApplication::processEvents();
        // Rounds 0, 3, 6 and so on, 50 of the 150, give a delivery 2 ms to come through; the
        // others stop almost at once. That way stopping meets deliveries at different stages.
        if (round % 3 == 0)
            QTest::qWait(2);
        t.db().stopListening({QStringLiteral("PER_EVENT")});
    }
    // Must be cleared before the join, or the posting loop would never end and the join would wait
    // forever.
    posting = false;
    poster.join();

    QSignalSpy spy(&t.db(), &db::Database::eventPosted);
    t.db().listenForEvents({QStringLiteral("PER_EVENT")});
    QTest::qWait(200); // the first delivery only reports the current counts
    db::Query::run(t.tr(), postEvent);
    t.tr().commitRetaining();
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("PER_EVENT"));
    t.db().stopListening();
}

TEST(Database, ErrorsNeverCarryThePassword)
{
    db::Database db;
    db::ConnectParams p;
    // The password's text also stands in the path, so a message that quotes the database name
    // would give it away just as one quoting the password would.
    p.database = QStringLiteral("127.0.0.1/1:/nonexistent/Secr3tPw.gdb");
    p.password = QStringLiteral("Secr3tPw");
    try {
        db.attach(p);
        FAIL() << "attached";
    } catch (const db::DbError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("Secr3tPw"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(Database, CreateAndDrop)
{
    QTemporaryDir dir;
    db::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("NEW.GDB"));
    db::Database db;
    db.create(p);
    EXPECT_TRUE(QFile::exists(p.database));
    {
        // The inner block ends this transaction before the database is dropped.
        db::Transaction tr(db);
        EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM "
                                                       "RDB$DATABASE"))
                      .toString(),
                  QStringLiteral("WIN1254"));
    }
    db::Database other;
    other.attach(p);
    // The refused drop must leave the first attachment usable, because the same object drops the
    // database once the other has detached.
    EXPECT_THROW(db.drop(), db::DbError); // refused while another attachment is open
    other.detach();
    db.drop();
    EXPECT_FALSE(QFile::exists(p.database));
}
