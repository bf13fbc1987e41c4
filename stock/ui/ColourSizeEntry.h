#pragma once
// The " Renk/Beden Detayı " panel shared by the warehouse and the trade documents: a small grid
// of one line's colour/size splits ("Miktar", "Renk", "Beden") shown over the document's lines.
// It edits a copy of the splits; confirm() hands them back (rows with nothing in them left out)
// and hides the panel. The document decides what the splits do to the line's quantity.
#include "db/Decimal.h"
#include "stock/StockMovement.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QVector>

class QPushButton;
class QTableWidget;
namespace db {
class Transaction;
}

class ColourSizeEntry : public QFrame
{
    Q_OBJECT
public:
    // okCaption: the button that confirms ("&Tamam", "F3 - Tamam").
    ColourSizeEntry(db::Transaction& tr, const QString& okCaption, QWidget* parent);
    ~ColourSizeEntry() override;

    // Shows the splits (an empty split when there are none) with the columns the line's stock
    // tracks, the colours and sizes read afresh, and focuses the first split's quantity.
    void open(const QVector<stock::ColourSizeSplit>& splits, bool colour, bool size);
    // Appends an empty split and focuses its quantity.
    void appendSplit();
    // The splits as typed, without the rows that hold no quantity, colour or size.
    QVector<stock::ColourSizeSplit> splits() const;
    // Hides the panel and hands the splits on (confirmed).
    void confirm();
    // Leaving the grid (the focus going outside the panel) confirms too.
    void setConfirmOnLeave(bool on) { confirmOnLeave_ = on; }

    QTableWidget* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }

signals:
    void confirmed(const QVector<stock::ColourSizeSplit>& splits);

private:
    void focusMoved(QWidget* from, QWidget* to);
    bool inside(const QWidget* w) const;
    void addRow(const db::Decimal& quantity, int colour, int size);
    void loadLists();

    db::Transaction& tr_;
    QTableWidget* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QList<QPair<int, QString>> colours_;
    QList<QPair<int, QString>> sizes_;
    bool confirmOnLeave_ = false;
    bool telling_ = false; // a refusal is being told: the focus left for its box
};
