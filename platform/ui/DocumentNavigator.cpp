/*
 * Builds a row of three icon buttons and passes each click on as a signal of the widget, so a
 * window can connect to the navigator instead of to its buttons. One helper gives the buttons
 * their common look and focus behaviour; no state about the document is kept here.
 */
#include "platform/ui/DocumentNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton* navigatorButton(QWidget* parent, const QString& name, const QString& hint,
                             QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // A tool button shows only its icon by default; the text stands in when the style supplies no
    // icon.
    b->setText(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // pressing it leaves the focus in the document
    return b;
}

} // namespace

DocumentNavigator::DocumentNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentNavigator"));
    edit_ = navigatorButton(this, QStringLiteral("EditButton"), QStringLiteral("Düzenle"),
                            QStyle::SP_FileDialogDetailedView);
    cancel_ = navigatorButton(this, QStringLiteral("CancelButton"), QStringLiteral("Vazgeç"),
                              QStyle::SP_DialogCancelButton);
    refresh_ = navigatorButton(this, QStringLiteral("RefreshButton"), QStringLiteral("Yenile"),
                               QStyle::SP_BrowserReload);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // This order is the order on screen, left to right in a left-to-right layout.
    for (QToolButton* b : {edit_, cancel_, refresh_})
        layout->addWidget(b);
    connect(edit_, &QToolButton::clicked, this, &DocumentNavigator::editRequested);
    connect(cancel_, &QToolButton::clicked, this, &DocumentNavigator::cancelRequested);
    connect(refresh_, &QToolButton::clicked, this, &DocumentNavigator::refreshRequested);
}
