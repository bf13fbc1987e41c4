#pragma once
// TSeriSecFrm ("Ürün Seç"): the in-stock serial numbers of one stock; double-click or Enter
// chooses one, Esc closes without a choice.
#include <QDialog>

namespace db {
class Database;
}
class QListWidget;

class TSeriSecFrm : public QDialog
{
    Q_OBJECT
public:
    // The stock whose numbers are offered, handed over by the opener.
    TSeriSecFrm(db::Database& db, int stockRefNo, QWidget* parent = nullptr);

    bool load();
    QListWidget* list() const { return list_; }
    QString chosenSerial() const { return chosen_; }
    void choose(int row);

private:
    db::Database& db_;
    const int stockRefNo_;
    QListWidget* list_ = nullptr;
    QString chosen_;
};
