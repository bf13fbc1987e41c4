#pragma once
// The stock card window: creates, edits and deletes stock cards with their picture,
// technical features and chain of alternative units, and generates EAN-13 barcodes.
// Opened as a module window from the main menu, or modally from the stock list
// (OpenedBy::Picker) to add a stock.
#include "db/Decimal.h"
#include "stock/StockCard.h"

#include <QDialog>
#include <QMap>
#include <optional>

class EnterDoubleEdit;
class EnterLineEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
namespace db {
class Transaction;
}

class TStokTanitFrm : public QDialog
{
    Q_OBJECT
public:
    // Picker: the stock list's modal card, which cannot be hidden and leaves the module
    // registry alone.
    enum class OpenedBy { Module, Picker };

    explicit TStokTanitFrm(db::Transaction& tr, QWidget* parent = nullptr,
                           OpenedBy openedBy = OpenedBy::Module);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TStokTanitFrm() override;

    bool fromPicker() const { return fromPicker_; }

    static constexpr const char* ModuleKey = "StokTanitFrm";
    static constexpr const char* ModuleTitle = "Stok Tanıtım Kartı";

    enum class CardState { Empty, New, Saved, Edited };
    CardState state() const { return state_; }
    const stock::StockCardRecord& card() const { return card_; }

    // "&Ekle": a new card, focus on "Stok Adı".
    void appendCard();
    // Loads a stored card; false when there is none with that key.
    bool loadCard(int refNo);
    // "&Kaydet" and "&Sil", with their messages.
    void saveCard();
    void deleteCard();
    // The navigator: "Düzelt" puts a shown card in edit state, "İptal" drops unsaved changes
    // and shows the stored card again, "Yenile" rereads the lists and the card.
    void editCard();
    void cancelEdit();
    void refreshCard();
    // "Otomatik Barkod Oluştur".
    void generateBarcode();
    // "Stok Listesi" (F10): not when opened from the stock list.
    void pickFromList();
    // Shows the alternative-units page (what choosing its tab does).
    void showUnitsPage();

    // The unit rows as shown: unit and ALTCARPAN per row.
    QVector<stock::AlternativeUnit> unitRows() const;
    void addUnitRow(int unitRefNo, double altCarpan);
    void removeUnitRow(int row);
    QStringList previousUnitNames() const;

    // Replaces the random numbers of the barcode generator (tests).
    void setRandomSource(std::function<int()> random) { random_ = std::move(random); }
    void setPicture(const QByteArray& jpeg);

    void done(int result) override;

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildUi();
    QWidget* buildMainPage();
    QWidget* buildUnitsPage();
    void reloadLookups();
    void showCard();
    void takeFields();
    void markEdited();
    void setFieldsEnabled(bool enabled);
    void refreshUnitChain();
    void refreshVatLabels();
    void checkDuplicateName();
    void loadUnitRows();
    void showStoredCard(int refNo);

    db::Transaction& tr_;
    const bool fromPicker_;
    stock::StockCardStore store_;
    stock::StockCardRecord card_;
    CardState state_ = CardState::Empty;
    bool unitsShown_ = false; // the units page was visited for this card
    int shownBeforeNew_ = 0;  // the stored card "&Ekle" left; cancelling the new one returns to it
    bool filling_ = false;    // fields are being filled from the card
    std::function<int()> random_;
    QMap<int, db::Decimal> vatRates_; // KDVORAN.REFNO -> ORAN

    QTabWidget* pages_ = nullptr;
    EnterLineEdit* name_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* unit_ = nullptr;
    EnterDoubleEdit* warranty_ = nullptr;
    QComboBox* wholesaleVat_ = nullptr;
    QComboBox* retailVat_ = nullptr;
    QLabel* wholesaleRate_ = nullptr;
    QLabel* retailRate_ = nullptr;
    EnterLineEdit* barcode_ = nullptr;
    QCheckBox* serial_ = nullptr;
    QCheckBox* colour_ = nullptr;
    QCheckBox* size_ = nullptr;
    QLabel* picture_ = nullptr;
    QPlainTextEdit* features_ = nullptr;
    QTableWidget* units_ = nullptr;
    class QToolButton* hideButton_ = nullptr;
    bool closedOnce_ = false;
};
