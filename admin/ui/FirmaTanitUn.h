#pragma once
// The companies window: lists, adds, edits and removes SIRKET rows and makes each company's
// folder under the data folder.
#include "admin/SirketStore.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ravon {

class TFirmaTanitFrm : public QDialog
{
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    explicit TFirmaTanitFrm(db::Transaction& tr, QWidget* parent = nullptr);

    State state() const { return state_; }
    const QList<SirketRow>& rows() const { return rows_; }
    int currentIndex() const { return current_; }
    // Makes the company with that key current; false when it is not listed.
    bool selectCompany(int refNo);

    QTableWidget* FirmaGrid; // "Tanımlı Firma Listesi "
    QLineEdit* Unvan;
    QPlainTextEdit* Adres;
    QLineEdit* VDairesi;
    QLineEdit* VNo;
    QLineEdit* Dizin; // "Firma Bilgileri Dizini", read only
    QPushButton* EkleBtn;
    QPushButton* SilBtn;
    QPushButton* KaydetBtn;
    QPushButton* TamamBtn;
    QPushButton* DuzeltBtn;
    QPushButton* VazgecBtn;
    QPushButton* YenileBtn;

    void EkleClick();
    void SilClick();
    void KaydetClick();
    void DuzeltClick();
    void VazgecClick();
    void YenileClick();

private:
    void reload(int keepRefNo);
    void fillGrid();
    void showRow();
    SirketRow editedRow() const;
    void markEdited();
    void cancelPending();

    SirketStore store_;
    QList<SirketRow> rows_;
    int current_ = -1;
    State state_ = State::Browse;
    bool filling_ = false;
};

} // namespace ravon
