/*
 * Turns engine failures into the Turkish messages shown to the user. engineErrorText takes the
 * engine's codes, the operating system's error numbers and the foreign key names, and tests them
 * group by group; the first group that matches decides the text. Most texts carry the engine's own
 * wording as a detail line through withDetail. Foreign key failures get the name of the record
 * concerned from foreignKeyTargetText, and I/O failures are split further by the system's numbers.
 * errorText serves exceptions already caught and keeps the message of a DbError as it stands.
 */
#include "db/ErrorText.h"

#include "db/DbError.h"

#include <ibase.h>

#include <algorithm>
#include <initializer_list>

namespace db {

namespace {

// One failure can carry several codes at once, so a single match anywhere in the list is enough.
bool anyOf(const QVector<qint64>& codes, std::initializer_list<qint64> wanted)
{
    return std::any_of(wanted.begin(), wanted.end(),
                       [&codes](qint64 code) { return codes.contains(code); });
}

QString withDetail(const QString& text, const QString& engineText)
{
    // Without this an absent engine text would leave an empty pair of brackets under the message.
    if (engineText.isEmpty())
        return text;
    return text + QStringLiteral("\r(Ayrıntı: ") + engineText + QLatin1Char(')');
}

// The operating system's error numbers behind an I/O failure (POSIX errno, Windows codes).
constexpr qint64 kPosixPermission = 1;    // EPERM
// The POSIX names have different numbers on different systems; these are the Linux values.
constexpr qint64 kPosixWouldBlock = 11;   // EAGAIN: a lock another process holds
constexpr qint64 kPosixAccess = 13;       // EACCES
constexpr qint64 kPosixBusy = 16;         // EBUSY
constexpr qint64 kPosixNoSpace = 28;      // ENOSPC
constexpr qint64 kPosixReadOnly = 30;     // EROFS
constexpr qint64 kPosixQuota = 122;       // EDQUOT
// Windows numbers overlap the POSIX ones with other meanings: 5 is access denied here but EIO on
// Linux. The two sets must therefore be compared only with their own list in SystemErrors.
constexpr qint64 kWinAccessDenied = 5;    // ERROR_ACCESS_DENIED
constexpr qint64 kWinSharing = 32;        // ERROR_SHARING_VIOLATION
constexpr qint64 kWinLock = 33;           // ERROR_LOCK_VIOLATION
constexpr qint64 kWinHandleDiskFull = 39; // ERROR_HANDLE_DISK_FULL
constexpr qint64 kWinDiskFull = 112;      // ERROR_DISK_FULL
constexpr qint64 kWinWriteProtect = 19;   // ERROR_WRITE_PROTECT

} // namespace

QString errorText(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for any other exception, which then falls
    // through to what(), read as UTF-8.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

QString concurrentSaveText()
{
    return QStringLiteral("BU KAYDI ŞU ANDA BAŞKA BİR KULLANICI KAYDEDİYOR.\rİŞLEM YAPILMADI, "
                          "GİRDİKLERİNİZ DURUYOR; LÜTFEN BİRAZ SONRA TEKRAR DENEYİNİZ.");
}

// Works by the ending of the constraint name, so FK_X_CARI gives "CARİ HESAP". A constraint whose
// name follows no listed ending still gets a general word, so callers can put the result into a
// sentence unchecked.
QString foreignKeyTargetText(const QString& constraint)
{
    static const struct
    {
        const char* ending;
        const char* text;
    } targets[] = {{"_CARI", "CARİ HESAP"},  {"_STOK", "STOK KARTI"},  {"_DEPO", "DEPO"},
                   {"_KABUL", "DEPO"},       {"_VEREN", "DEPO"},       {"_DOVIZ", "DÖVİZ"},
                   {"_GRUP", "GRUP"},        {"_MARKA", "MARKA"},      {"_BIRIM", "BİRİM"},
                   {"_TOPKDV", "KDV ORANI"}, {"_PERKDV", "KDV ORANI"}, {"_RENK", "RENK"},
                   {"_BEDEN", "BEDEN"},      {"_SIPARIS", "SİPARİŞ"}};
    // QString::toUpper ignores the locale, so a lower-case "_cari" becomes "_CARI" even on a
    // Turkish system, where the locale's capital of i would be İ and would not match.
    const QString name = constraint.trimmed().toUpper();
    // No listed ending is the tail of another, so the order of the table does not matter; a new
    // entry that breaks this must stand before the shorter one.
    for (const auto& t : targets)
        if (name.endsWith(QLatin1String(t.ending)))
            return QString::fromUtf8(t.text);
    return QStringLiteral("İLGİLİ KAYIT");
}

// The order of the tests sets the priority when codes of several groups arrive together: a lost
// connection outranks a lock conflict, for example. An empty result means that no group matched,
// and the caller has to supply a text itself.
QString engineErrorText(const QVector<qint64>& codes, const SystemErrors& system,
                        const QString& engineText, const ForeignKeyNames& foreignKey)
{
    // The connection is gone: whatever the statement was part of went with it.
    if (anyOf(codes, {isc_shutdown, isc_att_shutdown, isc_network_error, isc_net_read_err,
                      isc_net_write_err, isc_lost_db_connection, isc_conn_lost}))
        return withDetail(QStringLiteral("VERİTABANI BAĞLANTISI KOPTU: YAPTIĞINIZ İŞLEM "
                                         "KAYDEDİLMEDİ.\rPROGRAM BAĞLANTIYI YENİDEN KURUNCA "
                                         "İŞLEMİ TEKRAR YAPINIZ; PROGRAM KAPANIRSA DÜZENLİ "
                                         "OLARAK KAPANIR, KAYDEDİLMEMİŞ İŞ KAYDA GEÇMEZ."),
                          engineText);
    if (anyOf(codes, {isc_foreign_key, isc_foreign_key_target_doesnt_exist,
                      isc_foreign_key_references_present})) {
        const QString target = foreignKeyTargetText(foreignKey.constraint);
        // The same failure has two directions: with this code other rows still refer to the record
        // being removed, otherwise the row being written names a record that is not there.
        if (codes.contains(isc_foreign_key_references_present)) {
            // The table name may be missing or blank; the message then speaks of saved documents
            // in general.
            const QString holder =
                foreignKey.table.trimmed().isEmpty()
                    ? QStringLiteral("KAYITLI BELGELERDE")
                    : QStringLiteral("%1 TABLOSUNDAKİ KAYITLARDA").arg(foreignKey.table.trimmed());
            // The two-argument arg() fills both places in one pass, so a percent sign inside the
            // table name is not taken for a place marker.
            return withDetail(QStringLiteral("BU %1 %2 KULLANILIYOR, SİLİNEMEZ!\rİŞLEM "
                                             "YAPILMADI.")
                                  .arg(target, holder),
                              engineText);
        }
        return withDetail(QStringLiteral("KAYDIN ADINI TAŞIDIĞI %1 ARTIK YOK: BAŞKA BİR "
                                         "KULLANICI SİLMİŞ OLABİLİR.\rİŞLEM YAPILMADI, HİÇBİR "
                                         "ŞEY KAYDEDİLMEDİ; GİRDİKLERİNİZ DURUYOR. SEÇİMİ "
                                         "YENİLEYİP TEKRAR KAYDEDİNİZ.")
                              .arg(target),
                          engineText);
    }
    // Another clerk's open save holds the record: nothing is wrong but the moment.
    if (anyOf(codes, {isc_deadlock, isc_lock_conflict, isc_update_conflict, isc_lock_timeout,
                      isc_concurrent_transaction, isc_record_lock}))
        return concurrentSaveText();
    // The record went (or changed) under the statement: another clerk deleted it meanwhile.
    if (anyOf(codes, {isc_no_cur_rec}))
        return QStringLiteral("KAYIT BU İŞLEM SIRASINDA BAŞKA BİR KULLANICI TARAFINDAN SİLİNMİŞ "
                              "YA DA DEĞİŞTİRİLMİŞ.\rİŞLEM YAPILMADI; KAYDI YENİDEN AÇIP "
                              "TEKRAR DENEYİNİZ.");
    // The engine's consistency check stopped the statement (an erased record it was to update).
    if (anyOf(codes, {isc_bug_check}))
        return withDetail(QStringLiteral("VERİTABANI MOTORU KAYDI İŞLEYEMEDİ: KAYIT AYNI ANDA "
                                         "BAŞKA BİR KULLANICI TARAFINDAN SİLİNMİŞ OLABİLİR.\r"
                                         "İŞLEM YAPILMADI; KAYDI YENİDEN AÇIP TEKRAR DENEYİNİZ."),
                          engineText);
    if (anyOf(codes, {isc_unique_key_violation, isc_no_dup}))
        return withDetail(QStringLiteral("BU ANAHTARLA KAYITLI BİR KAYIT ZATEN VAR: BAŞKA BİR "
                                         "KULLANICI YA DA AYNI ANDA ÇALIŞAN BİR İŞLEM (ÖRNEĞİN "
                                         "DÖNEM DEVRİ) AYNI KAYDI YAZMIŞ OLABİLİR.\rİŞLEM "
                                         "YAPILMADI."),
                          engineText);
    // Only gathers the evidence of a file problem; the system's numbers below tell its cause. They
    // are looked at solely under an I/O code, so a stray number cannot turn another failure into a
    // disk message.
    const bool ioFailure = anyOf(
        codes, {isc_io_error, isc_io_create_err, isc_io_open_err, isc_io_close_err, isc_io_read_err,
                isc_io_write_err, isc_io_delete_err, isc_io_access_err, isc_read_only_database});
    if (!ioFailure)
        return QString();
    // The narrower causes are tried in turn, and a full disk wins over a lock or a missing
    // permission if several numbers are present.
    if (anyOf(system.posix, {kPosixNoSpace, kPosixQuota}) ||
        anyOf(system.windows, {kWinDiskFull, kWinHandleDiskFull}))
        return withDetail(QStringLiteral("DİSK DOLU: VERİTABANI DOSYASINA YAZILAMADI.\rİŞLEM "
                                         "YAPILMADI; DİSKTE YER AÇIP TEKRAR DENEYİNİZ."),
                          engineText);
    if (anyOf(system.posix, {kPosixWouldBlock, kPosixBusy}) ||
        anyOf(system.windows, {kWinSharing, kWinLock}))
        return withDetail(QStringLiteral("VERİTABANI DOSYASINI BAŞKA BİR PROGRAM KULLANIYOR.\r"
                                         "İŞLEM YAPILMADI; O PROGRAMI KAPATIP TEKRAR DENEYİNİZ."),
                          engineText);
    // The engine's read-only code is enough by itself, as it can come without any system number.
    if (codes.contains(isc_read_only_database) ||
        anyOf(system.posix, {kPosixPermission, kPosixAccess, kPosixReadOnly}) ||
        anyOf(system.windows, {kWinAccessDenied, kWinWriteProtect}))
        return withDetail(QStringLiteral("VERİTABANI DOSYASINA ERİŞİM İZNİ YOK (DOSYA YA DA "
                                         "KLASÖRÜ SALT OKUNUR).\rİŞLEM YAPILMADI; YAZMA İZNİNİ "
                                         "VERİP TEKRAR DENEYİNİZ."),
                          engineText);
    // Reached when the engine reports an I/O failure whose system number is absent or not listed;
    // the detail line then carries what is known of the cause.
    return withDetail(
        QStringLiteral("VERİTABANI DOSYASI OKUNURKEN YA DA YAZILIRKEN BİR GİRİŞ/ÇIKIŞ "
                       "HATASI OLUŞTU.\rİŞLEM YAPILMADI."),
        engineText);
}

} // namespace db
