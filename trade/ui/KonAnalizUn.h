#pragma once
// TKonAnalizFrm ("Konsinye Stok Analiz İşlemi"): per customer and stock, what went out on
// consignment, what came back and the difference (the view KONFARK).
#include "core/ui/ModuleWindow.h"
#include "platform/MemTable.h"

class DataGrid;
namespace db {
class Transaction;
}

class TKonAnalizFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TKonAnalizFrm(db::Transaction& tr, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow): its tables go before ModuleWindow's
    // destructor and reset the grids over them.
    ~TKonAnalizFrm() override;

    static constexpr const char* ModuleKey = "KonAnalizFrm";

    void refresh();
    platform::MemTable& rows() { return KonFarkTmp; }
    DataGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    platform::MemTable KonFarkTmp;
    DataGrid* grid_ = nullptr;
    bool shownOnce_ = false;
};
