#include "db/ErrorText.h"

#include "db/DbError.h"

namespace db {

QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace db
