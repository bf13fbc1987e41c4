#pragma once
// The main window of the administration program: the menu that opens its windows and the
// status bar. Windows are created anew for each choice, through openers the folders that
// own them register; an item without one says that the module is not in this version.
#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;

namespace ravon {

// Creates the window of a menu item (not shown yet); nullptr when it declines to open.
using AdminWindowOpener = std::function<QWidget*(QWidget* parent)>;

void registerAdminWindow(const QString& windowClass, AdminWindowOpener opener);
AdminWindowOpener adminWindowOpener(const QString& windowClass);

struct AdminMenuItem
{
    QString menu;
    QString caption;
    QString windowClass; // empty: the item does something of its own
    bool modal = true;
    bool separatorBefore = false;
};

// The items of "Parametreler" and "Dönemsel İşlemler", in menu order.
const QList<AdminMenuItem>& adminMenuItems();

class TMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);

    // The menu item with that caption (the top-level "Yedekleme" and "Çıkış" included).
    QAction* action(const QString& caption) const;

    // Opens the window of an item: modal ones are shown and gone when this returns.
    void open(const AdminMenuItem& item);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillStatusBar();
};

} // namespace ravon
