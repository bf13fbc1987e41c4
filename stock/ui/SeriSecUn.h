#pragma once
// TSeriSecFrm ("Ürün Seç"): the in-stock serial numbers of one stock; double-click or Enter
// chooses one, Esc closes without a choice.
#include <QDialog>

class Database;
class QListWidget;

class TSeriSecFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSeriSecFrm(Database& db, QWidget* parent = nullptr);

    int StockRefNo = 0;

    bool load();
    QListWidget* list() const { return list_; }
    QString chosenSerial() const { return chosen_; }
    void choose(int row);

private:
    Database& db_;
    QListWidget* list_ = nullptr;
    QString chosen_;
};
