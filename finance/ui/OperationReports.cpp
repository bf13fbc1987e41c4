/*
 * Fills the templates for the receipt of one cheque or note operation and for the cheque list.
 * Both functions hand buildFilledTemplate the file name and a callback that puts the datasets and
 * variables into the report's data, and both return its result, with the error text passed
 * through. Values are matched to columns by position, so a column list and its appendRow call must
 * change together.
 */
#include "finance/ui/OperationReports.h"

#include "core/ui/ReportPreviewing.h"
#include "platform/ui/report/Report.h"

using namespace finance::portfolio;

namespace {

// Gives an empty QVariant for an invalid date, so an instrument without, say, a TAHTARIHI puts no
// value in that column instead of an invalid QDate.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

bool buildOperationReceipt(Report& report, const QString& programFolder, Family family,
                           const finance::OperationListRow& row, QString* error)
{
    // The family picks the template here and, through tables(family), the names of the number and
    // type columns below. The other columns are the same for both.
    const bool cheque = family == Family::Cheque;
    return buildFilledTemplate(
        report, programFolder,
        cheque ? QStringLiteral("CekOpr.Frf") : QStringLiteral("SenetOpr.Frf"),
        [&](Report& report) {
            const Tables& t = tables(family);
            const finance::Instrument& i = row.data;
            // The receipt is for the one instrument the operation was made on.
            ReportDataset list({QStringLiteral("VADTARIHI"), QStringLiteral("BANKA"),
                                QStringLiteral("BANKHESNO"), t.number, QStringLiteral("TUTAR"),
                                t.type, QStringLiteral("POZISYON"), QStringLiteral("TAHTARIHI"),
                                QStringLiteral("TAHTUTARI"), QStringLiteral("UNVANI")});
            // Ten values for the ten columns above, in the same order. The decimals go in as
            // double.
            list.appendRow({dateOrNull(i.VADTARIHI), i.BANKA, i.BANKHESNO, i.NUMBER,
                            i.TUTAR.toDouble(), i.TYPE, i.POZISYON, dateOrNull(i.TAHTARIHI),
                            i.TAHTUTARI.toDouble(), row.lastTitle});
            ReportDataset sentence({QStringLiteral("MAKBUZ")});
            // The sentence gets TAHTUTARI as the stored decimal, not the double used in the row
            // above.
            sentence.appendRow({receiptSentence(family, i.POZISYON, row.lastTitle, i.TAHTUTARI)});
            report.data().setDataset(QStringLiteral("Liste"), list);
            report.data().setDataset(QStringLiteral("Makbuz"), sentence);
        },
        error);
}

bool buildChequeList(Report& report, const QString& programFolder,
                     const QList<finance::OperationListRow>& rows, const QDate& from,
                     const QDate& to, const QString& filterText, const QDate& averageDate,
                     QString* error)
{
    return buildFilledTemplate(
        report, programFolder, QStringLiteral("CekList.fr3"),
        [&](Report& report) {
            // Dataset, column and variable names are what the template looks up, so renaming one
            // here needs the same change in CekList.fr3.
            ReportDataset list(
                {QStringLiteral("VADTARIHI"), QStringLiteral("BANKA"), QStringLiteral("BANKHESNO"),
                 QStringLiteral("CEKNO"), QStringLiteral("TUTAR"), QStringLiteral("CEKTIPI"),
                 QStringLiteral("POZISYON"), QStringLiteral("GIRISUNVANI"),
                 QStringLiteral("CARIUNVANI"), QStringLiteral("GUN"), QStringLiteral("CARPIM")});
            for (const finance::OperationListRow& r : rows) {
                const finance::Instrument& i = r.data;
                // Two titles are passed here: firstTitle lands under GIRISUNVANI and lastTitle
                // under CARIUNVANI. With no rows the dataset stays empty, but the variables below
                // are still set.
                list.appendRow({dateOrNull(i.VADTARIHI), i.BANKA, i.BANKHESNO, i.NUMBER,
                                i.TUTAR.toDouble(), i.TYPE, i.POZISYON, r.firstTitle, r.lastTitle,
                                r.GUN, r.CARPIM.toDouble()});
            }
            ReportData& d = report.data();
            d.setDataset(QStringLiteral("frxDBDataset1"), list);
            d.setVariable(QStringLiteral("BasTarih"), from);
            d.setVariable(QStringLiteral("SonTarih"), to);
            d.setVariable(QStringLiteral("Pozisyon"), filterText);
            d.setVariable(QStringLiteral("OrtalamaVade"), averageDate);
        },
        error);
}
