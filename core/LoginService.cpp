/*
 * Takes a user from the stored connection settings to a recorded session. start() reads the
 * settings, attaches to the system database and loads the companies; logIn() then works on that
 * list and on the open transaction, so it needs a successful start() or settingsChanged() first.
 * logIn() checks the password, the right to the company and the period in that order, filling the
 * session as it goes. Connection, transaction and connected name are set up and dropped together,
 * and a company list that cannot be used drops them too. Database errors are told to the user and
 * come back as results.
 */
#include "core/LoginService.h"

#include "core/DatabaseNames.h"
#include "core/DbCredentials.h"
#include "core/IniFile.h"
#include "core/LinkCfg.h"
#include "core/PasswordHash.h"
#include "core/PeriodTransferLock.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/SessionRow.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QDir>
#include <QFileInfo>

using core::errorMessage;
using core::shownErrorText;
using db::DbError;
using db::Query;
using db::Transaction;
using db::TransactionScope;

namespace {

constexpr int kUserNameLength = 15;

const QString kStillWrong =
    QStringLiteral("ÜZGÜNÜZ BAĞLANTI AYARLARINIZ HALEN YANLIŞ. TEKRAR DENEYİNİZ");
const QString kNoCompany = QStringLiteral(
    "   AÇILIŞI YAPILMIŞ HİÇ BİR FİRMA BULUNAMADI\rLÜTFEN RAVO YÖNETİM PROGRAMINI KULLANARAK\r"
    "     ÇALIŞILACAK FİRMA AÇILIŞLARINI YAPINIZ. ");
const QString kWrongCredentials =
    QStringLiteral("KULLANICI ADI veya ŞİFRESİ HATALI LÜTFEN TEKRAR DENEYİNİZ !");
const QString kNoCompanyRight = QStringLiteral(
    "SEÇİLEN FİRMA VEYA DÖNEM ÜZERİNDE YETKİNİZ YOK\rLÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜNÜZ !");
const QString kNoPeriod = QStringLiteral("BAĞLANTI AYARLARINDAKİ DONEM BİLGİSİNDE SORUN VAR!");

const QString kDikkatUpper = QStringLiteral("DİKKAT");
const QString kDikkat = QStringLiteral("Dikkat");

// What a database error tells the clerk: "Hata :" and its text under "Dikkat".
core::Refusal errorTold(const std::exception& e)
{
    return {errorMessage(shownErrorText(e)), kDikkat};
}

} // namespace

namespace core {

// Connects to nothing yet; start() does that.
LoginService::LoginService(Session& session, core::Teller& teller)
    : sessionIdSource(core::randomSessionId), s_(session), teller_(teller), tr_(db_)
{
}

// A database password others can read is refused with the way to fix it; the connection
// dialog could not mend that, so it is not offered.
bool LoginService::dbCredentialsUsable()
{
    try {
        // Called only to see whether it refuses; what it reads is not used here.
        readDbCredentials(programFolder());
        return true;
    } catch (const DbCredentialsRefused& e) {
        teller_.tell({e.message(), kDikkatUpper});
        return false;
    }
}

LoginService::~LoginService()
{
    disconnect();
}

// Called also when nothing is attached or an attempt stopped halfway, so a database error in
// either step is swallowed and the next step still runs. Clearing the name makes settingsChanged()
// connect again.
void LoginService::disconnect()
{
    try {
        tr_.rollback();
    } catch (const DbError&) {
        // The attachment may be gone already; detaching below discards the work.
    }
    try {
        db_.detach();
    } catch (const DbError&) {
    }
    connectedName_.clear();
}

bool LoginService::start()
{
    ReadLinkCfg(teller_);
    // With no settings yet, a connection attempt would only fail, so the dialog comes first. The
    // second read picks up what it saved.
    if (s_.LinkCfg.isFresh()) {
        if (editConnection)
            editConnection();
        ReadLinkCfg(teller_);
    }
    if (!connectWithRetry() || !loadCompanies())
        return false;
    // Reached only once the companies are loaded, so a failed start keeps the count.
    attempts_.reset();
    return true;
}

// Compares database names, not whole records: a settings change that leads to the same system
// database keeps the connection and the loaded companies.
bool LoginService::settingsChanged()
{
    if (db_.isConnected() && systemDatabaseName(s_.LinkCfg) == connectedName_)
        return true;
    return connectWithRetry() && loadCompanies();
}

// Drops the old connection first, so a failure leaves no connection at all, not the previous one.
bool LoginService::connectOnce()
{
    disconnect();
    try {
        attachByRule(db_, s_.LinkCfg, systemDatabaseName(s_.LinkCfg));
        tr_.start();
        // Set last, so the name stands only for an attachment whose transaction has started. If
        // start() fails, the disconnect below also drops the fresh attachment.
        connectedName_ = systemDatabaseName(s_.LinkCfg);
        return true;
    } catch (const DbError&) {
        disconnect();
        return false;
    }
}

// Makes two attempts at most, with the settings dialog offered between them. Declining the offer
// ends it without a further message.
bool LoginService::connectWithRetry()
{
    if (!dbCredentialsUsable())
        return false;
    if (connectOnce())
        return true;
    if (!offerConnectionFix(teller_, editConnection))
        return false;
    // The dialog's changes are taken from the file before the second attempt.
    ReadLinkCfg(teller_);
    if (connectOnce())
        return true;
    teller_.tell({kStillWrong, kDikkatUpper});
    return false;
}

bool LoginService::loadCompanies()
{
    // Emptied before the query, so after a failure logIn() finds no company of the previous
    // database.
    companies_.clear();
    try {
        const auto rows = Query::rows(tr_, QStringLiteral("select * from SIRKET order by UNVAN"));
        for (const QVariantMap& row : rows)
            companies_.append({row.value(QStringLiteral("REFNO")).toInt(),
                               row.value(QStringLiteral("UNVAN")).toString()});
    } catch (const DbError& e) {
        teller_.tell(errorTold(e));
        disconnect();
        return false;
    }
    // An empty list counts as a failure and disconnects too; with the connection kept,
    // settingsChanged() would return true with no company to choose.
    if (companies_.isEmpty()) {
        teller_.tell({kNoCompany, kDikkatUpper});
        disconnect();
        return false;
    }
    return true;
}

// A right holds for one company in one period, so a new period needs its own row. ADMIN passes
// without a look at the table; the comparison is exact, so the name must already be upper-cased,
// as logIn() does.
bool LoginService::hasCompanyRight(Transaction& tr, const QString& userName, int firmRefNo,
                                   const QString& period)
{
    if (userName == QLatin1String("ADMIN"))
        return true;
    const QVariant found = Query::scalar(
        tr,
        QStringLiteral("select count(*) from FRMHAKLAR "
                       "where PRGKUL = :KADI and FREFNO = :FREFNO and DONEM = :DONEM"),
        {{QStringLiteral("KADI"), userName},
         {QStringLiteral("FREFNO"), firmRefNo},
         {QStringLiteral("DONEM"), period}});
    return found.toInt() > 0;
}

// Returns -1 when the company has no such period. Should several rows match, the lowest REFNO is
// taken, so repeated calls agree.
int LoginService::periodRefNo(Transaction& tr, int firmRefNo, const QString& period)
{
    const QVariant refNo = Query::scalar(
        tr,
        QStringLiteral("select first 1 REFNO from DONEM "
                       "where FIRMAREFNO = :FREFNO and DONEM = :DONEM order by REFNO"),
        {{QStringLiteral("FREFNO"), firmRefNo}, {QStringLiteral("DONEM"), period}});
    return refNo.isNull() ? -1 : refNo.toInt();
}

// Makes the same two checks as logIn() without touching the session, on the caller's transaction
// and teller. The right is tested first, so a user without it is told that even when the period
// does not exist.
LoginService::Access LoginService::checkAccess(Transaction& tr, const QString& userName,
                                               int firmRefNo, const QString& period,
                                               core::Teller& teller)
{
    if (!hasCompanyRight(tr, userName, firmRefNo, period)) {
        teller.tell({kNoCompanyRight, kDikkat});
        return Access::NoCompanyRight;
    }
    if (periodRefNo(tr, firmRefNo, period) < 0) {
        teller.tell({kNoPeriod, kDikkat});
        return Access::NoPeriod;
    }
    return Access::Granted;
}

// Both texts are changed in place, so the caller gets back the upper-cased and cut forms that were
// compared. Any result other than LoggedIn means no login, even though the session may already
// carry the user and the company.
LoginService::Result LoginService::logIn(int companyRefNo, QString& userName, QString& password)
{
    const Company* company = nullptr;
    for (const Company& c : companies_)
        if (c.RefNo == companyRefNo)
            company = &c;
    // A company not in the loaded list ends here: nothing is told and no attempt is counted.
    if (!company)
        return Result::Ignored;

    userName = TrUpperCase(userName).left(kUserNameLength);
    password = TrUpperCase(password).left(PasswordHash::MaxLength);

    try {
        Query user(
            tr_, QStringLiteral("select KADI, PS, REFNO, ZEMRES from PRGUSER where KADI = :KADI"));
        user.bind(QStringLiteral("KADI"), userName).exec();
        std::optional<QString> stored; // none for a name no user has
        int userRefNo = 0;
        QVariant zemres;
        if (user.next()) {
            stored = user.value(QStringLiteral("PS")).toString();
            userRefNo = user.value(QStringLiteral("REFNO")).toInt();
            zemres = user.value(QStringLiteral("ZEMRES"));
        }
        user.close();
        // Also called when no user was found, so an unknown name and a wrong password take the
        // same path and get the same message.
        const PasswordHash::Match match = PasswordHash::verifyLogin(stored, password);

        if (match == PasswordHash::Match::No) {
            teller_.tell(attempts_.fail(kWrongCredentials, QStringLiteral("Hata")));
            // Asked after fail() has counted, so the third wrong answer gives EndProgram and the
            // first two WrongCredentials.
            return attempts_.usedUp() ? Result::EndProgram : Result::WrongCredentials;
        }
        if (match == PasswordHash::Match::YesPlain) {
            // A password left in plain text by an older program: replaced by its hash now, only
            // while the row still holds that text (a password an administrator set meanwhile
            // stays).
            TransactionScope scope(tr_);
            Query::run(tr_,
                       QStringLiteral("update PRGUSER set PS = :PS where REFNO = :REFNO and PS = "
                                      ":PLAIN"),
                       {{QStringLiteral("PS"), PasswordHash::hash(password)},
                        {QStringLiteral("REFNO"), userRefNo},
                        {QStringLiteral("PLAIN"), *stored}});
            scope.commit();
        }

        // Filled before the remaining checks, because the steps below read the user and the
        // company from the session.
        s_.UserName = userName;
        s_.UserRefNo = userRefNo;
        s_.FirmRefNo = company->RefNo;
        // Company 7 gives "QK7", the name of its folder under DATA.
        s_.FirmFolder = QStringLiteral("QK") + QString::number(company->RefNo);
        s_.FirmName = company->Name;
        // A null ZEMRES leaves the present setting alone.
        if (!zemres.isNull())
            s_.ShowBackground = zemres.toInt() != 0;

        const QString period = s_.LinkCfg.Period;
        if (!hasCompanyRight(tr_, s_.UserName, s_.FirmRefNo, period)) {
            teller_.tell({kNoCompanyRight, kDikkat});
            return Result::NoCompanyRight;
        }
        loadRightsAndRestrictions();

        // Stands unless the period is found; the branches below replace it.
        Result result = Result::NoPeriod;
        const int donem = periodRefNo(tr_, s_.FirmRefNo, period);
        if (donem >= 0) {
            {
                // The inner block ends this scope before the transfer check. Drawing the number
                // and inserting the row are committed together.
                TransactionScope scope(tr_);
                s_.SessionId = core::drawSessionId(tr_, sessionIdSource);
                core::insertSessionRow(tr_, s_.UserRefNo, s_.FirmRefNo, donem, s_.SessionId);
                scope.commit();
            }
            // Committed before the look: a year-end starting meanwhile then sees the row.
            // A refused or failed look takes the row back, so no session is left recorded.
            const auto takeRowBack = [this] {
                TransactionScope undo(tr_);
                core::deleteSessionRow(tr_, s_.SessionId, s_.UserRefNo);
                undo.commit();
                s_.SessionId = 0;
            };
            bool inTransfer = false;
            try {
                // Given the connection and not tr_, as the look comes after the session row's own
                // commit.
                inTransfer = periodInTransfer(db_, donem);
            } catch (const DbError&) {
                // A failure to remove the row is dropped here, so the error rethrown below, and
                // told by the outer handler, is the one that stopped the check.
                try {
                    takeRowBack();
                } catch (const DbError&) {
                }
                throw;
            }
            if (inTransfer) {
                takeRowBack();
                teller_.tell(periodInTransferRefusal());
                result = Result::PeriodInTransfer;
            } else {
                result = Result::LoggedIn;
            }
        } else {
            teller_.tell({kNoPeriod, kDikkat});
        }
        // Runs for LoggedIn, NoPeriod and PeriodInTransfer alike; a missing company right has
        // returned before this.
        readInvoiceSwitches();
        return result;
    } catch (const DbError& e) {
        teller_.tell(errorTold(e));
        return Result::Failed;
    }
}

// Replaces everything the previous login left. Rights are looked up by user name, restrictions by
// user number, so both must be in the session already.
void LoginService::loadRightsAndRestrictions()
{
    // -1 marks an unused slot: a user with three rows fills slots 0 to 2 and the other 96 stay -1.
    s_.RightsList.fill(-1);
    Query rights(tr_, QStringLiteral("select * from HAKLAR where PRGKUL = :USER"));
    rights.bind(QStringLiteral("USER"), s_.UserName).exec();
    // Rows beyond the 99 slots are not read.
    for (std::size_t slot = 0; slot < s_.RightsList.size() && rights.next(); ++slot)
        s_.RightsList[slot] = rights.value(QStringLiteral("NESNENO")).toInt();
    rights.close();

    Query restrictions(tr_, QStringLiteral("select * from KISITLAMA where KULREFNO = :REFNO"));
    restrictions.bind(QStringLiteral("REFNO"), s_.UserRefNo).exec();
    // Only the first row counts. Without one both flags are set to 0, or the restrictions of an
    // earlier user would stay in force.
    if (restrictions.next()) {
        s_.DeleteRestricted =
            static_cast<qint16>(restrictions.value(QStringLiteral("SILME")).toInt());
        s_.EditRestricted =
            static_cast<qint16>(restrictions.value(QStringLiteral("DUZELTME")).toInt());
    } else {
        s_.DeleteRestricted = 0;
        s_.EditRestricted = 0;
    }
}

void LoginService::readInvoiceSwitches()
{
    const QString section = QStringLiteral("FATURA");
    const QString saveDefault = QStringLiteral("Hayır");
    const QString balanceDefault = QStringLiteral("Evet");
    // Set before the file is looked for, so each early return leaves the defaults and not the
    // values of an earlier login.
    s_.ParamsKayittaYaz = saveDefault;
    s_.ParamsFaturadaCariBakiye = balanceDefault;
    // The file is looked for from the current folder and read from the program's folder, so
    // a program started elsewhere keeps the defaults.
    if (!QFileInfo::exists(QDir::current().filePath(QStringLiteral("CFG/PARAMS.INI"))))
        return;
    IniFile ini;
    if (!ini.load(programPath(QStringLiteral("CFG/PARAMS.INI"))))
        return;
    s_.ParamsKayittaYaz = ini.readString(section, QStringLiteral("KayıttaYaz"), saveDefault);
    s_.ParamsFaturadaCariBakiye =
        ini.readString(section, QStringLiteral("FaturadaCariBakiye"), balanceDefault);
}

// True means the user agreed to look at the settings, not that they changed or now work; it is
// returned even when no dialog is set. The caller must read the settings again and reconnect, as
// connectWithRetry() does.
bool offerConnectionFix(core::Teller& teller, const std::function<void()>& editConnection)
{
    if (!teller.ask({QStringLiteral("          BAĞLANTI SAĞLANAMADI !          \r"
                                    "LÜTFEN BAĞLANTI ŞEKLİNİZİ KONTROL EDİNİZ !"),
                     QString()}))
        return false;
    if (editConnection)
        editConnection();
    return true;
}

} // namespace core
