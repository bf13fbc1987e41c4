#include "stock/ui/AlanUn.h"

#include "core/Session.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "stock/MeasureCalc.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
// The boxes take only numbers; an empty one counts as 0.
double read(const QLineEdit* e)
{
    return parseTypedNumber(e->text()).value_or(0);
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
    for (QLineEdit* e : {width_, length_, count_})
        connect(e, &QLineEdit::textChanged, this, &TAlanFrm::recompute);
    recompute();
}

void TAlanFrm::setValues(double widthCm, double lengthCm, double count)
{
    width_->setText(formatPlain(widthCm));
    length_->setText(formatPlain(lengthCm));
    count_->setText(formatPlain(count));
}

double TAlanFrm::area() const
{
    return measure::area(Decimal::fromDouble(read(width_)), Decimal::fromDouble(read(length_)),
                         Decimal::fromDouble(read(count_)))
        .toDouble();
}

void TAlanFrm::recompute()
{
    area_->setText(formatFixed(area(), 4));
}

void TAlanFrm::confirm()
{
    chosen_ = Decimal::fromDouble(area()); // area() is already rounded to four decimals
    accept();
}

std::optional<Decimal> TAlanFrm::run()
{
    exec();
    return chosen_;
}
