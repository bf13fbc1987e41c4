/*
 * Checks the password typed for the ADMIN row of PRGUSER and tells the caller through Result how
 * to go on. check reads the row, has it created when it is absent, then verifies the typed text
 * against PS and finally sets the session's user name. attempts_ lives as long as the AdminLogin
 * object, so one object has to serve all tries of a login.
 */
#include "admin/AdminLogin.h"

#include "core/AdminFirstPassword.h"
#include "core/PasswordHash.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>

using core::DoneMessage;
using core::programFolder;
using core::readAdminFirstPasswordHash;
using core::runSave;
using core::session;
using core::TrUpperCase;
using db::DbError;
using db::nextKey;
using db::Query;
using db::Transaction;
using db::TransactionScope;

namespace ravon {

namespace {

const QString kAdmin = QStringLiteral("ADMIN");

struct AdminRow
{
    bool found = false;
    int refNo = 0;
    QString ps;
};

AdminRow readAdminRow(Transaction& tr)
{
    AdminRow row;
    const QList<QVariantMap> rows =
        Query::rows(tr, QStringLiteral("select REFNO, PS from PRGUSER where KADI = :KADI"),
                    {{QStringLiteral("KADI"), kAdmin}});
    if (!rows.isEmpty()) {
        row.found = true;
        row.refNo = rows.first().value(QStringLiteral("REFNO")).toInt();
        row.ps = rows.first().value(QStringLiteral("PS")).toString();
    }
    return row;
}

// The missing ADMIN row, with the installation's first password as its stored hash.
QString createAdminRow(Transaction& tr)
{
    const QString hash = readAdminFirstPasswordHash(programFolder());
    // Tested before the insert, so an installation without this setting gets no ADMIN row rather
    // than one with an empty PS.
    if (hash.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Kurulumda yönetici için ilk şifre ayarı yok (CFG/YONETICI.INI)")
                .toStdString());
    TransactionScope scope(tr);
    Query::run(tr,
               QStringLiteral("insert into PRGUSER (REFNO, KADI, TADI, PS) "
                              "values (:REFNO, :KADI, :TADI, :PS)"),
               {{QStringLiteral("REFNO"), nextKey(tr, QStringLiteral("PRGUSER"))},
                {QStringLiteral("KADI"), kAdmin},
                {QStringLiteral("TADI"), QStringLiteral("Yönetici Kullanıcı")},
                {QStringLiteral("PS"), hash}});
    scope.commit();
    return hash;
}

} // namespace

AdminLogin::Result AdminLogin::check(Transaction& tr, QString& password)
{
    // The cut comes after the upper-casing, so the length limit applies to the very text that is
    // verified and hashed below.
    password = TrUpperCase(password).left(PasswordHash::MaxLength);

    AdminRow row;
    try {
        row = readAdminRow(tr);
    } catch (const DbError& e) {
        teller_.tellError(e.message());
        return Result::Failed;
    }

    if (!row.found) {
        teller_.tell({QStringLiteral("ADMIN KULLANICISI BULUNAMADI, OLUŞTURULACAK"),
                      QStringLiteral("DİKKAT")});
        // Without an ADMIN row there is nothing to check a password against, so a failed save ends
        // the program instead of offering another try.
        if (!runSave([&] { row.ps = createAdminRow(tr); }, DoneMessage::Skip))
            return Result::EndProgram;
        teller_.tell({QStringLiteral("ADMIN KULLANICISI OLUŞTURULDU."), QStringLiteral("DİKKAT")});
        try {
            // Read back because createAdminRow hands over just the hash: row.refNo is still 0
            // here, and the update of a plain-text password needs the real REFNO.
            row = readAdminRow(tr);
        } catch (const DbError& e) {
            teller_.tellError(e.message());
            return Result::Failed;
        }
    }

    const PasswordHash::Match match = PasswordHash::verify(row.ps, password);
    if (match == PasswordHash::Match::No) {
        // The order matters: fail records this attempt, and usedUp then decides between another
        // try and the end of the program.
        teller_.tell(attempts_.fail(
            QStringLiteral("KULLANICI ADI veya ŞİFRESİ HATALI LÜTFEN TEKRAR DENEYİNİZ !"),
            QStringLiteral("Hata")));
        return attempts_.usedUp() ? Result::EndProgram : Result::Retry;
    }
    if (match == PasswordHash::Match::YesPlain) {
        // A password left in plain text by an older program: replaced by its hash now, only
        // while the row still holds that text (a password set meanwhile stays).
        runSave(
            [&] {
                TransactionScope scope(tr);
                Query::run(tr,
                           QStringLiteral("update PRGUSER set PS = :PS where REFNO = :REFNO and "
                                          "PS = :PLAIN"),
                           {{QStringLiteral("PS"), PasswordHash::hash(password)},
                            {QStringLiteral("REFNO"), row.refNo},
                            {QStringLiteral("PLAIN"), row.ps}});
                scope.commit();
            },
            DoneMessage::Skip);
    }
    // The result of the runSave above is not consulted: the password has already matched, so the
    // login does not depend on the new hash being stored.
    session().UserName = kAdmin;
    return Result::LoggedIn;
}

} // namespace ravon
