#include "trade/EvrakKuru.h"

#include "core/CurrencyRates.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace trade {

namespace {
const QString kInvoiceTable = QStringLiteral("IRSFAT");
}

namespace EvrakKuru {

QList<EvrakKuruRow> rows(db::Transaction& tr, const QString& table, int refNo)
{
    QList<EvrakKuruRow> result;
    const auto found =
        db::Query::rows(tr,
                        QStringLiteral("SELECT * FROM EVRAKKURU WHERE EVRTABLO = :T AND "
                                       "EVRREFNO = :R ORDER BY DOVIZREFNO, REFNO"),
                        {{QStringLiteral("T"), table}, {QStringLiteral("R"), refNo}});
    for (const QVariantMap& r : found)
        result.append({r.value(QStringLiteral("REFNO")).toInt(),
                       r.value(QStringLiteral("EVRTABLO")).toString(),
                       r.value(QStringLiteral("EVRREFNO")).toInt(),
                       r.value(QStringLiteral("DOVIZREFNO")).toInt(),
                       db::Rate::fromVariant(r.value(QStringLiteral("KUR")))});
    return result;
}

void post(db::Transaction& tr, EvrakKuruRow& row)
{
    QVariantMap params{{QStringLiteral("T"), row.EVRTABLO},
                       {QStringLiteral("R"), row.EVRREFNO},
                       {QStringLiteral("D"), row.DOVIZREFNO},
                       {QStringLiteral("K"), row.KUR.toVariant()}};
    if (row.REFNO <= 0) {
        const int key = static_cast<int>(db::nextKey(tr, QStringLiteral("EVRAKKURU")));
        params.insert(QStringLiteral("REFNO"), key);
        db::Query::run(
            tr,
            QStringLiteral("INSERT INTO EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, DOVIZREFNO, KUR) "
                           "VALUES (:REFNO, :T, :R, :D, :K)"),
            params);
        row.REFNO = key;
        return;
    }
    params.insert(QStringLiteral("REFNO"), row.REFNO);
    db::Query::run(
        tr,
        QStringLiteral("UPDATE EVRAKKURU SET EVRTABLO = :T, EVRREFNO = :R, DOVIZREFNO = :D, "
                       "KUR = :K WHERE REFNO = :REFNO"),
        params);
}

QList<EvrakKuruRow> postRows(db::Transaction& tr, QList<EvrakKuruRow> rows,
                             const QList<int>& indexes)
{
    db::TransactionScope scope(tr);
    for (int index : indexes)
        post(tr, rows[index]);
    scope.commit();
    return rows;
}

void remove(db::Transaction& tr, int refNo)
{
    db::Query::run(tr, QStringLiteral("DELETE FROM EVRAKKURU WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
}

std::optional<db::Rate> invoiceRate(db::Transaction& tr, int invoiceRefNo, int currency,
                                    const QDate& documentDate)
{
    const auto all = rows(tr, kInvoiceTable, invoiceRefNo);
    if (all.isEmpty())
        return std::nullopt;
    for (const EvrakKuruRow& r : all) {
        if (r.DOVIZREFNO == currency)
            return r.KUR;
    }
    return core::CurrencyRates(tr).dailyRate(documentDate, currency).value_or(db::Rate());
}

void storeInvoiceRate(db::Transaction& tr, int invoiceRefNo, int currency, const db::Rate& rate)
{
    EvrakKuruRow row{0, kInvoiceTable, invoiceRefNo, currency, rate};
    for (const EvrakKuruRow& r : rows(tr, kInvoiceTable, invoiceRefNo)) {
        if (r.DOVIZREFNO == currency) {
            row.REFNO = r.REFNO;
            break;
        }
    }
    post(tr, row);
}

} // namespace EvrakKuru

} // namespace trade
