#pragma once
// The points of sale window: the points of each company with their contact data, and the
// users assigned to the current point. The window's work is SanokWork's, on a transaction of
// its own: assignments are written at once, "&Kaydet" commits them with the point, a failed
// save rolls them back, and closing the window keeps what was written.
#include "admin/SanokWork.h"

#include <QDialog>

namespace db {
class Database;
}
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ravon {

class TSanokTanitFrm : public QDialog
{
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    // The window, or nullptr after the message when no company is defined yet.
    static TSanokTanitFrm* open(db::Database& db, QWidget* parent = nullptr);
    explicit TSanokTanitFrm(db::Database& db, QWidget* parent = nullptr);

    State state() const { return state_; }
    const QList<SirketRow>& companies() const { return companies_; }
    const QList<SanokRow>& points() const { return points_; }
    const QList<UserRow>& allUsers() const { return users_; }
    const QList<SanokUserRow>& pointUsers() const { return pointUsers_; }
    int currentIndex() const { return current_; }
    bool selectCompany(int refNo);
    bool selectPoint(int refNo);

    QComboBox* Firma;
    QTableWidget* Noktalar; // "Firma Satış Noktaları"
    QLineEdit* SanokAdi;
    QLineEdit* Adres;
    QLineEdit* Tel;
    QLineEdit* Faks;
    QLineEdit* Email;
    QListWidget* TumKullanicilar; // "Tüm Kullanıcılar"
    QListWidget* SnKullanicilar;  // "S.N. Kullanıcıları"
    QPushButton* EkleBtn;
    QPushButton* KaydetBtn;
    QPushButton* TamamBtn;
    QPushButton* DuzeltBtn;
    QPushButton* VazgecBtn;
    QPushButton* YenileBtn;

    void EkleClick();
    void KaydetClick();
    void DuzeltClick();
    void VazgecClick();
    void YenileClick();
    // Double-clicks: assign the user of that row of "Tüm Kullanıcılar" to the current point,
    // take the user of that row of "S.N. Kullanıcıları" off it.
    void TumKullanicilarDblClick(int row);
    void SnKullanicilarDblClick(int row);

    void done(int result) override;

private:
    int companyRefNo() const;
    int pointRefNo() const;
    void companyChanged();
    void pointChanged();
    void reloadPoints(int keepRefNo);
    void reloadPointUsers();
    void fillPointGrid();
    void showPoint();
    void enableUserLists();
    SanokRow editedPoint() const;
    void markEdited();
    void cancelPending();
    void endWork(); // commits what the window wrote

    SanokWork work_;
    QList<SirketRow> companies_;
    QList<SanokRow> points_;
    QList<UserRow> users_;
    QList<SanokUserRow> pointUsers_;
    int current_ = -1;
    State state_ = State::Browse;
    bool assignmentsPending_ = false;
    bool filling_ = false;
};

} // namespace ravon
