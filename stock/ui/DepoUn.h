#pragma once
#include "core/StoredState.h"
#include "core/ui/ModuleWindow.h"
// The warehouses window: warehouses with their address and telephone, and the company's
// default warehouse, stored by "&Tamam".

class DataGrid;
class EnterLineEdit;
class QComboBox;
class ReferenceList;
namespace db {
class Transaction;
}

class TDepoFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TDepoFrm(db::Transaction& tr, QWidget* parent = nullptr);
    ~TDepoFrm() override;

    static constexpr const char* ModuleKey = "DepoFrm";
    static constexpr const char* ModuleTitle = "Depo Tanımları";

    ReferenceList* warehouses() const { return list_; }
    QComboBox* defaultWarehouse() const { return default_; }
    void appendWarehouse();
    void saveWarehouse();
    void removeWarehouse();
    // "&Tamam": stores a changed default warehouse, then closes.
    void confirmAndClose();
    void setFields(const QString& name, const QString& address, const QString& phone);

private:
    void showCurrent();
    void fillDefaults();
    // The clerk moved in the list: the warehouse there is shown, asked first over typing;
    // "Hayır" puts the cursor back on the row the typing is over.
    void rowChosen(int row);

    db::Transaction& tr_;
    ReferenceList* list_ = nullptr;
    DataGrid* grid_ = nullptr;
    int shownRow_ = -1;      // the list's row the fields show
    bool goingBack_ = false; // the cursor put back on "Hayır"
    EnterLineEdit* name_ = nullptr;
    EnterLineEdit* address_ = nullptr;
    EnterLineEdit* phone_ = nullptr;
    QComboBox* default_ = nullptr;
    int refNo_ = 0;
    bool editing_ = false;
    bool defaultChanged_ = false;
    // DEFDEPO as stored when the window showed it: a change written over another clerk's
    // change of it since is refused.
    core::StoredState defaultLoaded_;
};
