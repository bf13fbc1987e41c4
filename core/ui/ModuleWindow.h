#pragma once
// The conduct every company module window shares: it stays open beside the others, gives
// up its registry row when it closes, and may ask to be hidden (the "Pencereyi Gizle"
// button, core/HideRequestButton.h). Its owner is set by the opener (platform/WindowOwnership),
// which also makes Esc close it.
#include <QString>
#include <QWidget>

class ModuleWindow : public QWidget
{
    Q_OBJECT
public:
    // key: the formtmp key of the module window: a window that always has one passes its own;
    // a window opened both as a module and as a viewer is handed it by its opener through its
    // constructor, and a viewer has none.
    explicit ModuleWindow(QWidget* parent = nullptr, const QString& key = QString());
    // Silences the window's parts (core::silenceWindow) before QWidget's destructor hides it.
    ~ModuleWindow() override;

    // The formtmp key of the module window; empty for a viewer.
    const QString& registryKey() const { return registryKey_; }

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    // Says moduleClosed once, for a window with a key, and lets the window close.
    void closeEvent(QCloseEvent* event) override;
    // Shown the first time, the window sets up its keys (platform/ui/WindowKeys): the cursor
    // in its first box, Enter moving on from every box.
    void showEvent(QShowEvent* event) override;

private:
    QString registryKey_;
    bool closedOnce_ = false;
    bool shownOnce_ = false;
};

namespace core {

// What a window does as its destruction begins: its boxes, grids, their models and delegates
// tell nobody anything from then on, and the application's signals (a focus change) no longer
// reach it. Deleting a shown window (the program ending, an owner deleting its windows, a test's
// end) hides it in QWidget's destructor; the focus leaves a cell's editor or a box still open
// and its commit or finished edit would call into a window whose own part, and its members with
// it, are already gone. ModuleWindow's destructor does it for every module window; a window of
// another kind whose grid or box callbacks reach into it calls it first thing in its destructor.
void silenceWindow(QWidget* window);

// Deletes a window without its own close steps (the session ends under it). What is still being
// typed into a cell or box is dropped with it: deleting a shown window moves the focus out of
// the editor while the window's own part is already gone, and the commit or finished edit that
// would follow must reach no window.
void discardWindow(QWidget* window);

} // namespace core
