// Times the report engine on long documents: a 2,000-line warehouse document from the shipped
// DepoHrk.FRF and a 10,000-row list through the grid printer. For each: the layout (what the
// preview waits for before its first page), drawing the first page for the preview, and
// writing the PDF; best of the rounds. Run by hand: report_bench [--rounds N] [--keep DIR]
// (--keep leaves the two PDFs in DIR to look at).
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/report/Report.h"
#include "platform/ui/report/ReportRenderer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Runs `work` in full `rounds` times and returns the shortest wall time in milliseconds, so a
// delay that hits one round does not count. With `rounds` below 1 nothing runs and the 1e18 start
// value comes back.
double bestMs(int rounds, const std::function<void()>& work)
{
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        // Nanoseconds divided as a double keep the fraction: 2,500,000 ns is 2.5 ms.
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// The three timings depend on their order: the layout fills `pages`, which the image and the PDF
// then read. `rounds` must therefore be at least 1, and `layOut` must give at least one page for
// `first()` and the per-page divisions.
void measure(const char* name, int rounds, const std::function<ReportPages()>& layOut,
             const QString& pdf)
{
    ReportPages pages;
    // Each round replaces `pages`, so the last round's layout is the one drawn and written.
    const double layout = bestMs(rounds, [&] { pages = layOut(); });
    const double first = bestMs(rounds, [&] { ReportRenderer::pageImage(pages.first(), 96); });
    const double write = bestMs(rounds, [&] { ReportRenderer::writePdf(pages, pdf); });
    std::printf("%s: %d pages\n", name, int(pages.size()));
    std::printf("  layout           %8.1f ms  (%.2f ms per page)\n", layout, layout / pages.size());
    std::printf("  first page image %8.1f ms  (preview at 96 dpi)\n", first);
    std::printf("  PDF              %8.1f ms  (%.2f ms per page)\n", write, write / pages.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. Offscreen
    // needs no display; a value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); // as the programs run
    int rounds = 3;
    QString keep;
    const QStringList args = app.arguments();
    // Stops one short of the end so that `args[i + 1]` exists; an option given last, without a
    // value, is ignored. A `--rounds` value that is not a number reads as 0 and is raised to 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    // Deleted with its contents when `main` returns, so without `--keep` the PDFs go too.
    QTemporaryDir temp;
    const QDir out(keep.isEmpty() ? temp.path() : keep);

    Report document;
    if (!document.load(QStringLiteral(RAVO_PROGRAM_DIR), QStringLiteral("DepoHrk.FRF"))) {
        std::fprintf(stderr, "%s\n", qPrintable(document.error()));
        return 1;
    }
    ReportDataset lines({QStringLiteral("SATIRNO"), QStringLiteral("STOKADILOOK"),
                         QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                         QStringLiteral("BFIYAT"), QStringLiteral("TUTAR")});
    double total = 0;
    // Quantity cycles through 1 to 17 and price through 12.5 to 111.5. Row 1 has 2 x 13.5 = 27.
    for (int i = 1; i <= 2000; ++i) {
        const double qty = 1 + i % 17, price = 12.5 + i % 100;
        // Values follow the order of the column names given to `lines`.
        lines.appendRow({i, QStringLiteral("ÇELİK VİDA M%1 ŞEKİLLİ").arg(i), qty,
                         QStringLiteral("ADET"), price, qty * price});
        total += qty * price;
    }
    // Set before `measure`, which keeps building the data out of the layout time.
    document.data().setDataset(QStringLiteral("Kalemler"), lines);
    document.data().setVariable(QStringLiteral("HareketTipi"), 0);
    document.data().setVariable(QStringLiteral("Toplam"), total);
    measure(
        "warehouse document, 2,000 lines", rounds, [&] { return document.layout(); },
        out.filePath(QStringLiteral("depohrk.pdf")));

    platform::MemTable table;
    table.addField(QStringLiteral("STOKKODU"), platform::MemFieldType::Text).label =
        QStringLiteral("Kodu");
    table.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text).label =
        QStringLiteral("Stok Adı");
    table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float).displayFormat =
        QStringLiteral(",0.00");
    table.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
    QVector<QVariantList> rows;
    // Row 1 is S000001 with 1.5 and 2.25; every 50th row has quantity 0.
    for (int i = 1; i <= 10000; ++i)
        rows.append({QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')),
                     QStringLiteral("STOK KARTI %1").arg(i), i % 50 * 1.5, i * 2.25});
    table.appendRows(rows);
    DataGrid grid;
    // The grid is given the table's address, so `table` is declared first and outlives it.
    grid.setTable(&table);
    grid.addFooterSum(QStringLiteral("TUTAR"));
    GridPrinter printer(grid);
    printer.setTitleLines({QStringLiteral("STOK ENVANTER LİSTESİ")});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #]"));
    measure(
        "list, 10,000 rows", rounds, [&] { return printer.layout(); },
        out.filePath(QStringLiteral("liste.pdf")));
    return 0;
}
