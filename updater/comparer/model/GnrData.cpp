/*
 * Builds the statement that removes a generator, choosing by server version between DROP GENERATOR
 * and a delete from the system table.
 */
#include "updater/comparer/model/GnrData.h"

#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/model/CustomObjs.h"

namespace comparer {

QString TGnrData::DropText() const
{
    // Without an owner the version falls back to st_FireBird_15, which is above the limit below,
    // so DROP GENERATOR results.
    const TIBSQLServerVersionType version =
        Owner ? Owner->IBServerOptions.SQLServerVersion : st_FireBird_15;
    if (version <= st_InterBase_6x) {
        // These servers have no DROP GENERATOR: the row goes from the system table.
        QString literal = Name;
        // A quote inside the name must be doubled to stay within the literal: A'B becomes A''B.
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QStringLiteral("/* Drop generator: ") + FullName() + QStringLiteral(" */") + kCrLf +
               QStringLiteral("DELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '") + literal +
               QLatin1Char('\'');
    }
    return QStringLiteral("DROP GENERATOR ") + FullName();
}

} // namespace comparer
