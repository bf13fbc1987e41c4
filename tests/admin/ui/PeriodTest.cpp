/*
 * Opens and deletes a company's periods, through the window and once directly through the store,
 * and checks that the DONEM row and the database file come and go together. A new period is a copy
 * of CFG/SABLON.GDB placed at DATA/QK<company>/<code>.GDB plus its row; a failure on either side
 * must leave neither behind. The installation begins with one period, 2011. In the window the
 * order is Ekle, code, Kaydet to add, and a selected period followed by Sil to delete, with the
 * answers queued in the box before Sil asks.
 */
#include "admin/AdminFixture.h"
#include "admin/DonemStore.h"
#include "admin/ui/DonemUn.h"
#include "core/ProgramFolder.h"
#include "core/RightsStore.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "platform/TurkishText.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>

namespace {

// The messages are compared in full, so a change of wording in the program has to be made here
// too. kExists is expected from both the window and the store.
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
const QString kExists = QStringLiteral("BU DÖNEM ZATEN MEVCUT");
const QString kAsk = QStringLiteral("BU DÖNEM TÜM BİLGİLERİ İLE SİLİNECEK EMİN MİSİNİZ ?");
const QString kDeleted = QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI");

// Length counts characters, not bytes: ÇĞİÖ is valid with four letters although it takes eight
// bytes in UTF-8. Lower case is refused here rather than converted, and Aé fails on its second
// letter.
TEST(PeriodCode, OneToFourUpperCaseLettersOrDigits)
{
    struct Case
    {
        const char* code;
        bool valid;
    } cases[] = {{"2011", true}, {"A", true},      {"ÇĞİÖ", true}, {"Ş1Ü", true},
                 {"", false},    {"20111", false}, {"a", false},   {"..", false},
                 {"../", false}, {"1/2", false},   {"1 2", false}, {"Aé", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ravon::isValidPeriodCode(QString::fromUtf8(c.code)), c.valid) << c.code;
}

// The code becomes part of a file name, so a code that could climb out of the folder gets an empty
// path instead of a corrected one. An empty data folder also gives an empty path, not one that
// starts at the root.
TEST(PeriodPath, StaysInsideTheCompanyFolder)
{
    core::LinkCfgRecord cfg;
    cfg.DataFolder = QStringLiteral("/veri");
    EXPECT_EQ(ravon::periodDatabasePath(cfg, 7, QStringLiteral("2011")),
              QStringLiteral("/veri/DATA/QK7/2011.GDB"));
    EXPECT_TRUE(ravon::periodDatabasePath(cfg, 7, QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(ravon::periodDatabasePath(cfg, 7, QStringLiteral("../X")).isEmpty());
    cfg.DataFolder.clear();
    EXPECT_TRUE(ravon::periodDatabasePath(cfg, 7, QStringLiteral("2011")).isEmpty());
}

class PeriodTest : public AdminFixture
{
protected:
    int company() const { return installation->demo().companyRefNo; }
    // The path is put together here by hand and not with periodDatabasePath, so a mistake in that
    // function cannot cancel itself out in the tests.
    QString fileOf(const QString& code) const
    {
        return QDir(dataDir()).filePath(
            QStringLiteral("DATA/QK%1/%2.GDB").arg(company()).arg(code));
    }
    QList<QVariantMap> periodRows(const QString& code)
    {
        return committed(QStringLiteral("select * from DONEM where FIRMAREFNO = :F and DONEM = :D"),
                         {{"F", company()}, {"D", code}});
    }
    // Goes through the whole adding sequence without checking the result, so that it serves for
    // refusals as well as successes; the caller looks at the box.
    void add(ravon::TDonemFrm& window, const QString& code)
    {
        window.EkleClick();
        window.Donem->setText(code);
        window.KaydetClick();
    }
    // Hidden files are listed too, so a temporary copy under a dotted name would be noticed. The
    // code X serves only to reach the company's folder. The names come sorted, which lets the
    // tests compare whole lists.
    QStringList leftovers() const
    {
        return QDir(QFileInfo(fileOf(QStringLiteral("X"))).absolutePath())
            .entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(PeriodTest, NewPeriodGetsACopyOfTheTemplateAndItsRow)
{
    ravon::TDonemFrm window(tr());
    EXPECT_EQ(window.Firma->currentText(), QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(window.Donemler->count(), 1);
    EXPECT_FALSE(window.Donem->isEnabled());

    window.EkleClick();
    EXPECT_TRUE(window.Donem->isEnabled());
    window.Donem->setText(QStringLiteral("2012"));
    // The file path follows the code as it is entered, before anything has been saved.
    EXPECT_EQ(window.Dosya->text(), fileOf(QStringLiteral("2012")));
    window.KaydetClick();

    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    EXPECT_FALSE(window.Donem->isEnabled());
    EXPECT_EQ(window.Donemler->count(), 2);
    EXPECT_EQ(periodRows(QStringLiteral("2012")).size(), 1);
    QFile made(fileOf(QStringLiteral("2012")));
    QFile model(core::programPath(QStringLiteral("CFG/SABLON.GDB")));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    // Equal sizes show a complete copy of the template; that it is usable is shown by opening it
    // at the end.
    EXPECT_EQ(made.size(), model.size());
    // Other users of the machine may neither read nor write the new database.
    EXPECT_EQ(made.permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    // No temporary copy is left behind.
    EXPECT_EQ(leftovers(), (QStringList{QStringLiteral("2011.GDB"), QStringLiteral("2012.GDB")}));
    // The new database opens.
    DirectDatabase period(fileOf(QStringLiteral("2012")));
    EXPECT_TRUE(period.db.isConnected());
}

TEST_F(PeriodTest, ExistingFileIsRefusedWithOrWithoutItsRow)
{
    ravon::TDonemFrm window(tr());
    add(window, QStringLiteral("2011")); // file and row
    EXPECT_EQ(box.texts(), QStringList{kExists});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));

    // A copy of the existing database stands under a code that has no row, so the refusal can come
    // from the file alone, and no row may be added for it.
    QFile::copy(installation->demo().companyDatabase, fileOf(QStringLiteral("2013")));
    box.clear();
    add(window, QStringLiteral("2013")); // a file without a row
    EXPECT_EQ(box.texts(), QStringList{kExists});
    EXPECT_TRUE(periodRows(QStringLiteral("2013")).isEmpty());
}

TEST_F(PeriodTest, RowWithoutItsFileIsRefusedToo)
{
    // Now the row is left without its file. Adding the code again must not quietly create an empty
    // period in place of the missing one.
    QFile::remove(installation->demo().companyDatabase);
    ravon::TDonemFrm window(tr());
    add(window, QStringLiteral("2011"));
    EXPECT_EQ(box.texts(), QStringList{kExists});
    EXPECT_EQ(periodRows(QStringLiteral("2011")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(installation->demo().companyDatabase));
}

// The store refuses what the window refuses, whoever opens a period: a code whose file or row
// is there already, nothing made or added.
TEST_F(PeriodTest, TheStoreRefusesACodeThereAlready)
{
    QFile::copy(installation->demo().companyDatabase, fileOf(QStringLiteral("2013")));
    // A return without an exception counts as a failure, and an exception of another type is not
    // caught here, so it fails the test as well.
    const auto open = [&](const QString& code) {
        try {
            ravon::DonemStore(tr()).open(core::session().LinkCfg, company(), code,
                                         ravon::companyTemplatePath());
            ADD_FAILURE() << "opened " << code.toStdString();
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), kExists);
        }
    };
    open(QStringLiteral("2011")); // file and row
    open(QStringLiteral("2013")); // a file without a row
    EXPECT_TRUE(periodRows(QStringLiteral("2013")).isEmpty());
    // With the file gone the row alone must cause the refusal; the checks after it make sure that
    // the row was not doubled and no file was made.
    QFile::remove(installation->demo().companyDatabase);
    open(QStringLiteral("2011")); // a row without its file
    EXPECT_EQ(periodRows(QStringLiteral("2011")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(installation->demo().companyDatabase));
}

TEST_F(PeriodTest, TemplateIsFoundNextToTheProgramsWhateverTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    // From another current folder a relative template path would lead nowhere. The current folder
    // belongs to the whole process, so it is put back before the checks.
    QDir::setCurrent(QDir::tempPath());
    ravon::TDonemFrm window(tr());
    add(window, QStringLiteral("2014"));
    QDir::setCurrent(before);
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_TRUE(QFileInfo::exists(fileOf(QStringLiteral("2014"))));
}

TEST_F(PeriodTest, MissingTemplateSavesNothing)
{
    // Without the template there is nothing to copy, and the save must stop with a message that
    // names the file, leaving no row and no file.
    ASSERT_TRUE(QFile::remove(core::programPath(QStringLiteral("CFG/SABLON.GDB"))));
    ravon::TDonemFrm window(tr());
    add(window, QStringLiteral("2015"));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("SABLON.GDB")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(periodRows(QStringLiteral("2015")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fileOf(QStringLiteral("2015"))));
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("2011.GDB")});
}

TEST_F(PeriodTest, RowThatCannotBeSavedTakesItsNewFileWithIt)
{
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        // ZZZZ is a valid code, so it passes the window's own check and is turned down by the
        // database when the row is saved. That is the case in which the copied file has to be
        // removed again. The block closes this connection before the window is used.
        db::Query::run(sys.tr, QStringLiteral("alter table DONEM add constraint CK_DONEM_TEST "
                                              "check (DONEM <> 'ZZZZ')"));
        sys.tr.commit();
    }
    dm->ConnectSystemDB(); // sees the new constraint
    ravon::TDonemFrm window(tr());
    add(window, QStringLiteral("ZZZZ"));
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_FALSE(QFileInfo::exists(fileOf(QStringLiteral("ZZZZ"))));
    EXPECT_TRUE(periodRows(QStringLiteral("ZZZZ")).isEmpty());
}

TEST_F(PeriodTest, ACodeWithOtherThanLettersAndDigitsIsRefusedNotStripped)
{
    ravon::TDonemFrm window(tr());
    // All three codes keep within four characters, so it is the dot and slash, the space and the
    // hyphen that cause the refusal, not the length.
    for (const QString& typed :
         {QStringLiteral("2i./"), QStringLiteral("2 1"), QStringLiteral("x-9")}) {
        box.clear();
        window.EkleClick();
        // Typing by key events passes through the field as a user's input does, so a filter that
        // dropped characters would show. For 2i./ the field must read 2İ./ with nothing missing.
        QTest::keyClicks(window.Donem, typed);
        // Upper-cased, nothing dropped: what is saved is what the user sees.
        EXPECT_EQ(window.Donem->text(), turkish::upper(typed));
        window.KaydetClick();
        EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                                   "DÖNEM KODU YALNIZCA HARF VE RAKAMLARDAN OLUŞABİLİR (EN ÇOK 4 "
                                   "KARAKTER)")})
            << typed.toStdString();
        // The window stays in adding mode after the refusal, so the code can be corrected without
        // starting again.
        EXPECT_TRUE(window.adding());
        EXPECT_EQ(window.Donemler->count(), 1);
        window.Donem->clear();
    }
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("2011.GDB")});

    // Letters of the Turkish alphabet and digits go through.
    box.clear();
    window.Donem->clear();
    // Turkish upper-casing turns i into the dotted İ, so the file is named 2İ9S and not 2I9S.
    QTest::keyClicks(window.Donem, QStringLiteral("2i9s"));
    window.KaydetClick();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_TRUE(QFileInfo::exists(fileOf(QStringLiteral("2İ9S"))));
}

TEST_F(PeriodTest, RemoteConnectionRefusesNewPeriods)
{
    // Set before the window is built. The refusal comes on Ekle, so the code field stays locked
    // and no code can be entered.
    core::session().LinkCfg.ConnType = 'A';
    ravon::TDonemFrm window(tr());
    window.EkleClick();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "Yeni Dönem Açılış İşlemi Sadece Veritabanının Bulunduğu\r"
                               "  Bilgisayar'da Yönetim Programı Kullanılarak Yapılabilir.")});
    EXPECT_FALSE(window.adding());
    EXPECT_FALSE(window.Donem->isEnabled());
}

TEST_F(PeriodTest, DeleteIsRefusedWhileSomeoneWorksInThePeriodAndDoneAfter)
{
    ravon::TDonemFrm window(tr());
    ASSERT_TRUE(window.selectPeriod(QStringLiteral("2011")));
    {
        // An open connection to the period stands for a clerk at work. The block ends it, after
        // which the same deletion must succeed.
        DirectDatabase clerk(installation->demo().companyDatabase);
        box.answer(core::mrYes);
        window.SilClick();
        // The question comes first and the error after the yes, so both calls are expected; file
        // and row must still be there.
        ASSERT_EQ(box.calls().size(), 2);
        EXPECT_EQ(box.calls()[0].Msg, kAsk);
        EXPECT_TRUE(box.calls()[1].Msg.startsWith(QStringLiteral("SİLME İŞLEMİNDE HATA :")));
        EXPECT_EQ(box.calls()[1].Caption, QStringLiteral("Dikkat"));
        EXPECT_TRUE(QFileInfo::exists(installation->demo().companyDatabase));
        EXPECT_EQ(periodRows(QStringLiteral("2011")).size(), 1);
        // The clerk's connection still works.
        EXPECT_NO_THROW(db::Query::rows(clerk.tr, QStringLiteral("select * from RDB$DATABASE")));
    }
    box.clear();
    box.answer(core::mrYes);
    window.SilClick();
    EXPECT_EQ(box.texts(), (QStringList{kAsk, kDeleted}));
    EXPECT_FALSE(QFileInfo::exists(installation->demo().companyDatabase));
    EXPECT_TRUE(periodRows(QStringLiteral("2011")).isEmpty());
    EXPECT_EQ(window.Donemler->count(), 0);
}

TEST_F(PeriodTest, DeleteIsRefusedWhileAnotherProcessIsAttached)
{
    QProcess clerk;
    clerk.start(QStringLiteral(RAVO_ISQL),
                {QStringLiteral("-q"), installation->demo().companyDatabase});
    ASSERT_TRUE(clerk.waitForStarted());
    clerk.write("select 'BAGLI' from RDB$DATABASE;\n");
    // Waits until isql has printed the result, which proves that it is attached; merely having
    // started would not. The loop also ends when ten seconds pass without output or the process
    // exits.
    while (!clerk.readAllStandardOutput().contains("BAGLI") && clerk.waitForReadyRead(10000)) {
    }
    ravon::TDonemFrm window(tr());
    box.answer(core::mrYes);
    // No period is selected here beforehand: the window is relied on to open with the company's
    // one period chosen.
    window.SilClick();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("SİLME İŞLEMİNDE HATA :")));
    EXPECT_TRUE(QFileInfo::exists(installation->demo().companyDatabase));
    EXPECT_EQ(periodRows(QStringLiteral("2011")).size(), 1);

    // The process is ended and waited for, so that its attachment is gone before the second
    // attempt.
    clerk.write("quit;\n");
    clerk.closeWriteChannel();
    ASSERT_TRUE(clerk.waitForFinished(10000));
    box.clear();
    box.answer(core::mrYes);
    window.SilClick();
    EXPECT_EQ(box.last().Msg, kDeleted);
    EXPECT_FALSE(QFileInfo::exists(installation->demo().companyDatabase));
}

TEST_F(PeriodTest, FileAlreadyGoneDeletesTheRowOnlyWhenConfirmed)
{
    ASSERT_TRUE(QFile::remove(installation->demo().companyDatabase));
    ravon::TDonemFrm window(tr());
    // Two answers are queued: yes to the deletion itself, then no to the question about the file
    // that was not found. The row must stay after that no, and goes in the second round when both
    // answers are yes.
    box.answer(core::mrYes);
    box.answer(core::mrNo);
    window.SilClick();
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_TRUE(box.calls()[1].Msg.contains(QStringLiteral("BULUNAMADI")));
    EXPECT_EQ(periodRows(QStringLiteral("2011")).size(), 1);

    box.clear();
    box.answer(core::mrYes);
    box.answer(core::mrYes);
    window.SilClick();
    EXPECT_EQ(box.last().Msg, kDeleted);
    EXPECT_TRUE(periodRows(QStringLiteral("2011")).isEmpty());
}

TEST_F(PeriodTest, DeleteAnsweredNoOrWhileAddingKeepsEverything)
{
    ravon::TDonemFrm window(tr());
    box.answer(core::mrNo);
    window.SilClick();
    window.EkleClick();
    // Yes is queued although adding is under way, so a deletion that went ahead here would show as
    // a missing file or row.
    box.answer(core::mrYes);
    window.SilClick();
    EXPECT_TRUE(QFileInfo::exists(installation->demo().companyDatabase));
    EXPECT_EQ(periodRows(QStringLiteral("2011")).size(), 1);
}

} // namespace

TEST_F(PeriodTest, DeletingAPeriodTakesItsGrantsSoTheCodeOpenedAgainStartsWithNone)
{
    ravon::TDonemFrm window(tr());
    add(window, QStringLiteral("2012"));
    // The administration program logs its administrator in: the grants are his to give.
    core::session().UserName = QStringLiteral("ADMIN");
    core::RightsStore rights(tr());
    // The same user gets both periods, so the two grants differ in nothing but the period, and the
    // deletion has to tell them apart by it.
    ASSERT_TRUE(rights.grantCompany(company(), QStringLiteral("2012"), QStringLiteral("AHMET")));
    ASSERT_TRUE(rights.grantCompany(company(), QStringLiteral("2011"), QStringLiteral("AHMET")));
    // Commits the grants but keeps the transaction open, as the window and the rights store go on
    // using it.
    tr().commitRetaining();
    const QString grantsOf = QStringLiteral("select PRGKUL from FRMHAKLAR where FREFNO = :F and "
                                            "DONEM = :D");

    ASSERT_TRUE(window.selectPeriod(QStringLiteral("2012")));
    box.clear();
    box.answer(core::mrYes);
    window.SilClick();
    EXPECT_EQ(box.texts(), (QStringList{kAsk, kDeleted}));
    EXPECT_TRUE(committed(grantsOf, {{"F", company()}, {"D", QStringLiteral("2012")}}).isEmpty());
    // Another period's grant stays.
    EXPECT_EQ(committed(grantsOf, {{"F", company()}, {"D", QStringLiteral("2011")}}).size(), 1);

    box.clear();
    // Opening the code again is the real test: a grant left over from the deleted period would let
    // AHMET into the new one without anyone having given it.
    add(window, QStringLiteral("2012"));
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_TRUE(rights.companyGrants(company(), QStringLiteral("2012")).isEmpty());
}
