#pragma once
// TIrsFatFrm ("Satınalma ve Satış Yönetimi"): the one window of purchase and sales waybills
// and invoices and the quick sale. Its header edits an IRSFAT row, its grid the lines
// (DocumentLines over KalemTmp), and the boxes under the grid show the totals
// (DocumentTotals). Module instances are registered by key; viewer and calculator instances
// are not, and closing them leaves the registered windows alone.
#include "core/CompanySettings.h"
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "trade/DocumentLines.h"
#include "trade/DocumentTotals.h"
#include "trade/IrsFatPosting.h"
#include "trade/IrsFatStore.h"
#include "trade/LineLookups.h"
#include "trade/QuickSaleDefaults.h"
#include "trade/TradeKinds.h"

#include <functional>
#include <memory>

class SeriesNumberEdits;
namespace db {
class Transaction;
}
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class LineDiscountPanel;
class LineVatPanel;
class ColourSizePanel;
class MissingDeliveryPanel;
class TotalsBar;
namespace trade {
class IrsFatLineGrid;
enum class IrsFatColumn;
} // namespace trade

class TIrsFatFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // What the window is opened for, handed over by its opener.
    struct Options
    {
        trade::WindowKind docKind; // the kind of document
        bool quickSale = false;    // the quick sale ("Hızlı Satış") of sales invoices
        int presetCariRefNo = 0;   // the account of a new document on the first show; 0 none
        QString registryKey{};     // the formtmp key of a module window; empty for a viewer
    };

    TIrsFatFrm(db::Transaction& tr, const Options& options, QWidget* parent = nullptr);
    ~TIrsFatFrm() override;
    TIrsFatFrm(const TIrsFatFrm&) = delete;
    TIrsFatFrm& operator=(const TIrsFatFrm&) = delete;

    // The width the window opens at for a kind under the company's settings: the designed
    // width plus the width of each optional line column the settings bring.
    static int designedWidth(trade::WindowKind kind, bool quickSale,
                             const core::CompanySettingsRecord& cs);

    trade::WindowKind docKind() const { return DocKind; }
    bool quickSale() const { return QuickSale; }

    // The first-showing steps (quick-sale start, optional columns, default series, preset
    // account); run once, also by show.
    void prepare();
    // "&Yeni".
    void newDocument();
    // Opens a stored document and applies its stored general discount.
    void openDocument(int refNo);
    // Lines typed or changed since the document was shown or saved.
    bool hasUnsavedLines() const;
    // Shows a new document prepared elsewhere (an order turned into an invoice), left to the
    // clerk to complete and save (IrsFatPrepared.cpp).
    void showPreparedDocument(const trade::IrsFatDocument& doc);
    // Leaving the discount percent box: the amount follows the percentage held in the box
    // (other windows put a stored ISKONTO there first, through setDiscountPercent).
    void RecalcDocumentDiscount();
    // Entering the series field of a new document with an empty series.
    void applyDefaultSeries();
    // Leaving the series, number or account field: numbering of a new sales document, then
    // finding a stored document of that series and number.
    void numberAndFind();

    // "&Kaydet" (IrsFatSave.cpp).
    void save();
    // "Kaydet" (F2): save, then the collection at sale.
    void saveAndCollect();
    // "&Sil": delete, or turn an invoice back into its waybill.
    void deleteDocument();
    // The document as the window would save it now.
    trade::IrsFatDocument postingDocument() const;

    const trade::IrsFatHeader& header() const { return header_; }
    // The document a new invoice is made from (a production whose products it sells); it is
    // saved with the invoice's header.
    void setSourceDocument(int refNo) { header_.KAYNAKEVRREFNO = refNo; }
    // The edit-restriction marker: set when a document is started or a stored one shown;
    // the save clears it.
    bool editGuard() const { return editGuard_.armed(); }
    trade::DocumentLines& lines() { return *lines_; }
    const trade::DocumentTotals& totals() const { return totals_; }
    db::Decimal grandTotal() const { return totals_.grandTotal(); }
    QString defaultSeries() const;

    void setSeries(const QString& series);
    void setNumber(const QVariant& number);
    void setAccount(int cariRefNo);
    void setDepot(int depoRefNo);
    // False when the discount is refused (told the clerk; the totals stay as they were).
    bool setDiscountPercent(const db::ExactDouble& percent);
    bool setDiscountAmount(const db::Decimal& amount);
    // Leaving the alternate rate box: with lines, the question which prices follow.
    void setAlternateRate(const db::Rate& rate);
    // "Evrak Listesi" (F6): the list of this kind's stored documents; the chosen one opens
    // here (IrsFatListing.cpp).
    void documentList();
    // "Bu Satışı Taksitlendir" (F12): the instalment sale of this saved sales invoice.
    void instalmentSale();
    // "Evrak Kur Bilgileri" (F9).
    void documentRates();
    // "Eksik Teslimat" (Ctrl+T).
    void missingDeliveries();
    // The window's keys and commands whose windows are not in this version yet (document list,
    // instalment sale, design, printing), and F7's waybill selection (IrsSecUn).
    void laterCommand(const QString& command);
    // "Yazdır" (IrsFatPrint.cpp): the sales kinds print through the invoice template; direct
    // goes to the printer without the dialog (the quick sale on saving). False when nothing
    // was printed.
    bool printInvoice(bool direct = false);
    // "Ürün Seri No Bilgileri" (F11), for a saved document.
    void serialNumbers();
    // The red notices: serial numbers missing, and a purchase whose serials were sold.
    QLabel* serialWarningLabel() const { return serialWarning_; }
    QLabel* serialLockLabel() const { return serialLock_; }
    // The account's active memo records as one text (empty when it has none).
    QString accountMemos(int cariRefNo) const;

    LineDiscountPanel* discountPanel() const { return discountPanel_; }
    LineVatPanel* vatPanel() const { return vatPanel_; }
    ColourSizePanel* colourSizePanel() const { return colourSizePanel_; }
    MissingDeliveryPanel* missingPanel() const { return missingPanel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A new or stored document is now in the window: the edit guard is armed and what is
    // shown becomes the unchanged state (IrsFatSave.cpp).
    void documentShown();
    // Reads the document's serial rows: the completeness warning and the purchase lock.
    void refreshSerialState();
    QVariantList documentState() const;
    void fullDelete();
    void emptyAfterDelete();

    void buildUi();
    void refreshLookups();
    void showHeader();
    void showTotals();
    void applyKindLayout();
    void ensureTrailingLine();
    void lineCommand(const QString& command);
    // "Orman Emvali İşlemleri" (Ctrl+E) on the line's quantity.
    void logVolumes(int row);
    void cellEntered(int row, trade::IrsFatColumn column);
    void accountChanged();
    QString seriesText() const;
    QVariant numberValue() const;
    bool isInvoiceKind() const;
    bool isSalesKind() const;
    QDate documentDate() const;

    db::Transaction& tr_;
    // From the opener's options; the preset account is cleared once applied, the quick sale
    // when the window closes.
    bool QuickSale;
    const trade::WindowKind DocKind;
    int PresetCariRefNo;
    trade::LineLookups lookups_;
    trade::DocumentLines* lines_ = nullptr;
    trade::DocumentTotals totals_;
    trade::IrsFatHeader header_;
    trade::QuickSaleDefaults quick_;
    bool prepared_ = false;

    QLabel* titleLabel_ = nullptr;
    QDateEdit* dateEdit_ = nullptr;
    QLabel* date2Label_ = nullptr;
    QDateEdit* date2Edit_ = nullptr;
    QLineEdit* seriesEdit_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QComboBox* accountCombo_ = nullptr;
    QComboBox* depotCombo_ = nullptr;
    QComboBox* topeCombo_ = nullptr;
    QLineEdit* noteEdit_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QLabel* personLabel_ = nullptr;
    QComboBox* personCombo_ = nullptr;
    QLabel* dispatchLabel_ = nullptr;
    QDateEdit* dispatchEdit_ = nullptr;
    std::unique_ptr<trade::IrsFatLineGrid> lineGrid_;
    TotalsBar* totalsBar_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QLabel* waybillHint_ = nullptr; // "F7 - İrsaliye Seç" of the invoice windows
    QLabel* priceHint_ = nullptr;   // "Ctrl+F - Fiyat Gör"
    QPushButton* saveButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QLabel* serialWarning_ = nullptr;
    QLabel* serialLock_ = nullptr;
    QPushButton* hideButton_ = nullptr;
    LineDiscountPanel* discountPanel_ = nullptr;
    LineVatPanel* vatPanel_ = nullptr;
    ColourSizePanel* colourSizePanel_ = nullptr;
    MissingDeliveryPanel* missingPanel_ = nullptr;
    core::EditGuard editGuard_;
    bool collectAfterSave_ = false;
    QVariantList shownState_;
    // What was read of the stored document when it was opened or last saved: its save and
    // delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded_;
};

// What the collection at sale receives after a quick sale or an F2 save.
struct SaleCollection
{
    QString saleMode; // "Hızlı" for the quick sale, "Normal" otherwise
    int cariRefNo = 0;
    QString docSeries;
    QString docNo;
    db::Decimal amount;
    QWidget* opener = nullptr;     // the invoice window, in front of which the collection opens
    db::Transaction* tr = nullptr; // the invoice window's transaction
};
// The collection dialog registers itself here; without one the save ends after saving.
void setSaleCollectionHandler(std::function<void(const SaleCollection&)> handler);
