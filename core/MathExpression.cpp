// Evaluation works on a list of text tokens reduced level by level; each intermediate value
// is written back as text with 15 significant digits, which fixes how results round.
// Arithmetic is in 80-bit long double, the x87 extended precision of x86-64.
#include "core/MathExpression.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace {

using Real = long double;

enum class CharClass { None, Number, Name, Plus, Minus, Times, Divide, Power, Bang };

CharClass classOf(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || u == u',')
        return CharClass::Number;
    if (u >= u'a' && u <= u'z')
        return CharClass::Name;
    switch (u) {
    case u'+':
        return CharClass::Plus;
    case u'-':
        return CharClass::Minus;
    case u'*':
        return CharClass::Times;
    case u'/':
        return CharClass::Divide;
    case u'^':
        return CharClass::Power;
    case u'!':
        return CharClass::Bang;
    default:
        return CharClass::None;
    }
}

bool parseNumber(const QString& text, Real& value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    std::istringstream in(QString(text).replace(u',', u'.').toStdString());
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && std::isfinite(value);
}

// A token that takes part in arithmetic: it starts with a digit or a comma, or is a sign
// followed by more characters.
bool looksNumeric(const QString& token)
{
    if (token.isEmpty())
        return false;
    const QChar first = token.front();
    if (first.isDigit() || first == u',')
        return true;
    return (first == u'+' || first == u'-') && token.size() > 1;
}

bool operand(const QString& token, Real& value)
{
    return looksNumeric(token) && parseNumber(token, value);
}

QString normalised(QString text)
{
    static const std::pair<const char16_t*, const char16_t*> kRules[] = {
        {u"+-", u"-"}, {u"-+", u"-"}, {u"--", u"+"}, {u"++", u"+"}, {u"[[", u"["},
        {u"]]", u"]"}, {u":", u"/"},  {u"**", u"^"}, {u".", u","},
    };
    QString before;
    while (before != text) {
        before = text;
        for (const auto& [from, to] : kRules)
            text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    }
    return text;
}

// Splits flat text (no parentheses) into tokens; a text in brackets is one value token.
// A token of digits and commas that is not a valid number gives an error.
qint16 tokenize(const QString& text, QStringList& tokens)
{
    QString current;
    CharClass currentClass = CharClass::None;
    auto flush = [&]() -> qint16 {
        if (current.isEmpty())
            return core::FormulaOk;
        Real ignored;
        if (currentClass == CharClass::Number && !parseNumber(current, ignored))
            return core::FormulaNotANumber;
        tokens << current;
        current.clear();
        currentClass = CharClass::None;
        return core::FormulaOk;
    };

    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        tokens << QStringLiteral("0"); // a leading sign works as 0 - x
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'[') {
            if (qint16 code = flush())
                return code;
            qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0)
                close = text.size();
            tokens << text.mid(i + 1, close - i - 1);
            i = close;
            continue;
        }
        const CharClass cls = classOf(c);
        if (cls != CharClass::None && currentClass != CharClass::None && cls != currentClass) {
            if (qint16 code = flush())
                return code;
        }
        if (cls != CharClass::None && currentClass == CharClass::None)
            currentClass = cls;
        current += c; // characters of no class stay in the current token
    }
    return flush();
}

bool knownFunction(const QString& name)
{
    static const QStringList kNames = {
        QStringLiteral("ln"),  QStringLiteral("sin"), QStringLiteral("cos"), QStringLiteral("tan"),
        QStringLiteral("ctg"), QStringLiteral("abs"), QStringLiteral("sqrt")};
    return kNames.contains(name);
}

// Angles in radians.
qint16 applyFunction(const QString& name, Real x, Real& result)
{
    if (name == u"ln") {
        if (x <= 0)
            return core::FormulaOutsideDomain;
        result = std::log(x);
    } else if (name == u"sin") {
        result = std::sin(x);
    } else if (name == u"cos") {
        result = std::cos(x);
    } else if (name == u"tan") {
        if (std::cos(x) == 0)
            return core::FormulaOutsideDomain;
        result = std::tan(x);
    } else if (name == u"ctg") {
        if (std::sin(x) == 0)
            return core::FormulaOutsideDomain;
        result = std::cos(x) / std::sin(x);
    } else if (name == u"abs") {
        result = std::fabs(x);
    } else if (name == u"sqrt") {
        if (x < 0)
            return core::FormulaOutsideDomain;
        result = std::sqrt(x);
    } else {
        return core::FormulaUnknownFunction;
    }
    return core::FormulaOk;
}

qint16 factorial(Real x, Real& result)
{
    if (x < 0)
        return core::FormulaBadFactorialOrPower;
    // Exact well past 12! in extended precision; a factorial too large to hold is refused.
    const Real n = std::trunc(x);
    result = 1;
    for (Real i = 2; i <= n; ++i) {
        result *= i;
        if (!std::isfinite(result))
            return core::FormulaNotANumber;
    }
    return core::FormulaOk;
}

qint16 applyBinary(QChar op, Real left, Real right, Real& result)
{
    switch (op.unicode()) {
    case u'^':
        if (left < 0 && right != std::trunc(right))
            return core::FormulaBadFactorialOrPower; // no real root of a negative base
        if (left == 0 && right < 0)
            return core::FormulaDivisionByZero;
        result = std::pow(left, right);
        break;
    case u'/':
        if (right == 0)
            return core::FormulaDivisionByZero;
        result = left / right;
        break;
    case u'*':
        result = left * right;
        break;
    case u'-':
        result = left - right;
        break;
    default:
        result = left + right;
        break;
    }
    // A result past the range of the numbers cannot be written back as one.
    return std::isfinite(result) ? core::FormulaOk : core::FormulaNotANumber;
}

enum class Step { NoFit, Applied };

// Tries one level's rule at token i; on Applied the tokens are already replaced.
qint16 tryRule(int level, QStringList& tokens, int i, Step& step)
{
    step = Step::NoFit;
    Real value = 0;
    if (level == 0) { // a function name followed by a number
        const QString& name = tokens[i];
        if (name.isEmpty() || classOf(name.front()) != CharClass::Name || i + 1 >= tokens.size() ||
            !looksNumeric(tokens[i + 1]))
            return core::FormulaOk;
        if (!knownFunction(name))
            return core::FormulaUnknownFunction;
        Real arg = 0;
        if (!parseNumber(tokens[i + 1], arg))
            return core::FormulaNotANumber;
        if (qint16 code = applyFunction(name, arg, value))
            return code;
        tokens.replace(i, core::formatFormulaValue(value));
        tokens.removeAt(i + 1);
    } else if (level == 1) { // a number followed by "!"
        if (tokens[i] != u"!" || i < 1 || !looksNumeric(tokens[i - 1]))
            return core::FormulaOk;
        Real x = 0;
        if (!parseNumber(tokens[i - 1], x))
            return core::FormulaNotANumber;
        if (qint16 code = factorial(x, value))
            return code;
        tokens.replace(i - 1, core::formatFormulaValue(value));
        tokens.removeAt(i);
    } else { // binary operators, one level each
        static const char16_t kOperators[] = {u'^', u'/', u'*', u'-', u'+'};
        const QChar op = kOperators[level - 2];
        if (tokens[i] != QString(op) || i < 1 || i + 1 >= tokens.size())
            return core::FormulaOk;
        Real left = 0, right = 0;
        if (!operand(tokens[i - 1], left) || !operand(tokens[i + 1], right))
            return core::FormulaNotANumber;
        if (qint16 code = applyBinary(op, left, right, value))
            return code;
        tokens.replace(i - 1, core::formatFormulaValue(value));
        tokens.removeAt(i);
        tokens.removeAt(i);
    }
    step = Step::Applied;
    return core::FormulaOk;
}

// Functions, factorial, power, division, multiplication, subtraction, addition: each level
// is applied from the left until a whole scan changes nothing.
qint16 reduce(QStringList& tokens)
{
    const int levelCount = 7;
    for (int level = 0; level < levelCount && tokens.size() > 1; ++level) {
        bool changed = true;
        while (changed && tokens.size() > 1) {
            changed = false;
            for (int i = 0; i < tokens.size() && tokens.size() > 1; ++i) {
                Step step;
                if (qint16 code = tryRule(level, tokens, i, step))
                    return code;
                if (step == Step::Applied) {
                    changed = true;
                    --i; // the new value may be the left operand of the next operator
                }
            }
        }
    }
    return core::FormulaOk;
}

qint16 evaluateFlat(const QString& text, QString& result)
{
    QStringList tokens;
    if (qint16 code = tokenize(normalised(text), tokens))
        return code;
    if (qint16 code = reduce(tokens))
        return code;
    result = tokens.value(0);
    return core::FormulaOk;
}

// Innermost parentheses first: each becomes "[" + its value + "]".
qint16 evaluateNested(const QString& text, QString& result)
{
    QString flat;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'(') {
            flat += text.at(i);
            continue;
        }
        int depth = 1;
        int j = i + 1;
        for (; j < text.size() && depth > 0; ++j) {
            if (text.at(j) == u'(')
                ++depth;
            else if (text.at(j) == u')')
                --depth;
        }
        QString value;
        if (qint16 code = evaluateNested(text.mid(i + 1, j - i - 2), value))
            return code;
        flat += u'[' + value + u']';
        i = j - 1;
    }
    return evaluateFlat(flat, result);
}

bool parenthesesBalanced(const QString& expr)
{
    QString parens;
    for (QChar c : expr)
        if (c == u'(' || c == u')')
            parens += c;
    while (parens.contains(QStringLiteral("()")))
        parens.remove(QStringLiteral("()"));
    return parens.isEmpty();
}

} // namespace

namespace core {

QString formatFormulaValue(long double value)
{
    if (value == 0 || !std::isfinite(value)) // non-finite values are refused before this
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14Le", value); // "-d.dddddddddddddde+XX"
    const QString printed = QString::fromLatin1(buffer);
    const bool negative = printed.startsWith(u'-');
    const QString body = negative ? printed.mid(1) : printed;
    const qsizetype ePos = body.indexOf(u'e');
    QString digits = body.left(ePos).remove(u'.');
    const int exponent = body.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString text;
    if (exponent >= -4 && exponent <= 14) {
        QString whole, fraction;
        if (exponent >= 0) {
            whole = digits.left(exponent + 1).leftJustified(exponent + 1, u'0');
            fraction = digits.mid(exponent + 1);
        } else {
            whole = QStringLiteral("0");
            fraction = QString(-exponent - 1, u'0') + digits;
        }
        text = fraction.isEmpty() ? whole : whole + u',' + fraction;
    } else {
        text = digits.left(1);
        if (digits.size() > 1)
            text += u',' + digits.mid(1);
        text += u'E' + QString::number(exponent);
    }
    return negative ? u'-' + text : text;
}

qint16 EvaluateFormula(const QString& Expr, QString& ResultText)
{
    ResultText.clear();
    if (Expr.isEmpty())
        return FormulaEmpty;
    if (!parenthesesBalanced(Expr))
        return FormulaUnbalancedParentheses;
    QString text = Expr;
    text.remove(u' ');
    // Case-sensitive, before lower-casing: "PI" stays a name.
    text.replace(QStringLiteral("pi"), formatFormulaValue(3.14159265358979323846L));
    text.replace(QStringLiteral("e"), formatFormulaValue(2.71828182845904523536L));
    if (text.isEmpty())
        return FormulaEmpty;
    // Only the letters of function names matter, so only A-Z are lowered.
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));

    QString value;
    if (qint16 code = evaluateNested(text, value))
        return code;
    ResultText = value;
    return FormulaOk;
}

} // namespace core
