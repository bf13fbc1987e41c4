#include "trade/ui/TotalsBar.h"

#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/OpenEditors.h"
#include "trade/DocumentTotals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The fields of the editable boxes: the percentage holds five decimals, the amount four, the
// rate six; a decimal more is refused, never rounded.
core::NumberField percentField()
{
    return {QStringLiteral("İskonto %"), {false, 5}};
}

core::NumberField amountField()
{
    return {QStringLiteral("İskonto"), {false, 4}};
}

core::NumberField rateField()
{
    return {QStringLiteral("Alternatif Döviz Kuru"), {false, 6}};
}

QLineEdit* box(const QString& name, bool editable, QWidget* parent)
{
    // Only the boxes for typing take Enter; the totals stay plain display boxes. The boxes for
    // typing get their number input with their field below.
    QLineEdit* e = editable ? new EnterLineEdit(parent) : new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(!editable);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    return e;
}

// At least two decimals, at most as many as the box holds (display only).
QString shown(const db::Rate& v, int decimals)
{
    return platform::formatNumber(v,
                                  QStringLiteral(",0.00") + QString(qMax(0, decimals - 2), u'#'));
}

QString shown(const db::Decimal& v, int decimals)
{
    return platform::formatNumber(v,
                                  QStringLiteral(",0.00") + QString(qMax(0, decimals - 2), u'#'));
}

// A discount percentage at its box's five decimals, rounded exactly before it is shown.
QString shownPercent(const db::ExactDouble& percent)
{
    return shown(db::Rate(core::shownPercent5(percent)), 5);
}

// A rate at the rate box's four decimals, rounded exactly before it is shown.
QString shownRate(const db::Rate& rate)
{
    return shown(db::Decimal::roundedFrom(rate), 4);
}

} // namespace

TotalsBar::TotalsBar(QWidget* parent) : QWidget(parent)
{
    auto* foot = new QGridLayout(this);
    foot->setContentsMargins(0, 0, 0, 0);
    CurrencyEdit1 = box(QStringLiteral("CurrencyEdit1"), false, this);
    CurrencyEdit5 = box(QStringLiteral("CurrencyEdit5"), true, this);
    CurrencyEdit2 = box(QStringLiteral("CurrencyEdit2"), true, this);
    CurrencyEdit3 = box(QStringLiteral("CurrencyEdit3"), false, this);
    CurrencyEdit4 = box(QStringLiteral("CurrencyEdit4"), false, this);
    CurrencyEdit6 = box(QStringLiteral("CurrencyEdit6"), false, this);
    CurrencyEdit6->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold;"));
    CurrencyEdit6->setMaximumWidth(260);
    CurrencyEdit6->hide();
    foot->addWidget(new QLabel(QStringLiteral("Ara Toplam"), this), 0, 2);
    foot->addWidget(CurrencyEdit1, 0, 3);
    foot->addWidget(new QLabel(QStringLiteral("İskonto"), this), 1, 0, Qt::AlignRight);
    foot->addWidget(CurrencyEdit5, 1, 1);
    foot->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2, Qt::AlignLeft);
    foot->addWidget(CurrencyEdit2, 1, 3);
    foot->addWidget(new QLabel(QStringLiteral("KDV"), this), 2, 2);
    foot->addWidget(CurrencyEdit3, 2, 3);
    foot->addWidget(new QLabel(QStringLiteral("Genel Toplam"), this), 3, 2);
    foot->addWidget(CurrencyEdit4, 3, 3);
    foot->addWidget(CurrencyEdit6, 0, 4, 4, 1);
    altBox_ = new QWidget(this);
    auto* alt = new QHBoxLayout(altBox_);
    EnterEdit1 = box(QStringLiteral("EnterEdit1"), false, altBox_);
    EnterCurrencyEdit1 = box(QStringLiteral("EnterCurrencyEdit1"), true, altBox_);
    CurrencyEdit7 = box(QStringLiteral("CurrencyEdit7"), false, altBox_);
    alt->addWidget(new QLabel(QStringLiteral("Alternatif Döviz"), altBox_));
    alt->addWidget(EnterEdit1);
    alt->addWidget(new QLabel(QStringLiteral("Alternatif Döviz Kuru"), altBox_));
    alt->addWidget(EnterCurrencyEdit1);
    alt->addWidget(new QLabel(QStringLiteral("Genel Toplam (Alt. Döviz)"), altBox_));
    alt->addWidget(CurrencyEdit7);
    altBox_->hide();
    foot->addWidget(altBox_, 4, 0, 1, 5);
    foot->setColumnStretch(0, 1);

    // The boxes are number boxes of their fields: a text the field refuses is told where it was
    // typed, kept for correction, and refuses the save (core/ui/TypedNumberBox). An emptied box
    // means 0. Each box's text goes to the window as it is left, and before any command of the
    // window runs (a save key with the box still open).
    const struct
    {
        QLineEdit* box;
        Typed typed;
        core::NumberField field;
        core::TypedKind kind;
    } editable[] = {
        {CurrencyEdit5, Typed::Percent, percentField(), core::TypedKind::Rate},
        {CurrencyEdit2, Typed::Amount, amountField(), core::TypedKind::Number},
        {EnterCurrencyEdit1, Typed::Rate, rateField(), core::TypedKind::Rate},
    };
    for (const auto& e : editable) {
        setNumberInput(e.box, e.field.rule);
        core::guardTypedNumber(e.box, e.field, e.kind);
        const Typed typed = e.typed;
        connect(e.box, &QLineEdit::editingFinished, this, [this, typed] { take(typed, false); });
        setLeavingCommit(e.box, [this, typed] { return take(typed, true); });
    }
}

void TotalsBar::setTakers(Takers takers)
{
    takers_ = std::move(takers);
}

QLineEdit* TotalsBar::boxOf(Typed typed) const
{
    switch (typed) {
    case Typed::Percent:
        return CurrencyEdit5;
    case Typed::Amount:
        return CurrencyEdit2;
    case Typed::Rate:
        break;
    }
    return EnterCurrencyEdit1;
}

bool TotalsBar::take(Typed typed, bool tell)
{
    QLineEdit* edit = boxOf(typed);
    const QString text = edit->text();
    const QString& shown = typed == Typed::Percent  ? shownPercent_
                           : typed == Typed::Amount ? shownAmount_
                                                    : shownRate_;
    if (text == shown)
        return true;
    if (core::holdsRefusedNumber(edit)) {
        if (tell) {
            const std::optional<core::WatchedNumber> watched = core::watchedNumber(edit);
            core::typedTextTaken(text, watched->field, watched->kind);
            edit->setFocus();
        }
        return false;
    }
    bool taken = true;
    switch (typed) {
    case Typed::Percent:
        taken = !takers_.percent ||
                takers_.percent(core::percent5Of(core::typedRate(text, percentField())));
        break;
    case Typed::Amount:
        taken = !takers_.amount || takers_.amount(core::typedNumber(text, amountField()));
        break;
    case Typed::Rate:
        taken = !takers_.rate || takers_.rate(core::typedRate(text, rateField()));
        break;
    }
    return taken;
}

void TotalsBar::showTotals(const trade::DocumentTotals& totals)
{
    CurrencyEdit1->setText(shown(totals.subtotal(), 2));
    shownPercent_ = shownPercent(totals.discountPercent());
    CurrencyEdit5->setText(shownPercent_);
    shownAmount_ = shown(totals.shownDiscountAmount(), 4);
    CurrencyEdit2->setText(shownAmount_);
    CurrencyEdit3->setText(shown(totals.vat(), 2));
    CurrencyEdit4->setText(shown(totals.grandTotal(), 2));
    CurrencyEdit6->setText(shown(totals.grandTotal(), 2));
    CurrencyEdit7->setText(shown(totals.alternateGrandTotal(), 2));
}

void TotalsBar::setQuickSale(bool quickSale)
{
    CurrencyEdit6->setVisible(quickSale);
}

void TotalsBar::setCurrencyVisible(bool visible)
{
    altBox_->setVisible(visible);
}

void TotalsBar::setCurrencyName(const QString& abbreviation)
{
    EnterEdit1->setText(abbreviation);
}

void TotalsBar::setRate(const db::Rate& rate)
{
    shownRate_ = shownRate(rate);
    EnterCurrencyEdit1->setText(shownRate_);
}
