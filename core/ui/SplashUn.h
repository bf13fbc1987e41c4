#pragma once
// The borderless picture shown while the program connects.
#include <QWidget>

class TSplashFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget* parent = nullptr);

    // Shows the window centred on the screen and paints it at once.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;
};
