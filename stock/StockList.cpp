/*
 * Fills an in-memory table with the stock cards and their received, issued and remaining
 * quantities for a warehouse and a date, and supplies filters that narrow it. defineFields has to
 * run before load, which matches the query's columns to the defined fields by name. The remaining
 * quantities are not queried but calculated from the loaded record, and the in-stock filter reads
 * one of them. The filters test records already loaded, so changing one needs no new query.
 */
#include "stock/StockList.h"

#include "db/Decimal.h"
#include "db/IntCount.h"
#include "db/Query.h"
#include "platform/TurkishText.h"
#include "stock/UnitFactor.h"

namespace stocklist {

namespace {

const QString kQuantityFormat = QStringLiteral(",0.00###");

// a - b of two sums of binary quantity columns, as the difference of the decimals they stand
// for: 0.1 + 0.2 received against 0.3 issued leaves 0, neither a residue above nor below it.
db::Decimal difference(const platform::MemRecord& r, const char* a, const char* b)
{
    return db::Decimal::fromVariant(r.value(QLatin1String(a))) -
           db::Decimal::fromVariant(r.value(QLatin1String(b)));
}

} // namespace

// Starts by clearing the fields, so a second call does not add them twice. The field names tie
// this function to the column aliases in load and to the texts used in the calculations and
// filters; a name changed in one place only breaks the match.
void defineFields(platform::MemTable& table)
{
    table.clearFields();
    table.addField(QStringLiteral("BARKOD"), platform::MemFieldType::Text, 30).label =
        QStringLiteral("Barkod");
    table.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok Adı");
    platform::MemField& g =
        table.addField(QStringLiteral("GMIKTAR"), platform::MemFieldType::Float);
    g.label = QStringLiteral("Giren Miktar");
    g.displayFormat = kQuantityFormat;
    platform::MemField& c =
        table.addField(QStringLiteral("CMIKTAR"), platform::MemFieldType::Float);
    c.label = QStringLiteral("Çıkan Miktar");
    c.displayFormat = kQuantityFormat;
    platform::MemField& b = table.addCalculatedField(
        QStringLiteral("BAKIYE"), platform::MemFieldType::Float, [](const platform::MemRecord& r) {
            return difference(r, "GMIKTAR", "CMIKTAR").toDouble();
        });
    b.label = QStringLiteral("Kalan Miktar");
    b.displayFormat = kQuantityFormat;
    table.addField(QStringLiteral("BIRIM"), platform::MemFieldType::Text, 10).label =
        QStringLiteral("Birim");
    table.addField(QStringLiteral("MARKAREFNO"), platform::MemFieldType::Integer);
    table.addField(QStringLiteral("GRUPREFNO"), platform::MemFieldType::Integer);
    // The remaining quantity expressed in the second unit: with 30 received, 6 issued and a CARPAN
    // of 12, the result is 24 / 12 = 2.
    platform::MemField& alt = table.addCalculatedField(
        QStringLiteral("ALTMIKTAR"), platform::MemFieldType::Float,
        [](const platform::MemRecord& r) -> QVariant {
            // The multiplier as stored (0,0283495), never cut to a quantity's four decimals.
            const stock::UnitFactor carpan =
                stock::UnitFactor::fromVariant(r.value(QStringLiteral("CARPAN")));
            // Without a positive factor the cell is null, not 0, and no division by zero takes
            // place.
            if (carpan.digits() <= 0)
                return QVariant();
            return carpan.dividing(difference(r, "GMIKTAR", "CMIKTAR")).toDouble();
        });
    alt.label = QStringLiteral("Alt.Miktar");
    alt.displayFormat = kQuantityFormat;
    table.addField(QStringLiteral("ALTBIRIM"), platform::MemFieldType::Text, 10).label =
        QStringLiteral("Alt. Birim");
    platform::MemField& ga =
        table.addField(QStringLiteral("GIRADET"), platform::MemFieldType::Float);
    ga.label = QStringLiteral("Giren Adet");
    ga.displayFormat = kQuantityFormat;
    platform::MemField& ca =
        table.addField(QStringLiteral("CIKADET"), platform::MemFieldType::Float);
    ca.label = QStringLiteral("Çıkan Adet");
    ca.displayFormat = kQuantityFormat;
    platform::MemField& ba = table.addCalculatedField(
        QStringLiteral("BAKADET"), platform::MemFieldType::Float, [](const platform::MemRecord& r) {
            return difference(r, "GIRADET", "CIKADET").toDouble();
        });
    ba.label = QStringLiteral("Kalan Adet");
    ba.displayFormat = kQuantityFormat;
    table.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    // Hidden but needed: ALTMIKTAR reads it from the record, so dropping the field would leave
    // that column without figures.
    table.addField(QStringLiteral("CARPAN"), platform::MemFieldType::Float).visible = false;
    table.addField(QStringLiteral("BRREFNO"), platform::MemFieldType::Integer).visible = false;
}

// Replaces the table's rows with the result of STKLISTPRCP for the given warehouse and date. The
// COALESCE calls turn missing sums into 0, so a card without movements shows zeros. The fields
// must already be defined.
void load(db::Transaction& tr, platform::MemTable& table, const QString& depot, const QDate& date)
{
    // Every stock card is listed: the unit names are looked up with outer joins, so a card
    // without a unit keeps its row.
    db::Query q(tr, QStringLiteral(
                        "SELECT P.REFNO, P.GRUPREFNO, P.MARKAREFNO, P.STOKADI, P.BARKOD, P.CARPAN, "
                        "P.BRREFNO, COALESCE(P.GIRMIKTAR, 0) AS GMIKTAR, "
                        "COALESCE(P.CIKMIKTAR, 0) AS CMIKTAR, COALESCE(P.GIRADET, 0) AS GIRADET, "
                        "COALESCE(P.CIKADET, 0) AS CIKADET, B.BIRIM, A.BIRIM AS ALTBIRIM "
                        "FROM STKLISTPRCP(:DEPREFNO, :TARIH) P "
                        "LEFT JOIN STKBIRIM B ON B.REFNO = P.BIRIMREFNO "
                        "LEFT JOIN STKBIRIM A ON A.REFNO = P.BRREFNO "
                        "ORDER BY P.STOKADI"));
    q.bind(QStringLiteral("DEPREFNO"), depot);
    q.bind(QStringLiteral("TARIH"), date);
    q.exec();

    // Result columns by field position; calculated fields have none.
    QVector<int> columnOfField(table.fieldCount(), -1);
    // Field order and column order differ: BARKOD is field 0 but result column 4. A stored field
    // that the query does not return is not found by indexOf and, like a calculated one, is loaded
    // as null.
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (!table.field(f).isCalculated())
            columnOfField[f] = counts::asInt(q.columnNames().indexOf(table.field(f).name));
    }
    QVector<QVariantList> rows;
    while (q.next()) {
        QVariantList values;
        values.reserve(columnOfField.size());
        // Each row gets one value per field in field order. The nulls at calculated positions keep
        // the later values under their own fields.
        for (int column : columnOfField)
            values.append(column >= 0 ? q.value(column) : QVariant());
        rows.append(values);
    }
    // The old rows are dropped only after the whole result has been read, so an exception from the
    // query leaves the previous list in place.
    table.emptyTable();
    table.appendRows(rows);
}

// An empty prefix gives an empty Filter, not one that tests and accepts each record; group and
// brand do the same for numbers of 0 or below.
platform::MemTable::Filter namePrefix(const QString& prefix)
{
    if (prefix.isEmpty())
        return nullptr;
    // Prefix and name go through the same Turkish upper-casing, where i becomes İ and ı becomes I,
    // so "ist" finds "İstanbul". The prefix is converted once here and captured by value, since
    // the filter outlives this call.
    const QString wanted = turkish::upper(prefix);
    return [wanted](const platform::MemRecord& r) {
        return turkish::upper(r.value(QStringLiteral("STOKADI")).toString()).startsWith(wanted);
    };
}

platform::MemTable::Filter group(int grupRefNo)
{
    if (grupRefNo <= 0)
        return nullptr;
    // A card without a group reads as 0 here and so cannot match, as the wanted number is above 0.
    return [grupRefNo](const platform::MemRecord& r) {
        return r.value(QStringLiteral("GRUPREFNO")).toInt() == grupRefNo;
    };
}

platform::MemTable::Filter brand(int markaRefNo)
{
    if (markaRefNo <= 0)
        return nullptr;
    return [markaRefNo](const platform::MemRecord& r) {
        return r.value(QStringLiteral("MARKAREFNO")).toInt() == markaRefNo;
    };
}

platform::MemTable::Filter inStock()
{
    return [](const platform::MemRecord& r) {
        return db::Decimal::fromVariant(r.value(QStringLiteral("BAKIYE"))) > 0;
    };
}

} // namespace stocklist
