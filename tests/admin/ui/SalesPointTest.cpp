// Points of sale and their users in the administration program.
#include "admin/AdminFixture.h"
#include "admin/SanokStore.h"
#include "admin/ui/SanokTanitUn.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "platform/ui/WindowKeys.h"
#include "support/TypeText.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using State = ravon::TSanokTanitFrm::State;

// Each successful KaydetClick adds this text once to box, so a test that saves twice expects it
// twice.
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
// The carriage return and the spaces after it belong to the message. The tests compare whole
// strings, so tidying this literal breaks the refusal tests and the check against
// SanokStore::elsewhereMessage().
const QString kElsewhere = QStringLiteral("BU KULLANICI BAŞKA BİR SATIŞ NOKTASINDA VAR\r"
                                          "         LÜTFEN ÖNCE ORDAN SİLİNİZ !");

// Every test starts from the same committed rows: users 101 to 103, points 500 and 501 of the demo
// company, and point 600 of company 900. No user is assigned yet, so a test that needs an
// assignment inserts its own. The tests drive the window through its handlers or keys, then
// compare three things: what the window holds, what its lists show, and what committed() finds in
// the database. The last one tells a pending change from a saved one.
class SalesPointTest : public AdminFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next lines already use installation.
        AdminFixture::SetUp();
        firm = installation->demo().companyRefNo;
        DirectDatabase sys(installation->demo().systemDatabase);
        // The names are narrow literals, so they go through fromUtf8 to keep letters such as Ş
        // intact.
        for (const auto& [refNo, name] :
             {std::pair{101, "AYŞE"}, std::pair{102, "BURAK"}, std::pair{103, "CEM"}})
            db::Query::run(sys.tr,
                           QStringLiteral("insert into PRGUSER (REFNO, KADI) values (:R, :K)"),
                           {{"R", refNo}, {"K", QString::fromUtf8(name)}});
        // Company 900 is there to own point 600, which gives the tests a point outside the demo
        // company.
        db::Query::run(
            sys.tr,
            QStringLiteral("insert into SIRKET (REFNO, UNVAN) values (900, 'ZİHNİ BAŞKA')"));
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (500, :F, 'MERKEZ')"),
                       {{"F", firm}});
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (501, :F, 'ŞUBE')"),
                       {{"F", firm}});
        db::Query::run(sys.tr, QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                              "values (600, 900, 'DIŞ ŞUBE')"));
        // The window works through dm->RavonDB and not through sys.tr, so it sees these rows only
        // once they are committed.
        sys.tr.commit();
    }

    // The row of "Tüm Kullanıcılar" that shows the user.
    static int userRow(const ravon::TSanokTanitFrm& window, const QString& name)
    {
        // The double-click handler takes a row number, so the row is looked up by name and no test
        // relies on the order of the list. The result is -1 when no user has the name.
        for (int i = 0; i < window.allUsers().size(); ++i)
            if (window.allUsers()[i].KADI == name)
                return i;
        return -1;
    }
    // Reads the whole table without a filter, so a stray row for any user or point shows up in the
    // size checks. Sorting by user keeps the order of the rows fixed.
    QList<QVariantMap> assignments()
    {
        return committed(
            QStringLiteral("select SANOKREFNO, USERREFNO from SANOKUSER order by USERREFNO"));
    }
    // Takes the texts from the widget itself. pointUsers() gives the window's own data, and a test
    // that checks both notices when the list was not refreshed.
    static QStringList shown(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // The demo company's key, taken from the installation in SetUp; it owns points 500 and 501.
    int firm = 0;
};

TEST_F(SalesPointTest, WithoutCompaniesTheWindowDoesNotOpen)
{
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        // The delete has no condition because SetUp added company 900 beside the demo company, and
        // the window must find no company at all.
        db::Query::run(sys.tr, QStringLiteral("delete from SIRKET"));
        sys.tr.commit();
    }
    EXPECT_EQ(ravon::TSanokTanitFrm::open(dm->RavonDB), nullptr);
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("Tanımlı Şirket Olmadan Satış Noktası Oluşturulamaz")});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
}

// A user is given to the point by the keyboard as by a double-click, with the key setup the
// administration menu gives the window: the user reached with the arrows in "Tüm Kullanıcılar",
// Enter.
TEST_F(SalesPointTest, EnterOnAUserGivesThePointTheUser)
{
    // open() can return null, as the test above shows, so the result is asserted before use. The
    // unique_ptr takes ownership of the window.
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    setUpWindowKeys(window.get());
    window->show();
    ASSERT_TRUE(window->selectCompany(firm));
    ASSERT_TRUE(window->TumKullanicilar->isEnabled());
    QListWidget* all = window->TumKullanicilar;
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Home);
    // Home puts the cursor on the first row, and Down moves it until AYŞE is reached. The count
    // bounds the loop, so a list without her ends it and the assertion below reports the wrong
    // row.
    for (int i = 0; i < all->count() && all->currentItem()->text() != QStringLiteral("AYŞE"); ++i)
        QTest::keyClick(all, Qt::Key_Down);
    ASSERT_EQ(all->currentItem()->text(), QStringLiteral("AYŞE"));
    QTest::keyClick(all, Qt::Key_Return);
    EXPECT_EQ(shown(window->SnKullanicilar), QStringList{QStringLiteral("AYŞE")});
}

TEST_F(SalesPointTest, NewPointIsSavedForTheCompanyAndTakesUsersOnlyOnceSaved)
{
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->selectCompany(firm));
    EXPECT_EQ(window->points().size(), 2);
    EXPECT_TRUE(window->TumKullanicilar->isEnabled());

    window->EkleClick();
    EXPECT_EQ(window->state(), State::Insert);
    // A point without its key yet takes no users.
    EXPECT_FALSE(window->TumKullanicilar->isEnabled());
    EXPECT_FALSE(window->SnKullanicilar->isEnabled());
    // Calls the handler directly, past the disabled list, so this checks that the handler itself
    // assigns nothing while the point has no key.
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("AYŞE")));
    EXPECT_TRUE(assignments().isEmpty());

    window->SanokAdi->setText(QStringLiteral("ÇARŞI"));
    window->Adres->setText(QStringLiteral("Çarşı Cad. 1"));
    window->Tel->setText(QStringLiteral("2125550000"));
    window->Faks->setText(QStringLiteral("2125550001"));
    window->Email->setText(QStringLiteral("carsi@ornek.com"));
    window->KaydetClick();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    const auto rows = committed(QStringLiteral("select * from SANOK where SANOKADI = 'ÇARŞI'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("SIRKETREFNO").toInt(), firm);
    EXPECT_EQ(rows[0].value("ADRES").toString(), QStringLiteral("Çarşı Cad. 1"));
    EXPECT_EQ(rows[0].value("TEL").toString(), QStringLiteral("2125550000"));
    EXPECT_EQ(rows[0].value("FAKS").toString(), QStringLiteral("2125550001"));
    EXPECT_EQ(rows[0].value("EMAIL").toString(), QStringLiteral("carsi@ornek.com"));
    // The key is given during the save, so the test reads it back from the table and uses it to
    // check the window's row and the later assignment.
    const int key = rows[0].value("REFNO").toInt();
    EXPECT_GT(key, 0);

    // After the save the window must stand on the new point with its stored key, because the
    // double-click below assigns the user to the current point.
    ASSERT_EQ(window->points()[window->currentIndex()].REFNO, key);
    EXPECT_EQ(window->state(), State::Browse);
    EXPECT_TRUE(window->TumKullanicilar->isEnabled());
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("AYŞE")));
    EXPECT_EQ(shown(window->SnKullanicilar), QStringList{QStringLiteral("AYŞE")});
    // Changing only the user list also puts the window in Edit.
    EXPECT_EQ(window->state(), State::Edit);
    EXPECT_TRUE(assignments().isEmpty()); // written, not yet committed
    // Twice to the same point: nothing happens.
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("AYŞE")));
    EXPECT_EQ(window->pointUsers().size(), 1);
    EXPECT_EQ(box.texts(), QStringList{kSaved});

    // This second save commits the pending assignment. The committed table then holds one row, the
    // new key with user 101, even though AYŞE was double-clicked twice.
    window->KaydetClick();
    EXPECT_EQ(box.texts(), (QStringList{kSaved, kSaved}));
    const auto assigned = assignments();
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_EQ(assigned[0].value("SANOKREFNO").toInt(), key);
    EXPECT_EQ(assigned[0].value("USERREFNO").toInt(), 101);
}

TEST_F(SalesPointTest, EmailIsTypedInLowerCase)
{
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    window->Email->clear();
    typeText(window->Email, QStringLiteral("Merkez@Örnek.COM"));
    // Ö must become ö just as M becomes m, so the lowering has to cover letters outside ASCII.
    // Typing in this one field is also enough to put the window in Edit.
    EXPECT_EQ(window->Email->text(), QStringLiteral("merkez@örnek.com"));
    EXPECT_EQ(window->state(), State::Edit);
}

// A user already at a point is refused, whether the point is of this company or another.
struct ElsewhereCase
{
    // Becomes the last part of the test's name, so it may hold only ASCII letters, digits and
    // underscores, and must differ between cases.
    const char* name;
    // The point that already has BURAK when the window opens: 501 for the same company, 600 for
    // the other one.
    int pointRefNo;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ElsewhereCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ElsewhereCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the common fixture, so that the cases run on the same users and points as
// the plain tests.
class SalesPointElsewhere : public SalesPointTest,
                            public ::testing::WithParamInterface<ElsewhereCase>
{
};

// BURAK is committed at the parameter's point before the window opens at point 500. The
// double-click must then give the message, leave the list of 500 empty and keep the window in
// Browse, since there is nothing to save.
TEST_P(SalesPointElsewhere, UserOfAnotherPointIsRefused)
{
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                      "values (1, :S, 102)"),
                       {{"S", GetParam().pointRefNo}});
        sys.tr.commit();
    }
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->selectPoint(500));
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("BURAK")));
    EXPECT_EQ(box.texts(), QStringList{kElsewhere});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(window->pointUsers().isEmpty());
    EXPECT_EQ(window->state(), State::Browse);
    // TamamBtn commits what the window has written, so a row wrongly written for point 500 would
    // show up in the check after this click.
    window->TamamBtn->click();
    const auto assigned = assignments();
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_EQ(assigned[0].value("SANOKREFNO").toInt(), GetParam().pointRefNo);
}

INSTANTIATE_TEST_SUITE_P(Points, SalesPointElsewhere,
                         ::testing::Values(ElsewhereCase{"SameCompany", 501},
                                           ElsewhereCase{"OtherCompany", 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SalesPointTest, AssignmentStillOpenInAnotherProgramIsRefused)
{
    // This connection keeps its insert uncommitted during the double-click. The window cannot read
    // the row, so the refusal has to come from the clash of the two writes for user 103, and it
    // must still give the usual message.
    DirectDatabase other(installation->demo().systemDatabase);
    db::Query::run(other.tr, QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                            "values (77, 501, 103)"));
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->selectPoint(500));
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("CEM")));
    EXPECT_EQ(box.texts(), QStringList{kElsewhere});
    EXPECT_TRUE(window->pointUsers().isEmpty());
    // Committed only after the refusal. The single row found at the end is therefore the other
    // program's, and closing the window added none.
    other.tr.commit();
    window->TamamBtn->click();
    EXPECT_EQ(assignments().size(), 1);
}

TEST_F(SalesPointTest, FailedSaveUndoesTheAssignment)
{
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->selectPoint(500));
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("AYŞE")));
    ASSERT_EQ(window->pointUsers().size(), 1);

    // Another program holds the point's row, so saving its new name fails.
    DirectDatabase other(installation->demo().systemDatabase);
    // The update is left uncommitted so that it holds row 500 while KaydetClick tries to write the
    // new name to it.
    db::Query::run(other.tr, QStringLiteral("update SANOK set TEL = '1' where REFNO = 500"));
    window->SanokAdi->setText(QStringLiteral("MERKEZ 2"));
    window->KaydetClick();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")))
        << box.last().Msg.toStdString();
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    // The assignment and the new name belong to one unit of work, so the failed save takes AYŞE
    // off the list again, while the typed name stays in its field.
    EXPECT_TRUE(window->pointUsers().isEmpty());
    EXPECT_EQ(window->SanokAdi->text(), QStringLiteral("MERKEZ 2")); // still to be saved
    // The row is released before the window closes, so a lock cannot be the reason why nothing
    // gets stored.
    other.tr.rollback();

    // Closing now commits nothing of the undone assignment.
    window->TamamBtn->click();
    EXPECT_TRUE(assignments().isEmpty());
    // If the row were absent, value(0) would give an empty map and the comparison would fail
    // without a crash. The stored name must still be MERKEZ, as closing does not save the typed
    // MERKEZ 2.
    EXPECT_EQ(committed(QStringLiteral("select SANOKADI from SANOK where REFNO = 500"))
                  .value(0)
                  .value("SANOKADI")
                  .toString(),
              QStringLiteral("MERKEZ"));
}

TEST_F(SalesPointTest, RemovalIsSavedAndClosingKeepsWhatWasWritten)
{
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                      "values (1, 500, 101)"));
        sys.tr.commit();
    }
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->selectPoint(500));
    EXPECT_EQ(shown(window->SnKullanicilar), QStringList{QStringLiteral("AYŞE")});
    // Row 0 is AYŞE, the only user of point 500, as checked just above.
    window->SnKullanicilarDblClick(0);
    EXPECT_TRUE(window->pointUsers().isEmpty());
    EXPECT_EQ(window->state(), State::Edit);
    // The user is free again for another point, in the same unit of work.
    ASSERT_TRUE(window->selectPoint(501));
    window->TumKullanicilarDblClick(userRow(*window, QStringLiteral("AYŞE")));
    EXPECT_EQ(shown(window->SnKullanicilar), QStringList{QStringLiteral("AYŞE")});
    EXPECT_TRUE(box.calls().isEmpty());
    // The removal from 500 and the assignment to 501 are both pending, so the committed table
    // still shows the old point.
    EXPECT_EQ(assignments().value(0).value("SANOKREFNO").toInt(), 500); // nothing committed yet

    // Closing commits both changes together without KaydetClick: the one row that read 500 now
    // reads 501.
    window->TamamBtn->click();
    const auto assigned = assignments();
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_EQ(assigned[0].value("SANOKREFNO").toInt(), 501);
}

// Another administrator took the user off the point after the window listed it: Enter on the
// user in the point's list tells that the row is gone and shows the point's users as stored.
TEST_F(SalesPointTest, AUserTakenOffThePointMeanwhileIsToldAndTheListShowsWhatIsStored)
{
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                      "values (1, 500, 101)"));
        sys.tr.commit();
    }
    std::unique_ptr<ravon::TSanokTanitFrm> window(ravon::TSanokTanitFrm::open(dm->RavonDB));
    ASSERT_TRUE(window);
    setUpWindowKeys(window.get());
    window->show();
    ASSERT_TRUE(window->selectPoint(500));
    QListWidget* own = window->SnKullanicilar;
    ASSERT_EQ(shown(own), QStringList{QStringLiteral("AYŞE")});
    {
        // The delete is committed while the window still lists AYŞE, so the window's row now
        // points to a record that no longer exists.
        DirectDatabase other(installation->demo().systemDatabase);
        db::Query::run(other.tr, QStringLiteral("delete from SANOKUSER where REFNO = 1"));
        other.tr.commit();
    }
    own->setFocus(Qt::TabFocusReason);
    // Enter acts on the current row, so the user is made current before the key is sent.
    own->setCurrentRow(0);
    QTest::keyClick(own, Qt::Key_Return);
    EXPECT_EQ(box.texts(),
              QStringList{core::goneMessage(QStringLiteral("Satış noktası kullanıcısı"))});
    EXPECT_TRUE(window->pointUsers().isEmpty());
    EXPECT_TRUE(shown(own).isEmpty());
}

// The template keeps the invariant also for writers other than this window.
TEST_F(SalesPointTest, TemplateRefusesASecondPointForAUserAndAnAssignmentWithoutAPoint)
{
    // Works with plain SQL and no window, so the database alone has to refuse. Nothing is
    // committed here.
    DirectDatabase sys(installation->demo().systemDatabase);
    db::Query::run(sys.tr, QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                          "values (1, 500, 101)"));
    try {
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                      "values (2, 600, 101)"));
        ADD_FAILURE() << "a second point was accepted";
    } catch (const db::DbError& e) {
        // Checking the constraint's name proves that the second point for user 101 was refused,
        // and not some other duplicate such as REFNO.
        EXPECT_TRUE(e.isDuplicateKey());
        EXPECT_EQ(e.violatedUniqueConstraint(), QStringLiteral("UQ_SANOKUSER_USER"));
    }
    // User 102 and REFNO 3 are both unused, which leaves the null point as the one reason to
    // refuse the row.
    EXPECT_THROW(db::Query::run(sys.tr, QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, "
                                                       "USERREFNO) values (3, null, 102)")),
                 db::DbError);
}

// The store refuses a point without its company, whoever saves it, in the window's words; the
// user's other point is told in the window's words too.
TEST_F(SalesPointTest, TheStoreRefusesAPointWithoutItsCompany)
{
    DirectDatabase sys(installation->demo().systemDatabase);
    ravon::SanokStore store(sys.tr);
    ravon::SanokRow row;
    row.SANOKADI = QStringLiteral("ŞİRKETSİZ");
    // The row never gets a company. The insert is tried first, then the update, and both must
    // throw a RefusalError; another type of exception would escape the handler and fail the test.
    for (const bool update : {false, true}) {
        try {
            if (update) {
                row.REFNO = 1;
                store.updatePoint(row);
            } else {
                store.insertPoint(row);
            }
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), QStringLiteral("Tanımlı Şirket Olmadan Satış Noktası "
                                                  "Oluşturulamaz"));
        }
    }
    // Counts in the store's own transaction, so even an uncommitted insert would be found.
    EXPECT_EQ(db::Query::scalar(sys.tr, QStringLiteral("select count(*) from SANOK where "
                                                       "SANOKADI = 'ŞİRKETSİZ'"))
                  .toInt(),
              0);
    // Ties the text expected from the window to the one the store gives out, so the two cannot
    // drift apart.
    EXPECT_EQ(ravon::SanokStore::elsewhereMessage(), kElsewhere);
}

} // namespace
