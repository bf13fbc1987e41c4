#pragma once
// TBarkodBasFrm ("Barkod Basım İşlemi"): the stocks whose price and barcode labels are to be
// printed, sent either straight to the label printer or through the report template
// ".\FRF\BarkodA4.Frf" on sheets. The logic is in BarcodeLabels; the window keeps the list.
#include "stock/BarcodeLabels.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace platform {
class LabelPrinter;
}
class QCheckBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class Report;
namespace db {
class Transaction;
}

class TBarkodBasFrm : public QDialog
{
    Q_OBJECT
public:
    // The label printer the runs use; by default the PPLA driver writing to the device or file
    // of the settings (labelPrinterDestination). Tests put a recording printer here.
    using PrinterFactory = std::function<std::unique_ptr<platform::LabelPrinter>()>;
    static void setPrinterFactory(PrinterFactory factory);

    explicit TBarkodBasFrm(db::Transaction& tr, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QCheckBox* copiesFromStock() const { return copiesFromStock_; }
    QLineEdit* copiesPerStock() const { return copies_; }
    QLineEdit* startLabelNo() const { return startNo_; }
    // The stock rows in grid order (the empty typing row left out).
    QList<stock::BarcodeLabelStock> stocks() const;

    // A barcode typed in the row's "Barkod" cell.
    void barcodeEntered(int row, const QString& barcode);
    // Puts the stock into the row (the typing row becomes a stock row).
    void setStock(int row, int stockRefNo);
    void pickStock();    // "Stok Listesi" (F10)
    void openSettings(); // "Barkod Basım Ayarları" (F8)
    void printOnLabelPrinter();
    void printOnSheets();
    void design();
    // Fills the sheet report; false with error set when the template cannot be read.
    bool buildSheetReport(Report& report, QString* error) const;

private:
    void ensureTypingRow();
    // The copies typed into the row's "Basım Adet" cell; a text that is no whole number or
    // does not fit is told and its editor opens again on it, the row keeping its copies.
    void takeCopies(QTableWidgetItem* item);
    void showRow(int row);

    db::Transaction& tr_;
    QList<stock::BarcodeLabelStock> rows_; // one per grid row; the last is the typing row
    QTableWidget* grid_ = nullptr;
    QCheckBox* copiesFromStock_ = nullptr;
    QLineEdit* copies_ = nullptr;
    QLineEdit* startNo_ = nullptr;
    bool filling_ = false;
};

// The device or file the label printer's jobs go to: "Cihaz" of the section "Barkod Yazıcı"
// in CFG/PARAMS.INI, "/dev/usb/lp0" when it is not set.
QString labelPrinterDestination();
