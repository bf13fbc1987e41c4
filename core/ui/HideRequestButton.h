#pragma once
// The "Pencereyi Gizle" text button of a company module window: the window says it wants to
// be hidden (its hideRequested signal, which the program ties to the registry) and hides.
#include <QToolButton>

template <class Window>
QToolButton* makeHideRequestButton(Window* window, QWidget* parent = nullptr)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("HideButton"));
    button->setText(QStringLiteral("Pencereyi Gizle"));
    // Clicked, never reached by the keys: a clerk's Enter never hides the window.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, window, [window] {
        emit window->hideRequested();
        window->hide();
    });
    return button;
}
