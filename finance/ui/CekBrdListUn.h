#pragma once
// TCekBrdListFrm ("Çek Bordrosu Listesi"): the saved cheque bordereaux of one kind in a date
// range with their totals. The opener sets BordroCaption (its kind title) and OpenBordereau,
// which a double-click calls with the chosen bordereau's key before the list closes.
#include "finance/BordereauPosting.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QTableWidget;
class Transaction;

class TCekBrdListFrm : public QDialog
{
    Q_OBJECT
public:
    // The note family's list is "Senet Bordrosu Listesi" with its own date defaults.
    explicit TCekBrdListFrm(Transaction& tr, QWidget* parent = nullptr,
                            portfolio::Family family = portfolio::Family::Cheque);

    QString BordroCaption;
    std::function<void(int)> OpenBordereau;

    void prepare(); // the range from the window's date defaults (showing does it)
    void setRange(const QDate& from, const QDate& to);
    QTableWidget* grid() const { return grid_; }
    const QList<BordereauListRow>& rows() const { return rows_; }
    void choose(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();

    Transaction& tr_;
    portfolio::Family family_;
    bool prepared_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<BordereauListRow> rows_;
};
