#pragma once
// TGidAnalizFrm: the expense analyses (ExpenseAnalysis) on three tabs: per group over the range
// with a pie and a monthly bar chart, per item of one group with its months, and one item's
// quantity and spending over the months of the working year; prints gidkumilatif.frf,
// gidgrup.frf and gidkalem.frf.
#include "expense/ExpenseAnalysis.h"

#include <QDialog>

class DataGrid;
namespace platform {
class MemTable;
}
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class Report;
namespace db {
class Transaction;
}

class TGidAnalizFrm : public QDialog
{
    Q_OBJECT
public:
    enum Page { Cumulative = 0, Groups = 1, Items = 2 };
    enum Printout { CumulativePrint, GroupPrint, ItemPrint };

    explicit TGidAnalizFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void showPage(Page page);
    void showMonthlyChart(bool monthly); // the first tab's inner tab
    void chooseGroup(int group);         // the second tab's group
    void chooseItemGroup(int group);     // the third tab's group
    void chooseItem(int item);           // the third tab's item

    bool buildReport(Printout which, Report& report, QString* error);
    void print(Printout which);

    // What the tabs show.
    db::Decimal cumulativeTotal() const { return cumulative_.total; }
    db::Decimal groupTotal() const { return groupShares_.total; }
    platform::MemTable* groupsTable() const { return giderTmp_; }      // GiderTmp
    platform::MemTable* itemsTable() const { return grupGiderTmp_; }   // GrupGiderTmp
    platform::MemTable* monthsTable() const { return aylikGider_; }    // AylikGider
    platform::MemTable* itemMonthsTable() const { return alacakTmp_; } // AlacakTmp
    QLabel* cumulativeTotalLabel() const { return cumTotal_; }
    QChartView* pieChart() const { return pie_; }
    QChartView* monthChart() const { return monthBars_; }
    QChartView* groupMonthChart() const { return groupBars_; }
    QChartView* quantityChart() const { return quantityLine_; }
    QChartView* amountChart() const { return amountLine_; }

private:
    QWidget* buildCumulativePage();
    QWidget* buildGroupPage();
    QWidget* buildItemPage();
    void dateChanged();
    void pageChanged(int page);
    void computeCumulative();
    void computeMonthly();
    void computeGroup();
    void computeItem();
    void reloadGroups(QComboBox* box);
    void fillShares(platform::MemTable* table, const expense::ExpenseShares& shares);
    void fillMonths(const QList<expense::ExpenseMonth>& months);
    int workingYear() const;
    bool datesFilled() const;
    void failed(const std::exception& e);

    db::Transaction& tr_;
    bool ready_ = false;
    expense::ExpenseShares cumulative_;
    expense::ExpenseShares groupShares_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTabWidget* inner_ = nullptr;
    platform::MemTable* giderTmp_ = nullptr;
    platform::MemTable* grupGiderTmp_ = nullptr;
    platform::MemTable* aylikGider_ = nullptr;
    platform::MemTable* alacakTmp_ = nullptr;
    DataGrid* cumGrid_ = nullptr;
    DataGrid* groupGrid_ = nullptr;
    DataGrid* itemGrid_ = nullptr;
    QLabel* cumTotal_ = nullptr;
    QLabel* groupTotal_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* itemGroup_ = nullptr;
    QComboBox* item_ = nullptr;
    QChartView* pie_ = nullptr;
    QChartView* monthBars_ = nullptr;
    QChartView* groupBars_ = nullptr;
    QChartView* quantityLine_ = nullptr;
    QChartView* amountLine_ = nullptr;
};
