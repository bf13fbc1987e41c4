#include "db/ErrorText.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ibase.h>
#include <stdexcept>

// A database error shows its message; any other exception its UTF-8 text, so a Turkish message
// reads the same in every window and in the structure comparer.
TEST(ErrorText, DatabaseMessageOrTheExceptionsOwnText)
{
    const QString engine =
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_CARI\"");
    EXPECT_EQ(db::errorText(db::DbError(engine, {335544665})), engine);
    EXPECT_EQ(db::errorText(std::runtime_error("Kayıt bulunamadı: ÇĞİÖŞÜ")),
              QStringLiteral("Kayıt bulunamadı: ÇĞİÖŞÜ"));
}

namespace {

const QString kConflict = QStringLiteral("BU KAYDI ŞU ANDA BAŞKA BİR KULLANICI KAYDEDİYOR.");
const QString kErased = QStringLiteral("KAYIT BU İŞLEM SIRASINDA BAŞKA BİR KULLANICI");
const QString kCheck = QStringLiteral("VERİTABANI MOTORU KAYDI İŞLEYEMEDİ");
const QString kUnique = QStringLiteral("BU ANAHTARLA KAYITLI BİR KAYIT ZATEN VAR");
const QString kFull = QStringLiteral("DİSK DOLU");
const QString kHeld = QStringLiteral("VERİTABANI DOSYASINI BAŞKA BİR PROGRAM KULLANIYOR");
const QString kDenied = QStringLiteral("VERİTABANI DOSYASINA ERİŞİM İZNİ YOK");
const QString kIo = QStringLiteral("VERİTABANI DOSYASI OKUNURKEN YA DA YAZILIRKEN");
const QString kLost = QStringLiteral("VERİTABANI BAĞLANTISI KOPTU: YAPTIĞINIZ İŞLEM KAYDEDİLMEDİ.");
const QString kMissing = QStringLiteral("KAYDIN ADINI TAŞIDIĞI İLGİLİ KAYIT ARTIK YOK");
const QString kInUse =
    QStringLiteral("BU İLGİLİ KAYIT KAYITLI BELGELERDE KULLANILIYOR, SİLİNEMEZ!");

} // namespace

// Each failure is told by its codes in Turkish: the status vectors the engine gives for them,
// with the engine's text as a detail only where it names a file or a constraint (never for
// another clerk's save, whose words would tell the clerk nothing). A failure of no such kind
// keeps the engine's text.
TEST(ErrorText, EngineFailuresAreToldInTurkishByTheirCodes)
{
    struct Case
    {
        const char* name;
        QVector<qint64> codes;
        db::SystemErrors system;
        QString starts; // empty: the engine's own text stays
        bool detail;
    };
    const Case cases[] = {
        {"update conflict",
         {isc_lock_conflict, isc_deadlock, isc_update_conflict},
         {},
         kConflict,
         false},
        {"deadlock", {isc_deadlock}, {}, kConflict, false},
        {"lock time-out", {isc_lock_timeout}, {}, kConflict, false},
        {"no current record for fetch", {isc_no_cur_rec}, {}, kErased, false},
        {"cannot update erased record", {isc_bug_check}, {}, kCheck, true},
        {"unique key under a concurrent year-end", {isc_unique_key_violation}, {}, kUnique, true},
        {"duplicate in a unique index", {isc_no_dup}, {}, kUnique, true},
        {"disk full", {isc_io_error, isc_io_write_err}, {{28}, {}}, kFull, true},
        {"disk full (Windows)", {isc_io_error, isc_io_write_err}, {{}, {112}}, kFull, true},
        {"file held by another process", {isc_io_error, isc_io_open_err}, {{11}, {}}, kHeld, true},
        {"file held (Windows)", {isc_io_error, isc_io_open_err}, {{}, {32}}, kHeld, true},
        {"read-only data folder", {isc_io_error, isc_io_create_err}, {{13}, {}}, kDenied, true},
        {"read-only file system", {isc_io_error, isc_io_write_err}, {{30}, {}}, kDenied, true},
        {"read-only database", {isc_read_only_database}, {}, kDenied, true},
        {"access denied (Windows)", {isc_io_error, isc_io_open_err}, {{}, {5}}, kDenied, true},
        {"other I/O failure (EIO)", {isc_io_error, isc_io_read_err}, {{5}, {}}, kIo, true},
        {"a check constraint", {335544558}, {}, QString(), false},
        {"server gone while reading", {isc_network_error, isc_net_read_err}, {}, kLost, true},
        {"server gone while writing", {isc_network_error, isc_net_write_err}, {}, kLost, true},
        {"connection shut down", {isc_att_shutdown}, {}, kLost, true},
        {"connection lost", {isc_lost_db_connection}, {}, kLost, true},
        {"engine shut down", {isc_shutdown}, {}, kLost, true},
        {"saved naming a deleted record",
         {isc_foreign_key, isc_foreign_key_target_doesnt_exist},
         {},
         kMissing,
         true},
        {"deleting a record still named",
         {isc_foreign_key, isc_foreign_key_references_present},
         {},
         kInUse,
         true},
    };
    const QString engine = QStringLiteral("the engine's words");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = db::engineErrorText(c.codes, c.system, engine);
        if (c.starts.isEmpty()) {
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            continue;
        }
        EXPECT_TRUE(text.startsWith(c.starts)) << text.toStdString();
        EXPECT_EQ(text.contains(engine), c.detail) << text.toStdString();
    }
}

// The real engine: a no-wait conflict between two attachments, a duplicate key and a database
// file that cannot be opened reach the caller in Turkish, the engine's words kept as the
// error's detail.
TEST(ErrorText, TheEnginesOwnFailuresArriveInTurkish)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE T1 (ID INTEGER NOT NULL PRIMARY KEY, "
                                          "V INTEGER)"));
    t.tr().commit();
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO T1 (ID, V) VALUES (1, 1)"));
    t.tr().commitRetaining();

    db::Database other;
    other.attach(t.params());
    db::Transaction second(other);
    db::Query::run(second, QStringLiteral("UPDATE T1 SET V = 2 WHERE ID = 1"));
    try {
        db::Query::run(t.tr(), QStringLiteral("UPDATE T1 SET V = 3 WHERE ID = 1"));
        ADD_FAILURE() << "no conflict";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), db::concurrentSaveText());
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_NE(e.engineText(), e.message());
    }
    second.rollback();
    other.detach();

    try {
        db::Query::run(t.tr(), QStringLiteral("INSERT INTO T1 (ID, V) VALUES (1, 5)"));
        ADD_FAILURE() << "no duplicate";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(kUnique)) << e.message().toStdString();
        EXPECT_TRUE(e.isDuplicateKey());
        EXPECT_TRUE(e.message().contains(e.engineText()));
    }

    QTemporaryDir dir;
    db::ConnectParams missing = t.params();
    missing.database = dir.filePath(QStringLiteral("YOK/YOK.GDB"));
    db::Database none;
    try {
        none.attach(missing);
        ADD_FAILURE() << "attached";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(kIo)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("YOK.GDB")));
    }
}

// A foreign key names the record by the end of its name and the holding table by the engine's
// argument; a key of another ending names "İLGİLİ KAYIT".
TEST(ErrorText, AForeignKeyNamesTheRecordMissingOrStillUsed)
{
    const struct
    {
        const char* constraint;
        const char* told;
    } keys[] = {{"FK_IRSFAT_CARI", "CARİ HESAP"},    {"FK_SIPKALEM_STOK", "STOK KARTI"},
                {"FK_DEPOHRK_HEDEF_DEPO", "DEPO"},   {"FK_STKHAREKET_KABUL", "DEPO"},
                {"FK_CARIHAREKET_DOVIZ", "DÖVİZ"},   {"FK_CEKV2_GIRIS_CARI", "CARİ HESAP"},
                {"FK_RENBEDHRK_RENK", "RENK"},       {"FK_RENBEDHRK_BEDEN", "BEDEN"},
                {"FK_SIPKAPAT_SIPARIS", "SİPARİŞ"},  {"FK_CEKV2_TAHSIL_CARI", "CARİ HESAP"},
                {"FK_CEKHRK_BORDRO", "İLGİLİ KAYIT"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.constraint);
        const db::ForeignKeyNames names{QString::fromLatin1(k.constraint),
                                        QStringLiteral("IRSFAT")};
        EXPECT_EQ(db::engineErrorText({isc_foreign_key, isc_foreign_key_target_doesnt_exist}, {},
                                      QString(), names),
                  QStringLiteral("KAYDIN ADINI TAŞIDIĞI %1 ARTIK YOK: BAŞKA BİR KULLANICI SİLMİŞ "
                                 "OLABİLİR.\rİŞLEM YAPILMADI, HİÇBİR ŞEY KAYDEDİLMEDİ; "
                                 "GİRDİKLERİNİZ DURUYOR. SEÇİMİ YENİLEYİP TEKRAR KAYDEDİNİZ.")
                      .arg(QString::fromUtf8(k.told)));
        EXPECT_EQ(db::engineErrorText({isc_foreign_key, isc_foreign_key_references_present}, {},
                                      QString(), names),
                  QStringLiteral("BU %1 IRSFAT TABLOSUNDAKİ KAYITLARDA KULLANILIYOR, SİLİNEMEZ!"
                                 "\rİŞLEM YAPILMADI.")
                      .arg(QString::fromUtf8(k.told)));
    }
}

// The real engine: a row naming a record that is not there, and the delete of a record a row
// still names, arrive in Turkish with the key's and the holding table's names taken from the
// engine's arguments; the engine's words stay as the detail.
TEST(ErrorText, TheEnginesForeignKeyRefusalsArriveInTurkish)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE HEDEF (REFNO INTEGER NOT NULL PRIMARY "
                                          "KEY)"));
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE TUTAN (REFNO INTEGER NOT NULL PRIMARY "
                                          "KEY, CARIREFNO INTEGER, CONSTRAINT FK_TUTAN_CARI "
                                          "FOREIGN KEY (CARIREFNO) REFERENCES HEDEF (REFNO))"));
    t.tr().commit();
    try {
        db::Query::run(t.tr(),
                       QStringLiteral("INSERT INTO TUTAN (REFNO, CARIREFNO) VALUES (1, 7)"));
        ADD_FAILURE() << "inserted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isMissingReference());
        EXPECT_FALSE(e.isReferenceInUse());
        EXPECT_EQ(e.foreignKey().constraint, QStringLiteral("FK_TUTAN_CARI"));
        EXPECT_EQ(e.foreignKey().table, QStringLiteral("TUTAN"));
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("KAYDIN ADINI TAŞIDIĞI CARİ HESAP ARTIK YOK")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(e.engineText()));
    }
    t.tr().rollback();
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO HEDEF (REFNO) VALUES (7)"));
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO TUTAN (REFNO, CARIREFNO) VALUES (1, 7)"));
    t.tr().commit();
    try {
        db::Query::run(t.tr(), QStringLiteral("DELETE FROM HEDEF WHERE REFNO = 7"));
        ADD_FAILURE() << "deleted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isReferenceInUse());
        EXPECT_EQ(e.foreignKey().table, QStringLiteral("TUTAN"));
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("BU CARİ HESAP TUTAN TABLOSUNDAKİ KAYITLARDA KULLANILIYOR, SİLİNEMEZ!")))
            << e.message().toStdString();
    }
}
