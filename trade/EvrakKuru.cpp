#include "trade/EvrakKuru.h"

#include "core/CurrencyRates.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace trade {

namespace {
const QString kInvoiceTable = QStringLiteral("IRSFAT");
}

namespace EvrakKuru {

QList<EvrakKuruRow> rows(Transaction& tr, const QString& table, int refNo)
{
    QList<EvrakKuruRow> result;
    const auto found = Query::rows(tr,
                                   QStringLiteral("SELECT * FROM EVRAKKURU WHERE EVRTABLO = :T AND "
                                                  "EVRREFNO = :R ORDER BY DOVIZREFNO, REFNO"),
                                   {{QStringLiteral("T"), table}, {QStringLiteral("R"), refNo}});
    for (const QVariantMap& r : found)
        result.append({r.value(QStringLiteral("REFNO")).toInt(),
                       r.value(QStringLiteral("EVRTABLO")).toString(),
                       r.value(QStringLiteral("EVRREFNO")).toInt(),
                       r.value(QStringLiteral("DOVIZREFNO")).toInt(),
                       Rate::fromVariant(r.value(QStringLiteral("KUR")))});
    return result;
}

void post(Transaction& tr, EvrakKuruRow& row)
{
    QVariantMap params{{QStringLiteral("T"), row.EVRTABLO},
                       {QStringLiteral("R"), row.EVRREFNO},
                       {QStringLiteral("D"), row.DOVIZREFNO},
                       {QStringLiteral("K"), row.KUR.toVariant()}};
    if (row.REFNO <= 0) {
        const int key = static_cast<int>(nextKey(tr, QStringLiteral("EVRAKKURU")));
        params.insert(QStringLiteral("REFNO"), key);
        Query::run(
            tr,
            QStringLiteral("INSERT INTO EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, DOVIZREFNO, KUR) "
                           "VALUES (:REFNO, :T, :R, :D, :K)"),
            params);
        row.REFNO = key;
        return;
    }
    params.insert(QStringLiteral("REFNO"), row.REFNO);
    Query::run(tr,
               QStringLiteral("UPDATE EVRAKKURU SET EVRTABLO = :T, EVRREFNO = :R, DOVIZREFNO = :D, "
                              "KUR = :K WHERE REFNO = :REFNO"),
               params);
}

QList<EvrakKuruRow> postRows(Transaction& tr, QList<EvrakKuruRow> rows, const QList<int>& indexes)
{
    TransactionScope scope(tr);
    for (int index : indexes)
        post(tr, rows[index]);
    scope.commit();
    return rows;
}

void remove(Transaction& tr, int refNo)
{
    Query::run(tr, QStringLiteral("DELETE FROM EVRAKKURU WHERE REFNO = :R"),
               {{QStringLiteral("R"), refNo}});
}

std::optional<Rate> invoiceRate(Transaction& tr, int invoiceRefNo, int currency,
                                const QDate& documentDate)
{
    const auto all = rows(tr, kInvoiceTable, invoiceRefNo);
    if (all.isEmpty())
        return std::nullopt;
    for (const EvrakKuruRow& r : all) {
        if (r.DOVIZREFNO == currency)
            return r.KUR;
    }
    return CurrencyRates(tr).dailyRate(documentDate, currency).value_or(Rate());
}

void storeInvoiceRate(Transaction& tr, int invoiceRefNo, int currency, const Rate& rate)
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
