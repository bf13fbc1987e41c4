#pragma once
// TBarkodAyarFrm ("Barkod Etiket Ayarları"): the label printer's label layout, the first row
// of BARKODAYAR (a new one when the table is empty), saved in a unit of work of its own.
#include "stock/BarcodeLayoutWork.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
namespace db {
class Transaction;
}

class TBarkodAyarFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TBarkodAyarFrm(db::Transaction& companyTr, QWidget* parent = nullptr);
    ~TBarkodAyarFrm() override;

    // "&Kaydet": the boxes into the row, saved and committed; the outcome is told.
    bool save();
    stock::BarcodeLabelLayout layout() const; // the row as the boxes hold it

    QLineEdit* edit(const QString& name) const; // by object name (the column's name)
    QCheckBox* flag(const QString& name) const;
    QRadioButton* vertical() const { return vertical_; }

private:
    void show(const stock::BarcodeLabelLayout& l);

    stock::BarcodeLayoutWork work_;
    stock::BarcodeLabelLayout row_;
    QRadioButton* horizontal_ = nullptr;
    QRadioButton* vertical_ = nullptr;
};
