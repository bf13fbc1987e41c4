#pragma once
// Shows a stock's picture and technical features to other windows: the caller names the stock
// and shows it modally; Esc closes it.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
namespace db {
class Transaction;
}

class TStkDetayFrm : public QDialog
{
    Q_OBJECT
public:
    TStkDetayFrm(db::Transaction& tr, int stockRefNo, QWidget* parent = nullptr);

    int stockRefNo() const { return stockRefNo_; }

    QLabel* picture() const { return picture_; }
    QPlainTextEdit* features() const { return features_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    const int stockRefNo_;
    QLabel* picture_ = nullptr;
    QPlainTextEdit* features_ = nullptr;
};
