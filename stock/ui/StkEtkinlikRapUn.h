/*
 * Declares a dialog whose four tabs each pair a build, a run and a print method with fields of
 * their own. The first three pages keep their figures in a MemTable and the split page in slice
 * lists. Public accessors hand these out, so a caller can run a page and read its result without
 * going through the widgets. The widget pointers start as null; the transaction and the tab widget
 * are common to the pages.
 */
#pragma once
// TStkEtkinlikRapFrm ("Stok Analizleri"): four pages over the sales figures
// (stock/StockEfficiency): the efficiency of each stock, the ABC classification, the sales of
// each month of a year as a chart, and the turnover split by group or brand as a pie.
#include "stock/StockEfficiency.h"

#include "platform/MemTable.h"

#include <QDialog>

// Forward declarations are enough because these classes appear here just as pointers or
// references. MemTable is held by value and so needs its full header.
class DataGrid;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPieSeries;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTimer;
namespace db {
class Transaction;
}

class TStkEtkinlikRapFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TStkEtkinlikRapFrm(db::Transaction& tr, QWidget* parent = nullptr);

    // "&Analizi Başlat" of each page.
    void runEfficiency();
    void runAbc();
    void runMonthlySales();
    void runSplit();

    // The boxes, for tests and the pages' first show.
    void setEfficiencyRange(const QDate& from, const QDate& to);
    void setAbcPeriod(int month, int months);
    void setSalesYear(int year);
    void setSplitRange(const QDate& from, const QDate& to);
    void setSplitByBrand(bool byBrand);
    void setJoinPercent(bool on, int percent);

    QString efficiencyTitle() const;
    QString abcTitle() const;
    QString monthlyChartTitle() const;
    QString splitChartTitle() const;

    // Returns the member itself, not a copy: writes through the reference change the dialog's own
    // table, and it must not be kept once the dialog is gone.
    platform::MemTable& efficiency() { return Rapor; }
    platform::MemTable& abc() { return abc_; }
    platform::MemTable& monthly() { return GrfTmp; }
    const QList<stock::TurnoverSlice>& slices() const { return shownSlices_; }
    QTabWidget* pages() const { return pages_; }
    QChartView* monthlyView() const { return monthlyView_; }
    QChartView* pieView() const { return pieView_; }

private:
    QWidget* buildEfficiencyPage();
    QWidget* buildAbcPage();
    QWidget* buildMonthlyPage();
    QWidget* buildSplitPage();
    void pageShown(int index);
    void status(QLabel* label, const QString& text);
    void drawMonthly();
    void drawPie();
    void printEfficiency();
    void printAbc();
    void printMonthly();
    void printSplit();

    // Held as a reference and not owned, so the transaction has to outlive the dialog.
    db::Transaction& tr_;
    QTabWidget* pages_ = nullptr;
    // Efficiency.
    platform::MemTable Rapor;
    QDateEdit* effFrom_ = nullptr;
    QDateEdit* effTo_ = nullptr;
    QProgressBar* effProgress_ = nullptr;
    QLabel* effStatus_ = nullptr;
    DataGrid* effGrid_ = nullptr;
    // ABC.
    platform::MemTable abc_;
    QComboBox* abcMonth_ = nullptr;
    QSpinBox* abcMonths_ = nullptr;
    QProgressBar* abcProgress_ = nullptr;
    QLabel* abcStatus_ = nullptr;
    DataGrid* abcGrid_ = nullptr;
    bool abcShown_ = false;
    // Monthly sales.
    platform::MemTable GrfTmp;
    QSpinBox* year_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* stock_ = nullptr;
    QComboBox* monthlyType_ = nullptr;
    QCheckBox* monthlyQuantity_ = nullptr;
    QChart* monthlyChart_ = nullptr;
    QChartView* monthlyView_ = nullptr;
    QString monthlyTitle_ = QStringLiteral("AYLARA GÖRE SATIŞ");
    bool monthlyShown_ = false;
    // Split.
    QDateEdit* splitFrom_ = nullptr;
    QDateEdit* splitTo_ = nullptr;
    QButtonGroup* splitType_ = nullptr;
    QCheckBox* rotate_ = nullptr;
    QCheckBox* joinSmall_ = nullptr;
    QSpinBox* joinPercent_ = nullptr;
    QSpinBox* pieHeight_ = nullptr;
    QChart* pieChart_ = nullptr;
    QChartView* pieView_ = nullptr;
    QPieSeries* pie_ = nullptr;
    QTimer* rotation_ = nullptr;
    // Groups and brands have a list each; slices() returns neither of them but shownSlices_.
    QList<stock::TurnoverSlice> groupSlices_;
    QList<stock::TurnoverSlice> brandSlices_;
    QList<stock::TurnoverSlice> shownSlices_;
    // QPieSeries takes its size as a share of the chart area between 0.0 and 1.0, and 0.7 matches
    // Qt's default.
    double pieBaseSize_ = 0.7;
    bool splitShown_ = false;
};
