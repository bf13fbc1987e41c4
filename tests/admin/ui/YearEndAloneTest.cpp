// The year-end transfer runs alone: started from its window while a clerk is logged into the
// old or the new period it is refused naming the clerks and writes nothing, and it goes through
// once they have left; while it runs no clerk logs into either period, and a transfer whose
// program died keeps nobody out. The clerks log in through the main program's login.
#include "admin/YearEndFixture.h"
#include "admin/ui/DevirUn.h"
#include "core/LoginService.h"
#include "core/PasswordHash.h"
#include "core/PeriodTransferLock.h"
#include "core/SessionRow.h"
#include "support/RecordingTeller.h"
#include "support/TypeText.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <ostream>

namespace {

const QString kPassword = QStringLiteral("PAROLA");

// A clerk at the main program's login, in a session of its own (the administration program's
// session stays as it is) and logging into the period its connection settings name.
class Clerk
{
public:
    explicit Clerk(const QString& period)
    {
        session_.LinkCfg = core::session().LinkCfg;
        session_.LinkCfg.Period = period;
        // The login reads the settings file into the program's session; the administration
        // program's values are kept.
        const core::LinkCfgRecord own = core::session().LinkCfg;
        started_ = login_.start();
        core::session().LinkCfg = own;
    }
    core::LoginService::Result logIn(int company, const QString& name)
    {
        EXPECT_TRUE(started_);
        QString user = name;
        QString password = kPassword;
        return login_.logIn(company, user, password);
    }
    // The main window's close: the session row goes.
    void leave()
    {
        db::TransactionScope scope(login_.sysTr());
        core::deleteSessionRow(login_.sysTr(), session_.SessionId, session_.UserRefNo);
        scope.commit();
    }
    const QStringList& told() const { return teller_.log(); }

private:
    core::Session session_;
    RecordingTeller teller_;
    core::LoginService login_{session_, teller_};
    bool started_ = false;
};

class YearEndAloneTest : public YearEndFixture
{
protected:
    void SetUp() override
    {
        YearEndFixture::SetUp();
        for (const QString& name : {QStringLiteral("AYŞE"), QStringLiteral("MEHMET")})
            clerkWithRights(name);
        account = add(QStringLiteral("CARI"),
                      {{"UNVANI", QStringLiteral("DEVREDİLEN")}, {"TIPREFNO", 1}});
        src().commit();
    }

    // A user with the right on both periods, as the users window leaves it.
    void clerkWithRights(const QString& name)
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        const qint64 refNo = db::nextKey(sys.tr, QStringLiteral("PRGUSER"));
        db::Query::run(sys.tr,
                       QStringLiteral("insert into PRGUSER (REFNO, KADI, PS) values (:R, :K, :P)"),
                       {{"R", refNo}, {"K", name}, {"P", PasswordHash::hash(kPassword)}});
        for (const QString& period : {oldPeriod(), newPeriod()})
            db::Query::run(sys.tr,
                           QStringLiteral("insert into FRMHAKLAR (REFNO, FREFNO, DONEM, PRGKUL) "
                                          "values (gen_id(FRMHAKLAR_REFNO, 1), :F, :D, :U)"),
                           {{"F", company()}, {"D", period}, {"U", name}});
        sys.tr.commit();
    }

    // The company and the periods chosen as typed, and "Başlat" pressed.
    void startTyped(ravon::TDevirFrm& window)
    {
        if (window.Firma->currentIndex() < 0)
            typeText(window.Firma, QStringLiteral("ÖRNEK"));
        typeText(window.EDonem, oldPeriod());
        typeText(window.YDonem, newPeriod());
        QTest::mouseClick(window.Baslat, Qt::LeftButton);
    }

    int sessionRows()
    {
        return committed(QStringLiteral("select count(*) as N from PRGSTATUS"))
            .value(0)
            .value(QStringLiteral("N"))
            .toInt();
    }

    bool carried()
    {
        DirectDatabase target(newPeriodPath());
        return !db::Query::rows(target.tr, QStringLiteral("select 1 from CARI where REFNO = :R"),
                                {{"R", account}})
                    .isEmpty();
    }

    bool periodHeld(const QString& period)
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        return core::periodInTransfer(sys.db,
                                      core::LoginService::periodRefNo(sys.tr, company(), period));
    }

    int account = 0;
};

struct ClerksIn
{
    const char* name;
    QList<std::pair<QString, QString>> clerks; // name, period
    QStringList named;
};

void PrintTo(const ClerksIn& c, std::ostream* os)
{
    *os << c.name;
}

class YearEndBesideClerks : public YearEndAloneTest, public ::testing::WithParamInterface<ClerksIn>
{
};

// A start beside logged-in clerks of either period is refused naming each of them by name,
// before anything is read or written; the periods are not left held, and once the clerks have
// closed their programs the same window's next start carries the period.
TEST_P(YearEndBesideClerks, IsRefusedNamingThemAndGoesThroughOnceTheyLeft)
{
    std::vector<std::unique_ptr<Clerk>> clerks;
    for (const auto& [name, period] : GetParam().clerks) {
        clerks.push_back(std::make_unique<Clerk>(period));
        ASSERT_EQ(clerks.back()->logIn(company(), name), core::LoginService::Result::LoggedIn);
    }
    const QMap<QString, qint64> before = newPeriodState();

    ravon::TDevirFrm window(tr());
    window.show();
    startTyped(window);
    EXPECT_FALSE(window.succeeded());
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_EQ(box.last().Msg, core::clerksInPeriodsMessage(GetParam().named));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(window.Durum->text().isEmpty());
    EXPECT_TRUE(window.Baslat->isEnabled());
    EXPECT_EQ(newPeriodState(), before);
    EXPECT_FALSE(periodHeld(oldPeriod()));
    EXPECT_FALSE(periodHeld(newPeriod()));
    EXPECT_EQ(sessionRows(), static_cast<int>(clerks.size()));

    for (const auto& clerk : clerks)
        clerk->leave();
    box.clear();
    startTyped(window);
    EXPECT_TRUE(window.succeeded());
    ASSERT_FALSE(box.texts().isEmpty());
    EXPECT_EQ(box.texts().first(), QStringLiteral("Devir Tamamlandı"));
    EXPECT_TRUE(carried());
}

INSTANTIATE_TEST_SUITE_P(
    Clerks, YearEndBesideClerks,
    ::testing::Values(ClerksIn{"InTheOldPeriod",
                               {{QStringLiteral("AYŞE"), QStringLiteral("2011")}},
                               {QStringLiteral("AYŞE (2011)")}},
                      ClerksIn{"InTheNewPeriod",
                               {{QStringLiteral("MEHMET"), QStringLiteral("2012")}},
                               {QStringLiteral("MEHMET (2012)")}},
                      ClerksIn{"InBothByName",
                               {{QStringLiteral("MEHMET"), QStringLiteral("2011")},
                                {QStringLiteral("AYŞE"), QStringLiteral("2012")},
                                {QStringLiteral("AYŞE"), QStringLiteral("2011")}},
                               {QStringLiteral("AYŞE (2011)"), QStringLiteral("AYŞE (2012)"),
                                QStringLiteral("MEHMET (2011)")}}),
    [](const ::testing::TestParamInfo<ClerksIn>& info) { return std::string(info.param.name); });

// While the transfer runs, a login into the old or the new period is refused in Turkish and
// leaves no session row; once it has ended the same clerk logs in.
TEST_F(YearEndAloneTest, ARunningTransferKeepsLoginsOfBothPeriodsOut)
{
    ravon::TDevirFrm window(tr());
    window.show();
    QList<core::LoginService::Result> during;
    QStringList told;
    int rowsDuring = -1;
    window.onStatus = [&](const QString& status) {
        if (status != QStringLiteral("Cari Tanımları Devrediliyor"))
            return;
        for (const QString& period : {oldPeriod(), newPeriod()}) {
            Clerk clerk(period);
            during << clerk.logIn(company(), QStringLiteral("AYŞE"));
            told << clerk.told();
        }
        rowsDuring = sessionRows();
    };
    startTyped(window);

    EXPECT_TRUE(window.succeeded());
    EXPECT_TRUE(carried());
    EXPECT_EQ(during,
              (QList<core::LoginService::Result>{core::LoginService::Result::PeriodInTransfer,
                                                 core::LoginService::Result::PeriodInTransfer}));
    const QString refused = QStringLiteral("tell: ") + core::periodInTransferRefusal().message;
    EXPECT_EQ(told, (QStringList{refused, refused}));
    EXPECT_EQ(rowsDuring, 0);

    Clerk after(newPeriod());
    EXPECT_EQ(after.logIn(company(), QStringLiteral("AYŞE")), core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(after.told().isEmpty());
    EXPECT_EQ(sessionRows(), 1);
}

// A second transfer of the same periods, started while the first holds them, is refused as
// one already running; the first is not disturbed.
TEST_F(YearEndAloneTest, ASecondTransferOfThePeriodsIsRefusedWhileOneRuns)
{
    DirectDatabase otherAdmin(installation->demo().systemDatabase);
    core::PeriodTransferLock first(otherAdmin.db);
    ASSERT_EQ(first.acquire(company(), {oldPeriod(), newPeriod()}), std::nullopt);

    const QMap<QString, qint64> before = newPeriodState();
    ravon::TDevirFrm window(tr());
    window.show();
    startTyped(window);
    EXPECT_FALSE(window.succeeded());
    EXPECT_EQ(box.last().Msg, core::transferAlreadyRunningMessage());
    EXPECT_EQ(newPeriodState(), before);
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(periodHeld(newPeriod()));
}

// The administration program dies in the middle of a transfer: the engine lets the periods go
// with its connection, and the clerk who was kept out logs in.
TEST_F(YearEndAloneTest, ATransferWhoseProgramDiedKeepsNobodyOut)
{
    QProcess admin;
    admin.start(QStringLiteral(RAVON_PERIOD_LOCK_PROBE),
                {installation->demo().systemDatabase, QString::number(company()), oldPeriod(),
                 newPeriod()});
    ASSERT_TRUE(admin.waitForStarted());
    QByteArray said;
    while (!said.contains("\n") && admin.waitForReadyRead(30000))
        said += admin.readAllStandardOutput();
    ASSERT_EQ(said.trimmed(), QByteArray("HELD"));

    {
        Clerk clerk(oldPeriod());
        EXPECT_EQ(clerk.logIn(company(), QStringLiteral("AYŞE")),
                  core::LoginService::Result::PeriodInTransfer);
    }
    admin.kill();
    ASSERT_TRUE(admin.waitForFinished(10000));

    Clerk clerk(oldPeriod());
    EXPECT_EQ(clerk.logIn(company(), QStringLiteral("AYŞE")), core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(clerk.told().isEmpty());
}

} // namespace
