/*
 * Asks for a count, a spacing rule and a day interval, then has the bordereau editor append the
 * series of notes after the chosen row. The constructor builds the boxes and ties the day box to
 * the spacing choice; confirm() reads them all and calls the editor once. The editor is held by
 * reference, so it must outlive the dialog.
 */
#include "finance/ui/SenetSiraliUn.h"

#include "core/ui/TypedNumberBox.h"
#include "finance/BordereauEditor.h"
#include "platform/ui/NumberEditing.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The spacing is recognised by comparing the box's text with these labels, in the change handler
// and in confirm(), so both must go on using the same constants.
const QString DayInterval = QStringLiteral("Gün Aralıklı");
const QString SameDay = QStringLiteral("Her Ayın Aynı Günü");

} // namespace

TSenetSirali::TSenetSirali(finance::BordereauEditor& editor, int baseRow, QWidget* parent)
    : QDialog(parent), editor_(editor), baseRow_(baseRow)
{
    setObjectName(QStringLiteral("SenetSirali"));
    setWindowTitle(QStringLiteral("Sıralı Senet Oluşturma Parametreleri"));
    count_ = new QLineEdit(this);
    count_->setObjectName(QStringLiteral("CountEdit"));
    setNumberInput(count_, platform::NumberRule::whole());
    // The box takes the digits of the series' largest count; a longer count is refused where
    // it is typed, and the bordereau refuses one above it.
    const int countDigits =
        static_cast<int>(QString::number(finance::BordereauEditor::maxSeriesCount).size());
    core::guardTypedNumber(count_,
                           {QStringLiteral("Seçilen Senetten Sonra Oluşturulacak Senet Sayısı"),
                            platform::NumberRule::whole(), countDigits},
                           core::TypedKind::Whole);
    // One character more than the limit needs, so that a count that is too long can be typed and
    // refused. With a three-digit limit, 1000 would otherwise be cut to 100 without a word.
    count_->setMaxLength(countDigits + 1);
    spacing_ = new QComboBox(this);
    spacing_->setObjectName(QStringLiteral("SpacingBox"));
    spacing_->addItems({DayInterval, SameDay});
    spacing_->setCurrentText(SameDay);
    days_ = new QLineEdit(QStringLiteral("0"), this);
    days_->setObjectName(QStringLiteral("DaysEdit"));
    setNumberInput(days_, platform::NumberRule::whole());
    core::guardTypedNumber(days_, {QStringLiteral("Gün"), platform::NumberRule::whole()},
                           core::TypedKind::Whole);
    days_->setMaxLength(4);
    // Disabled by hand: the spacing was chosen before its handler is connected below, so the
    // handler has not run for it.
    days_->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Seçilen Senetten Sonra Oluşturulacak Senet Sayısı"), count_);
    form->addRow(QStringLiteral("Vade Şekli"), spacing_);
    form->addRow(QStringLiteral("Gün"), days_);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(spacing_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const bool byDays = text == DayInterval;
        // An interval typed earlier is cleared, because confirm() passes the day box whatever the
        // spacing: 30 left there would go to the editor with the same-day rule.
        if (!byDays)
            days_->setText(QStringLiteral("0"));
        days_->setEnabled(byDays);
    });
    connect(ok, &QPushButton::clicked, this, &TSenetSirali::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSenetSirali::confirm()
{
    if (!core::typedNumbersTaken(this))
        return false;
    const int count = core::typedWholeOf(count_);
    if (count <= 0)
        return false;
    const auto spacing = spacing_->currentText() == DayInterval
                             ? finance::BordereauEditor::SeriesSpacing::DayInterval
                             : finance::BordereauEditor::SeriesSpacing::SameDayEachMonth;
    editor_.addSeries(baseRow_, count, spacing, core::typedWholeOf(days_));
    core::showRefusals(editor_.takeTold());
    accept();
    return true;
}
