#pragma once
// TCekSecFrm ("Çek Listesi"): the cheques a bordereau of one kind may take, due in a date range.
// The opener runs it modally through pickCheques, which hands the chosen cheques back (a
// double-click takes one, "Tamam" the selected rows in list order, at most 100). For notes it
// is "Senet Listesi", run through pickNote: one note is taken by double-click; there is no
// selection summary or "Tamam".
#include "finance/PortfolioStore.h"

#include <QDialog>
#include <QList>
#include <optional>

class QDateEdit;
class QLabel;
class QTableWidget;
namespace db {
class Transaction;
}

class TCekSecFrm : public QDialog
{
    Q_OBJECT
public:
    // bordroKind and cariRefNo: the bordereau the instruments are taken into and its account.
    TCekSecFrm(db::Transaction& tr, int bordroKind, int cariRefNo, QWidget* parent = nullptr,
               finance::portfolio::Family family = finance::portfolio::Family::Cheque);

    // Show the cheque (note) list of a bordereau of that kind modally over parent. The cheques
    // taken in list order, empty when none were; the note taken, or none.
    static QList<int> pickCheques(db::Transaction& tr, QWidget* parent, int bordroKind,
                                  int cariRefNo);
    static std::optional<int> pickNote(db::Transaction& tr, QWidget* parent, int bordroKind,
                                       int cariRefNo);

    // What was taken so far: the cheques (empty for none) and the note (none).
    const QList<int>& pickedCheques() const { return pickedCheques_; }
    std::optional<int> pickedNote() const { return pickedNote_; }

    // Sets the range from the window's date defaults and lists the cheques (showing does it).
    void prepare();
    void setRange(const QDate& from, const QDate& to);
    QTableWidget* grid() const { return grid_; }
    const QList<finance::Instrument>& cheques() const { return cheques_; }

    // "Tamam": hands over the selected rows; refused with a message beyond 100.
    bool takeSelection();
    // Double-click: hands over that one cheque.
    void takeRow(int row);
    // The selection summary ("Seçilen Çek Sayısı", "Seçilen Çek Toplamı", "Ortalama Gün",
    // "Ortalama Tarih").
    QString summaryText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void updateSummary();
    QList<int> selectedRows() const;

    db::Transaction& tr_;
    finance::portfolio::Family family_;
    const int bordroKind_;
    const int cariRefNo_;
    bool prepared_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* days_ = nullptr;
    QLabel* date_ = nullptr;
    QList<finance::Instrument> cheques_;
    int averageDays_ = 0;
    QList<int> pickedCheques_;
    std::optional<int> pickedNote_;
};
