/*
 * Tracks the open module windows by key, so that a command brings an existing window forward
 * instead of creating a second one. openOrShow adds a row, and the window's destroyed signal leads
 * to forgetWindow, which takes it out again. Hidden windows keep their row and gain an entry in a
 * second list, from which restore brings them back. Keys are compared without regard to case, and
 * changes to either list are announced by signals, so views can refresh themselves.
 */
#include "core/ui/ModuleRegistry.h"

#include "core/MsgBox.h"
#include "core/TurkishText.h"
#include "core/ui/UnsavedTyping.h"
#include "platform/ui/WindowKeys.h"
#include "platform/ui/WindowOwnership.h"

#include <QAction>
#include <QStyle>
#include <QToolButton>

ModuleRegistry::ModuleRegistry(QObject* parent) : QObject(parent)
{
}

QString ModuleRegistry::hideActionText()
{
    return QStringLiteral("Pencereyi Gizle");
}

QToolButton* ModuleRegistry::makeHideButton(QWidget* window)
{
    auto* button = new QToolButton(window);
    button->setObjectName(QStringLiteral("HideWindowButton"));
    button->setToolTip(hideActionText());
    button->setIcon(window->style()->standardIcon(QStyle::SP_TitleBarMinButton));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // clicked, never reached by the keys
    // The window is the connection's context, so the lambda cannot run after it is gone.
    QObject::connect(button, &QToolButton::clicked, window,
                     [window] { formtmp().hideWindow(window); });
    return button;
}

int ModuleRegistry::indexOf(const QString& key) const
{
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].FORMADI.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ModuleRegistry::isRegistered(const QString& key) const
{
    return indexOf(key) >= 0;
}

QWidget* ModuleRegistry::window(const QString& key) const
{
    const int i = indexOf(key);
    // Null has two meanings here: no row for the key, or a row whose window has already been
    // destroyed.
    return i < 0 ? nullptr : rows_[i].window.data();
}

QWidget* ModuleRegistry::openOrShow(const QString& key, const QString& title, const Factory& create)
{
    const int i = indexOf(key);
    if (i >= 0 && rows_[i].window) {
        QWidget* w = rows_[i].window;
        // A window opened again by its command while hidden must leave the hidden list, or it
        // would be listed there while visible.
        if (!w->isVisible())
            removeHiddenItemOf(rows_[i].FORMADI);
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    if (i >= 0) // a row whose window is gone cannot be shown: it is stale
        rows_.removeAt(i);

    // The factory runs only when no live window holds the key; if it gives null, no row is added.
    QWidget* w = create ? create() : nullptr;
    if (!w)
        return nullptr;
    ownBy(w, moduleWindowOwner());
    // Closing must destroy the window, because the row is removed on destroyed, not on close.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Every module window asks before typing not stored goes with it (Esc, the close button,
    // the program's end); a window that tells its stored state apart has asked for it already.
    core::askBeforeLeavingTyping(w);
    auto* hide = new QAction(hideActionText(), w);
    hide->setObjectName(QStringLiteral("HideWindowAction"));
    connect(hide, &QAction::triggered, this, [this, w] { hideWindow(w); });
    w->addAction(hide);
    setUpWindowKeys(w);
    w->show();
    w->raise();
    w->activateWindow();

    Row row{key, title.left(50), w, w};
    rows_.append(row);
    // A plain address, used only for comparison: the guarded pointer in the row is already null
    // when destroyed is emitted.
    const QObject* identity = w;
    connect(w, &QObject::destroyed, this, [this, key, identity] { forgetWindow(key, identity); });
    emit rowsChanged();
    return w;
}

QWidget* ModuleRegistry::reopen(const QString& key, const QString& title, const QString& moduleName,
                                const Factory& create)
{
    const int i = indexOf(key);
    if (i >= 0) {
        const QString question =
            core::TrUpperCase(moduleName) +
            QStringLiteral(" MODÜLÜ AÇIK GÖRÜNÜYOR\rDEVAM ETMENİZ HALİNDE BU MODÜLDE YARIM "
                           "KALMIŞ İŞİNİZ VARSA\rBU İŞLEM İPTAL EDİLECEK. DEVAM ETMEK "
                           "İSTEDİĞİNİZE EMİN MİSİNİZ?");
        if (core::ShowMsgBox(question, QStringLiteral("DİKKAT"), 0, 0,
                             core::MsgDlgType::Confirmation,
                             core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
            return nullptr;
        // Copied out first, since unregister removes the row that holds it.
        QPointer<QWidget> old = rows_[i].window;
        removeHiddenItemOf(rows_[i].FORMADI);
        // With the row gone before the close, openOrShow below creates a new window instead of
        // raising the old one.
        unregister(key);
        if (old) {
            // The question above was the one about its typing.
            core::typingStored(old);
            old->close();
            // Delete-on-close works through deleteLater, so the window usually still exists here;
            // deleting it now ends it before its successor is created.
            if (old) // a window that survives its close is freed all the same
                delete old.data();
        }
    }
    return openOrShow(key, title, create);
}

void ModuleRegistry::hideWindow(QWidget* window)
{
    if (!window)
        return;
    for (const Row& row : std::as_const(rows_)) {
        if (row.window == window) {
            removeHiddenItemOf(row.FORMADI); // each hidden window is listed once
            hidden_.append(HiddenItem{window->windowTitle(), row.FORMADI});
            window->hide();
            emit hiddenItemsChanged();
            return;
        }
    }
    window->hide(); // not registered: nothing to list it under
}

void ModuleRegistry::restore(int index)
{
    if (index < 0 || index >= hidden_.size())
        return;
    // Taken off the list before the lookup, so an entry whose window no longer exists disappears
    // as well.
    const HiddenItem item = hidden_.takeAt(index);
    if (QWidget* w = window(item.key)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    emit hiddenItemsChanged();
}

bool ModuleRegistry::unregister(const QString& key)
{
    // Drops only the row: the window stays open, and a hidden-list entry must be removed
    // separately, as reopen does.
    const int i = indexOf(key);
    if (i < 0)
        return false;
    rows_.removeAt(i);
    emit rowsChanged();
    return true;
}

void ModuleRegistry::clear()
{
    for (const Row& row : std::as_const(rows_)) {
        // The windows themselves stay open; cutting their destroyed signal keeps them from calling
        // forgetWindow later.
        if (row.window)
            disconnect(row.window, nullptr, this, nullptr);
    }
    rows_.clear();
    hidden_.clear();
    emit rowsChanged();
    emit hiddenItemsChanged();
}

void ModuleRegistry::removeHiddenItemOf(const QString& key)
{
    for (int i = 0; i < hidden_.size(); ++i) {
        if (hidden_[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            hidden_.removeAt(i);
            emit hiddenItemsChanged();
            // hideWindow keeps at most one entry per key, so the search can stop at the first
            // match.
            return;
        }
    }
}

void ModuleRegistry::forgetWindow(const QString& key, const QObject* identity)
{
    // Only the row of this very window: a newer window may hold the key by now.
    const int i = indexOf(key);
    if (i >= 0 && rows_[i].identity == identity) {
        removeHiddenItemOf(key);
        rows_.removeAt(i);
        emit rowsChanged();
    }
}

ModuleRegistry& formtmp()
{
    // Created on first use and held by pointer, so no destructor runs at program exit and windows
    // destroyed late can still reach it.
    static ModuleRegistry* registry = new ModuleRegistry;
    return *registry;
}
