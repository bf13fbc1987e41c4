#include "trade/ui/TotalsBar.h"

#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "trade/DocumentTotals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* box(const QString& name, bool editable, QWidget* parent)
{
    // Only the boxes for typing take Enter; the totals stay plain display boxes.
    QLineEdit* e = editable ? new EnterLineEdit(parent) : new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(!editable);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    if (editable)
        setNumberInput(e);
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

    // The boxes finish only on a complete number; an emptied box means 0. Amounts and rates
    // are read exactly from their text; a text that does not fit is told and stays in its box
    // for correction.
    connect(CurrencyEdit5, &QLineEdit::editingFinished, this, [this] {
        const QString text = CurrencyEdit5->text();
        if (text == shownPercent(percent_)) {
            emit percentEdited(percent_);
            return;
        }
        // The percentage holds five decimals: a sixth is refused, never rounded.
        const core::NumberField field{QStringLiteral("İskonto %"), {false, 5}};
        if (!core::typedTextTaken(text, field, core::TypedKind::Rate)) {
            CurrencyEdit5->setFocus();
            return;
        }
        emit percentEdited(core::percent5Of(core::typedRate(text, field)));
    });
    connect(CurrencyEdit2, &QLineEdit::editingFinished, this, [this] {
        const core::NumberField field{QStringLiteral("İskonto")};
        if (!core::typedTextTaken(CurrencyEdit2->text(), field)) {
            CurrencyEdit2->setFocus();
            return;
        }
        emit amountEdited(core::typedNumber(CurrencyEdit2->text(), field));
    });
    connect(EnterCurrencyEdit1, &QLineEdit::editingFinished, this, [this] {
        const QString text = EnterCurrencyEdit1->text();
        const core::NumberField field{QStringLiteral("Alternatif Döviz Kuru")};
        if (text == shownRate(rate_)) {
            emit rateEdited(rate_);
        } else if (core::typedTextTaken(text, field, core::TypedKind::Rate)) {
            emit rateEdited(core::typedRate(text, field));
        } else {
            EnterCurrencyEdit1->setFocus();
        }
    });
}

void TotalsBar::showTotals(const trade::DocumentTotals& totals)
{
    CurrencyEdit1->setText(shown(totals.subtotal(), 2));
    percent_ = totals.discountPercent();
    CurrencyEdit5->setText(shownPercent(percent_));
    CurrencyEdit2->setText(shown(totals.discountAmount(), 4));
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
    rate_ = rate;
    EnterCurrencyEdit1->setText(shownRate(rate));
}
