#pragma once
// "Otomatik Stok Oluşturma": variants of an example stock for every size and weight typed,
// created in one unit of work (stock/BulkVariants). Opened modally from the stock card.
#include "db/Decimal.h"
#include "stock/BulkVariants.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}

class TOtoStok : public QDialog
{
    Q_OBJECT
public:
    explicit TOtoStok(db::Transaction& tr, QWidget* parent = nullptr);

    QComboBox* example() const { return example_; }
    QLineEdit* nameStart() const { return start_; }
    QLineEdit* nameEnd() const { return end_; }
    QTableWidget* sizes() const { return sizes_; }
    QTableWidget* weights() const { return weights_; }
    QCheckBox* alternativeUnit() const { return altUnit_; }
    QComboBox* unit() const { return unit_; }
    QLineEdit* factor() const { return factor_; }
    QComboBox* apply() const { return apply_; }
    QLineEdit* weightDisplay() const { return weightShown_; }
    QLineEdit* multiplierDisplay() const { return multiplierShown_; }

    // Chooses the example stock / the alternative unit by key (0 = none).
    void chooseExample(int stockRefNo);
    void chooseUnit(int unitRefNo);
    // Types a size or weight into the grids (a new row at the end).
    void addSize(const db::Decimal& en, const db::Decimal& boy);
    void addWeight(const db::Decimal& weight);

    // What the window would create.
    stock::BulkVariantRequest request() const;
    // The create button: checks, asks, creates; the keys made, empty when nothing was.
    QVector<int> createStocks();

private:
    void refreshPreview();
    void keepEmptyLastRow(QTableWidget* grid);

    db::Transaction& tr_;
    QComboBox* example_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QTableWidget* sizes_ = nullptr;
    QTableWidget* weights_ = nullptr;
    QCheckBox* altUnit_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* factor_ = nullptr;
    QComboBox* apply_ = nullptr;
    QLineEdit* weightShown_ = nullptr;
    QLineEdit* multiplierShown_ = nullptr;
};
