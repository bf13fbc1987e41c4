#pragma once
// The company/period switch window: a company and a period, checked and connected by
// CompanySwitch. It works on a system-database connection of its own; the data module's
// databases are handed in.
#include "core/CompanySwitch.h"
#include "core/OwnSystemConnection.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFDDegistirFrm : public QDialog
{
    Q_OBJECT
public:
    struct Target
    {
        db::Database* companyDb = nullptr;
        db::Transaction* companyTr = nullptr;
        db::Transaction* systemTr = nullptr;
        std::function<int()> openModuleWindows;     // how many module windows are open
        std::function<void()> switched;             // after a switch: the main window follows
        std::function<void()> sessionLost;          // no company database left: the session ends
        std::function<void(db::Database&)> connect; // the window's own system database
    };

    // Creates the window; when its connection fails it says so and returns nullptr.
    static TFDDegistirFrm* open(Target target, QWidget* parent = nullptr);

    ~TFDDegistirFrm() override;
    TFDDegistirFrm(const TFDDegistirFrm&) = delete;
    TFDDegistirFrm& operator=(const TFDDegistirFrm&) = delete;

    void TamamClick();

    QComboBox* Firma = nullptr;
    QLineEdit* Donem = nullptr;
    QPushButton* TamamBtn = nullptr;
    QPushButton* VazgecBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFDDegistirFrm(Target target, QWidget* parent);
    bool connectDatabase();
    void build();

    Target target_;
    core::OwnSystemConnection sys_;
    QList<core::CompanyRow> companies_;
};
