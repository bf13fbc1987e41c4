#pragma once
// TDetTahFrm ("Detaylı Tahsilat"): one collection from one account paid by several means at
// once. What is typed stays in the window until "Tahsil Et" writes it as one unit of work
// (DetailedCollectionPosting); "Vazgeç" or closing writes nothing, and a failed "Tahsil Et"
// leaves nothing written and the entries in place for another try.
#include "finance/DetailedCollection.h"

#include <QDialog>

class EnterMoneyEdit;
class QLabel;
class QTableWidget;
namespace db {
class Transaction;
}

class TDetTahFrm : public QDialog
{
    Q_OBJECT
public:
    // The account collected from, handed over by the opener.
    struct Options
    {
        int cariRefNo = 0;
        bool allocateInstalments = true;
    };

    TDetTahFrm(db::Transaction& tr, const Options& collection, QWidget* parent);

    // The entries as "Tahsil Et" would write them.
    finance::DetailedCollection entries() const;
    // "Tahsil Et": true when written (the window then closes).
    bool collect();

    EnterMoneyEdit* cash() const { return cash_; }
    QTableWidget* cards() const { return cards_; }
    QTableWidget* cheques() const { return cheques_; }
    QTableWidget* notes() const { return notes_; }
    QTableWidget* voucher() const { return voucher_; }
    QTableWidget* summary() const { return summary_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshSummary();
    // The summary's parts; a refused cell throws core::RefusalError.
    QList<QPair<QString, db::Decimal>> summaryParts() const;

    db::Transaction& tr_;
    bool keysSetUp_ = false;
    const Options collection_;
    QLabel* title_ = nullptr;
    EnterMoneyEdit* cash_ = nullptr;
    QTableWidget* cards_ = nullptr;
    QTableWidget* cheques_ = nullptr;
    QTableWidget* notes_ = nullptr;
    QTableWidget* voucher_ = nullptr;
    QTableWidget* summary_ = nullptr;
    bool posting_ = false;
};
