#pragma once
// Price and barcode labels of a list of stocks: the label layout (BARKODAYAR), the stocks'
// rows, the run on the label printer and the labels of the A4 sheet.
#include "core/StoredState.h"
#include "db/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class LabelPrinter;
}
class ReportDataset;
namespace db {
class Transaction;
}

namespace stock {

// The one settings row of BARKODAYAR (REFNO 0 until it is first saved). A new row prints
// nothing: the four print flags start at 0.
struct BarcodeLabelLayout
{
    int REFNO = 0;
    QString BASLIK;
    int BASLIKVAR = 0;
    int STOKADI = 0;
    int SATISFIYAT = 0;
    int BARKOD = 0;
    int ETIKETEN = 0;
    int ETIKETBOY = 0;
    int ETIKETADET = 0;
    int YON = 0; // 0 "Yatay", 1 "Dikey"
    int BASLIKX = 0, BASLIKY = 0;
    int STKADIX = 0, STKADIY = 0;
    int SATISFX = 0, SATISFY = 0;
    int BARKODX = 0, BARKODY = 0;
    // The stored row as read (named "BARKOD ETİKET AYARLARI"): a save over a row another clerk
    // changed or deleted since is refused. Empty for a row not stored yet.
    core::StoredState loaded;
};

// One row of the window's stock list (Tmp).
struct BarcodeLabelStock
{
    int STKREFNO = 0;
    QString BARKOD;
    QString STOKADI;
    db::Decimal SFIYAT; // SF1 of the stock's price row
    QString currency;   // the price's currency abbreviation; empty for the base currency
    int BASIMADET = 0;  // copies on the sheet
    db::Decimal SF[4];
    bool hasPriceRow = false;
};

struct LabelRunResult
{
    bool ok = true;
    int jobs = 0;    // jobs printed to the end
    QString message; // what the clerk is told (under "Dikkat"); empty when nothing
};

} // namespace stock

namespace BarcodeLabels {

// The first BARKODAYAR row read; nullopt when the table is empty.
std::optional<stock::BarcodeLabelLayout> readLayout(db::Transaction& tr);
// Inserts (key from BARKODAYAR_REFGEN, set in layout) or updates the row in one unit of work,
// committed; rolled back and thrown (DbError) on an error. A stored row is written over only
// as `layout.loaded` shows it (core::requireUnchanged); the state written is handed back in it.
void saveLayout(db::Transaction& tr, stock::BarcodeLabelLayout& layout);

// The stock with this barcode; nullopt when there is none.
std::optional<int> stockByBarcode(db::Transaction& tr, const QString& barcode);
// A stock's row: name, barcode, SF1 with its currency and the four prices. With copiesFromStock
// BASIMADET becomes the stock on hand in all warehouses on that day (receipts and issues each
// taken as a whole number first) when it is above 0; otherwise it is left at 0.
std::optional<stock::BarcodeLabelStock> stockRow(db::Transaction& tr, int stockRefNo,
                                                 bool copiesFromStock, const QDate& day);

// "Her Stok İçin Basım Miktarı" as a number of jobs: rounded up for a fraction.
int jobsPerStock(double typed);
// "Fiyat : " + the price as plain number text + " " + the currency's abbreviation ("TL" for the
// base currency).
QString priceText(const db::Decimal& price, const QString& currency);

// Prints the stocks on the label printer as the layout says, each stock copies times, one job
// per printer row. Every call's answer is checked: the first failure closes the open job,
// stops the run and names the stock.
stock::LabelRunResult printOnLabelPrinter(platform::LabelPrinter& printer,
                                          const stock::BarcodeLabelLayout& layout,
                                          const QList<stock::BarcodeLabelStock>& stocks,
                                          double copies);

// The sheet's labels (TmpA4): startNo − 1 blank labels, then BASIMADET labels (at least 1)
// of each stock, "0" for a missing barcode.
ReportDataset sheetLabels(const QList<stock::BarcodeLabelStock>& stocks, int startNo);

} // namespace BarcodeLabels

namespace stock {

// The messages of the label run.
QString labelsSideBySideZeroMessage(); // "Yanyana Etiket Sayısı 0 Olamaz"
QString labelCopiesZeroMessage();

} // namespace stock
