#pragma once
// The user editor: the users of PRGUSER with their full name, note, password and (in the main
// program) background-picture flag. It works on a system-database connection of its own.
// The main program opens it as a module window (or modally with Ctrl+K); the administration
// program opens it without modality and without the main program's extras
// (UserEditorOptions::administration()). Either way it frees itself when closed.
#include "core/OwnSystemConnection.h"
#include "core/UserStore.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

struct UserEditorOptions
{
    QString placeholder = QStringLiteral("Hebeleplup"); // the password edits while browsing
    bool backgroundColumn = true;                       // "Zemin Resmi Var", the ZEMRES column
    bool hideButton = true; // "Pencereyi Gizle" in the header (module window)
    QString actingUser;     // who edits; empty: the session's user
    // Connects the editor's own system database; empty: the connection settings' rule.
    std::function<void(db::Database&)> connect;

    static UserEditorOptions mainProgram() { return {}; }
    static UserEditorOptions administration();
};

class TKullaniciFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "KullaniciFrm";
    static constexpr const char* ModuleTitle = "Kullanıcı Tanımlama";

    // Creates the editor; when its connection fails it says so and returns nullptr.
    static TKullaniciFrm* open(const UserEditorOptions& options = {}, QWidget* parent = nullptr);

    // Silences its boxes and grids first (core::silenceWindow).
    ~TKullaniciFrm() override;
    TKullaniciFrm(const TKullaniciFrm&) = delete;
    TKullaniciFrm& operator=(const TKullaniciFrm&) = delete;

    enum class State { Browse, Edit, Insert };
    State state() const { return state_; }

    void EkleClick();   // "&Ekle"
    void KaydetClick(); // "&Kaydet"
    void SilClick();    // "&Sil"
    void DuzeltClick(); // "Düzelt"
    void VazgecClick(); // "Vazgeç"
    void YenileClick(); // "Yenile"
    void selectUser(int row);

    QTableWidget* Grid = nullptr;
    QLineEdit* KADI = nullptr;
    QLineEdit* TADI = nullptr;
    QLineEdit* ACK = nullptr;
    QLineEdit* Sifre = nullptr;
    QLineEdit* TekrarSifre = nullptr;
    QCheckBox* ZEMRES = nullptr; // null in the administration program
    QPushButton* EkleBtn = nullptr;
    QPushButton* KaydetBtn = nullptr;
    QPushButton* SilBtn = nullptr;
    QPushButton* TamamBtn = nullptr;

private:
    explicit TKullaniciFrm(const UserEditorOptions& options, QWidget* parent);
    bool connectDatabase();
    void build();
    void reload(int selectRefNo);
    void showCurrent();
    void setState(State state);
    void beginEdit();
    QString actingUser() const;

    UserEditorOptions options_;
    core::OwnSystemConnection sys_;
    std::unique_ptr<core::UserStore> store_;
    QList<core::UserRecord> users_;
    core::UserRecord current_;
    State state_ = State::Browse;
    bool passwordTyped_ = false;    // set when either password edit is typed into
    QSet<const QLineEdit*> edited_; // text edits typed into since the change began
    bool filling_ = false;
};
