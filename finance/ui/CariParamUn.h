#pragma once
// Account parameters: the account groups with their sale price list, and the account
// types. A module window.
#include "finance/CariParams.h"
#include "platform/ui/EnterTableWidget.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
namespace db {
class Transaction;
}

class TCariParamFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TCariParamFrm(db::Transaction& tr, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TCariParamFrm() override;
    TCariParamFrm(const TCariParamFrm&) = delete;
    TCariParamFrm& operator=(const TCariParamFrm&) = delete;

    static constexpr const char* ModuleKey = "CariParamFrm";
    static constexpr const char* ModuleTitle = "Cari Parametreleri";

    QLineEdit* groupName() const { return grupAdi_; }
    QLineEdit* groupNote() const { return grupAck_; }
    QComboBox* priceList() const { return sfGrubu_; }
    QTableWidget* groupList() const { return groups_; }
    QTableWidget* typeGrid() const { return types_; }

    void appendGroup(); // "&Ekle"
    void saveGroup();   // "&Kaydet"
    void deleteGroup(); // "&Sil"
    void appendType();
    void deleteType();

    void done(int result) override;

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

private:
    void loadGroups(int select = 0);
    void showGroup(int row);
    void loadTypes();
    // The last type row has a name typed into it (a new row may follow it).
    bool lastTypeIsTyped() const;
    // An empty type row after the last one; its number.
    int addTypeRow();
    void typeEdited(QTableWidgetItem* item);

    db::Transaction& tr_;
    QList<finance::CariGroup> groupRows_;
    finance::CariGroup group_;
    enum class State { Browse, Edit, Insert } state_ = State::Browse;
    QLineEdit* grupAdi_ = nullptr;
    QLineEdit* grupAck_ = nullptr;
    QComboBox* sfGrubu_ = nullptr;
    QTableWidget* groups_ = nullptr;
    QList<finance::CariType> typeRows_;
    EnterTableWidget* types_ = nullptr;
    bool filling_ = false;
    bool closedOnce_ = false;
};
