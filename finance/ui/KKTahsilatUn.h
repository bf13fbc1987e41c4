#pragma once
// TKKTahsilatFrm: credit-card collections. The terminal chosen gives the instalment list and
// the commission shown; the save (CardCollectionPosting) fixes the commission and posts the
// customer's and the bank's rows.
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "finance/CardCollection.h"
#include "finance/PosMachines.h"
#include "finance/ui/KeyChoices.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class EnterMoneyEdit;
namespace db {
class Transaction;
}

class TKKTahsilatFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // presetCariRefNo: the account prepare() chooses (the statement's new-document item hands
    // its account); 0 for none.
    explicit TKKTahsilatFrm(db::Transaction& tr, int presetCariRefNo = 0,
                            QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "KKTahsilatFrm";

    void prepare();
    void newCollection();           // "&Yeni"
    bool openCollection(int refNo); // a stored collection
    bool save();                    // "&Kaydet"
    bool deleteCollection();        // "&Sil"
    void openList();                // F6
    void pickAccount();             // F10
    void cancelEdit();              // "Vazgeç": back to the stored collection (or a new one)
    void refresh();                 // "Yenile": the lists and the stored collection read again

    // Choosing, as the clerk does it.
    void setAccount(int cariRefNo);
    void setMachine(int posRefNo);
    void setInstalment(const QString& text);
    void setAmount(const db::Decimal& amount);
    void setNote(const QString& note);

    const finance::CardCollection& collection() const { return c_; }
    QLabel* commissionLabel() const { return commission_; }
    QComboBox* instalmentBox() const { return instalment_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    void loadChoices();
    void showCollection();
    void machineChosen(bool keepInstalment);
    void showCommission();
    void readFields();

    db::Transaction& tr_;
    int presetCariRefNo_; // cleared once applied
    finance::CardCollection c_;
    core::EditGuard guard_;
    QList<finance::PosMachine> machines_;
    QList<finance::PosRate> rates_;
    bool filling_ = false;

    QDateEdit* date_ = nullptr;
    QComboBox* account_ = nullptr;
    QComboBox* machine_ = nullptr;
    QComboBox* instalment_ = nullptr;
    EnterMoneyEdit* amount_ = nullptr;
    QLabel* commission_ = nullptr;
    QLineEdit* note_ = nullptr;
};
