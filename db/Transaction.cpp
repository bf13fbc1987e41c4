#include "Transaction.h"

#include "AllConnections.h"
#include "Database.h"
#include "FbApi.h"

using namespace Firebird;

namespace db {

Transaction::Transaction(Database& db, Isolation isolation) : db_(db), isolation_(isolation)
{
    allconnections::add(this);
}

Transaction::~Transaction()
{
    allconnections::remove(this);
    if (!handle_)
        return;
    try {
        rollback();
    } catch (const DbError&) {
        // The attachment may already be gone; the engine discards the work.
    }
}

ITransaction* Transaction::handle()
{
    if (!handle_)
        start();
    return handle_;
}

void Transaction::start()
{
    if (handle_)
        return;
    if (!db_.attachment_)
        throw DbError(QStringLiteral("Veritabanı bağlı değil"));
    fbapi::Status st;
    try {
        IXpbBuilder* tpb = fbapi::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        if (isolation_ == Isolation::Snapshot) {
            tpb->insertTag(&st, isc_tpb_read);
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isolation_ == Isolation::ReadCommittedNoRecVersion
                                    ? isc_tpb_no_rec_version
                                    : isc_tpb_rec_version);
            // No transaction-wide undo log: a rollback (retaining or not) then marks the work
            // dead instead of undoing it row by row and recording the transaction as committed.
            // Under many clerks the engine's undo of an insert refused by a unique key sometimes
            // left the row behind, and the "committed" rollback made it a stored duplicate.
            tpb->insertTag(&st, isc_tpb_no_auto_undo);
        }
        tpb->insertTag(&st, isc_tpb_nowait);
        handle_ =
            db_.attachment_->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, db_.params_.password);
    }
}

void Transaction::commit()
{
    if (!handle_)
        return;
    fbapi::Status st;
    try {
        handle_->commit(&st);
        handle_ = nullptr;
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, db_.params_.password);
    }
}

void Transaction::commitRetaining()
{
    if (!handle_)
        return;
    fbapi::Status st;
    try {
        handle_->commitRetaining(&st);
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, db_.params_.password);
    }
}

void Transaction::rollback()
{
    if (!handle_)
        return;
    fbapi::Status st;
    ITransaction* t = handle_;
    handle_ = nullptr;
    try {
        t->rollback(&st);
    } catch (const FbException& e) {
        t->release();
        throw fbapi::toDbError(e, db_.params_.password);
    }
}

void Transaction::rollbackRetaining()
{
    if (!handle_)
        return;
    fbapi::Status st;
    try {
        handle_->rollbackRetaining(&st);
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, db_.params_.password);
    }
}

TransactionScope::TransactionScope(Transaction& tr) : tr_(tr)
{
    tr_.start();
    ++tr_.scopeDepth_;
}

TransactionScope::~TransactionScope()
{
    --tr_.scopeDepth_;
    if (done_ || tr_.scopeDepth_ > 0)
        return;
    try {
        tr_.rollbackRetaining();
    } catch (const DbError&) {
        // Leaving with an error already; the caller reports the first one.
    }
}

void TransactionScope::commit()
{
    // Done only once the commit went through: a refused commit leaves the scope to roll the
    // work back, so it never waits in the transaction for somebody else's commit.
    if (tr_.scopeDepth_ == 1)
        tr_.commitRetaining();
    done_ = true;
}

} // namespace db
