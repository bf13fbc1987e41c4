#pragma once
// TCekGirisFrm: the one window behind the eight cheque bordereau kinds. Its caption is the kind
// title and decides the kind; the opener sets it before the first show and hands the registry
// key and the account to preset to the constructor. The rules live in BordereauEditor, which this
// window shows and feeds. The note family's window (TSenetGirisFrm) is this one on the note tables
// and texts.
#include "core/ui/ModuleWindow.h"
#include "finance/BordereauEditor.h"
#include "finance/ui/CekGirisPanels.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;
class Report;
class ReportData;
class SeriesNumberEdits;
namespace db {
class Transaction;
}
namespace platform {
template <typename Column> class LineGrid;
}

class TCekGirisFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // The grid's columns; the note family shows no bank columns.
    enum class Column {
        Due,         // "Vade"
        Bank,        // "Banka"
        Branch,      // "Şube"
        BankAccount, // "Banka Hes. No"
        DrawnAt,     // "Keşide Yeri"
        Number,      // "Çek No" / "Senet No"
        Amount,      // "Tutar"
        Type,        // "Tipi"
        Debtor,      // "Asıl Borçlu"
    };

    // registryKey: the formtmp key of the kind's module window; empty for one opened otherwise.
    // presetCariRefNo: the account the first show chooses (the statement's new-document item
    // hands its account); 0 for none.
    explicit TCekGirisFrm(db::Transaction& tr, QWidget* parent = nullptr,
                          const QString& registryKey = QString(),
                          finance::portfolio::Family family = finance::portfolio::Family::Cheque,
                          int presetCariRefNo = 0);
    ~TCekGirisFrm() override;

    // Takes the kind from the caption and starts a new bordereau (the first show does it).
    void prepare();
    finance::BordereauEditor& editor() { return *editor_; }
    QTableWidget* grid() const { return grid_; }
    QDateEdit* dateBox() const { return head_.date; }
    QComboBox* accountBox() const { return head_.account; }
    QString headingText() const;
    QString summaryText() const; // "count|average days|average date|total"

    // The commands.
    void newDocument();       // "&Yeni"
    bool save();              // "&Kaydet"
    bool deleteDocument();    // "&Sil"
    void pickCheques();       // F10
    void openList();          // F6
    void sequentialCheque();  // Ctrl+S (for notes the series dialog)
    void notePrint();         // Ctrl+P "Senet Dökümü" (notes only)
    void print();             // F8
    void documentRates();     // F9
    void formDesign();        // Ctrl+D
    bool removeLine(int row); // the grid's delete
    void loadBordereau(int refNo);
    // The report "Bordro Yazdır" previews; false (with the reason) when the template is missing.
    bool buildReport(Report& report, QString* error = nullptr) const;
    // The report "Senet Dökümü" previews: every line with its amount in words.
    bool buildNoteReport(Report& report, QString* error = nullptr) const;

    // Header and grid edits as typed (tests use them too).
    void setSeries(const QString& series);
    void setNumber(const QString& number);
    void setAccount(int refNo);
    void typeCell(int row, Column column, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillAccounts();
    void showHeader();
    void showLines();
    void showSummary();
    // The template loaded and filled with the bordereau as shown; false with the reason when
    // the template is missing (an account that cannot be read throws, and the print tells it).
    using PrintFill = void (*)(ReportData&, db::Transaction&, const finance::Bordereau&);
    bool buildPrint(Report& report, const QString& templateName, PrintFill fill,
                    QString* error) const;

    db::Transaction& tr_;
    finance::portfolio::Family family_;
    int presetCariRefNo_; // applied and cleared by the next show
    std::unique_ptr<finance::BordereauEditor> editor_;
    bool filling_ = false;

    QLabel* heading_ = nullptr;
    QLabel* subheading_ = nullptr;
    finance::BordereauHeaderBoxes head_;
    SeriesNumberEdits* numbering_ = nullptr;
    platform::LineGrid<Column>* lines_ = nullptr;
    QTableWidget* grid_ = nullptr; // the lines' table
    finance::BordereauSummaryRow summary_;
    QString noun_; // "Çek" / "Senet" in captions
};
