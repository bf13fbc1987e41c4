#include "core/ui/ModuleWindow.h"

#include "platform/ui/WindowKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>

ModuleWindow::ModuleWindow(QWidget* parent, const QString& key) : QWidget(parent), registryKey_(key)
{
}

ModuleWindow::~ModuleWindow()
{
    // The derived window's part is gone by now; QWidget's destructor, which moves the focus out
    // of an open editor, is still to come.
    core::silenceWindow(this);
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

void silenceWindow(QWidget* window)
{
    if (!window)
        return;
    // Its boxes, grids and their models tell nobody what leaving them would say (a commit, a
    // finished edit): the window goes with them. Each part still says that it is destroyed.
    for (QObject* part : window->findChildren<QObject*>())
        part->blockSignals(true);
    QObject::disconnect(QCoreApplication::instance(), nullptr, window, nullptr);
}

void discardWindow(QWidget* window)
{
    silenceWindow(window);
    delete window;
}

} // namespace core
