/*
 * Lists one stock's movements over a date range with a running balance. The balance starts from
 * the on-hand sums of the day before the range and takes in the rows one by one in query order, so
 * the sort order decides the balance shown beside a row. The kind of a row's document decides
 * where its account title and its exchange rate are looked up. Both lookups are created for one
 * listing and work on the caller's transaction.
 */
#include "stock/StockLedger.h"

#include "core/CurrencyRates.h"
#include "db/ExactDouble.h"
#include "db/Query.h"
#include "stock/StockDocKind.h"
#include "stock/StockOnHand.h"

#include <QHash>
#include <optional>

using core::CurrencyRates;
using db::Decimal;
using db::Query;
using db::Rate;
using db::Transaction;

namespace stock {

namespace {

// Used both as the table of the account lookup and as the document type passed to the rate lookup,
// so a change here reaches both.
const QString kIrsFat = QStringLiteral("IRSFAT");

// Firebird keeps unquoted names in upper case in RDB$RELATIONS, so the name has to be passed in
// upper case to be found.
bool tableExists(Transaction& tr, const QString& table)
{
    return Query::scalar(tr,
                         QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                        "RDB$RELATION_NAME = :NAME"),
                         {{QStringLiteral("NAME"), table}})
               .toInt() > 0;
}

// The account title of a trade or consignment document, looked up once per document.
class AccountNames
{
public:
    explicit AccountNames(Transaction& tr) : tr_(tr) {}

    // A kind that is unknown, or neither trade nor consignment, leaves the table name empty and
    // returns an empty title without a query.
    QString of(std::optional<DocKind> k, int documentRefNo)
    {
        QString table;
        if (k && isTradeKind(*k))
            table = kIrsFat;
        else if (k && isConsignmentKind(*k))
            table = QStringLiteral("KONSINYE");
        if (table.isEmpty())
            return {};
        // The table is part of the key because the same number can occur in both: IRSFAT/7 and
        // KONSINYE/7 are different documents.
        const QString key = table + QLatin1Char('/') + QString::number(documentRefNo);
        auto it = cache_.constFind(key);
        if (it != cache_.constEnd())
            return *it;
        QString name;
        // Only KONSINYE is checked for existence; where it is missing the title stays empty and
        // the SELECT, which would fail, is not run.
        if (table == kIrsFat || tableExists(tr_, table)) {
            // The table name is one of the two fixed names above.
            name = Query::scalar(tr_,
                                 QStringLiteral("SELECT C.UNVANI FROM %1 D JOIN CARI C ON "
                                                "C.REFNO = D.CARIREFNO WHERE D.REFNO = :REFNO")
                                     .arg(table),
                                 {{QStringLiteral("REFNO"), documentRefNo}})
                       .toString();
        }
        // An empty title is stored too, so the next row of the same document does not query again.
        cache_.insert(key, name);
        return name;
    }

private:
    Transaction& tr_;
    QHash<QString, QString> cache_;
};

} // namespace

QString emptyUnitLabel()
{
    return QStringLiteral("[...........]");
}

QVariant shownFigure(const Decimal& value)
{
    return value.toDouble();
}

// No value becomes an invalid QVariant, not 0, so a row without a rate differs from one whose
// figure is zero.
QVariant shownFigure(const std::optional<Decimal>& value)
{
    return value ? shownFigure(*value) : QVariant();
}

// A kind not named here, or a document kind text that was not recognised, takes the rate of the
// movement's date in listStockLedger.
bool ledgerUsesDocumentRate(DocKind kind)
{
    switch (kind) {
    case DocKind::AlisFaturasi:
    case DocKind::SatisFaturasi:
    case DocKind::FaturalasmisAlisIrsaliyesi:
    case DocKind::FaturalasmisSatisIrsaliyesi:
        return true;
    default:
        return false;
    }
}

StockLedger listStockLedger(Transaction& tr, const StockLedgerQuery& q)
{
    StockLedger ledger;
    // Zero and negative numbers both become 0, so the carried sums, the SQL filter and the
    // counting tests agree on what every warehouse means.
    const int depot = q.depotRefNo > 0 ? q.depotRefNo : 0;

    // Carried in: the on-hand quantity on the day before the range.
    const StockSums carried = stockSums(tr, q.stockRefNo, depot, q.from.addDays(-1));
    ledger.totals.Devir = carried.onHand();
    ledger.totals.DevirAdet = carried.piecesOnHand();

    QVariantMap params{{QStringLiteral("STOK"), q.stockRefNo},
                       {QStringLiteral("BAS"), q.from},
                       {QStringLiteral("SON"), q.to}};
    QString sql = QStringLiteral("SELECT * FROM STKHAREKET WHERE STOKREFNO = :STOK AND "
                                 "EVRAKTARIHI BETWEEN :BAS AND :SON");
    // This only selects rows that touch the warehouse at either end. Whether a row counts is
    // decided by countsIn and countsOut below, so a selected row may fill neither column.
    if (depot > 0) {
        sql += QStringLiteral(" AND (KABULDEPO = :DEPO OR VERENDEPO = :DEPO)");
        params.insert(QStringLiteral("DEPO"), depot);
    }
    // REFNO comes last to settle ties within a document; without it the running balances could
    // differ between two listings of the same data.
    sql += QStringLiteral(" ORDER BY EVRAKTARIHI, TIPI, EVRAKREFNO, REFNO");

    AccountNames accounts(tr);
    CurrencyRates rates(tr);
    for (const QVariantMap& m : Query::rows(tr, sql, params)) {
        StockLedgerRow r;
        r.movement = m;
        const QString tipi = m.value(QStringLiteral("TIPI")).toString();
        const Decimal miktar = Decimal::fromVariant(m.value(QStringLiteral("MIKTAR")));
        const Decimal adet = Decimal::fromVariant(m.value(QStringLiteral("ADET")));
        // The two sides are tested independently. A side that does not count keeps its default
        // figure, which still goes through the totals below.
        if (countsIn(tipi, m.value(QStringLiteral("KABULDEPO")), depot)) {
            r.GIREN = miktar;
            r.GADET = adet;
        }
        if (countsOut(tipi, m.value(QStringLiteral("VERENDEPO")), depot)) {
            r.CIKAN = miktar;
            r.CADET = adet;
        }
        const std::optional<DocKind> kind =
            docKindOf(m.value(QStringLiteral("EVRAKTIPI")).toString());
        const int documentRefNo = m.value(QStringLiteral("EVRAKREFNO")).toInt();
        r.CARI = accounts.of(kind, documentRefNo);

        if (q.alternateCurrency > 0) {
            std::optional<Rate> rate;
            if (kind && ledgerUsesDocumentRate(*kind))
                rate = rates.documentRate(kIrsFat, documentRefNo, q.alternateCurrency);
            // Reached for kinds without their own rate and for documents that have none recorded.
            if (!rate)
                rate = rates.dailyRate(m.value(QStringLiteral("EVRAKTARIHI")).toDate(),
                                       q.alternateCurrency);
            // Without a positive rate both currency columns stay empty, which also keeps zero out
            // of the division.
            if (rate && *rate > 0) {
                // The rounded rate is for the column only; the division takes the full rate, so
                // the price does not inherit the rounding of KUR.
                r.KUR = Decimal::roundedFrom(*rate);
                // The price as its double column holds it (a typed amount's price keeps more
                // than four decimals), divided once.
                r.DVZFIYAT = db::ExactDouble::fromVariant(m.value(QStringLiteral("BFIYAT")))
                                 .dividedBy(*rate);
            }
        }

        // The totals must take in the row before the balance is read from them. With 10 carried,
        // an entry of 5 gives 10 + 5 - 0 = 15, and an exit of 3 after it gives 10 + 5 - 3 = 12.
        ledger.totals.Giren += r.GIREN;
        ledger.totals.Cikan += r.CIKAN;
        ledger.totals.GirenAdet += r.GADET;
        ledger.totals.CikanAdet += r.CADET;
        r.BAKIYE = ledger.totals.Kalan();
        r.BAKIYEADET = ledger.totals.KalanAdet();
        ledger.rows << r;
    }

    // The inner join finds nothing for a card without a unit, and the label is then "[]".
    const QString unit = Query::scalar(tr,
                                       QStringLiteral("SELECT B.BIRIM FROM STOK S JOIN STKBIRIM B "
                                                      "ON B.REFNO = S.BIRIMREFNO WHERE S.REFNO = "
                                                      ":REFNO"),
                                       {{QStringLiteral("REFNO"), q.stockRefNo}})
                             .toString();
    ledger.unitLabel = QLatin1Char('[') + unit + QLatin1Char(']');
    return ledger;
}

} // namespace stock
