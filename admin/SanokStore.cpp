/*
 * Reads and writes the points of sale and their user assignments through the caller's transaction,
 * which it neither commits nor rolls back. A listed point carries the state it was read in, and
 * updatePoint compares the stored row with that state before it writes. Assignments have no such
 * state: assign looks the user up first and also relies on the unique constraint for inserts by
 * others that the lookup could not see.
 */
#include "admin/SanokStore.h"

#include "core/Refusal.h"
#include "core/StoredColumns.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace ravon {

namespace {

// The keys match the placeholders of both the insert and the update. REFNO is the new key in the
// first and selects the row in the second, so it must be set before either runs.
QVariantMap paramsOf(const SanokRow& row)
{
    return {{QStringLiteral("REFNO"), row.REFNO},
            {QStringLiteral("SIRKETREFNO"), row.SIRKETREFNO},
            {QStringLiteral("SANOKADI"), row.SANOKADI},
            {QStringLiteral("ADRES"), row.ADRES},
            {QStringLiteral("TEL"), row.TEL},
            {QStringLiteral("FAKS"), row.FAKS},
            {QStringLiteral("EMAIL"), row.EMAIL}};
}

// What a save of a point compares: the columns the points window shows and writes (the
// point's presets, written by another window, are not among them).
const QStringList& pointColumns()
{
    // The select in pointsOf has to return each of these, since the loaded state is built from its
    // rows, while updatePoint compares the same list. A new column of the window therefore belongs
    // here, in that select, in paramsOf and in both write statements.
    static const QStringList names{QStringLiteral("REFNO"),    QStringLiteral("SIRKETREFNO"),
                                   QStringLiteral("SANOKADI"), QStringLiteral("ADRES"),
                                   QStringLiteral("TEL"),      QStringLiteral("FAKS"),
                                   QStringLiteral("EMAIL")};
    return names;
}

QString pointName(const QString& name)
{
    // " Merkez " gives "Merkez SATIŞ NOKTASI"; a blank name gives just "SATIŞ NOKTASI", with no
    // stray space in front.
    return name.trimmed().isEmpty() ? QStringLiteral("SATIŞ NOKTASI")
                                    : QStringLiteral("%1 SATIŞ NOKTASI").arg(name.trimmed());
}

} // namespace

QList<SanokRow> SanokStore::pointsOf(int companyRefNo) const
{
    QList<SanokRow> result;
    const auto rows = db::Query::rows(
        tr_,
        QStringLiteral("select REFNO, SIRKETREFNO, SANOKADI, ADRES, TEL, FAKS, EMAIL "
                       "from SANOK where SIRKETREFNO = :FIRMA order by SANOKADI"),
        {{QStringLiteral("FIRMA"), companyRefNo}});
    for (const QVariantMap& r : rows) {
        SanokRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.SIRKETREFNO = r.value(QStringLiteral("SIRKETREFNO")).toInt();
        row.SANOKADI = r.value(QStringLiteral("SANOKADI")).toString();
        row.ADRES = r.value(QStringLiteral("ADRES")).toString();
        row.TEL = r.value(QStringLiteral("TEL")).toString();
        row.FAKS = r.value(QStringLiteral("FAKS")).toString();
        row.EMAIL = r.value(QStringLiteral("EMAIL")).toString();
        // Taken from the same fetched row that filled the fields, so the state compared later is
        // exactly what the user was shown.
        row.loaded = core::columnsState(r, pointColumns(), pointName(row.SANOKADI));
        result << row;
    }
    return result;
}

QList<SanokUserRow> SanokStore::usersOf(int pointRefNo) const
{
    QList<SanokUserRow> result;
    // The left join keeps an assignment whose user no longer exists. It is listed with an empty
    // KADI and can still be removed through its REFNO.
    const auto rows = db::Query::rows(
        tr_,
        QStringLiteral("select S.REFNO, S.SANOKREFNO, S.USERREFNO, U.KADI from SANOKUSER S "
                       "left join PRGUSER U on U.REFNO = S.USERREFNO "
                       "where S.SANOKREFNO = :SANOK order by U.KADI"),
        {{QStringLiteral("SANOK"), pointRefNo}});
    for (const QVariantMap& r : rows) {
        SanokUserRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
        row.USERREFNO = r.value(QStringLiteral("USERREFNO")).toInt();
        row.KADI = r.value(QStringLiteral("KADI")).toString();
        result << row;
    }
    return result;
}

QList<UserRow> SanokStore::allUsers() const
{
    QList<UserRow> result;
    for (const QVariantMap& r :
         db::Query::rows(tr_, QStringLiteral("select REFNO, KADI from PRGUSER order by KADI")))
        result << UserRow{r.value(QStringLiteral("REFNO")).toInt(),
                          r.value(QStringLiteral("KADI")).toString()};
    return result;
}

QString SanokStore::noCompanyMessage()
{
    return QStringLiteral("Tanımlı Şirket Olmadan Satış Noktası Oluşturulamaz");
}

QString SanokStore::elsewhereMessage()
{
    return QStringLiteral("BU KULLANICI BAŞKA BİR SATIŞ NOKTASINDA VAR\r"
                          "         LÜTFEN ÖNCE ORDAN SİLİNİZ !");
}

int SanokStore::insertPoint(const SanokRow& row) const
{
    // A fresh SanokRow has SIRKETREFNO 0, so a point typed while no company is chosen ends here,
    // before a key is drawn.
    if (row.SIRKETREFNO <= 0)
        throw core::RefusalError(noCompanyMessage(), QStringLiteral("DİKKAT"));
    // The key goes into a copy: the caller's row keeps REFNO 0 and must take over the returned
    // key, or its next save would insert the point again.
    SanokRow stored = row;
    stored.REFNO = static_cast<int>(db::nextKey(tr_, QStringLiteral("SANOK")));
    db::Query::run(
        tr_,
        QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI, ADRES, TEL, FAKS, "
                       "EMAIL) values (:REFNO, :SIRKETREFNO, :SANOKADI, :ADRES, :TEL, "
                       ":FAKS, :EMAIL)"),
        paramsOf(stored));
    return stored.REFNO;
}

void SanokStore::updatePoint(const SanokRow& row) const
{
    if (row.SIRKETREFNO <= 0)
        throw core::RefusalError(noCompanyMessage(), QStringLiteral("DİKKAT"));
    // The check runs in the same transaction as the write and comes before it; a refusal thrown
    // here leaves the point as it is stored.
    core::requireUnchanged(tr_, core::columnsShape(QStringLiteral("SANOK"), pointColumns()),
                           row.REFNO, row.loaded, pointName(row.SANOKADI));
    core::writeOneRow(
        tr_,
        QStringLiteral("update SANOK set SIRKETREFNO = :SIRKETREFNO, SANOKADI = :SANOKADI, "
                       "ADRES = :ADRES, TEL = :TEL, FAKS = :FAKS, EMAIL = :EMAIL "
                       "where REFNO = :REFNO"),
        paramsOf(row), QStringLiteral("Satış noktası"));
}

SanokStore::Assign SanokStore::assign(int pointRefNo, int userRefNo) const
{
    // Looks for the user alone, not for user and point, because one assignment anywhere blocks a
    // second. With user 7 at point 3, assign(3, 7) gives AlreadyHere and assign(5, 7) gives
    // Elsewhere. A null result means the user has no assignment yet.
    const QVariant current = db::Query::scalar(
        tr_, QStringLiteral("select SANOKREFNO from SANOKUSER where USERREFNO = :REFNO"),
        {{QStringLiteral("REFNO"), userRefNo}});
    if (!current.isNull())
        return current.toInt() == pointRefNo ? Assign::AlreadyHere : Assign::Elsewhere;
    try {
        db::Query::run(tr_,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                      "values (:REFNO, :SANOK, :USER)"),
                       {{QStringLiteral("REFNO"), db::nextKey(tr_, QStringLiteral("SANOKUSER"))},
                        {QStringLiteral("SANOK"), pointRefNo},
                        {QStringLiteral("USER"), userRefNo}});
    } catch (const db::DbError& e) {
        // Another program assigned the user meanwhile (committed, or still in its
        // transaction, which no-wait reports as a lock on the unique key).
        if (e.violatedUniqueConstraint() == QLatin1String("UQ_SANOKUSER_USER") ||
            e.isLockConflict())
            return Assign::Elsewhere;
        // Other database errors are not an answer about the user, so they go on to the caller.
        throw;
    }
    return Assign::Done;
}

void SanokStore::unassign(int sanokUserRefNo) const
{
    // Takes the key of the assignment row, which is REFNO of a SanokUserRow. Passing its USERREFNO
    // or SANOKREFNO could delete another user's assignment.
    core::writeOneRow(tr_, QStringLiteral("delete from SANOKUSER where REFNO = :REFNO"),
                      {{QStringLiteral("REFNO"), sanokUserRefNo}},
                      QStringLiteral("Satış noktası kullanıcısı"));
}

} // namespace ravon
