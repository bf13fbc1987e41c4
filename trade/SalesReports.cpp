/*
 * Works out invoice lists with net amount and VAT, and month totals, for either the sales or the
 * purchase side. The side picks the document kinds and the ledger column, and each query builds on
 * those choices. For a period, the stock lines are read first and gathered per document into a VAT
 * accumulator; the ledger rows are read next and take their VAT by the same document key. The
 * monthly figures come from the ledger amounts alone, so they include VAT.
 */
#include "trade/SalesReports.h"

#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/Session.h"
#include "db/Query.h"
#include "finance/LedgerKinds.h"
#include "stock/StockKinds.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace trade {

namespace salesreports {

finance::LedgerDocKind invoiceKind(Side side)
{
    return side == Side::Sales ? finance::LedgerDocKind::SatisFaturasi
                               : finance::LedgerDocKind::AlisFaturasi;
}

QVector<stock::DocKind> lineKinds(Side side)
{
    // The order counts: kindParams binds the first kind as LINE1 and the second as LINE2.
    if (side == Side::Sales)
        return {stock::DocKind::SatisFaturasi, stock::DocKind::FaturalasmisSatisIrsaliyesi};
    return {stock::DocKind::AlisFaturasi, stock::DocKind::FaturalasmisAlisIrsaliyesi};
}

QVariantMap kindParams(Side side)
{
    const QStringList lines = stock::docKindTexts(lineKinds(side));
    return {{QStringLiteral("KIND"), finance::ledgerDocKindText(invoiceKind(side))},
            {QStringLiteral("LINE1"), lines.value(0)},
            {QStringLiteral("LINE2"), lines.value(1)}};
}

void InvoiceVat::add(const db::Decimal& miktar, const db::Decimal& bfiyat,
                     const db::ExactDouble& iskonto, const db::Decimal& kdvOran)
{
    // Zero and negative discounts become the same zero, so lines with 0 and -5 share one part
    // instead of being rounded apart.
    const db::ExactDouble percent = iskonto.sign() > 0 ? iskonto : db::ExactDouble();
    // The match is on the exact percentage. An invoice whose lines share one discount therefore
    // keeps a single part, and its VAT is rounded only once.
    auto part = std::find_if(parts_.begin(), parts_.end(),
                             [&percent](const Part& p) { return p.percent == percent; });
    if (part == parts_.end()) {
        parts_.append(Part{percent, {}});
        // Appending can move the list's storage, so the iterator found above is no longer valid
        // and is taken again.
        part = parts_.end() - 1;
    }
    // The line's amount as the invoice keeps it, to four decimals.
    part->sums.add(miktar * bfiyat, kdvOran);
}

db::Decimal InvoiceVat::rounded(core::PriceBasis basis) const
{
    db::Decimal vat;
    // Each part is totalled with its own discount and the results are added. Without any line
    // there is no part, and the VAT is zero.
    for (const Part& p : parts_)
        vat += core::documentSums(p.sums.s0(), p.sums.s1(), p.percent, basis).vat;
    return vat;
}

db::Decimal lineVat(const db::Decimal& miktar, const db::Decimal& bfiyat,
                    const db::ExactDouble& iskonto, const db::Decimal& kdvOran)
{
    InvoiceVat vat;
    vat.add(miktar, bfiyat, iskonto, kdvOran);
    // Uses the default basis, so the price is taken as excluding VAT: 2 x 50 at 18% with a 10%
    // discount gives 18.00 less a tenth, 16.20.
    return vat.rounded();
}

namespace {

QString amountColumn(Side side)
{
    // A column name can't be a bound parameter, so it is put into the SQL text; it is one of these
    // two literals, not input.
    return side == Side::Sales ? QStringLiteral("BORC") : QStringLiteral("ALACAK");
}

QVariantMap rangeParams(Side side, const QDate& start, const QDate& end)
{
    QVariantMap params = kindParams(side);
    params.insert(QStringLiteral("B"), start);
    params.insert(QStringLiteral("S"), end);
    return params;
}

} // namespace

QList<InvoiceRow> periodInvoices(db::Transaction& tr, Side side, const QDate& start,
                                 const QDate& end)
{
    QList<InvoiceRow> rows;
    // Without both dates the list is empty and no statement is run.
    if (!start.isValid() || !end.isValid())
        return rows;
    const QVariantMap params = rangeParams(side, start, end);
    // The basis comes from the session's company settings and is read once, so every invoice of
    // the run is worked out on the same one.
    const core::PriceBasis basis =
        core::priceBasisOf(side == Side::Sales, core::session().CompanySettings);

    // The VAT of every invoice of the range in one statement: its lines through the ledger rows.
    QHash<int, InvoiceVat> vat;
    // Rows with no document key are kept out here by EVRAKREFNO > 0 but not in the ledger
    // statement below, so they are still listed, with zero VAT.
    db::Query lines(
        tr,
        QStringLiteral("SELECT H.REFNO, H.EVRAKREFNO, H.MIKTAR, H.BFIYAT, H.ISKONTO, H.KDVORAN, "
                       "H.MIKTARHESAP FROM CARIHAREKET C JOIN STKHAREKET H ON H.EVRAKREFNO = "
                       "C.EVRAKREFNO AND H.EVRAKTIPI IN (:LINE1, :LINE2) "
                       "WHERE C.EVRAKTIPI = :KIND AND C.EVRAKTARIHI BETWEEN :B AND :S "
                       "AND C.EVRAKREFNO > 0"));
    lines.bind(params);
    lines.exec();
    // An invoice has one ledger row; should a second row name the same document, its lines
    // would come twice through the join, so each line counts once.
    QSet<int> seen;
    while (lines.next()) {
        if (seen.contains(lines.value(0).toInt()))
            continue;
        seen.insert(lines.value(0).toInt());
        // A formula quantity's line counts with the amount the invoice gave it.
        const core::LineFactors line = core::storedLineFactors(
            db::ExactDouble::fromVariant(lines.value(3)), db::Decimal::fromVariant(lines.value(2)),
            lines.value(6).toString());
        // The first line of a document creates its accumulator; later lines add to it, in whatever
        // order the rows arrive.
        vat[lines.value(1).toInt()].add(line.quantity, line.price,
                                        db::ExactDouble::fromVariant(lines.value(4)),
                                        db::Decimal::fromVariant(lines.value(5)));
    }

    // The left join keeps an invoice whose account has no CARI row, with an empty name. REFNO
    // settles the order of invoices of the same date.
    db::Query ledger(tr,
                     QStringLiteral("SELECT C.EVRAKREFNO, C.EVRAKTIPI, C.EVRAKTARIHI, C.CARIREFNO, "
                                    "CARI.UNVANI, C.EVRAKSERI, C.EVRAKNO, C.%1, C.SANOKREFNO "
                                    "FROM CARIHAREKET C LEFT JOIN CARI ON CARI.REFNO = C.CARIREFNO "
                                    "WHERE C.EVRAKTIPI = :KIND AND C.EVRAKTARIHI BETWEEN :B AND :S "
                                    "ORDER BY C.EVRAKTARIHI, C.REFNO")
                         .arg(amountColumn(side)));
    // This statement has no LINE1 or LINE2, so it gets its own three values instead of the whole
    // map.
    ledger.bind({{QStringLiteral("KIND"), params.value(QStringLiteral("KIND"))},
                 {QStringLiteral("B"), start},
                 {QStringLiteral("S"), end}});
    ledger.exec();
    while (ledger.next()) {
        InvoiceRow r;
        r.EVRAKREFNO = ledger.value(0).toInt();
        r.EVRAKTIPI = ledger.value(1).toString();
        r.TARIHI = ledger.value(2).toDate();
        r.CARIREFNO = ledger.value(3).toInt();
        r.CARI = ledger.value(4).toString();
        r.EVRAKSERI = ledger.value(5).toString();
        r.EVRAKNO = ledger.value(6).toDouble();
        r.GENELTOPLAM = db::Decimal::fromVariant(ledger.value(7));
        r.SANOKREFNO = ledger.value(8).toInt();
        // A document without lines gets an empty accumulator from value(), hence a VAT of zero.
        r.KDV = vat.value(r.EVRAKREFNO).rounded(basis);
        // The net is derived from the ledger amount, not summed from the lines, so TUTAR + KDV
        // equals GENELTOPLAM: 118.00 with a VAT of 18.00 gives 100.00.
        r.TUTAR = r.GENELTOPLAM - r.KDV;
        rows.append(r);
    }
    return rows;
}

QString monthName(int month)
{
    static const char* const names[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                        "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    // The range check guards the array index: 3 reads names[2], "Mart", while 0 or 13 gives an
    // empty string.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QVector<MonthAmount> monthlyDistribution(db::Transaction& tr, Side side, int year)
{
    // All twelve rows exist and are named before the query, since a month without invoices returns
    // no group and must keep its zero.
    QVector<MonthAmount> months(12);
    for (int m = 1; m <= 12; ++m)
        months[m - 1].AY = monthName(m);
    // One grouped statement for the year instead of twelve: the months are whole calendar
    // months, so the sums are the same.
    db::Query sums(tr, QStringLiteral("SELECT EXTRACT(MONTH FROM EVRAKTARIHI), SUM(%1) "
                                      "FROM CARIHAREKET WHERE EVRAKTIPI = :KIND "
                                      "AND EVRAKTARIHI BETWEEN :B AND :S GROUP BY 1")
                           .arg(amountColumn(side)));
    // BETWEEN includes both ends, so 1 January and 31 December count.
    sums.bind({{QStringLiteral("KIND"), finance::ledgerDocKindText(invoiceKind(side))},
               {QStringLiteral("B"), QDate(year, 1, 1)},
               {QStringLiteral("S"), QDate(year, 12, 31)}});
    sums.exec();
    while (sums.next()) {
        const int m = sums.value(0).toInt();
        // The month becomes an index, so a value outside 1..12 is passed over rather than written
        // outside the vector.
        if (m >= 1 && m <= 12)
            months[m - 1].AYTUTARI = db::Decimal::fromVariant(sums.value(1));
    }
    return months;
}

db::Decimal yearTotal(const QVector<MonthAmount>& months)
{
    db::Decimal total;
    for (const MonthAmount& m : months)
        total += m.AYTUTARI;
    return total;
}

} // namespace salesreports

} // namespace trade
