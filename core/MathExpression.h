#pragma once
// The formula calculator behind quantities typed as arithmetic expressions.
#include <QString>

namespace core {

// Error codes of EvaluateFormula.
enum FormulaError : qint16 {
    FormulaOk = 0,
    FormulaUnbalancedParentheses = 1,
    FormulaEmpty = 2,
    FormulaUnknownFunction = 3,
    FormulaOutsideDomain = 4, // ln of a value <= 0, tan or ctg at a pole, sqrt of a negative
    FormulaDivisionByZero = 5,
    FormulaBadFactorialOrPower = 6, // factorial of a negative, a root of a negative base
    FormulaNotANumber = 7,          // an operand or argument that is not a valid number
};

// Evaluates Expr: + - * / ^ (also ** and :), factorial !, parentheses, pi and e, the
// functions ln sin cos tan ctg abs sqrt, a decimal comma or point. On success ResultText
// holds the value with at most 15 significant digits and a decimal comma ("12,5"); on an
// error it is empty. Returns the error code.
qint16 EvaluateFormula(const QString& Expr, QString& ResultText);

// A value as the calculator writes it: at most 15 significant digits, decimal comma,
// scientific form ("1,5E20", "1E-5") when the fixed form would not fit.
QString formatFormulaValue(long double value);

} // namespace core
