#pragma once
// The rights editor: module rights per rights object, company and period rights, and (in the
// main program) the delete/edit restrictions. Every grant and revocation is written on the
// editor's own system transaction at once and made permanent by "Tamam"; closing the window
// any other way drops them. The administration program opens it without the restrictions
// page (RightsEditorOptions::administration()).
#include "core/OwnSystemConnection.h"
#include "core/RightsStore.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QDialog>
#include <functional>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

struct RightsEditorOptions
{
    bool restrictionsPage = true; // "Silme / Düzeltme Hakları" and the KISITLAMA rows
    // Connects the editor's own system database; empty: the connection settings' rule.
    std::function<void(db::Database&)> connect;

    static RightsEditorOptions mainProgram() { return {}; }
    static RightsEditorOptions administration();
};

class THakFrm : public QDialog
{
    Q_OBJECT
public:
    // Creates the editor; when its connection fails it says so and returns nullptr.
    static THakFrm* open(const RightsEditorOptions& options = {}, QWidget* parent = nullptr);

    // Silences its boxes and grids first (core::silenceWindow).
    ~THakFrm() override;
    THakFrm(const THakFrm&) = delete;
    THakFrm& operator=(const THakFrm&) = delete;

    // Page "Kullanılabilir Modül Hakları".
    void selectObject(QTreeWidgetItem* node);
    void grantModuleTo(const QString& user); // double-click in the full list
    void revokeModuleRow(int row);           // double-click in the granted list
    // Page "Firma ve Dönem Çalışabilirlik Hakları".
    void selectCompanyPeriod(int row);
    void grantCompanyTo(const QString& user);
    void revokeCompanyRow(int row);
    // Page "Silme / Düzeltme Hakları".
    void appendRestriction();
    void removeRestriction(int row);
    void setRestrictionUser(int row, int userRefNo);
    void TamamClick(); // "Tamam"

    QTabWidget* Pages = nullptr;
    QTreeWidget* NesneTree = nullptr;
    QListWidget* IzinliKullanicilar = nullptr;
    QListWidget* TumKullanicilar = nullptr;
    QTableWidget* FirmaDonem = nullptr;
    QListWidget* FirmaIzinliKullanicilar = nullptr;
    QListWidget* FirmaTumKullanicilar = nullptr;
    QTableWidget* Kisitlama = nullptr; // null without the restrictions page

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit THakFrm(const RightsEditorOptions& options, QWidget* parent);
    bool connectDatabase();
    void build();
    QWidget* buildModulePage();
    QWidget* buildCompanyPage();
    QWidget* buildRestrictionPage();
    void load();
    void showModuleGrants();
    void showCompanyGrants();
    void showRestrictions();
    void restrictionItemChanged(QTableWidgetItem* item);
    bool report(const std::function<void()>& work);

    RightsEditorOptions options_;
    core::OwnSystemConnection sys_;
    std::unique_ptr<core::RightsStore> store_;
    int object_ = -1;
    QList<core::Grant> moduleGrants_;
    QList<core::CompanyPeriod> periods_;
    QList<core::Grant> companyGrants_;
    QList<core::RestrictionRow> restrictions_;
    QList<QPair<int, QString>> users_;
    bool filling_ = false;
};
