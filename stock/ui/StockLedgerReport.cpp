/*
 * Turns a stock ledger that is already read into a filled report. buildStockLedgerReport picks the
 * template by print.counts and passes a fill step that sets the totals as variables and attaches
 * the rows built by ledgerDataset. Nothing is read from the database here, so the printout shows
 * the same rows and totals the caller holds.
 */
#include "stock/ui/StockLedgerReport.h"

#include "core/ui/ReportPreviewing.h"

namespace {

// Builds one dataset row per ledger row. The values of appendRow go by position, so the seventeen
// names and the seventeen values have to stay in the same order.
ReportDataset ledgerDataset(const stock::StockLedger& ledger, const StockLedgerPrint& print)
{
    ReportDataset ds({QStringLiteral("STOKADI"), QStringLiteral("DEPOADI"),
                      QStringLiteral("EVRAKTARIHI"), QStringLiteral("EVRAKSERI"),
                      QStringLiteral("EVRAKNO"), QStringLiteral("EVRAKTIPI"),
                      QStringLiteral("TIPI"), QStringLiteral("CARI"), QStringLiteral("KUR"),
                      QStringLiteral("DVZFIYAT"), QStringLiteral("BFIYAT"), QStringLiteral("GIREN"),
                      QStringLiteral("CIKAN"), QStringLiteral("GADET"), QStringLiteral("CADET"),
                      QStringLiteral("BAKIYE"), QStringLiteral("BAKIYEADET")});
    // Resolved once for the whole list: the ledger is for one warehouse or for all, so each row
    // carries the same name, as it does the stock's name.
    const QString depot =
        print.depotName.isEmpty() ? QStringLiteral("Tüm Depolar") : print.depotName;
    for (const stock::StockLedgerRow& r : ledger.rows) {
        const QVariantMap& m = r.movement;
        ds.appendRow({print.stockName, depot, m.value(QStringLiteral("EVRAKTARIHI")),
                      m.value(QStringLiteral("EVRAKSERI")), m.value(QStringLiteral("EVRAKNO")),
                      m.value(QStringLiteral("EVRAKTIPI")), m.value(QStringLiteral("TIPI")), r.CARI,
                      stock::shownFigure(r.KUR), stock::shownFigure(r.DVZFIYAT),
                      m.value(QStringLiteral("BFIYAT")), stock::shownFigure(r.GIREN),
                      stock::shownFigure(r.CIKAN), stock::shownFigure(r.GADET),
                      stock::shownFigure(r.CADET), stock::shownFigure(r.BAKIYE),
                      stock::shownFigure(r.BAKIYEADET)});
    }
    return ds;
}

} // namespace

// Picks the file by the count flag alone: true gives STKEXTEBA.FRF, false STKEXT.FRF.
QString stockLedgerTemplateName(bool counts)
{
    return counts ? QStringLiteral("STKEXTEBA.FRF") : QStringLiteral("STKEXT.FRF");
}

// The result and the error text are those of buildFilledTemplate, which gets the filling as a
// callback.
bool buildStockLedgerReport(Report& report, const QString& programFolder,
                            const stock::StockLedger& ledger, const StockLedgerPrint& print,
                            QString* error)
{
    return buildFilledTemplate(
        report, programFolder, stockLedgerTemplateName(print.counts),
        [&](Report& report) {
            ReportData& d = report.data();
            const stock::StockLedgerTotals& t = ledger.totals;
            d.setVariable(QStringLiteral("BasTarih"), print.from);
            d.setVariable(QStringLiteral("SonTarih"), print.to);
            d.setVariable(QStringLiteral("Devir"), stock::shownFigure(t.Devir));
            d.setVariable(QStringLiteral("Borc"), stock::shownFigure(t.Giren));
            d.setVariable(QStringLiteral("Alacak"), stock::shownFigure(t.Cikan));
            d.setVariable(QStringLiteral("Bakiye"), stock::shownFigure(t.Kalan()));
            // A flag, not a key: 0 when depotName is empty and the ledger covers every warehouse,
            // 1 when it is for a single one.
            d.setVariable(QStringLiteral("Depo"), print.depotName.isEmpty() ? 0 : 1);
            // The count totals are set only for the template chosen with counts, while the dataset
            // has its count columns in both cases.
            if (print.counts) {
                d.setVariable(QStringLiteral("DevirAdet"), stock::shownFigure(t.DevirAdet));
                d.setVariable(QStringLiteral("BorcAdet"), stock::shownFigure(t.GirenAdet));
                d.setVariable(QStringLiteral("AlacakAdet"), stock::shownFigure(t.CikanAdet));
                d.setVariable(QStringLiteral("BakiyeAdet"), stock::shownFigure(t.KalanAdet()));
            }
            d.setDataset(QStringLiteral("Hareketler"), ledgerDataset(ledger, print));
        },
        error);
}
