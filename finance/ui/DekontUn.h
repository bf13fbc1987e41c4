#pragma once
// TDekontFrm: the debit ("Borç Dekontu"), credit ("Alacak Dekontu") and transfer ("Virman
// Dekontu") voucher window. The opener hands over the kind (and an account to preset) and calls
// prepare();
// the voucher's reads and writes are VoucherPosting's.
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "finance/VoucherPosting.h"
#include "finance/ui/KeyChoices.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;
class EnterLineEdit;
class SeriesNumberEdits;
namespace db {
class Transaction;
}

class TDekontFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // What the window is opened for, handed over by its opener.
    struct Options
    {
        // BorcDekontu, AlacakDekontu or VirmanDekontu.
        finance::LedgerDocKind docKind = finance::LedgerDocKind::BorcDekontu;
        int presetCariRefNo = 0; // the account of a first line; 0 for none
        QString registryKey{};   // the formtmp key of a module window; empty for a viewer
    };

    TDekontFrm(db::Transaction& tr, const Options& options, QWidget* parent = nullptr);

    // The account still to preset; 0 once applied by prepare().
    int presetCariRefNo() const { return PresetCariRefNo; }

    void prepare();
    void newDocument();           // "&Yeni"
    bool openDocument(int refNo); // loads a stored voucher of the window's kind
    bool save();                  // "&Kaydet"
    bool deleteDocument();        // "&Sil"
    void openList();              // F6
    void documentRates();         // F9
    void cancelEdit();            // "Vazgeç": back to the stored voucher (or a new one)
    void refresh();               // "Yenile": the stored voucher and the accounts read again

    // Typing, as the clerk does it (the tests use these too).
    void enterSeries();                    // the focus enters the series field
    void setSeries(const QString& series); // typed and left
    void setNumber(const QString& number); // typed and left
    void setLine(int row, int account, const QString& text, const db::Decimal& debit,
                 const db::Decimal& credit);
    void removeLine(int row);

    const finance::Voucher& voucher() const { return voucher_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* debitTotal() const { return debitTotal_; }
    QLabel* creditTotal() const { return creditTotal_; }
    QDateEdit* dateEdit() const { return date_; }
    QLineEdit* numberEdit() const { return number_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    void showVoucher();
    void showLine(int row, const finance::VoucherLine& line);
    void appendEmptyRow();
    void readLines();
    void showTotals();
    void showNotePanel();
    QComboBox* accountBox(int row) const;

    db::Transaction& tr_;
    const finance::LedgerDocKind DocKind;
    int PresetCariRefNo; // cleared once applied
    finance::Voucher voucher_;
    core::EditGuard guard_;
    KeyChoices accounts_;
    bool filling_ = false;
    int noteHints_ = 0;

    QLabel* title_ = nullptr;
    QDateEdit* date_ = nullptr;
    EnterLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QToolButton* noteToggle_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* debitTotal_ = nullptr;
    QLabel* creditTotal_ = nullptr;
};
