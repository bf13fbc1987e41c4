#pragma once
// The range dialog: one set of rates for one currency on every day of a date range.
#include "platform/ui/EnterEdits.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class EnterDoubleEdit;
namespace db {
class Transaction;
}

class TKurAyarlaFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TKurAyarlaFrm(db::Transaction& tr, QWidget* parent = nullptr);
    TKurAyarlaFrm(const TKurAyarlaFrm&) = delete;
    TKurAyarlaFrm& operator=(const TKurAyarlaFrm&) = delete;

    QDateEdit* firstDate() const { return ilk_; }
    QDateEdit* lastDate() const { return son_; }
    QComboBox* currency() const { return doviz_; }
    EnterDoubleEdit* alis() const { return alis_; }
    EnterDoubleEdit* satis() const { return satis_; }
    EnterDoubleEdit* efAlis() const { return efAlis_; }
    EnterDoubleEdit* efSatis() const { return efSatis_; }

    void apply(); // "&Ayarla"

private:
    db::Transaction& tr_;
    QDateEdit* ilk_;
    QDateEdit* son_;
    QComboBox* doviz_;
    // Read exactly from their text (decimalValue), four decimals each.
    EnterDoubleEdit *alis_, *satis_, *efAlis_, *efSatis_;
};
