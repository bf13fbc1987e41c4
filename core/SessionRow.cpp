/*
 * Draws a session id and inserts, moves or deletes the session's PRGSTATUS row through the
 * caller's transaction, with no commit here. drawSessionId reserves nothing: the id is held only
 * once insertSessionRow has written it. Later updates and deletes find the row by id and user
 * together, so both must be the values it was inserted with.
 */
#include "core/SessionRow.h"

#include "db/Query.h"

#include <QRandomGenerator>

namespace core {

int randomSessionId()
{
    // The bound is exclusive, so 999999 is the largest id.
    return static_cast<int>(QRandomGenerator::global()->bounded(1000000u));
}

int drawSessionId(db::Transaction& tr, const std::function<int()>& random)
{
    // One query object serves every draw: each round binds a new id and closes the result before
    // the next.
    db::Query used(tr, QStringLiteral("select count(*) from PRGSTATUS where SESSIONID = :SID"));
    // The loop ends only on a free id, so the source passed in must vary its numbers; one that
    // repeats a taken id keeps it running.
    for (;;) {
        const int id = random();
        used.bind(QStringLiteral("SID"), id).exec();
        const bool taken = used.next() && used.value(0).toInt() > 0;
        used.close();
        if (!taken)
            return id;
    }
}

void insertSessionRow(db::Transaction& tr, int userRefNo, int firmRefNo, int periodRefNo,
                      int sessionId)
{
    db::Query::run(tr,
                   QStringLiteral("insert into PRGSTATUS (KREFNO, FREFNO, DREFNO, SESSIONID) "
                                  "values (:KREFNO, :FREFNO, :DREFNO, :SESSIONID)"),
                   {{QStringLiteral("KREFNO"), userRefNo},
                    {QStringLiteral("FREFNO"), firmRefNo},
                    {QStringLiteral("DREFNO"), periodRefNo},
                    {QStringLiteral("SESSIONID"), sessionId}});
}

void deleteSessionRow(db::Transaction& tr, int sessionId, int userRefNo)
{
    db::Query::run(
        tr, QStringLiteral("delete from PRGSTATUS where SESSIONID = :SID and KREFNO = :KREFNO"),
        {{QStringLiteral("SID"), sessionId}, {QStringLiteral("KREFNO"), userRefNo}});
}

void updateSessionPeriod(db::Transaction& tr, int sessionId, int userRefNo, int firmRefNo,
                         int periodRefNo)
{
    db::Query::run(tr,
                   QStringLiteral("update PRGSTATUS set FREFNO = :FREFNO, DREFNO = :DREFNO "
                                  "where SESSIONID = :SID and KREFNO = :KREFNO"),
                   {{QStringLiteral("FREFNO"), firmRefNo},
                    {QStringLiteral("DREFNO"), periodRefNo},
                    {QStringLiteral("SID"), sessionId},
                    {QStringLiteral("KREFNO"), userRefNo}});
}

} // namespace core
