/*
 * Paints a borderless 440 by 240 picture with QPainter alone, so no image has to be loaded. The
 * show call forces the first paint itself instead of leaving it to the caller's event loop.
 */
#include "core/ui/SplashUn.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TSplashFrm::TSplashFrm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(440, 240);
}

void TSplashFrm::showNow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    repaint();
    QApplication::processEvents();
}

void TSplashFrm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient sky(rect().topLeft(), rect().bottomLeft());
    sky.setColorAt(0, QColor(18, 52, 110));
    sky.setColorAt(1, QColor(60, 130, 200));
    p.fillRect(rect(), sky);
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(40);
    title.setBold(true);
    p.setFont(title);
    // The title centres at height 100 (0 to 200), the line below it at 165 (90 to 240).
    p.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("R.A.V.O."));
    QFont sub = font();
    sub.setPointSize(12);
    p.setFont(sub);
    p.drawText(rect().adjusted(0, 90, 0, 0), Qt::AlignCenter, QStringLiteral("Ravo"));
    p.setPen(QColor(255, 255, 255, 120));
    // A one-pixel outline reaches one pixel past its rectangle, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
