#pragma once
// The default document series window: a grid of the company's EVRSERI rows (point of sale,
// document kind, series). A row is written when it is posted (leaving it, or the navigator's
// post); "&Kaydet" commits. The window's work is EvrSeriWork's, on a transaction of its own:
// a failed save rolls back everything since the last one, and closing keeps what was
// posted, as the end of the program would.
#include "admin/EvrSeriWork.h"

#include <QDialog>

namespace db {
class Database;
}
class EnterGrid;
class QComboBox;
class QPushButton;
class QStandardItemModel;

namespace ravon {

class TEvrSeriFrm : public QDialog
{
    Q_OBJECT
public:
    enum Column { PointColumn = 0, KindColumn = 1, SeriesColumn = 2 };

    explicit TEvrSeriFrm(db::Database& db, QWidget* parent = nullptr);

    const QList<SirketRow>& companies() const { return companies_; }
    const QList<SanokRow>& points() const { return points_; }
    const QList<core::EvrSeriRow>& rows() const { return rows_; }
    // The row being edited or added and not yet posted; -1 when none.
    int pendingRow() const { return pending_; }
    bool selectCompany(int refNo);

    QComboBox* Firma;
    EnterGrid* Grid;
    QStandardItemModel* Model;
    QPushButton* AppendBtn; // the grid's navigator
    QPushButton* DeleteBtn;
    QPushButton* PostBtn;
    QPushButton* CancelBtn;
    QPushButton* KaydetBtn;
    QPushButton* TamamBtn;

    // The navigator. post() is false when the row stays in edit.
    void append();
    void deleteRow();
    bool post();
    void cancel();
    void KaydetClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int companyRefNo() const;
    void companyChanged();
    void reload();
    void fillGrid();
    void cellChanged(int row, int column);
    void currentRowChanged(int row, int previous);
    void writePending(); // throws DbError
    void focusKind(int row);
    QString pointName(int refNo) const;
    void endWork();

    EvrSeriWork work_;
    QList<SirketRow> companies_;
    QList<SanokRow> points_;
    QList<core::EvrSeriRow> rows_;
    int pending_ = -1;
    bool pendingModified_ = false;
    bool filling_ = false;
};

} // namespace ravon
