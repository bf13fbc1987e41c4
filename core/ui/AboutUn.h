#pragma once
// The about window: the product, its maker and distributor, and its usage terms.
#include <QDialog>

class TAboutFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutFrm(QWidget* parent = nullptr);
};
