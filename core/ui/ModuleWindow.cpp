#include "core/ui/ModuleWindow.h"

#include "platform/ui/WindowKeys.h"

#include <QCloseEvent>

ModuleWindow::ModuleWindow(QWidget* parent, const QString& key) : QWidget(parent), registryKey_(key)
{
}

void ModuleWindow::closeEvent(QCloseEvent* event)
{
    if (!closedOnce_ && !registryKey_.isEmpty()) {
        closedOnce_ = true;
        emit moduleClosed(registryKey_);
    }
    QWidget::closeEvent(event);
}

void ModuleWindow::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        setUpWindowKeys(this);
    }
    QWidget::showEvent(event);
}

namespace core {

void discardWindow(QWidget* window)
{
    if (!window)
        return;
    // Its boxes, grids and their models tell nobody what leaving them would say (a commit, a
    // finished edit): the window goes with them.
    for (QObject* part : window->findChildren<QObject*>())
        part->blockSignals(true);
    delete window;
}

} // namespace core
