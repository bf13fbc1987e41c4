#include "finance/ui/OperationReports.h"

#include "platform/ui/report/Report.h"

using namespace finance::portfolio;

namespace {

QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

bool buildOperationReceipt(Report& report, const QString& programFolder, Family family,
                           const finance::OperationListRow& row, QString* error)
{
    const bool cheque = family == Family::Cheque;
    if (!report.load(programFolder, cheque ? QStringLiteral(".\\FRF\\CekOpr.Frf")
                                           : QStringLiteral(".\\FRF\\SenetOpr.Frf"))) {
        if (error)
            *error = report.error();
        return false;
    }
    const Tables& t = tables(family);
    const finance::Instrument& i = row.data;
    // The receipt is for the one instrument the operation was made on.
    ReportDataset list({QStringLiteral("VADTARIHI"), QStringLiteral("BANKA"),
                        QStringLiteral("BANKHESNO"), t.number, QStringLiteral("TUTAR"), t.type,
                        QStringLiteral("POZISYON"), QStringLiteral("TAHTARIHI"),
                        QStringLiteral("TAHTUTARI"), QStringLiteral("UNVANI")});
    list.appendRow({dateOrNull(i.VADTARIHI), i.BANKA, i.BANKHESNO, i.NUMBER, i.TUTAR.toDouble(),
                    i.TYPE, i.POZISYON, dateOrNull(i.TAHTARIHI), i.TAHTUTARI.toDouble(),
                    row.lastTitle});
    ReportDataset sentence({QStringLiteral("MAKBUZ")});
    sentence.appendRow({receiptSentence(family, i.POZISYON, row.lastTitle, i.TAHTUTARI)});
    report.data().setDataset(QStringLiteral("Liste"), list);
    report.data().setDataset(QStringLiteral("Makbuz"), sentence);
    return true;
}

bool buildChequeList(Report& report, const QString& programFolder,
                     const QList<finance::OperationListRow>& rows, const QDate& from,
                     const QDate& to, const QString& filterText, const QDate& averageDate,
                     QString* error)
{
    if (!report.load(programFolder, QStringLiteral(".\\FRF\\CekList.fr3"))) {
        if (error)
            *error = report.error();
        return false;
    }
    ReportDataset list(
        {QStringLiteral("VADTARIHI"), QStringLiteral("BANKA"), QStringLiteral("BANKHESNO"),
         QStringLiteral("CEKNO"), QStringLiteral("TUTAR"), QStringLiteral("CEKTIPI"),
         QStringLiteral("POZISYON"), QStringLiteral("GIRISUNVANI"), QStringLiteral("CARIUNVANI"),
         QStringLiteral("GUN"), QStringLiteral("CARPIM")});
    for (const finance::OperationListRow& r : rows) {
        const finance::Instrument& i = r.data;
        list.appendRow({dateOrNull(i.VADTARIHI), i.BANKA, i.BANKHESNO, i.NUMBER, i.TUTAR.toDouble(),
                        i.TYPE, i.POZISYON, r.firstTitle, r.lastTitle, r.GUN, r.CARPIM.toDouble()});
    }
    ReportData& d = report.data();
    d.setDataset(QStringLiteral("frxDBDataset1"), list);
    d.setVariable(QStringLiteral("BasTarih"), from);
    d.setVariable(QStringLiteral("SonTarih"), to);
    d.setVariable(QStringLiteral("Pozisyon"), filterText);
    d.setVariable(QStringLiteral("OrtalamaVade"), averageDate);
    return true;
}
