#include "finance/CariParams.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace finance {

namespace CariParams {

QList<CariGroup> groups(Transaction& tr)
{
    QList<CariGroup> list;
    for (const QVariantMap& r :
         Query::rows(tr, QStringLiteral("select REFNO, GRUPADI, ACK, SFGRUBU from CRGRP "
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

void saveGroup(Transaction& tr, CariGroup& group)
{
    TransactionScope scope(tr);
    int refNo = group.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(nextKey(tr, QStringLiteral("CRGRP")));
    const QVariantMap p{{"REFNO", refNo},
                        {"GRUPADI", group.GRUPADI.left(50)},
                        {"ACK", group.ACK.left(50)},
                        {"SFGRUBU", group.SFGRUBU}};
    Query::run(tr,
               isNew ? QStringLiteral("insert into CRGRP (REFNO, GRUPADI, ACK, SFGRUBU) "
                                      "values (:REFNO, :GRUPADI, :ACK, :SFGRUBU)")
                     : QStringLiteral("update CRGRP set GRUPADI = :GRUPADI, ACK = :ACK, "
                                      "SFGRUBU = :SFGRUBU where REFNO = :REFNO"),
               p);
    scope.commit();
    group.REFNO = refNo;
}

void removeGroup(Transaction& tr, int refNo)
{
    TransactionScope scope(tr);
    Query::run(tr, QStringLiteral("delete from CRGRP where REFNO = :REFNO"), {{"REFNO", refNo}});
    scope.commit();
}

QList<CariType> types(Transaction& tr)
{
    QList<CariType> list;
    for (const QVariantMap& r :
         Query::rows(tr, QStringLiteral("select REFNO, TIPI from CRTIP order by TIPI, REFNO"))) {
        list.append({r.value("REFNO").toInt(), r.value("TIPI").toString()});
    }
    return list;
}

void saveType(Transaction& tr, CariType& type)
{
    TransactionScope scope(tr);
    int refNo = type.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(nextKey(tr, QStringLiteral("CRTIP")));
    Query::run(tr,
               isNew ? QStringLiteral("insert into CRTIP (REFNO, TIPI) values (:REFNO, :TIPI)")
                     : QStringLiteral("update CRTIP set TIPI = :TIPI where REFNO = :REFNO"),
               {{"REFNO", refNo}, {"TIPI", type.TIPI.left(25)}});
    scope.commit();
    type.REFNO = refNo;
}

void removeType(Transaction& tr, int refNo)
{
    TransactionScope scope(tr);
    Query::run(tr, QStringLiteral("delete from CRTIP where REFNO = :REFNO"), {{"REFNO", refNo}});
    scope.commit();
}

QList<int> bankTypes(Transaction& tr)
{
    QList<int> keys;
    for (const QVariantMap& r : Query::rows(
             tr,
             QStringLiteral("select REFNO from CRTIP where TIPI like '%BANKA%' order by REFNO")))
        keys.append(r.value("REFNO").toInt());
    return keys;
}

} // namespace CariParams

} // namespace finance
