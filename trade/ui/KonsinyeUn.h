#pragma once
// TKonsinyeFrm ("Konsinye Stok Çıkış Fişi" / "Konsinye Stok Giriş Fişi"): one consignment slip,
// its header and lines (Consignment); TKonEvrListFrm ("Konsiye Evrak Listesi"): the slips of
// one kind in a date range, one of them picked for the slip window.
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "platform/MemTable.h"
#include "trade/Consignment.h"

#include "db/Decimal.h"

#include <QDialog>
#include <optional>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class Report;
class SeriesNumberEdits;
namespace db {
class Transaction;
}

class TKonsinyeFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // docKind, handed over by the opener: KonsinyeCikis or KonsinyeGiris.
    TKonsinyeFrm(db::Transaction& tr, stock::DocKind docKind, QWidget* parent = nullptr,
                 const QString& registryKey = QString());

    // The first-showing steps: caption, warehouse box, a new slip, the default series.
    void prepare();
    // "&Ekle".
    void newSlip();
    void openSlip(int refNo);
    // The navigator: "Düzenle" (a stored slip into edit; refused to a clerk who may not change
    // a loaded slip), "Vazgeç" and "Yenile" (the stored slip read again; a new one when it was
    // never saved).
    void editSlip();
    void cancelEdit();
    void refresh();
    // "&Kaydet".
    void save();
    // "&Sil".
    void remove();
    // "Evrak Listesi" (F6).
    void slipList();
    // "Yazdır".
    bool buildReport(Report& report, QString* error) const;
    void print();

    // Line entry: a typed barcode finds the stock (refused and cleared when none has it).
    void enterBarcode(int row, const QString& barcode);
    void chooseStock(int row, int stockRefNo);
    // A stock chosen by name in "Stok": the line takes it and its barcode; an unknown name
    // leaves the line as it was.
    void chooseStockByName(int row, const QString& name);
    void setQuantity(int row, const db::Decimal& quantity);
    int appendLine();
    // Series and number as the clerk leaves their boxes.
    void setSeries(const QString& series);
    void setNumber(const QVariant& number);
    void setAccount(int cariRefNo);
    void setDepot(int depoRefNo);

    const trade::ConsignmentSlip& slip() const { return slip_; }
    QList<trade::ConsignmentLine> lines() const;
    bool isEditing() const { return editing_; }
    QTableWidget* grid() const { return grid_; }
    QString defaultSeries() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString tipi() const;
    void readHeader();
    void showHeader();
    void showLines(const QList<trade::ConsignmentLine>& lines);
    void setLineStock(int row, int stockRefNo);
    void changed();

    db::Transaction& tr_;
    const stock::DocKind docKind_;
    trade::ConsignmentSlip slip_;
    core::EditGuard guard_;
    bool prepared_ = false;
    bool editing_ = false;
    bool loading_ = false;
    QDateEdit* date_ = nullptr;
    QLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QComboBox* account_ = nullptr;
    QLabel* depotLabel_ = nullptr;
    QComboBox* depot_ = nullptr;
    QLineEdit* note_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

class TKonEvrListFrm : public QDialog
{
    Q_OBJECT
public:
    // slipType, handed over by the slip window: "Ç" or "G".
    TKonEvrListFrm(db::Transaction& tr, const QString& slipType, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void refresh();
    // Double-click or Enter: the row's slip is picked and the list closes.
    void pick(int row);
    // The slip picked; none before a pick (a list closed without one).
    std::optional<int> chosenSlip() const { return chosen_; }
    platform::MemTable& rows() { return KonEvrTmp; }

    // How the slip window runs the list (modally); tests replace it.
    static std::function<void(TKonEvrListFrm&)>& runner();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    const QString slipType_;
    platform::MemTable KonEvrTmp;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    DataGrid* grid_ = nullptr;
    bool shownOnce_ = false;
    std::optional<int> chosen_;
};
