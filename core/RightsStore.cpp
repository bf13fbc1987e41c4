#include "core/RightsStore.h"

#include "core/PostingRights.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace core {

namespace {

QVariantMap one(const QString& name, const QVariant& value)
{
    return {{name, value}};
}

bool holds(const QList<Grant>& grants, const QString& user)
{
    for (const Grant& g : grants) {
        if (g.PRGKUL.compare(user, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString RightsNode::text() const
{
    return QStringLiteral("[") + QString::number(object.NUMARA) + QStringLiteral("] - ") +
           object.NESNEADI;
}

int rightsNumberOfText(const QString& nodeText)
{
    static const QRegularExpression number(QStringLiteral("^\\[(-?\\d+)\\]"));
    const QRegularExpressionMatch m = number.match(nodeText);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

RightsStore::RightsStore(db::Transaction& systemTr) : tr_(systemTr)
{
}

QList<RightsNode> RightsStore::tree() const
{
    // Read in the ranges the menu has: the top level, then the children of each menu.
    db::Query range(tr_, QStringLiteral("select * from NESNE where NUMARA BETWEEN :ALTKADEME AND "
                                        ":USTKADEME ORDER BY NUMARA"));
    auto read = [&range](int low, int high) {
        QList<RightsObject> objects;
        range.bind(QStringLiteral("ALTKADEME"), low).bind(QStringLiteral("USTKADEME"), high).exec();
        while (range.next())
            objects << RightsObject{range.value(QStringLiteral("NUMARA")).toInt(),
                                    range.value(QStringLiteral("NESNEADI")).toString()};
        range.close();
        return objects;
    };
    QList<RightsNode> top;
    for (const RightsObject& o : read(0, 9))
        top << RightsNode{o, {}};
    // Children go under the node of their first digit, so a gap in the catalogue cannot put
    // a menu's items under another menu.
    for (const RightsObject& o : read(10, 99)) {
        for (RightsNode& parent : top) {
            if (parent.object.NUMARA == o.NUMARA / 10) {
                parent.children << RightsNode{o, {}};
                break;
            }
        }
    }
    return top;
}

QStringList RightsStore::userNames() const
{
    QStringList names;
    for (const QVariantMap& row :
         db::Query::rows(tr_, QStringLiteral("select KADI from PRGUSER order by KADI")))
        names << row.value(QStringLiteral("KADI")).toString();
    return names;
}

QList<Grant> RightsStore::grants(const QString& sql, const QVariantMap& params) const
{
    QList<Grant> list;
    for (const QVariantMap& row : db::Query::rows(tr_, sql, params))
        list << Grant{row.value(QStringLiteral("REFNO")).toInt(),
                      row.value(QStringLiteral("PRGKUL")).toString()};
    return list;
}

QList<Grant> RightsStore::moduleGrants(int objectNo) const
{
    return grants(QStringLiteral("select REFNO, PRGKUL from HAKLAR where NESNENO = :NUMARA "
                                 "order by REFNO"),
                  one(QStringLiteral("NUMARA"), objectNo));
}

bool RightsStore::grantModule(int objectNo, const QString& user)
{
    core::requireRight(QStringLiteral("THakFrm"));
    if (user.isEmpty() || holds(moduleGrants(objectNo), user))
        return false;
    db::Query::run(tr_,
                   QStringLiteral("insert into HAKLAR (REFNO, PRGKUL, NESNENO, ACIK) "
                                  "values (:REFNO, :PRGKUL, :NESNENO, '1')"),
                   {{QStringLiteral("REFNO"), db::nextKey(tr_, QStringLiteral("HAKLAR"))},
                    {QStringLiteral("PRGKUL"), user},
                    {QStringLiteral("NESNENO"), objectNo}});
    return true;
}

void RightsStore::revokeModule(int grantRefNo)
{
    core::requireRight(QStringLiteral("THakFrm"));
    db::Query::run(tr_, QStringLiteral("delete from HAKLAR where REFNO = :REFNO"),
                   one(QStringLiteral("REFNO"), grantRefNo));
}

QList<CompanyPeriod> RightsStore::companyPeriods() const
{
    QList<CompanyPeriod> list;
    for (const QVariantMap& row :
         db::Query::rows(tr_, QStringLiteral("select * from FRMDONEM order by UNVAN, DONEM")))
        list << CompanyPeriod{row.value(QStringLiteral("FRMREFNO")).toInt(),
                              row.value(QStringLiteral("UNVAN")).toString(),
                              row.value(QStringLiteral("DONEMREFNO")).toInt(),
                              row.value(QStringLiteral("DONEM")).toString()};
    return list;
}

QList<Grant> RightsStore::companyGrants(int firmRefNo, const QString& period) const
{
    return grants(QStringLiteral("select REFNO, PRGKUL from FRMHAKLAR where FREFNO = :FREFNO "
                                 "and DONEM = :DONEM order by REFNO"),
                  {{QStringLiteral("FREFNO"), firmRefNo}, {QStringLiteral("DONEM"), period}});
}

bool RightsStore::grantCompany(int firmRefNo, const QString& period, const QString& user)
{
    core::requireRight(QStringLiteral("THakFrm"));
    if (user.isEmpty() || holds(companyGrants(firmRefNo, period), user))
        return false;
    db::Query::run(
        tr_,
        QStringLiteral("insert into FRMHAKLAR (REFNO, FREFNO, DONEM, PRGKUL) "
                       "values (:REFNO, :FREFNO, :DONEM, :PRGKUL)"),
        {{QStringLiteral("REFNO"), db::generatorNext(tr_, QStringLiteral("FRMHAKLAR_REFNO"))},
         {QStringLiteral("FREFNO"), firmRefNo},
         {QStringLiteral("DONEM"), period},
         {QStringLiteral("PRGKUL"), user}});
    return true;
}

void RightsStore::revokeCompany(int grantRefNo)
{
    core::requireRight(QStringLiteral("THakFrm"));
    db::Query::run(tr_, QStringLiteral("delete from FRMHAKLAR where REFNO = :REFNO"),
                   one(QStringLiteral("REFNO"), grantRefNo));
}

namespace {

const QString kRestrictionName = QStringLiteral("SİLME / DÜZELTME HAKKI");
const QString kRestrictionColumns = QStringLiteral("REFNO, KULREFNO, SILME, DUZELTME");

const StoredShape& restrictionShape()
{
    static const StoredShape shape{
        QStringLiteral("KISITLAMA"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select %1 from KISITLAMA where REFNO = :R").arg(kRestrictionColumns),
          {}}}};
    return shape;
}

} // namespace

QList<RestrictionRow> RightsStore::restrictions() const
{
    QList<RestrictionRow> list;
    for (const QVariantMap& row :
         db::Query::rows(tr_, QStringLiteral("select %1 from KISITLAMA order by KULREFNO, REFNO")
                                  .arg(kRestrictionColumns))) {
        RestrictionRow r;
        r.REFNO = row.value(QStringLiteral("REFNO")).toInt();
        r.KULREFNO = row.value(QStringLiteral("KULREFNO"));
        r.SILME = static_cast<qint16>(row.value(QStringLiteral("SILME")).toInt());
        r.DUZELTME = static_cast<qint16>(row.value(QStringLiteral("DUZELTME")).toInt());
        r.loaded = StoredState::ofRows({{row}}, kRestrictionName);
        list << r;
    }
    return list;
}

QList<QPair<int, QString>> RightsStore::usersWithKeys() const
{
    QList<QPair<int, QString>> list;
    for (const QVariantMap& row :
         db::Query::rows(tr_, QStringLiteral("select REFNO, KADI from PRGUSER order by KADI")))
        list << qMakePair(row.value(QStringLiteral("REFNO")).toInt(),
                          row.value(QStringLiteral("KADI")).toString());
    return list;
}

void RightsStore::saveRestriction(RestrictionRow& row)
{
    core::requireRight(QStringLiteral("THakFrm"));
    QVariantMap p{{QStringLiteral("KULREFNO"), row.KULREFNO},
                  {QStringLiteral("SILME"), row.SILME},
                  {QStringLiteral("DUZELTME"), row.DUZELTME}};
    if (row.REFNO <= 0) {
        row.REFNO = static_cast<int>(db::nextKey(tr_, QStringLiteral("KISITLAMA")));
        p.insert(QStringLiteral("REFNO"), row.REFNO);
        db::Query::run(tr_,
                       QStringLiteral("insert into KISITLAMA (REFNO, KULREFNO, SILME, DUZELTME) "
                                      "values (:REFNO, :KULREFNO, :SILME, :DUZELTME)"),
                       p);
    } else {
        requireUnchanged(tr_, restrictionShape(), row.REFNO, row.loaded, kRestrictionName);
        p.insert(QStringLiteral("REFNO"), row.REFNO);
        db::Query::run(tr_,
                       QStringLiteral("update KISITLAMA set KULREFNO = :KULREFNO, SILME = :SILME, "
                                      "DUZELTME = :DUZELTME where REFNO = :REFNO"),
                       p);
    }
    row.loaded = StoredState::read(tr_, restrictionShape(), row.REFNO, kRestrictionName);
}

void RightsStore::removeRestriction(int refNo, const StoredState& loaded)
{
    core::requireRight(QStringLiteral("THakFrm"));
    requireUnchanged(tr_, restrictionShape(), refNo, loaded, kRestrictionName);
    db::Query::run(tr_, QStringLiteral("delete from KISITLAMA where REFNO = :REFNO"),
                   one(QStringLiteral("REFNO"), refNo));
}

} // namespace core
