/*
 * Lists, adds, changes and deletes companies, and makes the folder that belongs to each key. A
 * listed row carries the state it was read in; update and remove compare the stored row with it
 * before they write. Each write runs in a scope of its own, committed as its last step, so an
 * exception on the way leaves the commit out. A delete first asks removeRefusal what still holds
 * the company, then clears the dependent rows before the company itself.
 */
#include "admin/SirketStore.h"

#include "core/DatabaseNames.h"
#include "core/StoredState.h"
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

// Shared by list and shape so that both read the same columns in the same order. If only one of
// them changed, the state taken when listing would no longer match the row read again for the
// check.
const QString kColumns = QStringLiteral("REFNO, UNVAN, ADRES, VDAIRESI, VNO");

// What a save or delete of a company compares: its row as the window lists it.
core::StoredShape shape()
{
    return {QStringLiteral("SIRKET"),
            QStringLiteral("REFNO"),
            {{QStringLiteral("select %1 from SIRKET where REFNO = :R").arg(kColumns), {}}}};
}

// "Deniz" gives "Deniz FİRMASI"; a blank title gives the bare "FİRMA".
QString companyName(const QString& title)
{
    return title.trimmed().isEmpty() ? QStringLiteral("FİRMA")
                                     : QStringLiteral("%1 FİRMASI").arg(title.trimmed());
}

const QString kCompany = QStringLiteral("Firma");

} // namespace

QList<SirketRow> SirketStore::list() const
{
    QList<SirketRow> result;
    const auto rows =
        db::Query::rows(tr_, QStringLiteral("select %1 from SIRKET order by UNVAN").arg(kColumns));
    for (const QVariantMap& r : rows) {
        SirketRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.UNVAN = r.value(QStringLiteral("UNVAN")).toString();
        row.ADRES = r.value(QStringLiteral("ADRES")).toString();
        row.VDAIRESI = r.value(QStringLiteral("VDAIRESI")).toString();
        row.VNO = r.value(QStringLiteral("VNO")).toString();
        // One query with one row, the same form as the single select in shape, so the two states
        // can be compared.
        row.loaded = core::StoredState::ofRows({{r}}, companyName(row.UNVAN));
        result << row;
    }
    return result;
}

int SirketStore::newKey() const
{
    return static_cast<int>(db::nextKey(tr_, QStringLiteral("SIRKET")));
}

// Draws no key: row.REFNO must already hold one from newKey.
void SirketStore::insert(const SirketRow& row) const
{
    db::TransactionScope scope(tr_);
    db::Query::run(tr_,
                   QStringLiteral("insert into SIRKET (REFNO, UNVAN, ADRES, VDAIRESI, VNO) "
                                  "values (:REFNO, :UNVAN, :ADRES, :VDAIRESI, :VNO)"),
                   paramsOf(row));
    scope.commit();
}

void SirketStore::update(int oldRefNo, const SirketRow& row) const
{
    db::TransactionScope scope(tr_);
    // The check goes by the old key because the update may change REFNO itself. When company 4
    // becomes 9, both the check and the where clause look for 4, and only the set clause writes 9.
    core::requireUnchanged(tr_, shape(), oldRefNo, row.loaded, companyName(row.UNVAN));
    QVariantMap params = paramsOf(row);
    params.insert(QStringLiteral("OLD_REFNO"), oldRefNo);
    core::writeOneRow(tr_,
                      QStringLiteral("update SIRKET set REFNO = :REFNO, UNVAN = :UNVAN, "
                                     "ADRES = :ADRES, VDAIRESI = :VDAIRESI, VNO = :VNO where "
                                     "REFNO = :OLD_REFNO"),
                      params, kCompany);
    scope.commit();
}

std::optional<core::Refusal> SirketStore::removeRefusal(int refNo) const
{
    const QVariantMap key{{QStringLiteral("REFNO"), refNo}};
    QStringList periods;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select DONEM from DONEM where FIRMAREFNO = :REFNO order by "
                            "DONEM, REFNO"),
             key))
        periods << r.value(QStringLiteral("DONEM")).toString().trimmed();
    // A point of sale is in use while users work at it; each is named with its users.
    QStringList usedPoints;
    QString point;
    QStringList users;
    // 0 means no point has been started, which keeps closePoint from adding an empty entry before
    // the first one.
    int lastPoint = 0;
    // Captures by reference, so each call adds the point and users gathered up to then. Rows (3,
    // Merkez, K1), (3, Merkez, K2) and (5, Liman, K3) become "Merkez: K1, K2" and "Liman: K3".
    const auto closePoint = [&] {
        if (lastPoint != 0)
            usedPoints << QStringLiteral("%1: %2").arg(point, users.join(QStringLiteral(", ")));
    };
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             // An assignment whose user is gone (left by an older delete) holds nobody.
             QStringLiteral("select P.REFNO, P.SANOKADI, U.KADI from SANOK P join SANOKUSER A on "
                            "A.SANOKREFNO = P.REFNO join PRGUSER U on U.REFNO = A.USERREFNO "
                            "where P.SIRKETREFNO = :REFNO order by P.SANOKADI, P.REFNO, U.KADI"),
             key)) {
        const int pointKey = r.value(QStringLiteral("REFNO")).toInt();
        // A change of key, not of name, starts a new entry, so two points with the same name stay
        // apart. This needs the rows of a point next to each other, which P.REFNO in the order by
        // ensures.
        if (pointKey != lastPoint) {
            closePoint();
            lastPoint = pointKey;
            point = r.value(QStringLiteral("SANOKADI")).toString().trimmed();
            users.clear();
        }
        users << r.value(QStringLiteral("KADI")).toString().trimmed();
    }
    // The loop closes a point only when the next one begins, so the last must be closed here or it
    // would be missing from the refusal.
    closePoint();

    // Either reason is enough to refuse. When both apply they are told in one message, with the
    // closing words added once at the end.
    QStringList sentences;
    if (!periods.isEmpty())
        sentences << QStringLiteral("BU FİRMAYA AİT DÖNEMLER (%1) VAR, ÖNCE BUNLARI SİLİNİZ.")
                         .arg(periods.join(QStringLiteral(", ")));
    if (!usedPoints.isEmpty())
        sentences << QStringLiteral("BU FİRMANIN SATIŞ NOKTALARINDA ÇALIŞAN KULLANICILAR VAR "
                                    "(%1), ÖNCE KULLANICILARI SATIŞ NOKTALARINDAN ÇIKARINIZ.")
                         .arg(usedPoints.join(QStringLiteral("; ")));
    if (sentences.isEmpty())
        return std::nullopt;
    return core::Refusal{sentences.join(QLatin1Char(' ')) + QStringLiteral(" FİRMA SİLİNEMEZ!"),
                         QStringLiteral("Dikkat")};
}

void SirketStore::remove(int refNo, const core::StoredState& loaded) const
{
    db::TransactionScope scope(tr_);
    // Only the key is passed in, not the title, so the name given here is the plain "FİRMA".
    core::requireUnchanged(tr_, shape(), refNo, loaded, companyName(QString()));
    // Asked before the first delete and in the same transaction, so a refused company keeps all
    // its rows.
    if (const auto refusal = removeRefusal(refNo))
        throw core::RefusalError(*refusal);
    // The company's points of sale that nothing uses go with it, with their document series;
    // no window deletes a point, so they would otherwise keep the company from ever going.
    // Assignments still left there belong to users deleted before users took theirs along.
    const QVariantMap key{{QStringLiteral("REFNO"), refNo}};
    // This delete and the next find their rows through SANOK, so both must run before the points
    // are deleted; afterwards the subquery would return nothing and the rows would stay behind.
    db::Query::run(tr_,
                   QStringLiteral("delete from SANOKUSER where SANOKREFNO in (select REFNO from "
                                  "SANOK where SIRKETREFNO = :REFNO)"),
                   key);
    db::Query::run(
        tr_,
        QStringLiteral("delete from EVRSERI where SANOKREFNO in (select REFNO from SANOK "
                       "where SIRKETREFNO = :REFNO)"),
        key);
    db::Query::run(tr_, QStringLiteral("delete from SANOK where SIRKETREFNO = :REFNO"), key);
    // The company-wide series and the users' rights on the company are the company's own.
    db::Query::run(tr_, QStringLiteral("delete from EVRSERI where FREFNO = :REFNO"), key);
    db::Query::run(tr_, QStringLiteral("delete from FRMHAKLAR where FREFNO = :REFNO"), key);
    // The company goes last, once the rows that carry its key or belong to its points are gone.
    core::writeOneRow(tr_, QStringLiteral("delete from SIRKET where REFNO = :REFNO"), key,
                      kCompany);
    scope.commit();
}

QString companyFolderPath(const core::LinkCfgRecord& cfg, int refNo)
{
    // The folder is made on this machine, also under a remote connection.
    core::LinkCfgRecord local = cfg;
    // Set on the copy only, so the caller's settings keep their connection type. Key 12 gives the
    // folder name QK12.
    local.ConnType = 'Y';
    return core::companyFolderName(local, QStringLiteral("QK") + QString::number(refNo));
}

bool ensureCompanyFolder(const core::LinkCfgRecord& cfg, int refNo)
{
    if (cfg.DataFolder.trimmed().isEmpty())
        return false;
    const QString path = companyFolderPath(cfg, refNo);
    // Asked first because mkdir reports failure for a folder that already exists. A plain file of
    // that name does not pass isDir, and mkdir then returns false.
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkdir(path);
}

} // namespace ravon
