#pragma once
// TEvrKurFrm ("Evrak Kur Bilgileri"): the rates fixed on one document, named by the globals
// EvrKurTable and EvrKurRefNo of the session. Rows are posted as they are left; closing
// commits the company transaction retaining.
#include "trade/EvrakKuru.h"

#include <QDialog>

class Transaction;
class QTableWidget;

class TEvrKurFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TEvrKurFrm(Transaction& tr, QWidget* parent = nullptr);
    TEvrKurFrm(const TEvrKurFrm&) = delete;
    TEvrKurFrm& operator=(const TEvrKurFrm&) = delete;

    // "Tamam" and "Kaydet ve Çık": a pending valid edit is posted first, then the dialog closes.
    void saveAndClose();
    QList<EvrakKuruRow> postedRows() const { return rows_; }

protected:
    void done(int result) override;

private:
    void addRow(const EvrakKuruRow& row);
    bool postRow(int index); // false when the row is not complete
    void rowLeft(int previousRow);

    Transaction& tr_;
    QTableWidget* grid_ = nullptr;
    QList<EvrakKuruRow> rows_;
    QList<QPair<int, QString>> currencies_; // REFNO, KISALTMA
    bool closing_ = false;
};
