/*
 * Builds the pieces that login windows have in common. The widgets and the action get the passed
 * window as their parent and are freed with it, while connecting the clicks and the shortcut is
 * left to the caller.
 */
#include "core/ui/LogonParts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

QHBoxLayout* makeLogonButtons(QWidget* window, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("&Tamam"), window);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Vazgeç"), window);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // The layout has no parent yet; the caller has to add it to the window's own layout.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QStatusBar* makeConnectionSettingsBar(QWidget* window)
{
    auto* bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->addWidget(new QLabel(QStringLiteral("Ctrl+B"), bar));
    bar->addWidget(new QLabel(QStringLiteral(" Bağlantı Özellikleri"), bar), 1);
    return bar;
}

QAction* addConnectionSettingsAction(QWidget* window)
{
    auto* settings = new QAction(QStringLiteral("Bağlantı Özellikleri"), window);
    settings->setObjectName(QStringLiteral("BaglantiOzellikleri"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Adding the action to the window makes Ctrl+B work there, and the policy below shows the same
    // action on a right-click.
    window->addAction(settings);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    return settings;
}
