#pragma once
// THTahFrm ("Hızlı Satış Tahsilat"): right after a sale is saved, how it was paid: in cash, by
// card, or split between the two. "Tahsil Et" posts the cash part as a collection receipt and
// the card part as a card collection in one unit of work (SaleCollectionPosting); on any
// refusal or error the dialog stays open with the split.
#include "finance/PosMachines.h"
#include "finance/SaleCollectionPosting.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class EnterMoneyEdit;
namespace db {
class Transaction;
}

class THTahFrm : public QDialog
{
    Q_OBJECT
public:
    // The saved sale to collect, handed over by the invoice window.
    struct Options
    {
        QString saleMode = QStringLiteral("Hızlı"); // "Hızlı" or "Normal"
        int cariRefNo = 0;
        QString docSeries;
        QString docNo;
        db::Decimal amount; // "Tahsil Edilecek Tutar"
    };

    THTahFrm(db::Transaction& tr, const Options& sale, QWidget* parent);

    const Options& sale() const { return sale_; }

    // Shows the amount; the whole of it as cash.
    void prepare();

    void chooseCash();  // "Nakit Tahsilat", F9
    void chooseCard();  // "Kredi Kartlı Tahsilat", F10
    void chooseSplit(); // "Nakit + Kredi Kartlı Tahsilat", F11
    void typeCash(const db::Decimal& amount);
    void typeCard(const db::Decimal& amount);
    void setMachine(int posRefNo);
    void setInstalment(const QString& text);
    bool collect(); // "Tahsil Et", F2

    finance::SaleCollectionKind kind() const { return kind_; }
    db::Decimal cash() const;
    db::Decimal card() const;
    QComboBox* instalmentBox() const { return instalment_; }

    // How the invoice window runs the prepared dialog (modally); tests replace it.
    static std::function<void(THTahFrm&)>& runner();

private:
    // The other box of a cash-and-card collection follows the one just typed.
    void cashTaken();
    void cardTaken();
    void buildUi();
    void showKind();
    void machineChosen();

    db::Transaction& tr_;
    const Options sale_;
    finance::SaleCollectionKind kind_ = finance::SaleCollectionKind::Cash;
    QList<finance::PosMachine> machines_;
    bool filling_ = false;

    QLabel* amount_ = nullptr;
    QCheckBox* cashBox_ = nullptr;
    QCheckBox* cardBox_ = nullptr;
    QCheckBox* splitBox_ = nullptr;
    EnterMoneyEdit* cash_ = nullptr;
    EnterMoneyEdit* card_ = nullptr;
    QComboBox* machine_ = nullptr;
    QComboBox* instalment_ = nullptr;
};
