#pragma once
// TPosMakFrm: the card terminals and their instalment commission rates. A terminal and its
// rates are one unit of work: they are kept in the window while being added or edited and
// written together by "&Kaydet" (PosStore).
#include "core/ui/ModuleWindow.h"
#include "finance/PosMachines.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
namespace db {
class Transaction;
}

class TPosMakFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TPosMakFrm(db::Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "PosMakFrm";

    // Loads banks and terminals; false (after the message) when there is no bank account to
    // give a terminal, and the window is not to be opened.
    bool prepare();

    void addMachine();    // "&Ekle"
    void editMachine();   // "Düzelt"
    void cancelEdit();    // "Vazgeç"
    void refresh();       // "Yenile"
    bool save();          // "&Kaydet"
    bool removeMachine(); // "&Sil"
    void selectMachine(int row);

    // Typing, as the clerk does it.
    void setName(const QString& name);
    void setBank(int bankRefNo);
    void setDays(int days);
    void setSingleRate(
        const db::Decimal& rate); // "Tek Çekim Komisyonu" (not bound: does not start an edit)
    void setRate(int row, int instalments, const db::Decimal& rate);
    void addRateRow();
    void removeRateRow(int row);

    bool editing() const { return editing_; }
    const finance::PosMachine& current() const { return current_; }
    const QList<finance::PosRate>& rates() const { return rates_; }
    QListWidget* machineList() const { return list_; }
    QTableWidget* rateGrid() const { return rateGrid_; }
    QLineEdit* singleRateEdit() const { return single_; }

protected:
    void changeEvent(QEvent* event) override;
    // Typed changes not saved yet are not dropped silently: the clerk is asked whether to
    // save them; a save that fails keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void loadBanks();
    void loadMachines(int keepRefNo);
    void showCurrent();
    void showRates();
    // The rates typed into the grid; false, after telling, for a cell that does not take its text.
    bool readRates();
    void startEdit();
    // Writes a stored terminal's rates typed since they were shown; false when refused.
    bool postRates();
    void showListRowOfCurrent();
    // Takes a rate still in the grid's editor as typed.
    void commitTypedRate();
    bool mayClose();

    db::Transaction& tr_;
    QList<finance::PosMachine> machines_;
    finance::PosMachine current_;
    QList<finance::PosRate> rates_;
    bool editing_ = false;
    bool ratesChanged_ = false; // rates typed into the grid and not written yet
    bool filling_ = false;

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* bank_ = nullptr;
    QLineEdit* single_ = nullptr;
    QSpinBox* days_ = nullptr;
    QTableWidget* rateGrid_ = nullptr;
};
