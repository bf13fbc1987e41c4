/*
 * Reads master lists as key and name pairs, running a fresh query on the caller's transaction at
 * each call and keeping nothing between calls. Most lists pass their SQL to one shared reader,
 * which keeps the row order of the statement; single names go through a second helper that binds
 * the key.
 */
#include "core/MasterLookups.h"

#include "db/Query.h"

namespace lookups {

namespace {

// The statement must call its parameter :R and select the name as its first column. An empty
// result does not tell a missing row from an empty name.
QString text(db::Transaction& tr, const QString& sql, int refNo)
{
    return db::Query::scalar(tr, sql, {{QStringLiteral("R"), refNo}}).toString();
}

} // namespace

// Columns are read by position, so a statement must select the key before the name; it takes no
// bound values.
core::NamedKeys namedKeys(db::Transaction& tr, const QString& sql)
{
    core::NamedKeys out;
    db::Query q(tr, sql);
    q.exec();
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

core::NamedKeys accountsByName(db::Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, UNVANI FROM CARI ORDER BY UNVANI"));
}

QString accountName(db::Transaction& tr, int refNo)
{
    return text(tr, QStringLiteral("SELECT UNVANI FROM CARI WHERE REFNO = :R"), refNo);
}

core::NamedKeys depotsByName(db::Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, DEPOADI FROM DEPO ORDER BY DEPOADI"));
}

// Needs no ORDER BY, since a hash has no order of its own.
QHash<int, QString> depotNames(db::Transaction& tr)
{
    QHash<int, QString> names;
    for (const core::NamedKey& d : namedKeys(tr, QStringLiteral("SELECT REFNO, DEPOADI FROM DEPO")))
        names.insert(d.refNo, d.name);
    return names;
}

core::NamedKeys currenciesByAbbreviation(db::Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, KISALTMA FROM DOVIZTIP ORDER BY KISALTMA"));
}

core::NamedKeys currenciesByKey(db::Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, KISALTMA FROM DOVIZTIP ORDER BY REFNO"));
}

// Without ORDER BY the row order is up to the database; where it matters, activeCurrenciesByKey
// fixes it.
core::NamedKeys activeCurrencies(db::Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("SELECT REFNO, KISALTMA FROM DOVIZTIP WHERE AKTIF = 'E'"));
}

core::NamedKeys activeCurrenciesByKey(db::Transaction& tr)
{
    return namedKeys(tr, QStringLiteral("select REFNO, KISALTMA from DOVIZTIP where AKTIF = 'E' "
                                        "order by REFNO"));
}

QString currencyAbbreviation(db::Transaction& tr, int refNo)
{
    return text(tr, QStringLiteral("SELECT KISALTMA FROM DOVIZTIP WHERE REFNO = :R"), refNo);
}

QString currencyName(db::Transaction& tr, int refNo)
{
    return text(tr, QStringLiteral("SELECT ADI FROM DOVIZTIP WHERE REFNO = :R"), refNo);
}

// Needs a transaction on the system database, unlike the other lists. It runs its own query
// because the company key has to be bound, and reads the columns by name.
core::NamedKeys salesPointsOf(db::Transaction& system, int companyRefNo)
{
    core::NamedKeys out;
    for (const QVariantMap& r :
         db::Query::rows(system,
                         QStringLiteral("select REFNO, SANOKADI from SANOK where SIRKETREFNO = :F "
                                        "order by SANOKADI"),
                         {{QStringLiteral("F"), companyRefNo}}))
        out.append({r.value(QStringLiteral("REFNO")).toInt(),
                    r.value(QStringLiteral("SANOKADI")).toString()});
    return out;
}

} // namespace lookups
