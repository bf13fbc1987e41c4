#pragma once
// TUrGrfFrm ("Üretimin Aylara Göre Dağılımı"): the production of each month of the working
// year for a stock group or a stock (stock/ProductionAnalysis) as a chart whose diagram type the
// user switches; the pieces series is hidden until shown.
#include "stock/ProductionAnalysis.h"

#include "platform/MemTable.h"

#include <QDialog>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
namespace db {
class Transaction;
}

class TUrGrfFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TUrGrfFrm(db::Transaction& tr, QWidget* parent = nullptr);

    // "Listele".
    void list();
    QStringList printTitleLines() const;
    void print();

    void setGroup(int groupRefNo);
    void setStock(int stockRefNo);
    // 0 bars, 1 lines.
    void setDiagramType(int type);
    void setPiecesShown(bool shown);
    platform::MemTable& rows() { return Tmp; }
    QChartView* chartView() const { return view_; }

private:
    void draw();

    db::Transaction& tr_;
    platform::MemTable Tmp;
    QComboBox* group_ = nullptr;
    QComboBox* stock_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* pieces_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
};
