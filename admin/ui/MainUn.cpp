/*
 * Keeps a table from window class names to opener functions and builds the main window's menus
 * from a fixed item list. Choosing an item looks up its opener by class name, creates a new window
 * and runs it modally or leaves it open beside the main window. Openers have to be registered
 * before an item is chosen, not before the menu is built. Windows left open carry
 * Qt::WA_DeleteOnClose, and closing the main window uses that mark to find them and ask about
 * unsaved typing.
 */
#include "admin/ui/MainUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/UnsavedTyping.h"
#include "platform/ui/WindowKeys.h"
#include "platform/ui/WindowOwnership.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

namespace ravon {

namespace {

QHash<QString, AdminWindowOpener>& openers()
{
    // Being local to the function, the table is created on first use, so a registration cannot
    // reach it before it exists.
    static QHash<QString, AdminWindowOpener> table;
    return table;
}

const QString kParametreler = QStringLiteral("Parametreler");
const QString kDonemsel = QStringLiteral("Dönemsel İşlemler");

} // namespace

void registerAdminWindow(const QString& windowClass, AdminWindowOpener opener)
{
    // A second registration under the same class name replaces the first.
    openers().insert(windowClass, std::move(opener));
}

AdminWindowOpener adminWindowOpener(const QString& windowClass)
{
    // An unknown class name yields an empty function, which open() tests before calling.
    return openers().value(windowClass);
}

const QList<AdminMenuItem>& adminMenuItems()
{
    // The last two values of an item are modal and separatorBefore. Left out, they give a modal
    // window without a separator; the user and rights editors pass false and stay open beside the
    // main window.
    static const QList<AdminMenuItem> items = {
        {kParametreler, QStringLiteral("Firma Tanıtım Kartı"), QStringLiteral("TFirmaTanitFrm")},
        {kParametreler, QStringLiteral("Satış Noktası Tanıtım Kartı"),
         QStringLiteral("TSanokTanitFrm")},
        {kParametreler, QStringLiteral("Evrak Serileri Ayarları"), QStringLiteral("TEvrSeriFrm")},
        {kParametreler, QStringLiteral("Tarih Aralığı Ayarları"), QStringLiteral("TTarihSecFrm")},
        {kParametreler, QStringLiteral("Bağlantı Bilgileri"), QStringLiteral("TConnectionEditFrm"),
         true, true},
        {kParametreler, QStringLiteral("Kullanıcı Tanımlama"), QStringLiteral("TKullaniciFrm"),
         false},
        {kParametreler, QStringLiteral("Güvenlik Ayarları"), QStringLiteral("THakFrm"), false},
        {kDonemsel, QStringLiteral("Yeni Dönem Açılışı"), QStringLiteral("TDonemFrm")},
        {kDonemsel, QStringLiteral("Devir İşlemleri"), QStringLiteral("TDevirFrm")},
    };
    return items;
}

TMainFrm::TMainFrm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("R.A.V.O. Yönetim Programı"));
    setMainWindow(this);

    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("Background"));
    background->setAutoFillBackground(true);
    QPalette palette = background->palette();
    palette.setColor(QPalette::Window, QColor(57, 107, 165));
    background->setPalette(palette);
    setCentralWidget(background);

    QHash<QString, QMenu*> menus;
    for (const AdminMenuItem& item : adminMenuItems()) {
        // The hash inserts a null pointer for a title it has not met, and the reference lets the
        // new menu be stored in place. Nine items with two titles thus make two menus, in order of
        // first appearance.
        QMenu*& menu = menus[item.menu];
        if (!menu)
            menu = menuBar()->addMenu(item.menu);
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* act = menu->addAction(item.caption);
        act->setObjectName(item.windowClass);
        // The item is captured by copy, so the handler does not depend on the loop variable.
        connect(act, &QAction::triggered, this, [this, item] { open(item); });
    }
    QAction* backup = menuBar()->addAction(QStringLiteral("Yedekleme"));
    backup->setObjectName(QStringLiteral("Yedekleme"));
    backup->setEnabled(false);
    QAction* quit = menuBar()->addAction(QStringLiteral("Çıkış"));
    quit->setObjectName(QStringLiteral("Cikis"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    fillStatusBar();
}

QAction* TMainFrm::action(const QString& caption) const
{
    // The search goes through all descendants, so it reaches actions inside the menus as well. The
    // caption must match exactly, including case and Turkish letters.
    for (QAction* act : findChildren<QAction*>())
        if (act->text() == caption)
            return act;
    return nullptr;
}

void TMainFrm::open(const AdminMenuItem& item)
{
    const AdminWindowOpener opener = adminWindowOpener(item.windowClass);
    if (!opener) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    QWidget* window = opener(this);
    if (!window)
        return;
    setUpWindowKeys(window);
    // Typing not stored is not left without a question, in a modal window as in another.
    core::askBeforeLeavingTyping(window);
    auto* dialog = qobject_cast<QDialog*>(window);
    // A window that is not a QDialog has no exec(), so it takes the path below even when its item
    // is marked modal.
    if (item.modal && dialog) {
        // The dialog may be destroyed while its loop runs; the guard is then null and the delete
        // does nothing.
        QPointer<QDialog> guard(dialog);
        dialog->exec();
        delete guard.data();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TMainFrm::fillStatusBar()
{
    // The session is read once, when the window is built, so the work date must be set before
    // that. 5 March 2024 shows as 05.03.2024.
    const core::Session& s = core::session();
    const QStringList panels = {QStringLiteral("Dönem"),
                                QStringLiteral("RAVOSYS"),
                                QStringLiteral(" CAPS "),
                                QStringLiteral(" NUM "),
                                QStringLiteral("Ctrl+T"),
                                s.WorkDate.toString(QStringLiteral("dd.MM.yyyy")),
                                s.UserName};
    int index = 0;
    for (const QString& text : panels) {
        auto* label = new QLabel(text, statusBar());
        label->setObjectName(QStringLiteral("Panel%1").arg(index++));
        label->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(label);
    }
}

void TMainFrm::closeEvent(QCloseEvent* event)
{
    // Module windows shown without a modal loop go with the main window; each holding typing
    // asks first, and one the clerk keeps keeps the program.
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->testAttribute(Qt::WA_DeleteOnClose))
            windows << w;
    // The question covers the whole list before a window is closed, so a refusal leaves them all
    // open.
    if (!core::mayEndWithTyping(windows)) {
        event->ignore();
        return;
    }
    for (QWidget* w : windows) {
        // Marks the typing as dealt with; otherwise close() would ask about it a second time.
        core::typingStored(w); // asked above
        w->close();
    }
    QMainWindow::closeEvent(event);
}

} // namespace ravon
