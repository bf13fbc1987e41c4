/*
 * Sends the engine one list of info items and decodes its reply into DatabaseFacts. The reply is a
 * run of entries, each an item code, a two-byte length and a value, walked with a single pointer
 * that must stay in step with those lengths. Two items have a layout of their own; the rest are
 * read as integers. A fact the reply does not contain keeps its default.
 */
#include "DatabaseFacts.h"

#include "Database.h"
#include "FbApi.h"

using namespace Firebird;

namespace {

// Info values are little-endian integers of the length given before them.
int littleEndian(const unsigned char* p, int len)
{
    // Starts at the last byte, the highest one: 00 20 00 00 gives 0x20, then 0x2000, which is
    // 8192. A length of 0 gives 0.
    qint64 v = 0;
    for (int i = len - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<int>(v);
}

} // namespace

namespace db {

DatabaseFacts readDatabaseFacts(const Database& db)
{
    if (!db.attachment_)
        throw DbError(QStringLiteral("Veritabanı bağlı değil"));
    // Each item asked for here needs its own branch or case below, or its value is skipped.
    // isc_info_end closes the list.
    const unsigned char items[] = {isc_info_firebird_version,
                                   isc_info_ods_version,
                                   isc_info_ods_minor_version,
                                   isc_info_page_size,
                                   isc_info_forced_writes,
                                   isc_info_sweep_interval,
                                   isc_info_db_read_only,
                                   isc_info_num_buffers,
                                   isc_info_db_sql_dialect,
                                   isc_info_implementation,
                                   isc_info_end};
    unsigned char buffer[1024];
    fbapi::Status st;
    try {
        db.attachment_->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, db.params().password);
    }
    DatabaseFacts f;
    const unsigned char* p = buffer;
    const unsigned char* end = buffer + sizeof buffer;
    // An entry needs at least three bytes, one for the item and two for the length.
    // isc_info_truncated means the reply did not fit the buffer; the facts read up to there are
    // kept.
    while (p + 3 <= end && *p != isc_info_end && *p != isc_info_truncated) {
        const unsigned char item = *p++;
        // Low byte first: 08 01 is 8 + 256 = 264.
        const int len = p[0] | (p[1] << 8);
        p += 2;
        // A value said to run past the buffer is not read at all.
        if (p + len > end)
            break;
        if (item == isc_info_firebird_version) {
            // Count of strings, then each string with its length byte; the first one is
            // the server's own version.
            if (len >= 2 && p[0] > 0) {
                // The string's own length is held to what the entry has left after the count and
                // length bytes: with len 10 at most 8 characters are taken, even if sl says 20.
                const int sl = p[1];
                f.serverVersion =
                    QString::fromLatin1(reinterpret_cast<const char*>(p + 2), qMin(sl, len - 2));
            }
        } else if (item == isc_info_implementation) {
            // Count of pairs, then implementation number and class of each; the first pair
            // is the engine serving the attachment.
            if (len >= 3 && p[0] > 0) {
                f.implementation = p[1];
                f.implementationClass = p[2];
            }
        } else {
            const int v = littleEndian(p, len);
            switch (item) {
            case isc_info_ods_version:
                f.odsMajor = v;
                break;
            case isc_info_ods_minor_version:
                f.odsMinor = v;
                break;
            case isc_info_page_size:
                f.pageSize = v;
                break;
            case isc_info_forced_writes:
                f.forcedWrites = v;
                break;
            case isc_info_sweep_interval:
                f.sweepInterval = v;
                break;
            case isc_info_db_read_only:
                f.readOnly = v;
                break;
            case isc_info_num_buffers:
                f.cachePages = v;
                break;
            case isc_info_db_sql_dialect:
                f.sqlDialect = v;
                break;
            default:
                break;
            }
        }
        // Moves by the entry's full length, however much of it was read, so further strings or
        // pairs and unknown items are stepped over.
        p += len;
    }
    return f;
}

} // namespace db
