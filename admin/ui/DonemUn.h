#pragma once
// The periods window: the periods of a company, opening a new one with its database made
// from the company template, and deleting one with its database.
#include "admin/DonemStore.h"
#include "admin/SirketStore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ravon {

class TDonemFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDonemFrm(db::Transaction& tr, QWidget* parent = nullptr);

    bool adding() const { return adding_; }
    const QList<SirketRow>& companies() const { return companies_; }
    const QList<DonemRow>& periods() const { return periods_; }
    // Chooses the company with that key; false when it is not listed.
    bool selectCompany(int refNo);
    // Makes the period with that code current; false when the company has none.
    bool selectPeriod(const QString& code);

    QComboBox* Firma;
    QListWidget* Donemler; // "Firma Dönemleri"
    QLineEdit* Donem;
    QLineEdit* Dosya; // "Dönem'e Ait Fiziksel Dosya ve Konumu", read only
    QPushButton* EkleBtn;
    QPushButton* SilBtn;
    QPushButton* KaydetBtn;

    void EkleClick();
    void KaydetClick();
    void SilClick();

private:
    int companyRefNo() const;
    const DonemRow* currentPeriod() const;
    void companyChanged();
    void periodChanged();
    void reloadPeriods(const QString& keepCode);
    void refreshPath();
    void stopAdding();

    db::Transaction& tr_;
    DonemStore store_;
    QList<SirketRow> companies_;
    QList<DonemRow> periods_;
    bool adding_ = false;
    bool filling_ = false;
};

} // namespace ravon
