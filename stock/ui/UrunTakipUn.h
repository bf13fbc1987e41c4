#pragma once
#include "core/ui/ModuleWindow.h"
// TUrunTakipFrm ("Ürün Takip İşlemleri"): the history of one serial number, an entry line and
// (once it left) an exit line for every unit that carried it.

class EnterLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}

class TUrunTakipFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TUrunTakipFrm(db::Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "UrunTakipFrm";

    // "&Listele" with the typed number; a number without rows leaves the list as it was.
    void list(const QString& number);
    QTableWidget* grid() const { return grid_; }

private:
    db::Transaction& tr_;
    EnterLineEdit* number_ = nullptr;
    QTableWidget* grid_ = nullptr;
};
