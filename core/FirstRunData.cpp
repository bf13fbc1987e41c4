#include "core/FirstRunData.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

namespace core {

namespace {

void insertRow(db::Transaction& tr, const QString& table, const QVariantMap& values)
{
    QVariantMap row = values;
    row.insert(QStringLiteral("REFNO"), db::nextKey(tr, table));
    const QStringList columns = row.keys();
    QStringList params;
    for (const QString& column : columns)
        params << u':' + column;
    db::Query::run(
        tr,
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
        row);
}

} // namespace

void addFirstRunReferenceData(db::Transaction& tr)
{
    for (const char* unit : {"ADET", "KG", "METRE", "LİTRE", "PAKET"})
        insertRow(tr, QStringLiteral("STKBIRIM"),
                  {{QStringLiteral("BIRIM"), QString::fromUtf8(unit)}});

    // Named as the stock import names a rate it has to add: the number, then "% KDV".
    for (int rate : {20, 10, 1, 0})
        insertRow(tr, QStringLiteral("KDVORAN"),
                  {{QStringLiteral("VERGIADI"), QStringLiteral("%1% KDV").arg(rate)},
                   {QStringLiteral("ORAN"), rate}});

    for (const char* type : {"MÜŞTERİ", "SATICI"})
        insertRow(tr, QStringLiteral("CRTIP"), {{QStringLiteral("TIPI"), QString::fromUtf8(type)}});

    // The first active currency by key is the base currency of every calculation.
    const struct
    {
        const char* name;
        const char* code;
    } currencies[] = {{"Türk Lirası", "TL"}, {"Amerikan Doları", "USD"}, {"Euro", "EUR"}};
    for (const auto& c : currencies)
        insertRow(tr, QStringLiteral("DOVIZTIP"),
                  {{QStringLiteral("ADI"), QString::fromUtf8(c.name)},
                   {QStringLiteral("KISALTMA"), QString::fromLatin1(c.code)},
                   {QStringLiteral("AKTIF"), QStringLiteral("E")}});

    // One warehouse, the default of the documents, so the first invoice can be saved.
    const qint64 depot = db::nextKey(tr, QStringLiteral("DEPO"));
    db::Query::run(tr,
                   QStringLiteral("insert into DEPO (REFNO, DEPOADI) values (:REFNO, :DEPOADI)"),
                   {{QStringLiteral("REFNO"), depot},
                    {QStringLiteral("DEPOADI"), QStringLiteral("MERKEZ DEPO")}});
    db::Query::run(tr, QStringLiteral("update AYARLAR set DEFDEPO = :DEPO where DEFDEPO is null"),
                   {{QStringLiteral("DEPO"), depot}});
}

} // namespace core
