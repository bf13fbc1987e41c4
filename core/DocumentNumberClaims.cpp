#include "core/DocumentNumberClaims.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Where one kind of numbered document keeps its number. The kind is an SQL expression over the
// row, so a table with several kinds keeps them apart. Purchase waybills and invoices carry
// the supplier's numbers, which may repeat: they hold none.
struct NumberSource
{
    QString table;
    QString kind;
    QString seriesColumn;
    QString numberColumn;
    QString condition; // fixed SQL; empty when every row of the table is numbered
    QString word;      // the document in the refusal ("MAKBUZ" ...)
    // A column the condition reads that a database not yet updated may lack, and the
    // condition that stood for it there (the check before the update reads such databases).
    QString conditionColumn = {};
    QString conditionBeforeColumn = {};
};

const QList<NumberSource>& sources()
{
    static const QList<NumberSource> all = {
        {QStringLiteral("IRSFAT"), QStringLiteral("'Satış Faturası'"), QStringLiteral("FATSERI"),
         QStringLiteral("FATNO"),
         QStringLiteral("TIPI IN ('Satış Faturası', 'Faturalaşmış Satış İrsaliyesi')"),
         QStringLiteral("FATURA")},
        {QStringLiteral("IRSFAT"), QStringLiteral("'Satış İrsaliyesi'"), QStringLiteral("IRSERI"),
         QStringLiteral("IRNO"), QStringLiteral("TIPI = 'Satış İrsaliyesi'"),
         QStringLiteral("İRSALİYE")},
        {QStringLiteral("CARIHAREKET"), QStringLiteral("EVRAKTIPI"), QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         QStringLiteral("(EVRAKTIPI = 'Tahsilat Makbuzu' OR EVRAKTIPI LIKE '%deme Makbuzu')"),
         QStringLiteral("MAKBUZ")},
        // The year-end transfer carries every cheque over in a bordereau of its own, all of
        // them "DVR" number 1 and marked (DEVIR 1); they can be neither saved nor deleted, so
        // they hold no number. A clerk's bordereau in series "DVR" holds its number.
        {QStringLiteral("CEKBORDRO"), QStringLiteral("COALESCE(BRDTIPI, '')"),
         QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO"),
         QStringLiteral("COALESCE(DEVIR, 0) <> 1"), QStringLiteral("BORDRO"),
         QStringLiteral("DEVIR"), QStringLiteral("TRIM(COALESCE(EVRAKSERI, '')) <> 'DVR'")},
        {QStringLiteral("SENETBORDRO"),
         QStringLiteral("COALESCE(BRDTIPI, '')"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {},
         QStringLiteral("BORDRO")},
        {QStringLiteral("DEKONT"),
         QStringLiteral("EVRAKTIPI"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {},
         QStringLiteral("DEKONT")},
        {QStringLiteral("GIDEREVIRMAN"),
         QStringLiteral("''"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {},
         QStringLiteral("FİŞ")},
        {QStringLiteral("DEPOHRK"),
         QStringLiteral("COALESCE(TIPI, '')"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {},
         QStringLiteral("EVRAK")},
        {QStringLiteral("DURETIM"),
         QStringLiteral("''"),
         QStringLiteral("EVRSERI"),
         QStringLiteral("EVRNO"),
         {},
         QStringLiteral("FİŞ")},
        {QStringLiteral("KONSINYE"),
         QStringLiteral("COALESCE(TIPI, '')"),
         QStringLiteral("EVRSERI"),
         QStringLiteral("EVRNO"),
         {},
         QStringLiteral("FİŞ")},
        {QStringLiteral("SIPARIS"),
         QStringLiteral("CAST(COALESCE(TIP, 0) AS VARCHAR(6))"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {},
         QStringLiteral("SİPARİŞ")},
        {QStringLiteral("URSEVK"),
         QStringLiteral("''"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {},
         QStringLiteral("ÜRETİM EMRİ")},
        {QStringLiteral("URSONUC"),
         QStringLiteral("''"),
         QStringLiteral("EVRSERI"),
         QStringLiteral("EVRNO"),
         {},
         QStringLiteral("FİŞ")},
    };
    return all;
}

// Which numbered rows of a source a statement takes.
enum class Rows {
    All,
    OneDocument, // the row whose key is bound as :REFNO
    Unclaimed,   // documents of the table that hold no claim yet
};

// The rows of the source's documents that hold a number.
QString numberedRows(const NumberSource& s, Rows rows, bool beforeColumn = false)
{
    QString where = s.numberColumn + QStringLiteral(" IS NOT NULL");
    const QString& condition = beforeColumn ? s.conditionBeforeColumn : s.condition;
    if (!condition.isEmpty())
        where += QStringLiteral(" AND ") + condition;
    if (rows == Rows::OneDocument)
        where += QStringLiteral(" AND REFNO = :REFNO");
    // A document's claims are written together, so one claim of the table marks it claimed
    // (the kinds of a table with several are apart by their conditions).
    if (rows == Rows::Unclaimed)
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM EVRAKNUMARA N WHERE N.TABLO = "
                                "'%1' AND N.EVRAKREFNO = %1.REFNO)")
                     .arg(s.table);
    return QStringLiteral("SELECT CAST('%1' AS VARCHAR(31)) AS TABLO, %2 AS TURU, COALESCE(%3, '') "
                          "AS SERI, %4 AS EVRAKNO, REFNO AS EVRAKREFNO FROM %1 WHERE %5")
        .arg(s.table, s.kind, s.seriesColumn, s.numberColumn, where);
}

QString insertClaims(const NumberSource& s, Rows rows)
{
    return QStringLiteral("INSERT INTO EVRAKNUMARA (TABLO, TURU, SERI, EVRAKNO, EVRAKREFNO) ") +
           numberedRows(s, rows);
}

// Numbers are whole in practice; a fraction is shown as stored.
QString numberText(const QVariant& number)
{
    const QString text = number.toString();
    return text.endsWith(QLatin1String(".0")) ? text.chopped(2) : text;
}

// The invoice's wording for invoices and waybills; the same wording naming the series and
// number for every other kind.
QString takenMessage(const NumberSource& s, const QString& series, const QString& number)
{
    if (s.table == QLatin1String("IRSFAT"))
        return QStringLiteral("BU NOLU %1 VAR... LÜTFEN %1 NUMARASINI DEĞİŞTİRİNİZ").arg(s.word);
    const QString name = series.isEmpty() ? number : series + QLatin1Char('-') + number;
    return QStringLiteral("%1 NOLU %2 VAR... LÜTFEN %2 NUMARASINI DEĞİŞTİRİNİZ").arg(name, s.word);
}

bool tableExists(db::Transaction& tr, const QString& table)
{
    return db::Query::scalar(tr,
                             QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                            "RDB$RELATION_NAME = :NAME"),
                             {{QStringLiteral("NAME"), table}})
               .toInt() > 0;
}

bool columnExists(db::Transaction& tr, const QString& table, const QString& column)
{
    return db::Query::scalar(
               tr,
               QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                              "RDB$RELATION_NAME = :TABLE AND RDB$FIELD_NAME = :COLUMN"),
               {{QStringLiteral("TABLE"), table}, {QStringLiteral("COLUMN"), column}})
               .toInt() > 0;
}

} // namespace

namespace core {

DocumentNumberTaken::DocumentNumberTaken(const QString& message, const db::DbError& cause)
    : db::DbError(message, cause.codes(), cause.violatedUniqueConstraint())
{
}

struct DocumentNumberSync::Impl
{
    explicit Impl(db::Transaction& t) : tr(t), claims(sources().size()) {}

    // The statement kept in the slot, prepared on first use.
    db::Query& statement(std::unique_ptr<db::Query>& slot, const QString& sql)
    {
        if (!slot) {
            slot = std::make_unique<db::Query>(tr);
            slot->prepare(sql);
        }
        return *slot;
    }

    db::Transaction& tr;
    std::unique_ptr<db::Query> release;
    // Per source, by its place in the list: the insert of one document's claims.
    std::vector<std::unique_ptr<db::Query>> claims;
};

DocumentNumberSync::DocumentNumberSync(db::Transaction& tr) : d(std::make_unique<Impl>(tr))
{
}

DocumentNumberSync::~DocumentNumberSync() = default;

void DocumentNumberSync::sync(const QString& table, int refNo)
{
    db::Query& release = d->statement(
        d->release,
        QStringLiteral("DELETE FROM EVRAKNUMARA WHERE TABLO = :TABLO AND EVRAKREFNO = :REFNO"));
    release.bind(QStringLiteral("TABLO"), table).bind(QStringLiteral("REFNO"), refNo);
    release.exec();
    claimNew(table, refNo);
}

void DocumentNumberSync::claimNew(const QString& table, int refNo)
{
    const QList<NumberSource>& all = sources();
    for (int i = 0; i < all.size(); ++i) {
        const NumberSource& s = all[i];
        if (s.table != table)
            continue;
        db::Query& claim =
            d->statement(d->claims[static_cast<size_t>(i)], insertClaims(s, Rows::OneDocument));
        try {
            claim.bind(QStringLiteral("REFNO"), refNo);
            claim.exec();
        } catch (const db::DbError& e) {
            // A committed holder fails the key; a holder whose save is still open fails it
            // as a conflict (no wait): either way the number is not this document's.
            if (!e.isDuplicateKey() && !e.isLockConflict())
                throw;
            const QList<QVariantMap> rows = db::Query::rows(
                d->tr, numberedRows(s, Rows::OneDocument), {{QStringLiteral("REFNO"), refNo}});
            if (rows.isEmpty())
                throw;
            const QVariantMap& row = rows.first();
            throw DocumentNumberTaken(
                takenMessage(s, row.value(QStringLiteral("SERI")).toString(),
                             numberText(row.value(QStringLiteral("EVRAKNO")))),
                e);
        }
    }
}

void syncDocumentNumbers(db::Transaction& tr, const QString& table, int refNo)
{
    DocumentNumberSync(tr).sync(table, refNo);
}

qint64 handOutChosenNumber(db::Transaction& tr, const ChosenNumberSeries& series, qint64 floor)
{
    const QVariantMap key{{QStringLiteral("TABLO"), series.table},
                          {QStringLiteral("TURU"), series.kind},
                          {QStringLiteral("SERI"), series.series}};
    // The series' row is held only for the update and commit of another terminal's hand-out,
    // well under a millisecond: a busy row is asked again at once, and only a row busy for
    // seconds is something else.
    QDeadlineTimer patience(std::chrono::seconds(10));
    for (;;) {
        db::Transaction own(tr.database());
        try {
            db::Query update(
                own, QStringLiteral("UPDATE EVRAKSAYAC SET SONNO = MAXVALUE(SONNO + 1, :FLOOR) "
                                    "WHERE TABLO = :TABLO AND TURU = :TURU AND SERI = :SERI "
                                    "RETURNING SONNO"));
            update.bind(key).bind(QStringLiteral("FLOOR"), floor);
            update.exec();
            qint64 number = floor;
            if (update.rowsAffected() > 0) {
                number = update.value(0).toLongLong();
            } else {
                QVariantMap first = key;
                first.insert(QStringLiteral("SONNO"), floor);
                db::Query::run(own,
                               QStringLiteral("INSERT INTO EVRAKSAYAC (TABLO, TURU, SERI, SONNO) "
                                              "VALUES (:TABLO, :TURU, :SERI, :SONNO)"),
                               first);
            }
            own.commit();
            return number;
        } catch (const db::DbError& e) {
            // Another terminal updating the row, or inserting the series' first row, at the
            // same moment.
            if (!(e.isLockConflict() || e.isDuplicateKey()) || patience.hasExpired())
                throw;
        }
        QThread::yieldCurrentThread();
    }
}

int saveWithFreeNumber(db::Transaction& tr, const ChosenNumberSeries& series,
                       const std::function<qint64()>& next, const std::function<int(qint64)>& save)
{
    // Reading the series' largest number and saving under the one after it made terminals
    // saving at once meet on the same number; all but one were refused, tried the one after,
    // met again, and a save could be refused dozens of times in a row. A number handed out
    // in a transaction of its own is another terminal's only when a clerk typed it, so a
    // refusal is rare and the next number handed out is free.
    constexpr int kAttempts = 100;
    // A save of this kind inside another one keeps a savepoint of its own.
    static thread_local int depth = 0;
    const QString savepoint = QStringLiteral("FREE_NUMBER_%1").arg(depth);
    ++depth;
    struct Leave
    {
        ~Leave() { --depth; }
    } leave;
    db::TransactionScope scope(tr);
    qint64 number = handOutChosenNumber(tr, series, next());
    for (int attempt = 1;; ++attempt) {
        db::Query::run(tr, QStringLiteral("SAVEPOINT ") + savepoint);
        try {
            const int key = save(number);
            db::Query::run(tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
            scope.commit();
            return key;
        } catch (const DocumentNumberTaken&) {
            db::Query::run(tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
            if (attempt >= kAttempts)
                throw;
        }
        // Clerks may have typed numbers past the last one handed out: the series' own next
        // number (read committed) steps over what they stored.
        number = handOutChosenNumber(tr, series, std::max(number + 1, next()));
    }
}

QList<SharedDocumentNumber> sharedDocumentNumbers(db::Transaction& tr)
{
    QList<SharedDocumentNumber> shared;
    for (const NumberSource& s : sources()) {
        if (!tableExists(tr, s.table))
            continue;
        const bool beforeColumn =
            !s.conditionColumn.isEmpty() && !columnExists(tr, s.table, s.conditionColumn);
        const QString sql =
            QStringLiteral(
                "SELECT TURU, SERI, EVRAKNO, CAST(LIST(EVRAKREFNO, ',') AS VARCHAR(8000)) AS "
                "REFNOS FROM (") +
            numberedRows(s, Rows::All, beforeColumn) +
            QStringLiteral(") GROUP BY TURU, SERI, EVRAKNO HAVING COUNT(*) > 1 ORDER BY 1, 2, 3");
        for (const QVariantMap& row : db::Query::rows(tr, sql)) {
            SharedDocumentNumber d;
            d.table = s.table;
            d.kind = row.value(QStringLiteral("TURU")).toString();
            d.series = row.value(QStringLiteral("SERI")).toString();
            d.number = numberText(row.value(QStringLiteral("EVRAKNO")));
            for (const QString& key :
                 row.value(QStringLiteral("REFNOS")).toString().split(QLatin1Char(',')))
                d.refNos.append(key.toInt());
            std::sort(d.refNos.begin(), d.refNos.end());
            shared.append(d);
        }
    }
    return shared;
}

void refillDocumentNumbers(db::Transaction& tr)
{
    db::Query::run(tr, QStringLiteral("DELETE FROM EVRAKNUMARA"));
    for (const NumberSource& s : sources())
        if (tableExists(tr, s.table))
            db::Query::run(tr, insertClaims(s, Rows::All));
}

void claimUnclaimedDocumentNumbers(db::Transaction& tr)
{
    for (const NumberSource& s : sources())
        if (tableExists(tr, s.table))
            db::Query::run(tr, insertClaims(s, Rows::Unclaimed));
}

} // namespace core
