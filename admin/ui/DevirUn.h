#pragma once
// "Devir İşlemleri": the window of the year-end transfer. It chooses the company, the old and
// the new period and the options, connects the two period databases and hands the run to
// YearEndTransfer, repainting between rows. It starts only when no clerk is logged into
// either period, and holds both against logins until it ends (core::PeriodTransferLock).
// The run is one transaction: after a success
// "Başlat" stays disabled; after a failure the new period is as it was and the status line
// names the step that failed.
#include "admin/SirketStore.h"
#include "admin/YearEndTransfer.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
namespace db {
class Transaction;
}

namespace ravon {

class TDevirFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDevirFrm(db::Transaction& systemTr, QWidget* parent = nullptr);
    ~TDevirFrm() override;

    QComboBox* Firma;  // "Devir Yapılacak Firma"
    QComboBox* EDonem; // "Devredilecek Dönem"
    QComboBox* YDonem; // "Yeni Dönem"
    QDateEdit* DevirTarihi;
    QButtonGroup* StokSecenek;
    QCheckBox* Hareketsiz;
    QDateEdit* HareketsizTarih;
    QLabel* HareketsizText;
    QButtonGroup* CariSecenek;
    QLabel* KurLabel;
    QLineEdit* Kur; // "Devir Tarihi Kuru"
    QButtonGroup* GiderSecenek;
    QLabel* Durum; // "Durum Bilgisi"
    QProgressBar* Progress;
    QListWidget* EksiBakiyeler; // negative warehouse balances left behind, shown after a run
    QPushButton* Baslat;

    // Chooses the company with that key; false when it is not listed.
    bool selectCompany(int refNo);
    YearEndOptions options() const;
    bool running() const { return running_; }
    bool succeeded() const { return succeeded_; }
    const YearEndResult& lastResult() const { return result_; }

    // "Başlat".
    void BaslatClick();

    // Lets a test break the run at a step (it throws from here).
    std::function<void(const QString& status)> onStatus;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void companyChanged();
    void showNegativeBalances();

    db::Transaction& systemTr_;
    QList<SirketRow> companies_;
    bool running_ = false;
    bool succeeded_ = false;
    YearEndResult result_;
};

} // namespace ravon
