#pragma once
// TDepoHrkFrm: the warehouse entry ("Depo Giriş Fişi"), exit ("Depo Çıkış Fişi") and transfer
// ("Depolar Arası Sevk") document window. The opener names the kind and calls prepare(); the
// document's rules live in DepoHrkEditor, which this window shows and feeds.
#include "core/ui/ModuleWindow.h"
#include "stock/DepoHrkEditor.h"
#include "stock/ui/DepoHrkPanels.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class ColourSizeEntry;
class Report;
class TSeriNoFrm;
class SeriesNumberEdits;
namespace db {
class Transaction;
}
namespace platform {
template <typename Column> class LineGrid;
}

class TDepoHrkFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // The kind of document, and whether the window only shows a stored one (a viewer keeps
    // the opener's caption), handed over by the opener.
    struct Options
    {
        stock::DocKind docKind = stock::DocKind::DepoGiris;
        bool viewer = false;
        QString registryKey{}; // the formtmp key of a module window; empty for a viewer
    };

    // The grid's columns, in their order on screen.
    enum class Column {
        Barcode,   // "Barkodu"
        StockName, // "Stok Adı"
        Formula,   // "Miktar Hesabı"
        Width,     // "En"
        Length,    // "Boy"
        Count,     // "Adet"
        Quantity,  // "Miktar"
        Unit,      // "Birim"
        Price,     // "B.Fiyat"
        Amount,    // "Tutar"
    };

    TDepoHrkFrm(db::Transaction& tr, const Options& options, QWidget* parent = nullptr);
    ~TDepoHrkFrm() override;
    TDepoHrkFrm(const TDepoHrkFrm&) = delete;
    TDepoHrkFrm& operator=(const TDepoHrkFrm&) = delete;

    // Applies the kind (caption, hidden boxes, reasons, widths) and starts a new document.
    void prepare();
    void newDocument();
    bool openDocument(int refNo);

    // The commands.
    bool save();             // "&Kaydet"
    bool deleteDocument();   // "&Sil"
    void openList();         // F6
    void serialNumbers();    // F11
    void pickStock();        // F10
    void logVolumes();       // Ctrl+O
    void alternativeUnits(); // Ctrl+B
    void print();            // "Yazdır"
    // The report "Yazdır" previews; false (with the reason) when the template is missing.
    bool buildReport(Report& report, QString* error = nullptr) const;

    stock::DepoHrkEditor& editor() { return *editor_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* noticeLabel() const { return notice_; }
    QLabel* serialLabel() const { return serialWarning_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    ColourSizeEntry* colourSizePanel() const { return colourSize_; }
    // Header edits as typed (the tests and the viewer use them too).
    void setSeries(const QString& series);
    void setNumber(const QString& number);
    void setSourceDepot(int refNo);
    void setTargetDepot(int refNo);
    // Grid edits as typed in a cell.
    void typeCell(int row, Column column, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillLookups();
    void showHeader();
    void readHeader();
    void showLines();
    void showLine(int row);
    void showTotals();
    void showState();
    void warn(const std::optional<QString>& warning);
    // The column the clerk fills after choosing a line's stock.
    Column entryColumnAfterStock() const;
    int currentLine() const;
    void cellEntered(int row, Column column);
    void splitsConfirmed(const QVector<stock::ColourSizeSplit>& splits);

    db::Transaction& tr_;
    const stock::DocKind docKind_;
    const bool viewer_;
    std::unique_ptr<stock::DepoHrkEditor> editor_;
    bool prepared_ = false;
    bool filling_ = false;

    QLabel* title_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* serialWarning_ = nullptr;
    QTimer* blink_ = nullptr;
    stock::SlipHeaderBoxes head_;
    SeriesNumberEdits* numbering_ = nullptr;
    platform::LineGrid<Column>* lines_ = nullptr;
    QTableWidget* grid_ = nullptr; // the lines' table
    QLabel* total_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QWidget* hideButton_ = nullptr;
    ColourSizeEntry* colourSize_ = nullptr;
    int splitRow_ = -1; // the line the colour/size panel edits
    QList<QPair<int, QString>> stocks_;
};
