#include "stock/ui/AlanUn.h"

#include "core/Session.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "stock/MeasureCalc.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <exception>

namespace {
// The boxes take only numbers, read exactly from their text; an empty one counts as 0. A text
// that does not fit throws core::RefusalError.
db::Decimal read(const QLineEdit* e)
{
    return core::typedNumberOf(e);
}
} // namespace

TAlanFrm::TAlanFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AlanFrm"));
    setWindowTitle(QStringLiteral("Alan Hesabı ( En*Boy*Adet )"));
    auto* layout = new QFormLayout(this);
    width_ = new EnterLineEdit(this);
    length_ = new EnterLineEdit(this);
    count_ = new EnterLineEdit(this);
    width_->setObjectName(QStringLiteral("En"));
    length_->setObjectName(QStringLiteral("Boy"));
    count_->setObjectName(QStringLiteral("Adet"));
    area_ = new QLabel(this);
    layout->addRow(QStringLiteral("En (cm)"), width_);
    layout->addRow(QStringLiteral("Boy (cm)"), length_);
    layout->addRow(QStringLiteral("Adet"), count_);
    layout->addRow(QStringLiteral("Alan (m2)"), area_);
    auto* ok = new QPushButton(QStringLiteral("&Tamam"), this);
    layout->addRow(ok);
    connect(ok, &QPushButton::clicked, this, &TAlanFrm::confirm);
    for (QLineEdit* e : {width_, length_, count_})
        setNumberInput(e);
    core::guardTypedNumber(width_, {QStringLiteral("En (cm)")});
    core::guardTypedNumber(length_, {QStringLiteral("Boy (cm)")});
    core::guardTypedNumber(count_, {QStringLiteral("Adet")});
    for (QLineEdit* e : {width_, length_, count_})
        connect(e, &QLineEdit::textChanged, this, &TAlanFrm::recompute);
    recompute();
}

void TAlanFrm::setValues(const db::Decimal& widthCm, const db::Decimal& lengthCm,
                         const db::Decimal& count)
{
    width_->setText(platform::editableNumberText(widthCm));
    length_->setText(platform::editableNumberText(lengthCm));
    count_->setText(platform::editableNumberText(count));
}

db::Decimal TAlanFrm::area() const
{
    return measure::area(read(width_), read(length_), read(count_));
}

void TAlanFrm::recompute()
{
    try {
        area_->setText(platform::formatFixed(area(), 4));
    } catch (const std::exception&) {
        area_->clear(); // beyond the largest quantity: no area to show
    }
}

void TAlanFrm::confirm()
{
    if (!core::typedNumbersTaken(this))
        return; // the box that does not take its text says so and keeps it
    try {
        chosen_ = area();
    } catch (const std::exception&) {
        return; // beyond the largest quantity: nothing to hand back, the dialog stays
    }
    accept();
}

std::optional<db::Decimal> TAlanFrm::run()
{
    exec();
    return chosen_;
}
