#pragma once
// "Cari Açılış Fişi": the opening rows of one date in a grid. Typed rows stay in the window
// until "&Kaydet" writes them in one unit of work (finance/OpeningSlip); "&Ekle" and closing
// ask before dropping them.
#include "finance/OpeningSlip.h"

#include <QDialog>
#include <QHash>

class QDateEdit;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
namespace db {
class Transaction;
}

class THesAcilisFrm : public QDialog
{
    Q_OBJECT
public:
    explicit THesAcilisFrm(db::Transaction& tr, QWidget* parent = nullptr);

    // A row was typed since the last save or discard.
    bool changed() const { return changed_; }

    // "Tarih": an invalid date empties the box and closes the grid.
    void setSlipDate(const QDate& date);
    QDate slipDate() const;

    void addClicked();  // "&Ekle"
    void saveClicked(); // "&Kaydet"

    // A new empty row at the end (the grid's own append: Insert, or Down on the last row).
    void appendRow();
    // What the clerk types into a row; the account by its key.
    void setRow(int row, int cariRefNo, const QString& ack, const db::Decimal& borc,
                const db::Decimal& alacak);

    QTableWidget* grid() const { return grid_; }
    QDateEdit* dateBox() const { return date_; }
    const QVector<finance::OpeningSlipRow>& rows() const { return rows_; }
    db::Decimal totalBorc() const;
    db::Decimal totalAlacak() const;
    QString totalText() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadRows();
    void showRows();
    void cellChanged(QTableWidgetItem* item);
    void refreshTotals();
    // Asks before dropping typed rows; true when they may go.
    bool mayDiscard();

    db::Transaction& tr_;
    QDateEdit* date_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* totals_ = nullptr;
    QVector<finance::OpeningSlipRow> rows_;
    QDate shownDate_;            // the date whose rows the grid shows
    QHash<int, QString> titles_; // account key -> title
    bool filling_ = false;
    bool changed_ = false;
};
