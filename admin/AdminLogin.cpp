#include "admin/AdminLogin.h"

#include "core/AdminFirstPassword.h"
#include "core/MsgBox.h"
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
using core::MsgDlgType;
using core::programFolder;
using core::readAdminFirstPasswordHash;
using core::runSave;
using core::session;
using core::ShowMsgBox;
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
    password = TrUpperCase(password).left(PasswordHash::MaxLength);

    AdminRow row;
    try {
        row = readAdminRow(tr);
    } catch (const DbError& e) {
        ShowMsgBox(e.message(), QString(), 0, 0, MsgDlgType::Error);
        return Result::Failed;
    }

    if (!row.found) {
        ShowMsgBox(QStringLiteral("ADMIN KULLANICISI BULUNAMADI, OLUŞTURULACAK"),
                   QStringLiteral("DİKKAT"));
        if (!runSave([&] { row.ps = createAdminRow(tr); }, DoneMessage::Skip))
            return Result::EndProgram;
        ShowMsgBox(QStringLiteral("ADMIN KULLANICISI OLUŞTURULDU."), QStringLiteral("DİKKAT"));
        try {
            row = readAdminRow(tr);
        } catch (const DbError& e) {
            ShowMsgBox(e.message(), QString(), 0, 0, MsgDlgType::Error);
            return Result::Failed;
        }
    }

    const PasswordHash::Match match = PasswordHash::verify(row.ps, password);
    if (match == PasswordHash::Match::No)
        return attempts_.fail(
                   QStringLiteral("KULLANICI ADI veya ŞİFRESİ HATALI LÜTFEN TEKRAR DENEYİNİZ !"),
                   QStringLiteral("Hata"))
                   ? Result::EndProgram
                   : Result::Retry;
    if (match == PasswordHash::Match::YesPlain) {
        // A password left in plain text by an older program: replaced by its hash now.
        runSave(
            [&] {
                TransactionScope scope(tr);
                Query::run(tr, QStringLiteral("update PRGUSER set PS = :PS where REFNO = :REFNO"),
                           {{QStringLiteral("PS"), PasswordHash::hash(password)},
                            {QStringLiteral("REFNO"), row.refNo}});
                scope.commit();
            },
            DoneMessage::Skip);
    }
    session().UserName = kAdmin;
    return Result::LoggedIn;
}

} // namespace ravon
