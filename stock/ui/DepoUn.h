#pragma once
// The warehouses window: warehouses with their address and telephone, and the company's
// default warehouse, stored by "&Tamam".
#include <QWidget>

class EnterLineEdit;
class QComboBox;
class ReferenceList;
class Transaction;

class TDepoFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TDepoFrm(Transaction& tr, QWidget* parent = nullptr);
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

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showCurrent();
    void fillDefaults();

    Transaction& tr_;
    ReferenceList* list_ = nullptr;
    EnterLineEdit* name_ = nullptr;
    EnterLineEdit* address_ = nullptr;
    EnterLineEdit* phone_ = nullptr;
    QComboBox* default_ = nullptr;
    int refNo_ = 0;
    bool editing_ = false;
    bool defaultChanged_ = false;
};
