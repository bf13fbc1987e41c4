#pragma once
// Shows a stock's picture and technical features to other windows: the caller sets
// StockRefNo and shows it modally; Esc closes it.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class Transaction;

class TStkDetayFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TStkDetayFrm(Transaction& tr, QWidget* parent = nullptr);

    int StockRefNo = 0;

    QLabel* picture() const { return picture_; }
    QPlainTextEdit* features() const { return features_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Transaction& tr_;
    QLabel* picture_ = nullptr;
    QPlainTextEdit* features_ = nullptr;
};
