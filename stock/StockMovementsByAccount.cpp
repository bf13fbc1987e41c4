/*
 * Groups the trade movements of a period by stock card and then by account. Two statements share
 * one stock condition: the first creates an entry for each chosen card, the second reads the
 * movements by date and files each under its card and account. A card without movements therefore
 * stays in the result with no accounts. Accounts are put in name order at the end, while the
 * movements inside them keep the order they were read in.
 */
#include "stock/StockMovementsByAccount.h"

#include "db/IntCount.h"
#include "db/Query.h"
#include "platform/TurkishText.h"
#include "stock/StockKinds.h"

#include <QHash>
#include <algorithm>

namespace stock {

QList<StockAccountMovements> stockMovementsByAccount(db::Transaction& tr, const QDate& from,
                                                     const QDate& to,
                                                     const StockChoiceFilter& stocks,
                                                     int accountRefNo)
{
    QString where;
    // A chosen stock overrides group and brand; with nothing chosen the condition stays empty and
    // every card is listed.
    if (stocks.stockRefNo != 0) {
        where = QStringLiteral(" WHERE S.REFNO = :STOK");
    } else {
        QStringList parts;
        if (stocks.groupRefNo != 0)
            parts << QStringLiteral("S.GRUPREFNO = :GRUP");
        if (stocks.brandRefNo != 0)
            parts << QStringLiteral("S.MARKAREFNO = :MARKA");
        if (!parts.isEmpty())
            where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    }
    // Follows the same branches as the condition above, so only markers present in the text are
    // bound. Both statements use it, and a new filter has to be added in both places.
    auto bindStocks = [&](db::Query& q) {
        if (stocks.stockRefNo != 0) {
            q.bind(QStringLiteral("STOK"), stocks.stockRefNo);
            return;
        }
        if (stocks.groupRefNo != 0)
            q.bind(QStringLiteral("GRUP"), stocks.groupRefNo);
        if (stocks.brandRefNo != 0)
            q.bind(QStringLiteral("MARKA"), stocks.brandRefNo);
    };

    QList<StockAccountMovements> out;
    // Holds positions in out rather than pointers, because appending can move the entries. The
    // position is taken before the append, so the first card gets 0.
    QHash<int, qsizetype> index;
    {
        db::Query q(tr, QStringLiteral("SELECT S.REFNO, S.STOKADI FROM STOK S") + where +
                            QStringLiteral(" ORDER BY S.STOKADI, S.REFNO"));
        bindStocks(q);
        q.exec();
        while (q.next()) {
            index.insert(q.value(0).toInt(), out.size());
            out.append({q.value(0).toInt(), q.value(1).toString(), {}});
        }
    }

    // The outer joins keep a movement whose document has no IRSFAT row or no account.
    QString sql = QStringLiteral(
        "SELECT H.STOKREFNO, F.CARIREFNO, C.UNVANI, H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO, "
        "H.TIPI, H.MIKTAR, H.GS FROM STKHAREKET H JOIN STOK S ON S.REFNO = H.STOKREFNO "
        "LEFT JOIN IRSFAT F ON F.REFNO = H.EVRAKREFNO "
        "LEFT JOIN CARI C ON C.REFNO = F.CARIREFNO "
        "WHERE H.EVRAKTARIHI BETWEEN :BAS AND :SON "
        "AND H.EVRAKTIPI IN (:K1, :K2, :K3, :K4, :K5, :K6)");
    // Drops the seven characters of " WHERE ", so " WHERE S.REFNO = :STOK" is added as "S.REFNO =
    // :STOK".
    if (!where.isEmpty())
        sql += QStringLiteral(" AND ") + where.mid(7);
    // This condition also removes movements without an account, since their CARIREFNO is NULL; the
    // cards themselves stay listed.
    if (accountRefNo != 0)
        sql += QStringLiteral(" AND F.CARIREFNO = :CARI");
    sql += QStringLiteral(" ORDER BY H.EVRAKTARIHI, H.REFNO");
    db::Query q(tr, sql);
    // The statement has six markers, K1 to K6, so tradeKinds() has to supply exactly six texts.
    const QStringList kinds = stockkind::tradeKinds();
    for (int i = 0; i < kinds.size(); ++i)
        q.bind(QStringLiteral("K%1").arg(i + 1), kinds[i]);
    q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
    bindStocks(q);
    if (accountRefNo != 0)
        q.bind(QStringLiteral("CARI"), accountRefNo);
    q.exec();
    while (q.next()) {
        const auto at = index.constFind(q.value(0).toInt());
        if (at == index.constEnd())
            continue;
        StockAccountMovements& stock = out[*at];
        // NULL reads as 0, so a card's movements without an account share one group with an empty
        // name.
        const int account = q.value(1).toInt();
        auto group = std::find_if(stock.accounts.begin(), stock.accounts.end(),
                                  [&](const AccountGroup& g) { return g.CARIREFNO == account; });
        if (group == stock.accounts.end()) {
            stock.accounts.append({account, account != 0 ? q.value(2).toString() : QString(), {}});
            // The append may have moved the list's storage, so the iterator is taken again.
            group = stock.accounts.end() - 1;
        }
        AccountMovement m;
        m.EVRAKTARIHI = q.value(3).toDate();
        m.EVRAKSERI = q.value(4).toString();
        m.EVRAKNO = q.value(5);
        const db::Decimal qty = db::Decimal::fromVariant(q.value(7));
        // Any kind other than in counts as issued; the other quantity keeps its initial value.
        if (q.value(6).toString() == stockkind::in())
            m.GMIKTAR = qty;
        else
            m.CMIKTAR = qty;
        m.GS = q.value(8);
        group->movements.append(m);
    }
    // Groups were appended as their first movement appeared; the stable sort keeps that order
    // between accounts of equal name.
    for (StockAccountMovements& stock : out)
        std::stable_sort(stock.accounts.begin(), stock.accounts.end(),
                         [](const AccountGroup& a, const AccountGroup& b) {
                             return turkish::compare(a.CARI, b.CARI) < 0;
                         });
    return out;
}

} // namespace stock
