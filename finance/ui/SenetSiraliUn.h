#pragma once
// TSenetSirali ("Sıralı Senet Oluşturma Parametreleri"): how many notes to add after the
// chosen one and how their due dates follow. "Tamam" adds them to the bordereau of the window
// that opened it and closes; a count not above 0 adds nothing and leaves the dialog open.
#include <QDialog>

namespace finance {
class BordereauEditor;
}
class QComboBox;
class QLineEdit;

class TSenetSirali : public QDialog
{
    Q_OBJECT
public:
    TSenetSirali(finance::BordereauEditor& editor, int baseRow, QWidget* parent);

    QLineEdit* countBox() const { return count_; }
    QComboBox* spacingBox() const { return spacing_; }
    QLineEdit* daysBox() const { return days_; }
    // "Tamam"; true when notes were added.
    bool confirm();

private:
    finance::BordereauEditor& editor_;
    int baseRow_;
    QLineEdit* count_ = nullptr;
    QComboBox* spacing_ = nullptr;
    QLineEdit* days_ = nullptr;
};
