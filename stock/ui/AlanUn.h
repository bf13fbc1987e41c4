#pragma once
// TAlanFrm ("Alan Hesabı ( En*Boy*Adet )"): width x length x count as an area in square
// metres, handed back to the opener on "&Tamam".
#include "db/Decimal.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QLabel;

class TAlanFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAlanFrm(QWidget* parent = nullptr);
    TAlanFrm(const TAlanFrm&) = delete;
    TAlanFrm& operator=(const TAlanFrm&) = delete;

    void setValues(const db::Decimal& widthCm, const db::Decimal& lengthCm,
                   const db::Decimal& count);
    // Width x length x count from the typed texts, rounded once to four decimals.
    db::Decimal area() const;
    // "&Tamam".
    void confirm();
    // Shows the dialog modally; the area confirmed, or none.
    std::optional<db::Decimal> run();
    // The area confirmed; none before "&Tamam".
    std::optional<db::Decimal> chosenArea() const { return chosen_; }

private:
    void recompute();

    QLineEdit* width_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLabel* area_ = nullptr;
    std::optional<db::Decimal> chosen_;
};
