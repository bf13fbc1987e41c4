/*
 * Implements the copy, reset and dialect rules of the option records. Server options pass the work
 * on to their nested records, so the exceptions made there also hold for a whole-record copy.
 */
#include "updater/comparer/base/ComparerOptions.h"

namespace comparer {

void TIBCompareOptions::assign(const TIBCompareOptions& src)
{
    const bool keepReconnect = UseRECONNECT;
    *this = src;
    UseRECONNECT = keepReconnect;
}

void TIBCompareOptions::reset()
{
    UseRECONNECT = true;
    UpdateFieldPosition = true;
    ExtractOnlyComparedObjects = true;
    IgnoreIBEObjects = true;
    DbCharsetCompare = false;
    FldCharsetCompare = false;
    UpdateDescriptionMode = udSysTables;
}

void TIBServerOptions::assign(const TIBServerOptions& src)
{
    SQLServerVersion = src.SQLServerVersion;
    SQLDialect = src.SQLDialect;
    m_dbCharSet = src.m_dbCharSet;
    IBCompareOptions.assign(src.IBCompareOptions);
    IBDatabaseOptions.assign(src.IBDatabaseOptions);
}

void TIBServerOptions::reset()
{
    SQLDialect = 3;
    m_dbCharSet.clear();
    IBDatabaseOptions.clear();
    IBCompareOptions.reset();
}

bool TIBServerOptions::supportsDialect3() const
{
    // A known on-disk structure decides first. With ODSMajor 0, as after reset(), the version's
    // ordinal decides: st_FireBird_15 passes, st_InterBase_5x does not.
    if (IBDatabaseOptions.ODSMajor >= 10)
        return true;
    return SQLServerVersion >= st_InterBase_6x;
}

} // namespace comparer
