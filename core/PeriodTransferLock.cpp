#include "core/PeriodTransferLock.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QElapsedTimer>
#include <QThread>

namespace core {

namespace {

const QString kDikkat = QStringLiteral("DİKKAT");

// "DONEM = :P0 or DONEM = :P1 ..." with its parameters.
QString periodCondition(const QStringList& periods, QVariantMap& params)
{
    QStringList terms;
    for (int i = 0; i < periods.size(); ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        terms << QStringLiteral("DONEM = :") + name;
        params.insert(name, periods[i]);
    }
    return terms.isEmpty()
               ? QStringLiteral("1 = 0")
               : QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

QStringList clerksInPeriods(db::Transaction& systemTr, int firmRefNo, const QStringList& periods)
{
    QVariantMap params{{QStringLiteral("F"), firmRefNo}};
    const QString condition = periodCondition(periods, params);
    QStringList clerks;
    for (const QVariantMap& r : db::Query::rows(
             systemTr,
             QStringLiteral("select KADI, DONEM, KREFNO from KULDURUMU where FREFNO = :F and ") +
                 condition + QStringLiteral(" order by KADI, DONEM"),
             params)) {
        // A session of a user deleted since still counts: its program may be at work.
        QString name = r.value(QStringLiteral("KADI")).toString().trimmed();
        if (name.isEmpty())
            name = QStringLiteral("KULLANICI NO ") + r.value(QStringLiteral("KREFNO")).toString();
        const QString text = QStringLiteral("%1 (%2)").arg(
            name, r.value(QStringLiteral("DONEM")).toString().trimmed());
        if (!clerks.contains(text))
            clerks << text;
    }
    return clerks;
}

bool periodInTransfer(db::Database& systemDb, int periodRefNo, std::chrono::milliseconds patience)
{
    // The row is held for the whole of a year-end's run, but also for the instant of an
    // administrator's save of the period: a hold that ends within the patience was a save.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        db::Transaction probe(systemDb, db::Transaction::Isolation::ReadCommittedNoRecVersion);
        try {
            db::Query::rows(probe, QStringLiteral("select REFNO from DONEM where REFNO = :R"),
                            {{QStringLiteral("R"), periodRefNo}});
            probe.rollback();
            return false;
        } catch (const db::DbError& e) {
            if (!e.isLockConflict())
                throw;
        }
        if (waited.hasExpired(patience.count()))
            return true;
        QThread::msleep(50);
    }
}

core::Refusal periodInTransferRefusal()
{
    return {QStringLiteral("BU DÖNEMDE DEVİR İŞLEMİ YAPILIYOR, DEVİR BİTENE KADAR BU DÖNEME "
                           "GİRİŞ YAPILAMAZ !"),
            kDikkat};
}

QString clerksInPeriodsMessage(const QStringList& clerks)
{
    return QStringLiteral("DEVİR BAŞLATILAMADI, DEVREDİLECEK VEYA YENİ DÖNEMDE ÇALIŞAN "
                          "KULLANICILAR VAR :\r") +
           clerks.join(QLatin1Char('\r')) +
           QStringLiteral("\rBU KULLANICILAR PROGRAMDAN ÇIKMADAN DEVİR YAPILAMAZ. KAPANMADAN "
                          "KALMIŞ BİR OTURUM GİRİŞ EKRANINDAKİ KULLANICI LİSTESİNDEN "
                          "KAPATILABİLİR.");
}

QString transferAlreadyRunningMessage()
{
    return QStringLiteral("BU DÖNEMLERDE BAŞKA BİR DEVİR İŞLEMİ SÜRÜYOR, DEVİR BAŞLATILAMADI");
}

PeriodTransferLock::PeriodTransferLock(db::Database& systemDb) : tr_(systemDb)
{
}

PeriodTransferLock::~PeriodTransferLock()
{
    release();
}

std::optional<core::Refusal> PeriodTransferLock::acquire(int firmRefNo, const QStringList& periods)
{
    release();
    QVariantMap params{{QStringLiteral("F"), firmRefNo}};
    const QString condition = periodCondition(periods, params);
    try {
        // The rows keep their values; the change only makes them this transaction's until it
        // ends, which is what a login looks for.
        db::Query::run(tr_,
                       QStringLiteral("update DONEM set DONEM = DONEM where FIRMAREFNO = :F and ") +
                           condition,
                       params);
    } catch (const db::DbError& e) {
        release();
        if (e.isLockConflict())
            return core::Refusal{transferAlreadyRunningMessage(), kDikkat};
        throw;
    }
    QStringList clerks;
    try {
        clerks = clerksInPeriods(tr_, firmRefNo, periods);
    } catch (const db::DbError&) {
        release();
        throw;
    }
    if (clerks.isEmpty())
        return std::nullopt;
    release();
    return core::Refusal{clerksInPeriodsMessage(clerks), kDikkat};
}

void PeriodTransferLock::release()
{
    try {
        if (tr_.isActive())
            tr_.rollback();
    } catch (const db::DbError&) {
        // The attachment is gone: the engine has let the rows go with it.
    }
}

} // namespace core
