#include "finance/AccountingPreReport.h"

#include "core/DocumentSums.h"
#include "core/Rounding.h"
#include "db/Query.h"

#include <QHash>

namespace {

// A stored or summed amount at hundredths.
Decimal money(double v)
{
    return RoundedMoney(Decimal::fromDouble(v));
}

// Kinds of the two sides: invoices and the waybills invoiced later.
QStringList kindsOf(InvoiceSide side)
{
    if (side == InvoiceSide::Sales)
        return {QStringLiteral("Satış Faturası"), QStringLiteral("Faturalaşmış Satış İrsaliyesi")};
    return {QStringLiteral("Alış Faturası"), QStringLiteral("Faturalaşmış Alış İrsaliyesi")};
}

// " and COLUMN in (:P0, :P1, ...)" with the values as parameters.
QString inList(const QString& column, const QString& prefix, const QStringList& values,
               QVariantMap& params)
{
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
                           double discountPercent)
{
    // The lines' sums as the document window takes them, then the one totals calculation.
    LineSums lineSums;
    for (const PreReportLine& l : lines)
        lineSums.add(Decimal::fromDouble(l.BFIYAT * l.MIKTAR), Decimal::fromDouble(l.KDVORAN));
    const DocumentSums sums =
        documentSums(lineSums.s0(), lineSums.s1(), percent5Of(discountPercent));
    invoice.ARATOPLAM = sums.subtotal.toDouble();
    invoice.TUTAR = sums.net().toDouble();
    invoice.KDV = sums.vat.toDouble();
    invoice.ISKONTO = (sums.subtotal - sums.net()).toDouble();
}

AccountingPreReport::AccountingPreReport(Transaction& tr) : tr_(tr)
{
}

PreReportInvoices AccountingPreReport::invoices(InvoiceSide side, const QDate& from,
                                                const QDate& to, const QStringList& seriesFilter)
{
    PreReportInvoices out;
    if (!from.isValid() || !to.isValid())
        return out;
    const QStringList kinds = kindsOf(side);
    QVariantMap params{{QStringLiteral("B"), from},
                       {QStringLiteral("E"), to},
                       {QStringLiteral("K0"), kinds[0]},
                       {QStringLiteral("K1"), kinds[1]}};
    QString where =
        QStringLiteral("f.FATTARIHI between :B and :E and (f.TIPI = :K0 or f.TIPI = :K1)");
    if (!seriesFilter.isEmpty())
        where += inList(QStringLiteral("f.FATSERI"), QStringLiteral("S"), seriesFilter, params);

    QHash<int, QList<PreReportLine>> lines;
    params.insert(QStringLiteral("FATURA"), QStringLiteral("%Fatura%"));
    for (const QVariantMap& r :
         Query::rows(tr_,
                     QStringLiteral(
                         "select h.EVRAKREFNO, h.BFIYAT, h.MIKTAR, h.KDVORAN from STKHAREKET h "
                         "join IRSFAT f on f.REFNO = h.EVRAKREFNO where h.EVRAKTIPI like :FATURA "
                         "and ") +
                         where,
                     params))
        lines[r.value(QStringLiteral("EVRAKREFNO")).toInt()]
            << PreReportLine{r.value(QStringLiteral("BFIYAT")).toDouble(),
                             r.value(QStringLiteral("MIKTAR")).toDouble(),
                             r.value(QStringLiteral("KDVORAN")).toDouble()};
    params.remove(QStringLiteral("FATURA"));

    qint64 ara = 0, isk = 0, tutar = 0, kdv = 0;
    for (const QVariantMap& r : Query::rows(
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
        computeInvoiceAmounts(inv, lines.value(inv.REFNO),
                              r.value(QStringLiteral("ISKONTO")).toDouble());
        if (!out.series.contains(inv.FATSERI))
            out.series << inv.FATSERI;
        ara += RoundToHundredths(inv.ARATOPLAM);
        isk += RoundToHundredths(inv.ISKONTO);
        tutar += RoundToHundredths(inv.TUTAR);
        kdv += RoundToHundredths(inv.KDV);
        out.rows << inv;
    }
    out.araToplam = ara / 100.0;
    out.iskonto = isk / 100.0;
    out.tutar = tutar / 100.0;
    out.kdv = kdv / 100.0;
    out.gToplam = (tutar + kdv) / 100.0;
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
    qint64 ara = 0, kdv = 0, total = 0;
    for (const QVariantMap& r :
         Query::rows(tr_, sql, {{QStringLiteral("B"), from}, {QStringLiteral("E"), to}})) {
        PreReportExpenseInvoice e;
        e.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        e.KALEM = r.value(QStringLiteral("KALEMADI")).toString();
        e.FATNO = r.value(QStringLiteral("FATNO")).toString();
        e.TUTAR = r.value(QStringLiteral("TUTAR")).toDouble();
        e.KDV = r.value(QStringLiteral("KDV")).toDouble();
        ara += RoundToHundredths(e.ARATOPLAM());
        kdv += RoundToHundredths(e.KDV);
        total += RoundToHundredths(e.TUTAR);
        out.rows << e;
    }
    out.araToplam = ara / 100.0;
    out.kdv = kdv / 100.0;
    out.gToplam = total / 100.0;
    return out;
}

VatPosition AccountingPreReport::vatPosition(const QDate& from, const QDate& to,
                                             const QStringList& salesSeries,
                                             const QStringList& purchaseSeries)
{
    const PreReportInvoices sales = invoices(InvoiceSide::Sales, from, to, salesSeries);
    const PreReportInvoices purchases = invoices(InvoiceSide::Purchases, from, to, purchaseSeries);
    const PreReportExpenses expenses = expenseInvoices(from, to);
    VatPosition p;
    p.salesTotal = sales.tutar;
    p.vatCharged = sales.kdv;
    const Decimal deductible = money(purchases.kdv) + money(expenses.kdv);
    p.vatDeductible = deductible.toDouble();
    p.vatOfPeriod = (money(p.vatCharged) - deductible).toDouble();
    return p;
}
