#pragma once
// The desk calculator of the main window's toolbar: an expression in, its value out, with the
// formula calculator's rules.
#include <QDialog>

class QLabel;
class QLineEdit;

class CalculatorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget* parent = nullptr);

    QLineEdit* Expression;
    QLabel* Result;

private:
    void evaluate();
};
