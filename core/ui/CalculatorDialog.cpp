/*
 * Builds a small window with an expression box above a result label. The "=" button hands the text
 * of the box to core::EvaluateFormula, and the label then shows the value it gave, or "Hata" for a
 * code other than FormulaOk.
 */
#include "core/ui/CalculatorDialog.h"

#include "core/MathExpression.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CalculatorDialog::CalculatorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hesap Makinesi"));
    // Closing frees the dialog, so it has to be created with new, and a pointer to it must not be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    Expression = new QLineEdit(this);
    Expression->setObjectName(QStringLiteral("Expression"));
    Result = new QLabel(this);
    Result->setObjectName(QStringLiteral("Result"));
    Result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Result->setStyleSheet(QStringLiteral("font:bold 16px;"));
    layout->addWidget(Expression);
    layout->addWidget(Result);
    auto* buttons = new QDialogButtonBox(this);
    auto* equals = buttons->addButton(QStringLiteral("="), QDialogButtonBox::ActionRole);
    // As the default button it is pressed by Enter in the expression box too.
    equals->setDefault(true);
    buttons->addButton(QStringLiteral("Kapat"), QDialogButtonBox::RejectRole);
    connect(equals, &QPushButton::clicked, this, &CalculatorDialog::evaluate);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(300, 120);
}

void CalculatorDialog::evaluate()
{
    QString value;
    const qint16 error = core::EvaluateFormula(Expression->text(), value);
    Result->setText(error == core::FormulaOk ? value : QStringLiteral("Hata"));
}
