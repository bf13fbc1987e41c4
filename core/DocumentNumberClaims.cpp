#include "core/DocumentNumberClaims.h"

#include "db/Query.h"

#include <QVariant>

#include <algorithm>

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

// The rows of the source's documents that hold a number, optionally one document only.
QString numberedRows(const NumberSource& s, bool oneDocument, bool beforeColumn = false)
{
    QString where = s.numberColumn + QStringLiteral(" IS NOT NULL");
    const QString& condition = beforeColumn ? s.conditionBeforeColumn : s.condition;
    if (!condition.isEmpty())
        where += QStringLiteral(" AND ") + condition;
    if (oneDocument)
        where += QStringLiteral(" AND REFNO = :REFNO");
    return QStringLiteral("SELECT CAST('%1' AS VARCHAR(31)) AS TABLO, %2 AS TURU, COALESCE(%3, '') "
                          "AS SERI, %4 AS EVRAKNO, REFNO AS EVRAKREFNO FROM %1 WHERE %5")
        .arg(s.table, s.kind, s.seriesColumn, s.numberColumn, where);
}

QString insertClaims(const NumberSource& s, bool oneDocument)
{
    return QStringLiteral("INSERT INTO EVRAKNUMARA (TABLO, TURU, SERI, EVRAKNO, EVRAKREFNO) ") +
           numberedRows(s, oneDocument);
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

bool tableExists(Transaction& tr, const QString& table)
{
    return Query::scalar(tr,
                         QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                        "RDB$RELATION_NAME = :NAME"),
                         {{QStringLiteral("NAME"), table}})
               .toInt() > 0;
}

bool columnExists(Transaction& tr, const QString& table, const QString& column)
{
    return Query::scalar(tr,
                         QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                        "RDB$RELATION_NAME = :TABLE AND RDB$FIELD_NAME = :COLUMN"),
                         {{QStringLiteral("TABLE"), table}, {QStringLiteral("COLUMN"), column}})
               .toInt() > 0;
}

} // namespace

DocumentNumberTaken::DocumentNumberTaken(const QString& message, const DbError& cause)
    : DbError(message, cause.codes(), cause.violatedUniqueConstraint())
{
}

void syncDocumentNumbers(Transaction& tr, const QString& table, int refNo)
{
    Query::run(tr,
               QStringLiteral("DELETE FROM EVRAKNUMARA WHERE TABLO = :TABLO AND EVRAKREFNO = "
                              ":REFNO"),
               {{QStringLiteral("TABLO"), table}, {QStringLiteral("REFNO"), refNo}});
    const QVariantMap key{{QStringLiteral("REFNO"), refNo}};
    for (const NumberSource& s : sources()) {
        if (s.table != table)
            continue;
        try {
            Query::run(tr, insertClaims(s, true), key);
        } catch (const DbError& e) {
            // A committed holder fails the key; a holder whose save is still open fails it
            // as a conflict (no wait): either way the number is not this document's.
            if (!e.isDuplicateKey() && !e.isLockConflict())
                throw;
            const QList<QVariantMap> rows = Query::rows(tr, numberedRows(s, true), key);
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

QList<SharedDocumentNumber> sharedDocumentNumbers(Transaction& tr)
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
            numberedRows(s, false, beforeColumn) +
            QStringLiteral(") GROUP BY TURU, SERI, EVRAKNO HAVING COUNT(*) > 1 ORDER BY 1, 2, 3");
        for (const QVariantMap& row : Query::rows(tr, sql)) {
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

void refillDocumentNumbers(Transaction& tr)
{
    Query::run(tr, QStringLiteral("DELETE FROM EVRAKNUMARA"));
    for (const NumberSource& s : sources())
        if (tableExists(tr, s.table))
            Query::run(tr, insertClaims(s, false));
}
