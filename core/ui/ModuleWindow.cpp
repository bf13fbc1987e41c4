#include "core/ui/ModuleWindow.h"

#include "platform/ui/FirstBoxFocus.h"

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
        focusFirstBox(this);
    }
    QWidget::showEvent(event);
}
