/*
 * Turns an invoice's header, lines and totals into the variables and datasets a report template
 * prints. fillInvoiceReport drives the rest: it takes the document totals as already calculated,
 * has invoiceVatBreakdown split them by rate, adds the account's address and balance, then hands
 * over the datasets the template's kind reads. Which kind that is follows from the ending of the
 * template name, the same ending invoiceTemplateName decides on. Amounts stay exact decimals or
 * whole hundredths until they are formatted or set as variables.
 */
#include "trade/InvoicePrint.h"

#include "core/AmountToWords.h"
#include "core/CurrencyRates.h"
#include "core/DocumentSums.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "finance/CariStore.h"
#include "finance/StatementCalc.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/report/ReportFiles.h"
#include "trade/DocumentLines.h"

#include <cmath>

namespace trade {

namespace {

// A company without currencies has no rate and no alternate total: their lines print empty
// rather than as zeros.
void blankAlternateCurrencyLines(ReportTemplate& t)
{
    // The whole text of a matching object is emptied, so a caption written in the same object goes
    // with the number. The template is changed in place.
    for (ReportBand& band : t.bands)
        for (ReportObject& o : band.objects)
            if (o.text.contains(QLatin1String("[Kur]")) ||
                o.text.contains(QLatin1String("[AltDvzToplam]")))
                o.text.clear();
}

ReportDataset linesDataset(const platform::MemTable& table)
{
    // The trailing empty line of the grid is not printed.
    const ReportDataset all = ReportDataset::fromMemTable(table);
    ReportDataset ds(all.fields());
    for (int r = 0; r < all.rowCount(); ++r) {
        // An empty cell converts to 0, so a row without a stock reference is left out wherever it
        // stands, not just at the end.
        if (all.value(r, QStringLiteral("STOKREFNO")).toInt() <= 0)
            continue;
        // Copied in the order of all.fields(), the order ds was created with; values are matched
        // to columns by position.
        QVariantList row;
        for (int f = 0; f < all.fields().size(); ++f)
            row << all.value(r, f);
        ds.appendRow(row);
    }
    return ds;
}

ReportDataset accountDataset(db::Transaction& tr, int cariRefNo)
{
    // Named columns: the web-shop sign-in columns of CARI never reach a print.
    db::Query q(tr,
                QStringLiteral("select REFNO, TIPREFNO, UNVANI, YETKILI, ADRES, ILCE, IL, TEL1, "
                               "TEL2, FAX, GSM, EMAIL, VERDAIRESI, VERGINO, ACK, GRUPREFNO, "
                               "CPARABR from CARI where REFNO = :R"));
    q.bind(QStringLiteral("R"), cariRefNo);
    q.exec();
    return ReportDataset::fromQuery(q);
}

ReportDataset headerDataset(const IrsFatHeader& h)
{
    ReportDataset ds({QStringLiteral("REFNO"), QStringLiteral("TIPI"), QStringLiteral("CARIREFNO"),
                      QStringLiteral("IRTARIHI"), QStringLiteral("IRSERI"), QStringLiteral("IRNO"),
                      QStringLiteral("IRHRKTAR"), QStringLiteral("FATTARIHI"),
                      QStringLiteral("FATSERI"), QStringLiteral("FATNO"), QStringLiteral("ISKONTO"),
                      QStringLiteral("TOPE"), QStringLiteral("DEPOREFNO"), QStringLiteral("FATACK"),
                      QStringLiteral("IRSACK"), QStringLiteral("VADTAR"),
                      QStringLiteral("PERREFNO"), QStringLiteral("SANOKREFNO"),
                      QStringLiteral("FSEVKTAR")});
    // The values stand in exactly the order of the names above. A new column has to be inserted at
    // the same place in both lists, or the later ones print under the wrong name.
    ds.appendRow({h.REFNO, h.TIPI, h.CARIREFNO, h.IRTARIHI, h.IRSERI, h.IRNO, h.IRHRKTAR,
                  h.FATTARIHI, h.FATSERI, h.FATNO, h.ISKONTO.toVariant(), h.TOPE, h.DEPOREFNO,
                  h.FATACK, h.IRSACK, h.VADTAR, h.PERREFNO, h.SANOKREFNO, h.FSEVKTAR});
    return ds;
}

ReportDataset discountsDataset(DocumentLines& lines)
{
    ReportDataset ds({QStringLiteral("SATIRNO"), QStringLiteral("BFIYAT"),
                      QStringLiteral("ISKONTO"), QStringLiteral("ORAN"),
                      QStringLiteral("IBFIYAT")});
    platform::MemTable* t = lines.table();
    for (int r = 0; r < t->recordCount(); ++r) {
        // A line without a discount record adds no row, so row numbers here differ from those of
        // the line table; SATIRNO is what ties a discount to its line.
        if (const LineDiscount* d = lines.discount(r))
            ds.appendRow({t->valueAt(r, t->fieldIndex(QStringLiteral("SATIRNO"))),
                          d->BFIYAT.toVariant(), d->ISKONTO, d->ORAN.toVariant(),
                          d->IBFIYAT().toVariant()});
    }
    return ds;
}

// Gives an empty text when no currency row is found, and the amount in words then ends without a
// currency.
QString baseAbbreviation(db::Transaction& tr)
{
    return db::Query::scalar(tr, QStringLiteral("select KISALTMA from DOVIZTIP where REFNO = :R"),
                             {{QStringLiteral("R"), core::baseCurrency(tr)}})
        .toString();
}

} // namespace

// The sign is dropped, so a negative total reads like a positive one. For 1234.05 cents is 123405,
// which gives whole 1234 and k 5; hundredths of 0 add nothing after the whole amount.
QString invoiceAmountInWords(const db::Decimal& grandTotal, const QString& baseCurrencyAbbreviation)
{
    // Whole units and hundredths from the total as it is shown, to hundredths.
    const qint64 cents = core::RoundToHundredths(grandTotal.abs());
    const qint64 whole = cents / 100;
    const int k = int(cents % 100);
    QString text = QStringLiteral("Y/") + core::wholeAmountToWords(whole);
    // The hundredths are read as a number, so one below 10 needs its leading zero spoken: 5
    // becomes NOKTASIFIR and the word for 5, while 50 becomes NOKTA and the words for 50.
    if (k > 0)
        text += (k < 10 ? QStringLiteral("NOKTASIFIR") : QStringLiteral("NOKTA")) +
                core::wholeAmountToWords(k);
    return text + baseCurrencyAbbreviation;
}

// The bases here are after the general discount, unlike those of DocumentTotals::vatBreakdown.
// With VAT-excluded prices, 100.00 at 10 % and 200.00 at 20 % under a 10 % discount give bases of
// 90.00 and 180.00 and VATs of 9.00 and 36.00. No lines give no rows.
QList<InvoiceVatRow> invoiceVatBreakdown(const QList<TotalsLine>& lines,
                                         const db::Decimal& discountAmount,
                                         const db::ExactDouble& discountPercent,
                                         core::PriceBasis basis)
{
    // Exact sums per rate; each row's VAT and base are then the shares of the document's
    // rounded totals, so the printed lines add up to the printed VAT and net amount.
    QList<db::Decimal> rates;
    QList<__int128> vats;
    QList<db::Decimal> bases;
    core::LineSums all;
    for (const TotalsLine& l : lines) {
        // The rates keep the order in which the lines first name them. rates, vats and bases run
        // in parallel, so a new rate must be appended to all three together.
        qsizetype i = rates.indexOf(l.KDVORAN);
        if (i < 0) {
            rates.append(l.KDVORAN);
            vats.append(0);
            bases.append(db::Decimal());
            i = rates.size() - 1;
        }
        const db::Decimal& amount = l.TUTAR;
        const db::Decimal& rate = l.KDVORAN;
        vats[i] += core::exactLineVat(amount, rate);
        bases[i] += amount;
        all.add(amount, rate);
    }
    // DocumentTotals can keep a negative percentage while calculating without it. Asking for an
    // amount above 0 makes the breakdown leave it out as well.
    const db::ExactDouble percent =
        discountAmount > db::Decimal() ? discountPercent : db::ExactDouble();
    const core::DocumentSums document = core::documentSums(all.s0(), all.s1(), percent, basis);
    // (1 - percent / 100) exactly, over the scale of every digit the percentage has.
    const core::KeptShare share = core::keptShare(percent);
    QList<__int128> vatParts;
    QList<__int128> baseParts;
    for (int i = 0; i < rates.size(); ++i) {
        // Multiplied before any division, so nothing is rounded yet. The factor share.scale goes
        // into the divisor below and must stay paired with share.kept.
        vatParts.append(vats[i] * share.kept);
        baseParts.append(static_cast<__int128>(bases[i].units()) * share.kept);
    }
    const QList<qint64> vat = core::allocateHundredths(vatParts, share.scale * 10000000000LL,
                                                       core::RoundToHundredths(document.vat));
    // The parts are already discounted, so they are fitted to the net amount. Without a discount
    // they are fitted to the subtotal.
    const QList<qint64> base = core::allocateHundredths(
        baseParts, share.scale * db::Decimal::Scale,
        core::RoundToHundredths(!percent.isZero() ? document.net() : document.subtotal));
    QList<InvoiceVatRow> rows;
    for (int i = 0; i < rates.size(); ++i)
        rows.append(InvoiceVatRow{rates[i], db::Decimal::fromHundredths(vat[i]),
                                  db::Decimal::fromHundredths(base[i])});
    return rows;
}

// One text line per rate, joined without a trailing line break; the whole text goes into a single
// report variable.
QString invoiceVatDetail(const QList<InvoiceVatRow>& rows)
{
    QStringList lines;
    for (const InvoiceVatRow& r : rows)
        lines << QStringLiteral("%") + platform::formatPlain(r.ORAN.toDouble()) +
                     QStringLiteral(" KDV Matrahı=") + platform::formatFixed(r.MATRAH, 2) +
                     QStringLiteral(" KDV Tutarı=") + platform::formatFixed(r.TUTAR, 2);
    return lines.join(QLatin1Char('\n'));
}

// Returns a fixed name, not the path that was found. Any result that does not end in .fr3, in
// either letter case, selects the older template.
QString invoiceTemplateName(const QString& programFolder)
{
    const QString found = findReportTemplate(programFolder, QStringLiteral("Fatura.fr3"));
    if (found.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive))
        return QStringLiteral("FATURA.FR3");
    return QStringLiteral("FAT.FRF");
}

// p.totals and p.lines are dereferenced without a test, so both must be set. The returned refusals
// are the rates missing from the balance calculation; they do not stop the filling.
QList<core::Refusal> fillInvoiceReport(ReportTemplate& reportTemplate, ReportData& d,
                                       db::Transaction& tr, const InvoicePrint& p,
                                       const QString& name)
{
    const DocumentTotals& t = *p.totals;
    const int account = p.header.CARIREFNO;

    // The prepared row.
    const QString words = invoiceAmountInWords(t.grandTotal(), baseAbbreviation(tr));
    QString balanceSide;
    db::Decimal balance;
    QList<core::Refusal> told;
    // With any other setting the balance is not calculated: CariSonBakiye is still set, to 0, and
    // the side stays empty.
    if (core::session().ParamsFaturadaCariBakiye == QLatin1String("Evet")) {
        const finance::ClosingBalance b =
            finance::statementClosingBalance(tr, account, finance::StatementUnregistered);
        told = b.missingRates;
        balance = db::Decimal::fromHundredths(b.amount);
        balanceSide =
            b.mark == QLatin1String("[B]") ? QStringLiteral("BORÇ") : QStringLiteral("ALACAK");
    }
    ReportDataset other({QStringLiteral("TUTAR"), QStringLiteral("ACK"), QStringLiteral("EVRSERI"),
                         QStringLiteral("EVRNO"), QStringLiteral("PERSONEL"),
                         QStringLiteral("BAKIYETIPI")});
    // Each text is cut to a fixed number of characters and a longer one loses its end without
    // notice. The older template gets the uncut words further down.
    other.appendRow({words.left(100), p.note.left(120), p.series.left(4), p.number.left(15),
                     p.person.left(50), balanceSide});

    // The breakdown gets the percentage and price basis the totals hold, so that its rows are
    // shares of the same VAT and net amount printed beside them.
    const QList<TotalsLine> totalsLines = p.lines->totalsLines();
    const QList<InvoiceVatRow> vat =
        invoiceVatBreakdown(totalsLines, t.discountAmount(), t.discountPercent(), t.priceBasis());

    // The report engine shows numbers from doubles: each is the exact figure.
    d.setVariable(QStringLiteral("AraToplam"), t.subtotal().toVariant());
    // This is the amount off the net. With VAT-included prices it differs from
    // shownDiscountAmount(), which is measured on the VAT-included total.
    d.setVariable(QStringLiteral("İskonto"), t.discountAmount().toVariant());
    d.setVariable(QStringLiteral("KDV"), t.vat().toVariant());
    d.setVariable(QStringLiteral("GenelToplam"), t.grandTotal().toVariant());
    // Values are data to our engine, never expressions: texts go in as they are.
    d.setVariable(QStringLiteral("KDVDetay"), invoiceVatDetail(vat));
    d.setVariable(QStringLiteral("CariSonBakiye"), balance.toVariant());

    // The invoice address: the account's separate one when it is to be printed, else the
    // card's own fields (what the shipped layout shows by default).
    const auto address = finance::CariStore::loadInvoiceAddress(tr, account);
    const auto card = finance::CariStore::load(tr, account);
    // Stays empty when there is neither a separate address in use nor a card; the loop below then
    // sets none of the address variables.
    QStringList values;
    if (address && address->FATADRES == 1)
        values = {address->UNVAN, address->ADRES,      address->ILCE,
                  address->IL,    address->VERDAIRESI, address->VERGINO};
    else if (card)
        values = {card->UNVANI, card->ADRES, card->ILCE, card->IL, card->VERDAIRESI, card->VERGINO};
    // Paired with values by position, so both address lists above must keep this order.
    const QStringList names{QStringLiteral("Unvan"),         QStringLiteral("Adres"),
                            QStringLiteral("İlçe"),          QStringLiteral("İl"),
                            QStringLiteral("Vergi Dairesi"), QStringLiteral("Vergi No")};
    for (int i = 0; i < values.size(); ++i)
        d.setVariable(names[i], values[i]);

    const core::CompanySettingsRecord& cs = core::session().CompanySettings;
    if (cs.DVZKULLANIM == 1) {
        d.setVariable(QStringLiteral("Kur"), p.lines->context().alternateRate.toVariant());
        d.setVariable(QStringLiteral("AltDvzToplam"), t.alternateGrandTotal().toVariant());
    } else {
        // Done on the caller's template, which therefore no longer has these texts after the call.
        blankAlternateCurrencyLines(reportTemplate);
    }

    const ReportDataset lines = linesDataset(*p.lines->table());
    // Tests the name passed in, not the template itself, so the two must belong together or the
    // template looks for datasets that were not set.
    if (name.endsWith(QStringLiteral(".FR3"), Qt::CaseInsensitive)) {
        d.setDataset(QStringLiteral("FaturaKalemBilgileri"), lines);
        d.setDataset(QStringLiteral("CariBilgileri"), accountDataset(tr, account));
        d.setDataset(QStringLiteral("FaturaBilgileri"), headerDataset(p.header));
        d.setDataset(QStringLiteral("DigerBilgiler"), other);
        d.setDataset(QStringLiteral("SatirIskonto"), discountsDataset(*p.lines));
    } else {
        // The older template reads the lines alone; the words and the balance side come as
        // variables of their own.
        d.setDataset(QStringLiteral("Kalemler"), lines);
        d.setVariable(QStringLiteral("Yazıyla"), words);
        d.setVariable(QStringLiteral("BakiyeTipi"), balanceSide);
    }
    return told;
}

} // namespace trade
