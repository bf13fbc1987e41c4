#pragma once
// TCekTahsilatFrm ("Çek Tahsilatı - Ödemesi"): the collection or payment of one cheque, opened
// modally by the operations window with the cheque and the operation (0 cash collection, 1 bank
// collection, 2 cash payment, 3 bank payment). The first show reads the cheque and proposes
// today and its face amount; "&Kaydet" posts the operation once (a second press does nothing);
// closing drops what was not saved. TSenetTahsilatFrm is its twin for notes ("Senet Tahsilatı -
// Ödemesi").
#include "finance/PortfolioOperations.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Transaction;
}

class TCekTahsilatFrm : public QDialog
{
    Q_OBJECT
public:
    // The instrument and the operation, handed over by the operations window.
    struct Options
    {
        int cekRefNo = 0;
        int mode = 0;
        // The instrument as the list showed it: the operation is refused when another clerk
        // changed it since (empty: only its position is checked).
        core::StoredState loaded;
    };

    TCekTahsilatFrm(db::Transaction& tr, const Options& operation, QWidget* parent = nullptr,
                    finance::portfolio::Family family = finance::portfolio::Family::Cheque);

    int mode() const { return operation_.mode; }

    // Reads the instrument and sets the boxes for the mode (the first show does it); false
    // when the instrument is gone or the mode unknown (the refusal was shown).
    bool prepare();
    // "&Kaydet": true when the operation was posted now.
    bool save();
    bool editing() const { return editing_; }

    QLabel* dateLabel() const { return dateLabel_; }
    QLabel* amountLabel() const { return amountLabel_; }
    QDateEdit* dateBox() const { return date_; }
    QLineEdit* amountBox() const { return amount_; }
    QComboBox* bankBox() const { return bank_; }
    QLabel* bankLabel() const { return bankLabel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    finance::portfolio::Family family_;
    const Options operation_;
    bool prepared_ = false;
    bool editing_ = false;
    finance::Instrument cheque_;
    QLabel* dueValue_ = nullptr;
    QLabel* numberValue_ = nullptr;
    QLabel* bankValue_ = nullptr;
    QLabel* faceValue_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* bankLabel_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QComboBox* bank_ = nullptr;
};

class TSenetTahsilatFrm : public TCekTahsilatFrm
{
    Q_OBJECT
public:
    TSenetTahsilatFrm(db::Transaction& tr, const Options& operation, QWidget* parent = nullptr)
        : TCekTahsilatFrm(tr, operation, parent, finance::portfolio::Family::Note)
    {
    }
};
