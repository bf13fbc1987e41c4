#include "admin/SirketStore.h"

#include "core/DatabaseNames.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>

namespace ravon {

namespace {

QVariantMap paramsOf(const SirketRow& row)
{
    return {{QStringLiteral("REFNO"), row.REFNO},
            {QStringLiteral("UNVAN"), row.UNVAN},
            {QStringLiteral("ADRES"), row.ADRES},
            {QStringLiteral("VDAIRESI"), row.VDAIRESI},
            {QStringLiteral("VNO"), row.VNO}};
}

} // namespace

QList<SirketRow> SirketStore::list() const
{
    QList<SirketRow> result;
    const auto rows = Query::rows(
        tr_,
        QStringLiteral("select REFNO, UNVAN, ADRES, VDAIRESI, VNO from SIRKET order by UNVAN"));
    for (const QVariantMap& r : rows) {
        SirketRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.UNVAN = r.value(QStringLiteral("UNVAN")).toString();
        row.ADRES = r.value(QStringLiteral("ADRES")).toString();
        row.VDAIRESI = r.value(QStringLiteral("VDAIRESI")).toString();
        row.VNO = r.value(QStringLiteral("VNO")).toString();
        result << row;
    }
    return result;
}

int SirketStore::newKey() const
{
    return static_cast<int>(nextKey(tr_, QStringLiteral("SIRKET")));
}

void SirketStore::insert(const SirketRow& row) const
{
    TransactionScope scope(tr_);
    Query::run(tr_,
               QStringLiteral("insert into SIRKET (REFNO, UNVAN, ADRES, VDAIRESI, VNO) "
                              "values (:REFNO, :UNVAN, :ADRES, :VDAIRESI, :VNO)"),
               paramsOf(row));
    scope.commit();
}

void SirketStore::update(int oldRefNo, const SirketRow& row) const
{
    TransactionScope scope(tr_);
    QVariantMap params = paramsOf(row);
    params.insert(QStringLiteral("OLD_REFNO"), oldRefNo);
    Query::run(tr_,
               QStringLiteral("update SIRKET set REFNO = :REFNO, UNVAN = :UNVAN, ADRES = :ADRES, "
                              "VDAIRESI = :VDAIRESI, VNO = :VNO where REFNO = :OLD_REFNO"),
               params);
    scope.commit();
}

std::optional<QString> SirketStore::removeRefusal(int refNo) const
{
    const QVariantMap key{{QStringLiteral("REFNO"), refNo}};
    const auto names = [&](const QString& sql) {
        QStringList out;
        for (const QVariantMap& r : Query::rows(tr_, sql, key))
            out << r.value(QStringLiteral("N")).toString().trimmed();
        return out;
    };
    const QStringList periods = names(QStringLiteral(
        "select DONEM as N from DONEM where FIRMAREFNO = :REFNO order by DONEM, REFNO"));
    const QStringList points = names(QStringLiteral(
        "select SANOKADI as N from SANOK where SIRKETREFNO = :REFNO order by SANOKADI, REFNO"));
    QStringList parts;
    if (!periods.isEmpty())
        parts << QStringLiteral("DÖNEMLER (%1)").arg(periods.join(QStringLiteral(", ")));
    if (!points.isEmpty())
        parts << QStringLiteral("SATIŞ NOKTALARI (%1)").arg(points.join(QStringLiteral(", ")));
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral("BU FİRMAYA AİT %1 VAR, ÖNCE BUNLARI SİLİNİZ. FİRMA SİLİNEMEZ!")
        .arg(parts.join(QStringLiteral(" VE ")));
}

void SirketStore::remove(int refNo) const
{
    TransactionScope scope(tr_);
    if (const auto refusal = removeRefusal(refNo))
        throw DbError(*refusal);
    Query::run(tr_, QStringLiteral("delete from SIRKET where REFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

QString companyFolderPath(const LinkCfgRecord& cfg, int refNo)
{
    // The folder is made on this machine, also under a remote connection.
    LinkCfgRecord local = cfg;
    local.ConnType = 'Y';
    return companyFolderName(local, QStringLiteral("QK") + QString::number(refNo));
}

bool ensureCompanyFolder(const LinkCfgRecord& cfg, int refNo)
{
    if (cfg.DataFolder.trimmed().isEmpty())
        return false;
    const QString path = companyFolderPath(cfg, refNo);
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkdir(path);
}

} // namespace ravon
