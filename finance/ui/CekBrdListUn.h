#pragma once
// TCekBrdListFrm ("Çek Bordrosu Listesi"): the saved cheque bordereaux of one kind in a date
// range with their totals. The opener hands over the kind title of its bordereau and what opens
// one, which a double-click calls with the chosen bordereau's key before the list closes.
#include "finance/BordereauPosting.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QTableWidget;
namespace db {
class Transaction;
}

class TCekBrdListFrm : public QDialog
{
    Q_OBJECT
public:
    // The note family's list is "Senet Bordrosu Listesi" with its own date defaults.
    TCekBrdListFrm(db::Transaction& tr, const QString& bordroCaption,
                   std::function<void(int)> openBordereau, QWidget* parent = nullptr,
                   finance::portfolio::Family family = finance::portfolio::Family::Cheque);

    void prepare(); // the range from the window's date defaults (showing does it)
    void setRange(const QDate& from, const QDate& to);
    QTableWidget* grid() const { return grid_; }
    const QList<finance::BordereauListRow>& rows() const { return rows_; }
    void choose(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();

    db::Transaction& tr_;
    finance::portfolio::Family family_;
    const QString bordroCaption_;
    const std::function<void(int)> openBordereau_;
    bool prepared_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<finance::BordereauListRow> rows_;
};
