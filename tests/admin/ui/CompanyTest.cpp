/*
 * Tests adding, editing and deleting companies in TFirmaTanitFrm by calling its button handlers
 * and then comparing the message boxes, the window's state, the committed rows and the folders on
 * disk. The key REFNO ties these together: it names the SIRKET row and the folder DATA/QK<key>.
 * EkleClick or DuzeltClick has to start the change before the fields are filled, and KaydetClick
 * ends it. Deletion is also tested on SirketStore itself, since its rules must hold without the
 * window. Rows needed as set-up are written through a DirectDatabase and committed.
 */
#include "admin/AdminFixture.h"
#include "admin/SirketStore.h"
#include "admin/ui/FirmaTanitUn.h"
#include "db/DbError.h"
#include "support/RefusalText.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

using State = ravon::TFirmaTanitFrm::State;

// Shown when a pending change was stored; saving with nothing pending shows no message.
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
// Shown in place of kSaved when the company's folder cannot be made; the company is then not
// stored either.
const QString kNoFolder = QStringLiteral("FİRMA İÇİN GEREKLİ VERİ DİZİNİ OLUŞTURULAMADI");

class CompanyTest : public AdminFixture
{
protected:
    // Key 7 gives DATA/QK7 under the data folder, without padding. Only the path is built; nothing
    // is created on disk.
    QString folderOf(int refNo) const
    {
        return QDir(dataDir()).filePath(QStringLiteral("DATA/QK%1").arg(refNo));
    }
    // An empty list means the company is not stored, which the tests for refused and deleted
    // companies rely on.
    QList<QVariantMap> company(int refNo)
    {
        return committed(QStringLiteral("select * from SIRKET where REFNO = :R"), {{"R", refNo}});
    }
};

// The key is taken when the new row is opened and not when it is saved, because the folder name
// shown in Dizin is made from it.
TEST_F(CompanyTest, AddedCompanyHasItsKeyAndFolderNameBeforeItIsSaved)
{
    ravon::TFirmaTanitFrm window(tr());
    ASSERT_EQ(window.rows().size(), 1); // the demo company
    EXPECT_EQ(window.Dizin->text(), folderOf(installation->demo().companyRefNo));

    window.EkleClick();
    ASSERT_EQ(window.state(), State::Insert);
    const int key = window.rows()[window.currentIndex()].REFNO;
    // Only a greater key is asked for, not the next one, since keys may have gaps.
    EXPECT_GT(key, installation->demo().companyRefNo);
    EXPECT_EQ(window.Dizin->text(), folderOf(key));
    // Until the save the folder is just a name, so a cancelled company leaves no empty folder
    // behind.
    EXPECT_FALSE(QFileInfo::exists(folderOf(key)));

    window.Unvan->setText(QStringLiteral("İKİNCİ FİRMA"));
    window.Adres->setPlainText(QStringLiteral("Çarşı Cad. 5"));
    window.VDairesi->setText(QStringLiteral("Kadıköy"));
    window.VNo->setText(QStringLiteral("1234567890"));
    window.KaydetClick();

    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    // The save makes the folder as well as the row; a company needs both.
    EXPECT_TRUE(QFileInfo(folderOf(key)).isDir());
    const auto rows = company(key);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("UNVAN").toString(), QStringLiteral("İKİNCİ FİRMA"));
    EXPECT_EQ(rows[0].value("ADRES").toString(), QStringLiteral("Çarşı Cad. 5"));
    EXPECT_EQ(rows[0].value("VDAIRESI").toString(), QStringLiteral("Kadıköy"));
    EXPECT_EQ(rows[0].value("VNO").toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(window.state(), State::Browse);
    // The demo company and the new one: the grid must show the saved row without the window being
    // opened again.
    EXPECT_EQ(window.FirmaGrid->rowCount(), 2);
}

// A key once taken is not given back when the new company is cancelled: if the first was 8, the
// next is 9. Nothing may rely on the keys being without gaps.
TEST_F(CompanyTest, CancelledNewCompanyLeavesAGapInTheKeys)
{
    ravon::TFirmaTanitFrm window(tr());
    window.EkleClick();
    const int first = window.rows()[window.currentIndex()].REFNO;
    window.VazgecClick();
    EXPECT_EQ(window.rows().size(), 1);
    window.EkleClick();
    EXPECT_EQ(window.rows()[window.currentIndex()].REFNO, first + 1);
}

// The save looks after the folder even when no row is being edited, so pressing it restores the
// folder of a company that lost it.
TEST_F(CompanyTest, SavingAnUnchangedCompanyMakesItsMissingFolder)
{
    const int key = installation->demo().companyRefNo;
    ASSERT_TRUE(QDir(folderOf(key)).removeRecursively());
    ravon::TFirmaTanitFrm window(tr());
    window.KaydetClick();
    EXPECT_TRUE(QFileInfo(folderOf(key)).isDir());
    EXPECT_TRUE(box.calls().isEmpty()); // nothing was pending, so no save message
}

TEST_F(CompanyTest, EditedCompanyIsSaved)
{
    ravon::TFirmaTanitFrm window(tr());
    window.DuzeltClick();
    window.Unvan->setText(QStringLiteral("YENİ ÜNVAN"));
    window.KaydetClick();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    // value(0) on an empty list gives an empty map, so a missing row fails the comparison instead
    // of stopping the test run with an index error.
    EXPECT_EQ(company(installation->demo().companyRefNo).value(0).value("UNVAN").toString(),
              QStringLiteral("YENİ ÜNVAN"));
}

// The save does not make up for a missing DATA folder by creating the whole path. It gives up,
// drops the new row and goes back to Browse, so that no company is stored without its folder.
TEST_F(CompanyTest, WithoutTheDataFoldersDataFolderNothingIsSaved)
{
    ASSERT_TRUE(QDir(QDir(dataDir()).filePath(QStringLiteral("DATA"))).removeRecursively());
    ravon::TFirmaTanitFrm window(tr());
    window.EkleClick();
    const int key = window.rows()[window.currentIndex()].REFNO;
    window.Unvan->setText(QStringLiteral("DİZİNSİZ"));
    window.KaydetClick();
    EXPECT_EQ(box.texts(), QStringList{kNoFolder});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(window.state(), State::Browse);
    EXPECT_TRUE(company(key).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folderOf(key)));
}

TEST_F(CompanyTest, RemoteConnectionRefusesNewCompanies)
{
    // Puts the session in the state that EkleClick refuses. A company's folder is made on the disk
    // along with its row, and the message sends the user to the computer that holds the database.
    core::session().LinkCfg.ConnType = 'A';
    ravon::TFirmaTanitFrm window(tr());
    window.EkleClick();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "Yeni Firma Tanıtım İşlemi Sadece Veritabanının Bulunduğu\r"
                               "  Bilgisayar'da Yönetim Programı Kullanılarak Yapılabilir.")});
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(window.state(), State::Browse);
    // Still the demo company alone: the refusal comes before a new row is opened.
    EXPECT_EQ(window.rows().size(), 1);
}

// A company that still has periods or points of sale users work at is refused before anything
// is asked, naming them; the store refuses it as well. Nothing is deleted.
TEST_F(CompanyTest, DeleteIsRefusedWhileTheCompanyHasPeriodsOrPointsOfSale)
{
    const int key = installation->demo().companyRefNo;
    {
        // The demo's own points of sale are replaced by two known ones. Point 500 (MERKEZ) gets
        // user 900 (KASİYER), while point 501 (ŞUBE) gets nobody, so the refusal must name the
        // first and leave out the second.
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr, QStringLiteral("delete from SANOK where SIRKETREFNO = :K"),
                       {{"K", key}});
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (500, :K, 'MERKEZ')"),
                       {{"K", key}});
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (501, :K, 'ŞUBE')"),
                       {{"K", key}});
        db::Query::run(sys.tr,
                       QStringLiteral("insert into PRGUSER (REFNO, KADI) values (900, 'KASİYER')"));
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) values "
                                      "(900, 500, 900)"));
        sys.tr.commit();
    }
    // Both reasons stand in one message, periods first, and the closing "FİRMA SİLİNEMEZ!" comes
    // once at the end.
    const QString refusal =
        QStringLiteral("BU FİRMAYA AİT DÖNEMLER (%1) VAR, ÖNCE BUNLARI SİLİNİZ. BU FİRMANIN SATIŞ "
                       "NOKTALARINDA ÇALIŞAN KULLANICILAR VAR (MERKEZ: KASİYER), ÖNCE "
                       "KULLANICILARI SATIŞ NOKTALARINDAN ÇIKARINIZ. FİRMA SİLİNEMEZ!")
            .arg(TestInstallation::period());
    ravon::TFirmaTanitFrm window(tr());
    // This Yes should stay unused. If the window did ask its question, the answer would let the
    // deletion go on and the checks below would fail.
    box.answer(core::mrYes);
    window.SilClick();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].Msg, refusal);
    EXPECT_EQ(company(key).size(), 1);

    // The store is called directly, because a caller without the window must meet the same rule:
    // removeRefusal gives the reason and remove throws on it.
    ravon::SirketStore store(tr());
    EXPECT_EQ(refusalText(store.removeRefusal(key)), refusal);
    EXPECT_THROW(store.remove(key), core::RefusalError);
    EXPECT_EQ(company(key).size(), 1);
    // Both points must still be there: a refused remove may not have deleted a part of the
    // company's data before it threw.
    EXPECT_EQ(
        committed(QStringLiteral("select REFNO from SANOK where SIRKETREFNO = :K"), {{"K", key}})
            .size(),
        2);

    // Without periods, only the point users work at keeps the company.
    {
        // With the periods gone, their sentence drops out of the message, but the user at MERKEZ
        // alone is still enough to refuse.
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr, QStringLiteral("delete from DONEM where FIRMAREFNO = :K"),
                       {{"K", key}});
        sys.tr.commit();
    }
    EXPECT_EQ(refusalText(store.removeRefusal(key)),
              QStringLiteral("BU FİRMANIN SATIŞ NOKTALARINDA ÇALIŞAN KULLANICILAR VAR (MERKEZ: "
                             "KASİYER), ÖNCE KULLANICILARI SATIŞ NOKTALARINDAN ÇIKARINIZ. FİRMA "
                             "SİLİNEMEZ!"));
    EXPECT_THROW(store.remove(key), core::RefusalError);
    EXPECT_EQ(
        committed(QStringLiteral("select REFNO from SANOK where SIRKETREFNO = :K"), {{"K", key}})
            .size(),
        2);

    // An assignment whose user is gone (deleted before a user took it along) holds nobody: it
    // no longer refuses the company naming no one, and goes with the company's points.
    {
        // Only the user is deleted. Row 900 of SANOKUSER stays and now points to a user who does
        // not exist.
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr, QStringLiteral("delete from PRGUSER where REFNO = 900"));
        sys.tr.commit();
    }
    EXPECT_FALSE(store.removeRefusal(key).has_value());
    {
        // This series hangs on the company itself and names no point of sale, so it has to be
        // found by FREFNO. The next test covers a series that belongs to a point.
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr,
                       QStringLiteral("insert into EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) values "
                                      "(900, :K, 'Satış Faturası', 'A')"),
                       {{"K", key}});
        db::Query::run(sys.tr,
                       QStringLiteral("insert into FRMHAKLAR (REFNO, FREFNO, DONEM, PRGKUL) "
                                      "values (900, :K, '2026', 'KASİYER')"),
                       {{"K", key}});
        sys.tr.commit();
    }
    // Nothing refuses any more, although both points and the leftover assignment still exist;
    // remove has to clear them along with the company.
    store.remove(key);
    EXPECT_EQ(company(key).size(), 0);
    // The company's own series and rights on it go with it.
    for (const char* table : {"EVRSERI", "FRMHAKLAR"})
        EXPECT_TRUE(committed(QStringLiteral("select REFNO from %1 where FREFNO = :K")
                                  .arg(QString::fromLatin1(table)),
                              {{"K", key}})
                        .isEmpty())
            << table;
    // The leftover assignment was tied to point 500 and must not outlive it.
    EXPECT_TRUE(
        committed(QStringLiteral("select REFNO from SANOKUSER where REFNO = 900")).isEmpty());
}

// Answering No keeps the company. Answering Yes takes the company, its point 502 and that point's
// series out of the system database, while the company's own database file stays on disk.
TEST_F(CompanyTest, DeleteRemovesTheRowOnlyAndKeepsTheFolder)
{
    const int key = installation->demo().companyRefNo;
    {
        // A company left without periods, with a point of sale nobody works at, may go: the
        // point and its document series go with it.
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr, QStringLiteral("delete from DONEM where FIRMAREFNO = :K"),
                       {{"K", key}});
        db::Query::run(sys.tr, QStringLiteral("delete from SANOK where SIRKETREFNO = :K"),
                       {{"K", key}});
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (502, :K, 'DEPO')"),
                       {{"K", key}});
        db::Query::run(
            sys.tr,
            QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) "
                           "values (902, :K, 502, 'Satış Faturası', 'D')"),
            {{"K", key}});
        sys.tr.commit();
    }
    ravon::TFirmaTanitFrm window(tr());
    box.answer(core::mrNo);
    window.SilClick();
    EXPECT_EQ(company(key).size(), 1);

    // Forgets the messages of the round answered No, so that the three counted below belong to the
    // second round alone: the notice, the question and the success message.
    box.clear();
    box.answer(core::mrYes);
    window.SilClick();
    ASSERT_EQ(box.calls().size(), 3);
    EXPECT_EQ(box.calls()[0].Msg,
              QStringLiteral("Bu İşlem Firmayı Sadece RAVO Firma Listesinden Siler,\r"
                             "Bu Firmaya Ait Veri Dosyalarını Fiziksel Olarak Silmez."));
    EXPECT_TRUE(box.calls()[0].Caption.isEmpty());
    EXPECT_EQ(box.calls()[1].Msg, QStringLiteral("  BU FİRMA SİLİNECEK EMİN MİSİNİZ ?"));
    EXPECT_EQ(box.calls()[2].Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_TRUE(company(key).isEmpty());
    EXPECT_TRUE(
        committed(QStringLiteral("select REFNO from SANOK where SIRKETREFNO = :K"), {{"K", key}})
            .isEmpty());
    // Searched by the point and not by the company, as the series was stored with SANOKREFNO 502.
    EXPECT_TRUE(committed(QStringLiteral("select REFNO from EVRSERI where SANOKREFNO = 502"), {})
                    .isEmpty());
    // The first message promises that the data files are not deleted; this holds the program to
    // it.
    EXPECT_TRUE(QFileInfo::exists(installation->demo().companyDatabase));
    // The demo company was the only one, so the window's list must be empty after the deletion
    // without being opened again.
    EXPECT_TRUE(window.rows().isEmpty());
}

// While a row is being edited SilClick must leave the company alone. The Yes is scripted so that a
// question wrongly asked would end in a deletion and show up here.
TEST_F(CompanyTest, DeleteWhileEditingDoesNothing)
{
    ravon::TFirmaTanitFrm window(tr());
    window.DuzeltClick();
    box.answer(core::mrYes);
    window.SilClick();
    EXPECT_EQ(company(installation->demo().companyRefNo).size(), 1);
}

// The key is taken when the row is opened, so another program can store the same one before the
// save. The insert then fails on the duplicate, and the error must reach the user.
TEST_F(CompanyTest, FailedSaveShowsTheErrorAndKeepsNothing)
{
    ravon::TFirmaTanitFrm window(tr());
    window.EkleClick();
    const int key = window.rows()[window.currentIndex()].REFNO;
    // Another program took the key meanwhile.
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr, QStringLiteral("insert into SIRKET (REFNO, UNVAN) values (:R, 'X')"),
                       {{"R", key}});
        sys.tr.commit();
    }
    window.Unvan->setText(QStringLiteral("ÇAKIŞAN"));
    window.KaydetClick();
    // Only the fixed beginning is compared; what follows depends on the database's error.
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    // "X" is what the other program stored: the failed save must neither overwrite that row nor
    // replace it with "ÇAKIŞAN".
    EXPECT_EQ(company(key).value(0).value("UNVAN").toString(), QStringLiteral("X"));
}

} // namespace
