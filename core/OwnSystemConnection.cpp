#include "core/OwnSystemConnection.h"

#include "core/DatabaseNames.h"
#include "db/DbError.h"

namespace core {

OwnSystemConnection::~OwnSystemConnection()
{
    try {
        tr_.rollback();
        db_.detach();
    } catch (const db::DbError&) {
        // Going away: the engine drops what is left with the attachment.
    }
}

bool OwnSystemConnection::open(const Connect& connect)
{
    try {
        if (connect)
            connect(db_);
        else
            connectSystemDatabase(db_);
        tr_.start();
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

} // namespace core
