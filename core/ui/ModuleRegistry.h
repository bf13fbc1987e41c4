#pragma once
// The registry of open module windows (formtmp): each key names at most one open window; a
// second request shows the window already open. Windows can be hidden into a list of hidden
// windows and brought back from it; a window leaves the registry when it is destroyed.
#include "db/IntCount.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QToolButton;

class ModuleRegistry : public QObject
{
    Q_OBJECT
public:
    // One row of formtmp.
    struct Row
    {
        QString FORMADI; // the window's key, unique among open windows
        QString BASLIK;  // the window's title
        QPointer<QWidget> window;
        const QObject* identity = nullptr; // still comparable while the window is destroyed
    };
    // An item of the hidden-window list.
    struct HiddenItem
    {
        QString caption;
        QString key;
    };
    // Creates and configures a window; nullptr when the window declines to open.
    using Factory = std::function<QWidget*()>;

    explicit ModuleRegistry(QObject* parent = nullptr);

    // Shows the window of the key when it is registered (taking it out of the hidden list);
    // otherwise creates it, shows it and registers it. Returns the window, or nullptr when the
    // factory declined.
    QWidget* openOrShow(const QString& key, const QString& title, const Factory& create);

    // Opens the window of the key anew for preset data. When the key is registered the user is
    // asked first (moduleName names the module in the question); anything but Yes leaves the
    // open window untouched and returns nullptr, Yes closes it and its unsaved input is lost.
    QWidget* reopen(const QString& key, const QString& title, const QString& moduleName,
                    const Factory& create);

    bool isRegistered(const QString& key) const;
    QWidget* window(const QString& key) const;
    const QList<Row>& rows() const { return rows_; }
    int count() const { return counts::asInt(rows_.size()); }

    // "Pencereyi Gizle": lists the window under its caption and hides it; it stays registered.
    void hideWindow(QWidget* window);
    const QList<HiddenItem>& hiddenItems() const { return hidden_; }
    // A double-click on the item at that index: shows its window and removes the item.
    void restore(int index);

    // Removes the key's row (the close step of a module window); false when it is not there.
    bool unregister(const QString& key);
    // Forgets every row and hidden item without touching the windows.
    void clear();

    // The text of the "Pencereyi Gizle" action each registered window carries.
    static QString hideActionText();
    // A small "Pencereyi Gizle" button for a module window's header: hides the window into
    // the list of the program's registry.
    static QToolButton* makeHideButton(QWidget* window);

signals:
    void rowsChanged();
    void hiddenItemsChanged();

private:
    int indexOf(const QString& key) const;
    void removeHiddenItemOf(const QString& key);
    void forgetWindow(const QString& key, const QObject* identity);

    QList<Row> rows_;
    QList<HiddenItem> hidden_;
};

// The program-wide registry of the main window.
ModuleRegistry& formtmp();

// A module window the registry follows: its row goes when the window closes, and it hides into
// the main window's list when it asks to.
template <class Window> void tieWindowToRegistry(Window* w)
{
    QObject::connect(w, &Window::moduleClosed, &formtmp(),
                     [](const QString& key) { formtmp().unregister(key); });
    QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
}
