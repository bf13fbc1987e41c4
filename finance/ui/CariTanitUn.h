#pragma once
// The account card window: one account with its invoice address, saved, deleted, picked
// from the list and given memos. A module window of the main menu, or a modal card opened
// by the picker's "Yeni Cari Ekle" (OpenedBy::Picker).
#include "finance/CariStore.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
namespace db {
class Transaction;
}

class TCariTanitFrm : public QDialog
{
    Q_OBJECT
public:
    // Picker: the modal card of the picker: no "Cari Listesi", no hide button, and closing
    // leaves the module registry alone.
    enum class OpenedBy { Module, Picker };

    explicit TCariTanitFrm(db::Transaction& tr, QWidget* parent = nullptr,
                           OpenedBy openedBy = OpenedBy::Module);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TCariTanitFrm() override;
    TCariTanitFrm(const TCariTanitFrm&) = delete;
    TCariTanitFrm& operator=(const TCariTanitFrm&) = delete;

    static constexpr const char* ModuleKey = "CariTanitFrm";
    static constexpr const char* ModuleTitle = "Cari Tanıtım Kartı";

    // Set by whoever provides the text import of accounts.
    static std::function<void(db::Transaction&, QWidget* parent)> OpenTextImport;

    bool fromPicker() const { return fromPicker_; }
    int currentRefNo() const { return card_.REFNO; }
    bool isModified() const { return modified_; }

    void appendCard(); // "&Ekle"
    bool saveCard();   // "&Kaydet"; true when saved
    void deleteCard(); // "&Sil"
    void loadCard(int refNo);
    void cancelEdit();   // navigator: back to the stored card
    void showCariList(); // F10
    void showMemos();    // F12
    void reloadLookups();

    void done(int result) override;

signals:
    // Emitted once when the module card closes, so the main window drops its registry row.
    void moduleClosed(const QString& key);
    void hideRequested();
    // A card was saved: shared account lists should be reread.
    void cariSaved(int refNo);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMainPage();
    QWidget* buildAddressPage();
    QLineEdit* addEdit(const char* name, int maxLength, bool upper = true);
    void showCard();
    void readCard();
    void markModified();
    void markAddressModified();
    void checkTitle();
    void selectKey(QComboBox* box, int key);
    int selectedKey(QComboBox* box) const;

    db::Transaction& tr_;
    const bool fromPicker_;
    finance::CariCard card_;
    std::optional<finance::CariInvoiceAddress> address_;
    bool modified_ = false;
    bool addressModified_ = false;
    bool loading_ = false;
    bool closedOnce_ = false;
    QString checkedTitle_;

    QTabWidget* pages_ = nullptr;
    QLineEdit *unvani_ = nullptr, *yetkili_ = nullptr, *adres_ = nullptr, *ilce_ = nullptr,
              *il_ = nullptr, *tel1_ = nullptr, *tel2_ = nullptr, *fax_ = nullptr, *gsm_ = nullptr,
              *email_ = nullptr, *verDairesi_ = nullptr, *vergiNo_ = nullptr, *ack_ = nullptr;
    QComboBox *tip_ = nullptr, *grup_ = nullptr, *paraBr_ = nullptr;
    QLineEdit *ekUnvan_ = nullptr, *ekIlce_ = nullptr, *ekIl_ = nullptr, *ekVerDairesi_ = nullptr,
              *ekVergiNo_ = nullptr;
    QPlainTextEdit* ekAdres_ = nullptr;
    QCheckBox* fatAdres_ = nullptr;
    QToolButton* hideButton_ = nullptr;
};
