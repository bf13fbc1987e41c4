#include "finance/CariParams.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace finance {

namespace CariParams {

QList<CariGroup> groups(db::Transaction& tr)
{
    QList<CariGroup> list;
    for (const QVariantMap& r :
         db::Query::rows(tr, QStringLiteral("select REFNO, GRUPADI, ACK, SFGRUBU from CRGRP "
                                            "order by GRUPADI, REFNO"))) {
        CariGroup g;
        g.REFNO = r.value("REFNO").toInt();
        g.GRUPADI = r.value("GRUPADI").toString();
        g.ACK = r.value("ACK").toString();
        g.SFGRUBU =
            static_cast<qint16>(r.value("SFGRUBU").isNull() ? 1 : r.value("SFGRUBU").toInt());
        list.append(g);
    }
    return list;
}

void saveGroup(db::Transaction& tr, CariGroup& group)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    int refNo = group.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("CRGRP")));
    const QVariantMap p{{"REFNO", refNo},
                        {"GRUPADI", group.GRUPADI.left(50)},
                        {"ACK", group.ACK.left(50)},
                        {"SFGRUBU", group.SFGRUBU}};
    db::Query::run(tr,
                   isNew ? QStringLiteral("insert into CRGRP (REFNO, GRUPADI, ACK, SFGRUBU) "
                                          "values (:REFNO, :GRUPADI, :ACK, :SFGRUBU)")
                         : QStringLiteral("update CRGRP set GRUPADI = :GRUPADI, ACK = :ACK, "
                                          "SFGRUBU = :SFGRUBU where REFNO = :REFNO"),
                   p);
    scope.commit();
    group.REFNO = refNo;
}

void removeGroup(db::Transaction& tr, int refNo)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    // A stored document keeps the account group it was written with.
    if (const auto refusal =
            core::inUseRefusal(tr, QStringLiteral("CRGRP"), refNo, QStringLiteral("CARİ GRUBU")))
        throw core::RefusalError(*refusal);
    db::Query::run(tr, QStringLiteral("delete from CRGRP where REFNO = :REFNO"),
                   {{"REFNO", refNo}});
    scope.commit();
}

QList<CariType> types(db::Transaction& tr)
{
    QList<CariType> list;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("select REFNO, TIPI from CRTIP order by TIPI, REFNO"))) {
        list.append({r.value("REFNO").toInt(), r.value("TIPI").toString()});
    }
    return list;
}

void saveType(db::Transaction& tr, CariType& type)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    int refNo = type.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("CRTIP")));
    db::Query::run(tr,
                   isNew ? QStringLiteral("insert into CRTIP (REFNO, TIPI) values (:REFNO, :TIPI)")
                         : QStringLiteral("update CRTIP set TIPI = :TIPI where REFNO = :REFNO"),
                   {{"REFNO", refNo}, {"TIPI", type.TIPI.left(25)}});
    scope.commit();
    type.REFNO = refNo;
}

void removeType(db::Transaction& tr, int refNo)
{
    core::requireRight(QStringLiteral("CariParamFrm"));
    db::TransactionScope scope(tr);
    // A stored document keeps the account type it was written with.
    if (const auto refusal =
            core::inUseRefusal(tr, QStringLiteral("CRTIP"), refNo, QStringLiteral("CARİ TİPİ")))
        throw core::RefusalError(*refusal);
    db::Query::run(tr, QStringLiteral("delete from CRTIP where REFNO = :REFNO"),
                   {{"REFNO", refNo}});
    scope.commit();
}

QList<int> bankTypes(db::Transaction& tr)
{
    QList<int> keys;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("select REFNO from CRTIP where TIPI like '%BANKA%' order by REFNO")))
        keys.append(r.value("REFNO").toInt());
    return keys;
}

} // namespace CariParams

} // namespace finance
