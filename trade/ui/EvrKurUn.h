#pragma once
// TEvrKurFrm ("Evrak Kur Bilgileri"): the rates fixed on one document, named by its opener (the
// document's table, "IRSFAT", "CARIHAREKET", "CEK", "SENET" or "DEKONT", and key). Rows are taken
// as they are left and kept in the dialog; closing writes them in one unit of work, so nothing
// waits in the shared company transaction for another window's commit or rollback.
#include "trade/EvrakKuru.h"

#include <QDialog>
#include <QSet>

namespace db {
class Transaction;
}
class QTableWidget;

class TEvrKurFrm : public QDialog
{
    Q_OBJECT
public:
    TEvrKurFrm(db::Transaction& tr, const QString& table, int refNo, QWidget* parent = nullptr);
    TEvrKurFrm(const TEvrKurFrm&) = delete;
    TEvrKurFrm& operator=(const TEvrKurFrm&) = delete;

    // "Tamam" and "Kaydet ve Çık": a pending valid edit is taken first, then the dialog closes.
    void saveAndClose();

protected:
    void done(int result) override;

private:
    void addRow(const trade::EvrakKuruRow& row);
    bool postRow(int index); // false when the row is not complete
    void rowLeft(int previousRow);
    // The rows taken since opening, in one transaction; an error is shown and nothing stays.
    void writeTakenRows();

    db::Transaction& tr_;
    const QString table_;
    const int refNo_;
    QTableWidget* grid_ = nullptr;
    QList<trade::EvrakKuruRow> rows_;
    QSet<int> taken_;                       // indexes of rows_ changed and not written yet
    QList<QPair<int, QString>> currencies_; // REFNO, KISALTMA
    bool closing_ = false;
};
