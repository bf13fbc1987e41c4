/*
 * Fills the order report from the order open in the editor. The template is loaded first, then the
 * header values and totals are set as variables and the lines as the "Kalemler" dataset. The names
 * set here are the ones the template has to use.
 */
#include "trade/OrderPrint.h"

#include "core/CurrencyRates.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "finance/CariStatement.h"
#include "platform/report/Report.h"
#include "trade/OrderEditor.h"

namespace OrderPrint {

// The balance arrives in cents and is subtracted: a total of 150 with 10000 cents gives 50, with
// -10000 cents 250.
double balanceAfterOrder(double orderTotal, qint64 balanceCents)
{
    return orderTotal - static_cast<double>(balanceCents) / 100.0;
}

bool build(Report& report, Transaction& tr, const OrderEditor& editor, QString* error)
{
    // On failure nothing has been filled in yet, and the reason is passed on only if the caller
    // gave a place for it.
    if (!report.load(programFolder(), QStringLiteral(".\\FRF\\siparis.frf"))) {
        if (error)
            *error = report.error();
        return false;
    }
    const OrderHeader& h = editor.header();
    const OrderTotals t = editor.totals();
    const QDate day = session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate();
    // The balance is taken up to the last day of the working year, not up to the order's date.
    // Without an account it is 0, so "sonbakiye" then equals the order total.
    const qint64 balance =
        h.CARIREFNO > 0
            ? CariStatement(tr).balance(h.CARIREFNO, QDate(day.year(), 12, 31), baseCurrency(tr))
            : 0;
    // The lookup can give null, which prints an empty customer name below.
    const LineAccount* account = editor.lookups().account(h.CARIREFNO);
    ReportData& d = report.data();
    d.setVariable(QStringLiteral("ALTTOP"), t.araToplam);
    d.setVariable(QStringLiteral("Kur"), h.KUR);
    d.setVariable(QStringLiteral("DvzTutar"), t.alternate);
    d.setVariable(QStringLiteral("Kdv"), t.kdv);
    d.setVariable(QStringLiteral("Toplam"), t.toplam);
    d.setVariable(QStringLiteral("sonbakiye"), balanceAfterOrder(t.toplam, balance));
    d.setVariable(QStringLiteral("Baslik"), h.TIP == order::kPurchase
                                                ? QStringLiteral("SATINALMA SİPARİŞİ")
                                                : QStringLiteral("SATIŞ SİPARİŞİ"));
    d.setVariable(QStringLiteral("Cari"), account ? account->UNVANI : QString());
    d.setVariable(QStringLiteral("Seri"), h.EVRAKSERI);
    d.setVariable(QStringLiteral("No"),
                  h.EVRAKNO.isNull() ? QString() : QString::number(h.EVRAKNO.toDouble(), 'f', 0));
    d.setVariable(QStringLiteral("Tarih"), h.TARIH);
    d.setVariable(QStringLiteral("Aciklama"), h.ACK);
    ReportDataset lines({QStringLiteral("BARKOD"), QStringLiteral("STOKADI"),
                         QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                         QStringLiteral("BFIYAT"), QStringLiteral("KDVORAN"),
                         QStringLiteral("TUTAR"), QStringLiteral("ORANTEXT")});
    // Rows without a stock are not printed. The values must follow the order of the column names
    // above.
    for (const OrderGridLine& l : editor.lines())
        if (l.line.STOKREFNO > 0)
            lines.appendRow({l.BARKOD, l.STOKADI, l.line.MIKTAR, l.BIRIM, l.line.BFIYAT,
                             l.line.KDVORAN, l.TUTAR(), l.line.ORANTEXT});
    d.setDataset(QStringLiteral("Kalemler"), lines);
    return true;
}

} // namespace OrderPrint
