#pragma once
// TCekSecFrm ("Çek Listesi"): the cheques a bordereau of one kind may take, due in a date range.
// The opener sets BordroKind and CariRefNo and shows it modally; the chosen cheques come back
// through the session's PickedChequeCount and PickedChequeRefNos (a double-click takes one,
// "Tamam" the selected rows in list order, at most 100). For notes it is "Senet Listesi": one
// note is taken by double-click into the session's PickedNoteRefNo; there is no selection
// summary or "Tamam".
#include "finance/PortfolioStore.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QTableWidget;
class Transaction;

class TCekSecFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TCekSecFrm(Transaction& tr, QWidget* parent = nullptr,
                        portfolio::Family family = portfolio::Family::Cheque);

    int BordroKind = 0;
    int CariRefNo = 0;

    // Sets the range from the window's date defaults and lists the cheques (showing does it).
    void prepare();
    void setRange(const QDate& from, const QDate& to);
    QTableWidget* grid() const { return grid_; }
    const QList<Instrument>& cheques() const { return cheques_; }

    // "Tamam": hands over the selected rows; refused with a message beyond 100.
    bool takeSelection();
    // Double-click: hands over that one cheque.
    void takeRow(int row);
    // The selection summary ("Seçilen Çek Sayısı", "Seçilen Çek Toplamı", "Ortalama Gün",
    // "Ortalama Tarih").
    QString summaryText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void updateSummary();
    QList<int> selectedRows() const;

    Transaction& tr_;
    portfolio::Family family_;
    bool prepared_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* days_ = nullptr;
    QLabel* date_ = nullptr;
    QList<Instrument> cheques_;
    int averageDays_ = 0;
};
