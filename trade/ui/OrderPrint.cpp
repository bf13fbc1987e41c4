/*
 * Fills the order template from the editor's header, totals and lines. The account's balance is
 * read through the given transaction and joined with the order total into one closing figure.
 * Everything is set inside the callback handed to buildFilledTemplate, whose result build returns
 * unchanged.
 */
#include "trade/ui/OrderPrint.h"

#include "core/CurrencyRates.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/ReportPreviewing.h"
#include "finance/CariStatement.h"
#include "platform/ui/report/Report.h"
#include "trade/OrderEditor.h"

namespace OrderPrint {

db::Decimal balanceAfterOrder(const db::Decimal& orderTotal, qint64 balanceCents)
{
    return orderTotal - db::Decimal::fromHundredths(balanceCents);
}

bool build(Report& report, db::Transaction& tr, const trade::OrderEditor& editor, QString* error)
{
    return buildFilledTemplate(
        report, QStringLiteral("siparis.frf"),
        [&](Report& report) {
            const trade::OrderHeader& h = editor.header();
            const trade::OrderTotals t = editor.totals();
            // The session's work date decides the year of the balance; today stands in when none
            // is set.
            const QDate day = core::session().WorkDate.isValid() ? core::session().WorkDate
                                                                 : QDate::currentDate();
            // The balance is asked for at 31 December of that year, not at the order's date: a
            // work date of 10 March 2024 reads it at 31 December 2024. Without an account it is 0,
            // and the closing figure equals the order total.
            const qint64 balance =
                h.CARIREFNO > 0
                    ? finance::CariStatement(tr).balance(h.CARIREFNO, QDate(day.year(), 12, 31),
                                                         core::baseCurrency(tr))
                    : 0;
            // The lookup can give null, which prints an empty name below.
            const trade::LineAccount* account = editor.lookups().account(h.CARIREFNO);
            ReportData& d = report.data();
            // The template formats binary numbers; the figures are exact to their last decimal.
            d.setVariable(QStringLiteral("ALTTOP"), t.araToplam.toVariant());
            d.setVariable(QStringLiteral("Kur"), h.KUR.toVariant());
            d.setVariable(QStringLiteral("DvzTutar"), t.alternate.toVariant());
            d.setVariable(QStringLiteral("Kdv"), t.kdv.toVariant());
            d.setVariable(QStringLiteral("Toplam"), t.toplam.toVariant());
            d.setVariable(QStringLiteral("sonbakiye"),
                          balanceAfterOrder(t.toplam, balance).toVariant());
            // Any type other than purchase is printed with the sales heading.
            d.setVariable(QStringLiteral("Baslik"), h.TIP == trade::order::kPurchase
                                                        ? QStringLiteral("SATINALMA SİPARİŞİ")
                                                        : QStringLiteral("SATIŞ SİPARİŞİ"));
            d.setVariable(QStringLiteral("Cari"), account ? account->UNVANI : QString());
            d.setVariable(QStringLiteral("Seri"), h.EVRAKSERI);
            // A missing number prints as blank rather than 0. The fixed format without decimals
            // keeps a long number free of an exponent: 12345678 prints as 12345678.
            d.setVariable(QStringLiteral("No"),
                          h.EVRAKNO.isNull() ? QString()
                                             : QString::number(h.EVRAKNO.toDouble(), 'f', 0));
            d.setVariable(QStringLiteral("Tarih"), h.TARIH);
            d.setVariable(QStringLiteral("Aciklama"), h.ACK);
            // appendRow below passes its values by position, so the two lists must keep the same
            // order and length.
            ReportDataset lines({QStringLiteral("BARKOD"), QStringLiteral("STOKADI"),
                                 QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                                 QStringLiteral("BFIYAT"), QStringLiteral("KDVORAN"),
                                 QStringLiteral("TUTAR"), QStringLiteral("ORANTEXT")});
            // Rows without a stock, such as an empty line of the grid, are not printed.
            for (const trade::OrderGridLine& l : editor.lines())
                if (l.line.STOKREFNO > 0)
                    lines.appendRow({l.BARKOD, l.STOKADI, l.line.MIKTAR.toDouble(), l.BIRIM,
                                     l.line.BFIYAT.toDouble(), l.line.KDVORAN.toDouble(),
                                     l.TUTAR().toDouble(), l.line.ORANTEXT});
            d.setDataset(QStringLiteral("Kalemler"), lines);
        },
        error);
}

} // namespace OrderPrint
