#include "core/MasterLookups.h"

#include "db/Query.h"

namespace lookups {

namespace {

QString text(Transaction& tr, const QString& sql, int refNo)
{
    return Query::scalar(tr, sql, {{QStringLiteral("R"), refNo}}).toString();
}

} // namespace

NamedKeys namedKeys(Transaction& tr, const QString& sql)
{
    NamedKeys out;
    Query q(tr, sql);
    q.exec();
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

NamedKeys accountsByName(Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, UNVANI FROM CARI ORDER BY UNVANI"));
}

QString accountName(Transaction& tr, int refNo)
{
    return text(tr, QStringLiteral("SELECT UNVANI FROM CARI WHERE REFNO = :R"), refNo);
}

NamedKeys depotsByName(Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, DEPOADI FROM DEPO ORDER BY DEPOADI"));
}

QHash<int, QString> depotNames(Transaction& tr)
{
    QHash<int, QString> names;
    for (const NamedKey& d : namedKeys(tr, QStringLiteral("SELECT REFNO, DEPOADI FROM DEPO")))
        names.insert(d.refNo, d.name);
    return names;
}

NamedKeys currenciesByAbbreviation(Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, KISALTMA FROM DOVIZTIP ORDER BY KISALTMA"));
}

NamedKeys currenciesByKey(Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, KISALTMA FROM DOVIZTIP ORDER BY REFNO"));
}

NamedKeys activeCurrencies(Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, KISALTMA FROM DOVIZTIP WHERE AKTIF = 'E'"));
}

NamedKeys activeCurrenciesByKey(Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("select REFNO, KISALTMA from DOVIZTIP where AKTIF = 'E' "
                                        "order by REFNO"));
}

QString currencyAbbreviation(Transaction& tr, int refNo)
{
    return text(tr, QStringLiteral("SELECT KISALTMA FROM DOVIZTIP WHERE REFNO = :R"), refNo);
}

QString currencyName(Transaction& tr, int refNo)
{
    return text(tr, QStringLiteral("SELECT ADI FROM DOVIZTIP WHERE REFNO = :R"), refNo);
}

NamedKeys salesPointsOf(Transaction& system, int companyRefNo)
{
    NamedKeys out;
    for (const QVariantMap& r :
         Query::rows(system,
                     QStringLiteral("select REFNO, SANOKADI from SANOK where SIRKETREFNO = :F "
                                    "order by SANOKADI"),
                     {{QStringLiteral("F"), companyRefNo}}))
        out.append({r.value(QStringLiteral("REFNO")).toInt(),
                    r.value(QStringLiteral("SANOKADI")).toString()});
    return out;
}

} // namespace lookups
