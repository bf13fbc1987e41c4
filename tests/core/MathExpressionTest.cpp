/*
 * Runs tables of formulas through the evaluator and tables of numbers through the formatter, and
 * compares what comes back as text. The evaluator's tests hand their rows to one helper, which
 * checks both the returned code and the text left in the out parameter. Because text is compared,
 * the decimal comma and the cut to 15 digits are part of what is fixed here.
 */
#include "core/MathExpression.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    QString expr;
    qint16 code;
    QString result; // checked only when code is 0
};

void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // The out parameter starts with leftover text, so an evaluation that fails without
        // clearing it is caught: with an error code the result must come back empty, not
        // untouched.
        QString result = QStringLiteral("stale");
        const qint16 code = core::EvaluateFormula(c.expr, result);
        EXPECT_EQ(code, c.code) << c.expr.toStdString();
        // The branch follows the expected code, not the returned one, so a row with a wrong code
        // still has its text checked and can report two failures.
        if (c.code == core::FormulaOk)
            EXPECT_EQ(result, c.result) << c.expr.toStdString();
        else
            EXPECT_TRUE(result.isEmpty()) << c.expr.toStdString();
    }
}

} // namespace

TEST(EvaluateFormula, ArithmeticAndPrecedence)
{
    // Powers go from left to right: 2^3^2 is 8^2 = 64, not 2^9 = 512. In 2/3*3 the quotient is cut
    // to 0,666666666666667, times 3 gives 2,000000000000001, and the cut to 15 digits makes it 2.
    expectCases({
        {"2+3*4", 0, "14"},
        {"(2+3)*4", 0, "20"},
        {"10/4", 0, "2,5"},
        {"2,5*2", 0, "5"},
        {"2.5*2", 0, "5"},
        {"12:4", 0, "3"},
        {"2**3", 0, "8"},
        {"2^3^2", 0, "64"},
        {"-3+5", 0, "2"},
        {"+3", 0, "3"},
        {"2*(-3)", 0, "-6"},
        {"2-(-3)", 0, "5"},
        {"5--2", 0, "7"},
        {"10-2-3", 0, "5"},
        {"10-2+3", 0, "11"},
        // division goes first and every step is cut to 15 digits
        {"3*1/3", 0, "0,999999999999999"},
        {"8/2/2", 0, "2"},
        {"2^(-1)", 0, "0,5"},
        {"((1+1)*(2+1))", 0, "6"},
        {" 2 +  2 ", 0, "4"},
        {"1/3", 0, "0,333333333333333"},
        {"2/3*3", 0, "2"},
        {"0,1+0,2", 0, "0,3"},
    });
}

TEST(EvaluateFormula, FunctionsFactorialAndConstants)
{
    // A factorial binds tighter than +, so 2+3! is 2+6, and it drops a fraction instead of
    // rounding: 3,7! is 3! = 6, not 24. 13! no longer fits in 32 bits. 2*pi ends in 58 because pi
    // is cut to 3,14159265358979 before it is doubled.
    expectCases({
        {"sqrt(16)+1", 0, "5"},
        {"SQRT(16)", 0, "4"},
        {"abs(-2,5)", 0, "2,5"},
        {"ln(1)", 0, "0"},
        {"sin(0)+cos(0)", 0, "1"},
        {"tan(0)", 0, "0"},
        {"ctg(1)", 0, "0,642092615934331"},
        {"3!", 0, "6"},
        {"0!", 0, "1"},
        {"4!", 0, "24"},
        {"2+3!", 0, "8"},
        {"3,7!", 0, "6"},
        {"12!", 0, "479001600"},
        {"13!", 0, "6227020800"},
        {"pi", 0, "3,14159265358979"},
        {"e", 0, "2,71828182845905"},
        {"2*pi", 0, "6,28318530717958"},
        {"ln(e)", 0, "1"},
    });
}

TEST(EvaluateFormula, ErrorCodes)
{
    // A sign right after * needs parentheses: 2*-3 is refused while 2*(-3) is -6. With an 80-bit
    // long double 10^4000 still fits, but the product 10^8000 is beyond its largest value of about
    // 1,19E4932.
    expectCases({
        {"(2+3", core::FormulaUnbalancedParentheses, {}},
        {")2(", core::FormulaUnbalancedParentheses, {}},
        {"", core::FormulaEmpty, {}},
        {"   ", core::FormulaEmpty, {}},
        {"foo(2)", core::FormulaUnknownFunction, {}},
        {"PI(2)", core::FormulaUnknownFunction, {}},
        {"ln(0)", core::FormulaOutsideDomain, {}},
        {"ln(-1)", core::FormulaOutsideDomain, {}},
        {"ctg(0)", core::FormulaOutsideDomain, {}},
        {"sqrt(-1)", core::FormulaOutsideDomain, {}},
        {"1/0", core::FormulaDivisionByZero, {}},
        {"2/(1-1)", core::FormulaDivisionByZero, {}},
        {"0^(-1)", core::FormulaDivisionByZero, {}},
        {"(-2)!", core::FormulaBadFactorialOrPower, {}},
        {"(-8)^(1/3)", core::FormulaBadFactorialOrPower, {}},
        {"(-8)^(3/2)", core::FormulaBadFactorialOrPower, {}},
        {"2*-3", core::FormulaNotANumber, {}},
        {"1,2,3", core::FormulaNotANumber, {}},
        {"1,2,3+1", core::FormulaNotANumber, {}},
        {"abc+1", core::FormulaNotANumber, {}},
        {"sin(abc)*2", core::FormulaNotANumber, {}},
        {"10^4000*10^4000", core::FormulaNotANumber, {}},
    });
}

TEST(EvaluateFormula, LeftoversAreReturnedWithoutAnError)
{
    // Code 0 does not prove that the result is a number: a lone word comes back as lower-case
    // text, although the same word beside an operator, as in abc+1, is an error.
    expectCases({
        {"abc", 0, "abc"},
        {"PI", 0, "pi"},
        {"2+", 0, "2"},
        {"(2)(3)", 0, "2"},
        {"(-8)^2", 0, "64"},
    });
}

TEST(FormatFormulaValue, FifteenDigitsDecimalCommaScientificWhenTooLongOrTooSmall)
{
    // Fifteen whole digits are still written out; the sixteenth switches to an exponent and
    // rounds, so ...3456 ends in 346E15. At the small end 0,0001 stays plain and 0,00001 becomes
    // 1E-5.
    struct Case
    {
        long double value;
        QString text;
    };
    const Case cases[] = {
        {0, "0"},
        {-6, "-6"},
        {12.5L, "12,5"},
        {123456789012345.0L, "123456789012345"},
        {1234567890123456.0L, "1,23456789012346E15"},
        {1e20L, "1E20"},
        {0.0001L, "0,0001"},
        {0.00001L, "1E-5"},
        {-1.5e-7L, "-1,5E-7"},
        {2.0L / 3.0L, "0,666666666666667"},
        {0.1L + 0.2L, "0,3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::formatFormulaValue(c.value), c.text) << static_cast<double>(c.value);
}
