/*
 * Rebuilds the sales and purchase invoices of a date range from their stored lines, takes expense
 * accruals as they were stored, and nets the VAT of all three. For one side, the lines of the
 * matching invoices are read in one query and grouped by invoice key; the headers are then read
 * with the same condition, and each is totalled from its group. A change to the filter has to
 * reach both reads, or headers lose their lines. The VAT position has no query of its own and is
 * made from the finished totals.
 */
#include "finance/AccountingPreReport.h"

#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "db/Query.h"

#include <QHash>

namespace finance {

namespace {

// Kinds of the two sides: invoices and the waybills invoiced later.
QStringList kindsOf(InvoiceSide side)
{
    // Each list holds exactly two texts, because invoices() binds them by position as K0 and K1; a
    // third kind would also need a third condition in its query.
    if (side == InvoiceSide::Sales)
        return {QStringLiteral("Satış Faturası"), QStringLiteral("Faturalaşmış Satış İrsaliyesi")};
    return {QStringLiteral("Alış Faturası"), QStringLiteral("Faturalaşmış Alış İrsaliyesi")};
}

// " and COLUMN in (:P0, :P1, ...)" with the values as parameters.
QString inList(const QString& column, const QString& prefix, const QStringList& values,
               QVariantMap& params)
{
    // For column f.FATSERI, prefix S and the values A and B the result is " and f.FATSERI in (:S0,
    // :S1)", with S0 = A and S1 = B added to params. The values must not be empty, since "in ()"
    // is not valid SQL, and the prefix must not produce a name already in the map, since insert
    // replaces it.
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        params.insert(name, values[i]);
    }
    return QStringLiteral(" and %1 in (%2)").arg(column, names.join(QStringLiteral(", ")));
}

} // namespace

void computeInvoiceAmounts(PreReportInvoice& invoice, const QList<PreReportLine>& lines,
                           const db::ExactDouble& discountPercent, core::PriceBasis basis)
{
    // The lines' sums as the document window takes them (each amount price x quantity at four
    // decimals, a formula quantity's exact result x price), then the one totals calculation.
    core::LineSums lineSums;
    for (const PreReportLine& l : lines)
        lineSums.add(core::storedLineAmount(l.BFIYAT, l.MIKTAR, l.MIKTARHESAP), l.KDVORAN);
    const core::DocumentSums sums =
        core::documentSums(lineSums.s0(), lineSums.s1(), discountPercent, basis);
    invoice.ARATOPLAM = sums.subtotal;
    invoice.TUTAR = sums.net();
    invoice.KDV = sums.vat;
    // The discount is the difference of two finished figures and is not worked out from the
    // percentage again, so subtotal less discount gives the net amount exactly: 200.00 and 190.00
    // give 10.00.
    invoice.ISKONTO = sums.subtotal - sums.net();
}

AccountingPreReport::AccountingPreReport(db::Transaction& tr) : tr_(tr)
{
}

PreReportInvoices AccountingPreReport::invoices(InvoiceSide side, const QDate& from,
                                                const QDate& to, const QStringList& seriesFilter)
{
    PreReportInvoices out;
    if (!from.isValid() || !to.isValid())
        return out;
    const QStringList kinds = kindsOf(side);
    // The side's prices are typed with VAT or without it, as the company's switch says: each
    // invoice totals as its save did, to the kuruş of its debit.
    const core::PriceBasis basis =
        core::priceBasisOf(side == InvoiceSide::Sales, core::session().CompanySettings);
    QVariantMap params{{QStringLiteral("B"), from},
                       {QStringLiteral("E"), to},
                       {QStringLiteral("K0"), kinds[0]},
                       {QStringLiteral("K1"), kinds[1]}};
    // Both queries below append this text, so each has to name IRSFAT as f. BETWEEN takes in both
    // end dates.
    QString where =
        QStringLiteral("f.FATTARIHI between :B and :E and (f.TIPI = :K0 or f.TIPI = :K1)");
    if (!seriesFilter.isEmpty())
        where += inList(QStringLiteral("f.FATSERI"), QStringLiteral("S"), seriesFilter, params);

    QHash<int, QList<PreReportLine>> lines;
    params.insert(QStringLiteral("FATURA"), QStringLiteral("%Fatura%"));
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral(
                 "select h.EVRAKREFNO, h.BFIYAT, h.MIKTAR, h.KDVORAN, h.MIKTARHESAP "
                 "from STKHAREKET h "
                 "join IRSFAT f on f.REFNO = h.EVRAKREFNO where h.EVRAKTIPI like :FATURA "
                 "and ") +
                 where,
             params))
        lines[r.value(QStringLiteral("EVRAKREFNO")).toInt()]
            << PreReportLine{db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT"))),
                             db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR"))),
                             db::Decimal::fromVariant(r.value(QStringLiteral("KDVORAN"))),
                             r.value(QStringLiteral("MIKTARHESAP")).toString()};
    // The header query has no :FATURA placeholder, so the value leaves the shared map before that
    // query runs.
    params.remove(QStringLiteral("FATURA"));

    // The left join keeps an invoice whose account row is missing, and an invoice without lines
    // gets an empty list from the hash and is still listed. The order by date and key also fixes
    // the order in which the series are collected.
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select f.REFNO, f.CARIREFNO, f.FATTARIHI, f.FATSERI, f.FATNO, "
                            "f.ISKONTO, c.UNVANI from IRSFAT f left join CARI c on c.REFNO = "
                            "f.CARIREFNO where ") +
                 where + QStringLiteral(" order by f.FATTARIHI, f.REFNO"),
             params)) {
        PreReportInvoice inv;
        inv.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        inv.TARIH = r.value(QStringLiteral("FATTARIHI")).toDate();
        inv.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        inv.CARI = r.value(QStringLiteral("UNVANI")).toString();
        inv.FATSERI = r.value(QStringLiteral("FATSERI")).toString();
        inv.FATNO = r.value(QStringLiteral("FATNO")).toDouble();
        // The percentage column is binary: it enters as the decimal it stands for, every digit
        // of it, as the document window takes it.
        computeInvoiceAmounts(inv, lines.value(inv.REFNO),
                              db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO"))),
                              basis);
        if (!out.series.contains(inv.FATSERI))
            out.series << inv.FATSERI;
        // Every amount of a row is at hundredths already: the sums are the printed rows' sums.
        out.araToplam += inv.ARATOPLAM;
        out.iskonto += inv.ISKONTO;
        out.tutar += inv.TUTAR;
        out.kdv += inv.KDV;
        out.rows << inv;
    }
    // Adding the two totals equals adding GTOPLAM() of the rows: net 100.00 and 50.00 with VAT
    // 20.00 and 5.00 give 175.00 either way.
    out.gToplam = out.tutar + out.kdv;
    return out;
}

PreReportExpenses AccountingPreReport::expenseInvoices(const QDate& from, const QDate& to)
{
    PreReportExpenses out;
    if (!from.isValid() || !to.isValid())
        return out;
    // The accrual store writes 0 for a VAT never typed: 0 counts as no VAT.
    const QString sql = QStringLiteral(
        "select h.TARIH, k.KALEMADI, h.FATNO, h.TUTAR, h.KDV from GIDERHRK h "
        "left join GIDERKALEM k on k.REFNO = h.GIDERREFNO "
        "where h.TARIH between :B and :E and ((h.FATNO is not null and h.FATNO <> '') or "
        "coalesce(h.KDV, 0) <> 0) order by h.TARIH, h.REFNO");
    for (const QVariantMap& r :
         db::Query::rows(tr_, sql, {{QStringLiteral("B"), from}, {QStringLiteral("E"), to}})) {
        PreReportExpenseInvoice e;
        e.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        e.KALEM = r.value(QStringLiteral("KALEMADI")).toString();
        e.FATNO = r.value(QStringLiteral("FATNO")).toString();
        e.TUTAR = db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR")));
        e.KDV = db::Decimal::fromVariant(r.value(QStringLiteral("KDV")));
        // Each figure is rounded before it is added, so the totals are sums of rounded rows and
        // not a rounded sum; the row keeps its own figures unrounded.
        out.araToplam += core::RoundedMoney(e.ARATOPLAM());
        out.kdv += core::RoundedMoney(e.KDV);
        out.gToplam += core::RoundedMoney(e.TUTAR);
        out.rows << e;
    }
    return out;
}

VatPosition AccountingPreReport::vatPosition(const QDate& from, const QDate& to,
                                             const QStringList& salesSeries,
                                             const QStringList& purchaseSeries)
{
    // The series filters narrow the sales and the purchases; the expenses count in full for the
    // range.
    const PreReportInvoices sales = invoices(InvoiceSide::Sales, from, to, salesSeries);
    const PreReportInvoices purchases = invoices(InvoiceSide::Purchases, from, to, purchaseSeries);
    const PreReportExpenses expenses = expenseInvoices(from, to);
    VatPosition p;
    p.salesTotal = sales.tutar;
    p.vatCharged = sales.kdv;
    p.vatDeductible = purchases.kdv + expenses.kdv;
    // With 1000.00 charged, 600.00 on purchases and 50.00 on expenses the result is 350.00; when
    // more is deductible than charged it is left negative.
    p.vatOfPeriod = p.vatCharged - p.vatDeductible;
    return p;
}

} // namespace finance
