#pragma once
// The stock parameters window: brands, stock groups, VAT rates, units, colours and size
// types, and the twelve working-mode switches of the company settings, stored when the
// window closes.
#include "core/StoredState.h"
#include "core/ui/ModuleWindow.h"

#include <QMap>

class NamedReferencePanel;
class QCheckBox;
class ReferenceList;
namespace db {
class Transaction;
}
namespace stock {
struct ReferenceTable;
}

class TStkParamFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TStkParamFrm(db::Transaction& tr, QWidget* parent = nullptr);
    ~TStkParamFrm() override;

    static constexpr const char* ModuleKey = "StkParamFrm";
    static constexpr const char* ModuleTitle = "Stok Parametreleri";

    NamedReferencePanel* brands() const { return brands_; }
    NamedReferencePanel* groups() const { return groups_; }
    ReferenceList* vatRates() const { return vatRates_; }
    ReferenceList* units() const { return units_; }
    ReferenceList* colours() const { return colours_; }
    ReferenceList* sizes() const { return sizes_; }
    QCheckBox* switchBox(const QString& column) const { return switches_.value(column); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    db::Transaction& tr_;
    NamedReferencePanel* brands_ = nullptr;
    NamedReferencePanel* groups_ = nullptr;
    ReferenceList* vatRates_ = nullptr;
    ReferenceList* units_ = nullptr;
    ReferenceList* colours_ = nullptr;
    ReferenceList* sizes_ = nullptr;
    QMap<QString, QCheckBox*> switches_;
    // The switches as stored when the window read them: a close writing over switches
    // another clerk changed since is refused.
    core::StoredState switchesLoaded_;
    // The switches as the window showed them (1 or 0): a close writes only a change of them.
    QVariantMap switchesShown_;
};

// The brand or group box: a list, the name and note fields and the add, delete and save
// buttons, refusing a new name that exists and an empty name.
class NamedReferencePanel : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title, nameCaption, add, remove, save, duplicate, empty, prefix;
    };
    NamedReferencePanel(db::Transaction& tr, const stock::ReferenceTable& table, const Texts& texts,
                        QWidget* parent = nullptr);
    ~NamedReferencePanel() override;

    ReferenceList* list() const { return list_; }
    void appendRow();
    void saveRow();
    void removeRow();
    void setName(const QString& name);
    void setNote(const QString& note);
    bool isEditing() const { return editing_; }

private:
    void showCurrent();

    ReferenceList* list_ = nullptr;
    QString nameColumn_;
    Texts texts_;
    class EnterLineEdit* name_ = nullptr;
    class EnterLineEdit* note_ = nullptr;
    int refNo_ = 0;        // 0 for a new row
    bool editing_ = false; // the fields differ from the stored row
    bool filling_ = false;
};
