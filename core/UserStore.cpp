#include "core/UserStore.h"

#include "core/PasswordHash.h"
#include "core/PostingRights.h"
#include "core/TurkishText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace core {

namespace {

const QString kPasswordsDiffer = QStringLiteral("GİRİLEN ŞİFRELER AYNI DEĞİL,TEKRAR DENEYİNİZ.");
const QString kBadName = QStringLiteral("KULLANICI ADINI DÜZELTİNİZ.. ");
const QString kAdminPassword =
    QStringLiteral("YÖNETİCİ ŞİFRESİNİ YALNIZCA YÖNETİCİ DEĞİŞTİREBİLİR");
const QString kAdminDelete = QStringLiteral("YÖNETİCİ KULLANICI SİLİNEMEZ");
// PRGUSER.KADI holds 15 characters, as the user edit takes.
constexpr int kNameLength = 15;
const QString kNameTooLong = QStringLiteral("KULLANICI ADI EN FAZLA 15 KARAKTER OLABİLİR");
const QString kDikkat = QStringLiteral("DİKKAT");

QString userName(const QString& kadi)
{
    return QStringLiteral("%1 KULLANICISI").arg(kadi);
}

// The columns a user is listed and compared by; the password only as its hash, so it never
// leaves the database.
QString userColumns(bool backgroundColumn)
{
    return backgroundColumn ? QStringLiteral("REFNO, KADI, TADI, ACK, ZEMRES, hash(PS) as PSH")
                            : QStringLiteral("REFNO, KADI, TADI, ACK, hash(PS) as PSH");
}

} // namespace

UserStore::UserStore(db::Transaction& systemTr, bool backgroundColumn)
    : tr_(systemTr), backgroundColumn_(backgroundColumn)
{
}

StoredShape UserStore::shape() const
{
    return StoredShape{QStringLiteral("PRGUSER"),
                       QStringLiteral("REFNO"),
                       {{QStringLiteral("select %1 from PRGUSER where REFNO = :R")
                             .arg(userColumns(backgroundColumn_)),
                         {}}}};
}

QList<UserRecord> UserStore::users() const
{
    const QString sql =
        QStringLiteral("select %1 from PRGUSER order by KADI").arg(userColumns(backgroundColumn_));
    QList<UserRecord> list;
    for (const QVariantMap& row : db::Query::rows(tr_, sql)) {
        UserRecord u;
        u.REFNO = row.value(QStringLiteral("REFNO")).toInt();
        u.KADI = row.value(QStringLiteral("KADI")).toString();
        u.TADI = row.value(QStringLiteral("TADI")).toString();
        u.ACK = row.value(QStringLiteral("ACK")).toString();
        // A null flag is shown unchecked.
        u.ZEMRES = static_cast<qint16>(row.value(QStringLiteral("ZEMRES")).toInt());
        u.loaded = StoredState::ofRows({{row}}, userName(u.KADI));
        list << u;
    }
    return list;
}

std::optional<Refusal> UserStore::saveRefusal(const UserRecord& user, bool passwordGiven,
                                              const QString& password, const QString& repeated,
                                              const QString& actingUser)
{
    if (password != repeated)
        return Refusal{kPasswordsDiffer, kDikkat};
    if (user.KADI.trimmed().isEmpty())
        return Refusal{kBadName, kDikkat};
    if (TrUpperCase(user.KADI.trimmed()).size() > kNameLength)
        return Refusal{kNameTooLong, kDikkat};
    if (passwordGiven && user.REFNO > 0 && user.KADI == adminName() && actingUser != adminName())
        return Refusal{kAdminPassword, kDikkat};
    return std::nullopt;
}

void UserStore::save(UserRecord& user, const std::optional<QString>& password,
                     const QString& actingUser)
{
    core::requireRight(QStringLiteral("KullaniciFrm"));
    UserRecord u = user;
    u.KADI = TrUpperCase(u.KADI.trimmed());
    const QString typed = password.value_or(QString());
    if (const auto refused = saveRefusal(u, password.has_value(), typed, typed, actingUser))
        throw RefusalError(*refused);

    QVariantMap p{{QStringLiteral("TADI"), u.TADI}, {QStringLiteral("ACK"), u.ACK}};
    if (password)
        p.insert(QStringLiteral("PS"), PasswordHash::hash(TrUpperCase(typed)));
    if (backgroundColumn_)
        p.insert(QStringLiteral("ZEMRES"), u.ZEMRES);

    db::TransactionScope scope(tr_);
    if (u.REFNO <= 0) {
        u.REFNO = static_cast<int>(db::nextKey(tr_, QStringLiteral("PRGUSER")));
        p.insert(QStringLiteral("KADI"), u.KADI);
    } else {
        requireUnchanged(tr_, shape(), u.REFNO, u.loaded, userName(u.KADI));
    }
    p.insert(QStringLiteral("REFNO"), u.REFNO);
    // The statement is built from the fixed column names above; every value is a parameter.
    const QStringList columns = p.keys();
    if (p.contains(QStringLiteral("KADI"))) {
        QStringList markers;
        for (const QString& c : columns)
            markers << QLatin1Char(':') + c;
        db::Query::run(
            tr_,
            QStringLiteral("insert into PRGUSER (%1) values (%2)")
                .arg(columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
            p);
    } else {
        // The name stays: the rights rows name the user by it.
        QStringList sets;
        for (const QString& c : columns) {
            if (c != QLatin1String("REFNO"))
                sets << c + QStringLiteral(" = :") + c;
        }
        db::Query::run(tr_,
                       QStringLiteral("update PRGUSER set %1 where REFNO = :REFNO")
                           .arg(sets.join(QStringLiteral(", "))),
                       p);
    }
    u.loaded = StoredState::read(tr_, shape(), u.REFNO, userName(u.KADI));
    scope.commit();
    user = u;
}

std::optional<Refusal> UserStore::removeRefusal(const UserRecord& user)
{
    if (user.KADI == adminName())
        return Refusal{kAdminDelete, kDikkat};
    return std::nullopt;
}

void UserStore::remove(const UserRecord& user)
{
    core::requireRight(QStringLiteral("KullaniciFrm"));
    if (const auto refused = removeRefusal(user))
        throw RefusalError(*refused);
    db::TransactionScope scope(tr_);
    requireUnchanged(tr_, shape(), user.REFNO, user.loaded, userName(user.KADI));
    const QVariantMap byName{{QStringLiteral("KADI"), user.KADI}};
    db::Query::run(tr_, QStringLiteral("delete from HAKLAR where PRGKUL = :KADI"), byName);
    db::Query::run(tr_, QStringLiteral("delete from FRMHAKLAR where PRGKUL = :KADI"), byName);
    db::Query::run(tr_, QStringLiteral("delete from KISITLAMA where KULREFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), user.REFNO}});
    // The user's place at a point of sale is the user's own, as the rights are: no document
    // stores it (documents carry the point's key, which stays). Left behind, it would name
    // nobody and still keep the point's company from being deleted.
    db::Query::run(tr_, QStringLiteral("delete from SANOKUSER where USERREFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), user.REFNO}});
    db::Query::run(tr_, QStringLiteral("delete from PRGUSER where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), user.REFNO}});
    scope.commit();
}

} // namespace core
