/*
 * Finds the template's foreign keys that a firm's rows would break and words them for the log.
 * foreignKeysOf() reads the keys from the catalogue; unnamedReferences() holds the template's list
 * against the firm's, builds a query for each key it has to judge and turns the rows into
 * document, number and date. unnamedReferenceLines() formats one result without touching the
 * database. fillLedgerAccountKeys() is the one step that writes, and it needs the CARIBAG column
 * to exist already.
 */
#include "updater/update/ReferenceKeys.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <QSet>

namespace updater {

namespace {

// How many rows of one key the log names; the count tells the rest.
constexpr int kListedRows = 200;

// A column the template adds with its key, filled from another column of the same row.
struct FedColumn
{
    const char* table;
    const char* column;
    const char* from; // the expression over H giving the value
};
// The expression goes into the SQL as it stands, so it must use the alias H. NULLIF turns -1 into
// null, which the query's "is not null" then drops: 57 is judged as 57, -1 is not judged at all.
constexpr FedColumn kFed[] = {{"CARIHAREKET", "CARIBAG", "NULLIF(H.CARIREFNO, -1)"}};

// A line table is told by the document it belongs to.
struct LineParent
{
    const char* table;
    const char* column;
    const char* parent;
};
// Each entry gives the line table, its column holding the document's REFNO, and the document
// table. The parent must have a REFNO column, because the join is built on that name.
constexpr LineParent kParents[] = {
    {"SIPKALEM", "SIPREFNO", "SIPARIS"},        {"SATIRISKONTO", "STKHAREKETREFNO", "STKHAREKET"},
    {"TAKSITLER", "TAKSATREFNO", "TAKSAT"},     {"CEKHRK", "BORDROREFNO", "CEKBORDRO"},
    {"SENETHRK", "BORDROREFNO", "SENETBORDRO"}, {"IRSARKALEM", "IRSARSIVREFNO", "IRSARSIV"},
    {"SEVKKALEM", "URSEVKREFNO", "URSEVK"},     {"RENBEDHRK", "STKHRKREFNO", "STKHAREKET"}};

// The columns that tell a document, first found first.
const QStringList kKindColumns{QStringLiteral("EVRAKTIPI"), QStringLiteral("BRDTIPI"),
                               QStringLiteral("TIPI")};
// Order is priority here and in the lists around it: a row with both FATSERI and EVRAKSERI filled
// shows FATSERI, and an empty one passes the search on to the next name.
const QStringList kSeriesColumns{QStringLiteral("FATSERI"), QStringLiteral("EVRAKSERI"),
                                 QStringLiteral("EVRSERI"), QStringLiteral("IRSERI"),
                                 QStringLiteral("ESERI")};
const QStringList kNumberColumns{QStringLiteral("FATNO"), QStringLiteral("EVRAKNO"),
                                 QStringLiteral("EVRNO"), QStringLiteral("IRNO"),
                                 QStringLiteral("CEKNO"), QStringLiteral("SENETNO")};
const QStringList kDateColumns{QStringLiteral("FATTARIHI"), QStringLiteral("EVRAKTARIHI"),
                               QStringLiteral("EVRTARIHI"), QStringLiteral("IRTARIHI"),
                               QStringLiteral("TARIH"),     QStringLiteral("VADTARIHI"),
                               QStringLiteral("EVRTARIH"),  QStringLiteral("ETARIHI")};

// Names come from the databases' catalogues, never from input; quoted all the same.
QString quoted(const QString& name)
{
    // A quote inside the name is doubled, so A"B becomes "A""B". Quoted names are case-sensitive
    // in the engine, so they must come spelled as in the catalogue.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QSet<QString> columnsOf(db::Transaction& tr, const QString& table)
{
    // The catalogue pads names with blanks; without the trim the lookups by plain column name
    // would miss. A table that does not exist gives an empty set, which the caller takes as "no
    // such table".
    QSet<QString> columns;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("select trim(RDB$FIELD_NAME) as C from RDB$RELATION_FIELDS where "
                            "RDB$RELATION_NAME = :T"),
             {{QStringLiteral("T"), table}}))
        columns.insert(r.value(QStringLiteral("C")).toString());
    return columns;
}

// Numeric values lose their fraction, so 1250.00 is shown as 1250. Text is only trimmed and keeps
// its leading zeros: "00125" stays "00125" even though it would convert to a number.
QString numberText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
        return QString::number(static_cast<qint64>(d));
    return v.toString().trimmed();
}

// A column that was not selected yields a null value from the map, so the names can be tried
// without asking which of them the table has. Null and blank values are passed over alike.
QString firstText(const QVariantMap& row, const QStringList& names, const QString& prefix)
{
    for (const QString& n : names) {
        const QVariant v = row.value(prefix + n);
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return v.toString().trimmed();
    }
    return QString();
}

} // namespace

QList<TemplateForeignKey> foreignKeysOf(db::Transaction& tr)
{
    // The two segment joins are not matched by position, so a key over two columns comes back as 2
    // x 2 = 4 rows, while a key over one column gives exactly one. The count by name below relies
    // on this to tell them apart.
    const auto rows = db::Query::rows(
        tr, QStringLiteral(
                "select trim(RC.RDB$CONSTRAINT_NAME) as N, trim(RC.RDB$RELATION_NAME) as T, "
                "trim(S.RDB$FIELD_NAME) as C, trim(PK.RDB$RELATION_NAME) as RT, "
                "trim(PS.RDB$FIELD_NAME) as RC from RDB$RELATION_CONSTRAINTS RC "
                "join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                "join RDB$RELATION_CONSTRAINTS PK on PK.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                "join RDB$INDEX_SEGMENTS PS on PS.RDB$INDEX_NAME = PK.RDB$INDEX_NAME "
                "where RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' order by 1"));
    QHash<QString, int> count;
    for (const QVariantMap& r : rows)
        ++count[r.value(QStringLiteral("N")).toString()];
    QList<TemplateForeignKey> keys;
    for (const QVariantMap& r : rows) {
        const QString name = r.value(QStringLiteral("N")).toString();
        if (count.value(name) != 1)
            continue; // a key over several columns: the template has none of the kind here
        keys.append(
            {name, r.value(QStringLiteral("T")).toString(), r.value(QStringLiteral("C")).toString(),
             r.value(QStringLiteral("RT")).toString(), r.value(QStringLiteral("RC")).toString()});
    }
    return keys;
}

QList<UnnamedReference> unnamedReferences(db::Transaction& firm,
                                          const QList<TemplateForeignKey>& templateKeys)
{
    // Keys are matched by name alone: one the firm holds under a different name is still judged.
    QSet<QString> present;
    for (const TemplateForeignKey& k : foreignKeysOf(firm))
        present.insert(k.name);
    QHash<QString, QSet<QString>> columnCache;
    const auto columns = [&](const QString& table) -> const QSet<QString>& {
        auto it = columnCache.find(table);
        if (it == columnCache.end())
            it = columnCache.insert(table, columnsOf(firm, table));
        return *it;
    };

    QList<UnnamedReference> found;
    for (const TemplateForeignKey& key : templateKeys) {
        if (present.contains(key.name))
            continue;
        const QSet<QString>& own = columns(key.table);
        if (own.isEmpty() || !columns(key.refTable).contains(key.refColumn))
            continue; // a table the database lacks holds no rows; a missing target is the
                      // comparer's to make
        // A fed column is judged by what feeds it, whether the database has it yet or not.
        QString value;
        // A fed column takes its expression first, so the plain column is used only for keys that
        // kFed does not list.
        for (const FedColumn& f : kFed)
            if (key.table == QLatin1String(f.table) && key.column == QLatin1String(f.column))
                value = QString::fromLatin1(f.from);
        if (value.isEmpty() && own.contains(key.column))
            value = QStringLiteral("H.") + quoted(key.column);
        if (value.isEmpty())
            continue; // a new column: empty in every row
        // The document's columns: of the row itself, or of the document a line belongs to.
        QString docTable = key.table;
        QString join;
        // For a line table, say SIPKALEM, the join becomes: left join "SIPARIS" D on D.REFNO =
        // H."SIPREFNO". It has to be a left join: a line whose document is gone too would
        // otherwise vanish from the list. Such a line shows the parent table's name with no number
        // or date.
        for (const LineParent& p : kParents)
            if (key.table == QLatin1String(p.table) && own.contains(QLatin1String(p.column))) {
                docTable = QString::fromLatin1(p.parent);
                join = QStringLiteral(" left join %1 D on D.REFNO = H.%2")
                           .arg(quoted(docTable), quoted(QString::fromLatin1(p.column)));
            }
        const QString docAlias = join.isEmpty() ? QStringLiteral("H") : QStringLiteral("D");
        const QSet<QString>& docColumns = columns(docTable);
        QStringList select{QStringLiteral("%1 as V").arg(value)};
        // K must stay the second column, since the query orders by position 2. A table without
        // REFNO gets the constant 0, which keeps the position valid and shows as record number 0.
        select << (own.contains(QStringLiteral("REFNO")) ? QStringLiteral("H.REFNO as K")
                                                         : QStringLiteral("0 as K"));
        // Only columns the table has are asked for, as the engine refuses a statement naming an
        // unknown one. The D_ prefix keeps these names apart from V and K and is what the reading
        // loop below looks for.
        for (const QStringList* list :
             {&kKindColumns, &kSeriesColumns, &kNumberColumns, &kDateColumns})
            for (const QString& c : *list)
                if (docColumns.contains(c))
                    select << QStringLiteral("%1.%2 as %3")
                                  .arg(docAlias, quoted(c), quoted(QStringLiteral("D_") + c));
        // The value expression appears twice, once to skip nulls, which a foreign key allows, and
        // once to look for the record it names. The row limit is filled in first, so the texts
        // that follow take %2 to %7 in order.
        const QString sql =
            QStringLiteral("select first %1 %2 from %3 H%4 where %5 is not null and not exists "
                           "(select 1 from %6 P where P.%7 = %5) order by 2")
                .arg(kListedRows)
                .arg(select.join(QStringLiteral(", ")), quoted(key.table), join, value,
                     quoted(key.refTable), quoted(key.refColumn));
        const auto rows = db::Query::rows(firm, sql);
        if (rows.isEmpty())
            continue;
        UnnamedReference ref{key, {}};
        for (const QVariantMap& r : rows) {
            UnnamedRow row;
            row.refNo = r.value(QStringLiteral("K")).toInt();
            row.named = r.value(QStringLiteral("V")).toString();
            row.document = firstText(r, kKindColumns, QStringLiteral("D_"));
            if (row.document.isEmpty())
                row.document = docTable;
            const QString series = firstText(r, kSeriesColumns, QStringLiteral("D_"));
            QString number;
            for (const QString& c : kNumberColumns)
                if (number = numberText(r.value(QStringLiteral("D_") + c)); !number.isEmpty())
                    break;
            // Series A and number 1250 give A-1250. When either is empty the other stands alone
            // without the dash, and with both empty the number stays empty and is left out of the
            // log line.
            row.number = series.isEmpty() || number.isEmpty() ? series + number
                                                              : series + QLatin1Char('-') + number;
            // The first column that is not null decides, and a time part is dropped. If its value
            // cannot be read as a date the result is invalid, and the log line leaves it out.
            for (const QString& c : kDateColumns)
                if (const QVariant d = r.value(QStringLiteral("D_") + c); !d.isNull()) {
                    row.date = d.toDate();
                    break;
                }
            ref.rows.append(row);
        }
        found.append(ref);
    }
    return found;
}

QStringList unnamedReferenceLines(const UnnamedReference& reference)
{
    const TemplateForeignKey& k = reference.key;
    QStringList lines;
    lines << QStringLiteral("Olmayan bir kaydı gösteren kayıtlar var : %1.%2 -> %3 (%4); bu bağ "
                            "eklenmedi, aşağıdaki kayıtlar değiştirilmedi")
                 .arg(k.table, k.column, k.refTable, k.name);
    for (const UnnamedRow& r : reference.rows) {
        QStringList parts{r.document};
        if (!r.number.isEmpty())
            parts << r.number;
        if (r.date.isValid())
            parts << r.date.toString(QStringLiteral("dd.MM.yyyy"));
        lines << QStringLiteral("   %1 : kayıt no %2, %3 = %4 (%5 tablosunda yok)")
                     .arg(parts.join(QLatin1Char(' ')))
                     .arg(r.refNo)
                     .arg(k.column, r.named, k.refTable);
    }
    // The query stops at the limit, so exactly 200 rows cannot be told from more; the note
    // therefore appears at 200 as well.
    if (reference.rows.size() >= kListedRows)
        lines << QStringLiteral("   (ilk %1 kayıt gösterildi)").arg(kListedRows);
    return lines;
}

// Must agree with the expression in kFed: both take CARIREFNO as the source and leave out -1. The
// exists test keeps the new key satisfied: a row with CARIREFNO 57 and no such CARI record stays
// null. Rows already filled are not touched, so a repeated run only takes up those still empty.
// Nothing is committed here; that is left to the caller. The result is the number of rows filled.
int fillLedgerAccountKeys(db::Transaction& firm)
{
    db::Query q(
        firm, QStringLiteral("update CARIHAREKET H set H.CARIBAG = H.CARIREFNO where H.CARIBAG is "
                             "null and H.CARIREFNO <> -1 and exists (select 1 from CARI C where "
                             "C.REFNO = H.CARIREFNO)"));
    q.exec();
    return static_cast<int>(q.rowsAffected());
}

} // namespace updater
