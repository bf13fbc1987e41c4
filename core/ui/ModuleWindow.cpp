#include "core/ui/ModuleWindow.h"

#include <QCloseEvent>

ModuleWindow::ModuleWindow(QWidget* parent, const QString& key) : QWidget(parent), RegistryKey(key)
{
}

void ModuleWindow::closeEvent(QCloseEvent* event)
{
    if (!closedOnce_ && !RegistryKey.isEmpty()) {
        closedOnce_ = true;
        emit moduleClosed(RegistryKey);
    }
    QWidget::closeEvent(event);
}
