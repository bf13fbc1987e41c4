#pragma once
// TAlanFrm ("Alan Hesabı ( En*Boy*Adet )"): width x length x count as an area in square
// metres, handed back in DialogQuantity on "&Tamam".
#include <QDialog>

class QLineEdit;
class QLabel;

class TAlanFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAlanFrm(QWidget* parent = nullptr);
    TAlanFrm(const TAlanFrm&) = delete;
    TAlanFrm& operator=(const TAlanFrm&) = delete;

    void setValues(double widthCm, double lengthCm, double count);
    double area() const;
    // "&Tamam".
    void confirm();

private:
    void recompute();

    QLineEdit* width_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLabel* area_ = nullptr;
};
