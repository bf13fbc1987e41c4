/*
 * Turns the bytes of a ";"-separated file into numbered rows of trimmed fields, and texts such as
 * "1.200,50" into exact amounts. decodeImportFile picks the encoding, and splitImportText then
 * cuts the text into lines and gives each one to splitLine. Each data line that is not blank ends
 * either as a row or as one error with its line number, so a bad line does not stop the reading.
 * readImportAmount works on a single field's text, and its caller has to look at the state before
 * using the value. Nothing is kept between calls.
 */
#include "core/ImportText.h"

#include "db/Cp1254.h"

#include <optional>

namespace {

// splitLine has already trimmed the fields, so a field of spaces counts as empty here.
bool isBlank(const QStringList& fields)
{
    for (const QString& f : fields) {
        if (!f.isEmpty())
            return false;
    }
    return true;
}

// Tab is the one character below 0x20 that passes. Line ends are gone by the time this runs, so a
// CR found here stands inside a field.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return true;
    }
    return false;
}

// The first character the databases' code page (1254) has no byte for: a byte that code page
// leaves undefined, or a character of a UTF-8 file that it lacks. Stored, it would be dropped
// or replaced without a word.
std::optional<QChar> firstForeignCharacter(const QString& line)
{
    for (const QChar c : line) {
        if (!cp1254::holds(c))
            return c;
    }
    return std::nullopt;
}

// The code is shown in upper-case hexadecimal: the character U+20BA gives "kod 20BA".
QString foreignCharacterMessage(QChar c)
{
    return QStringLiteral("1254 (Türkçe) kod sayfasında karşılığı olmayan karakter var (kod %1)")
        .arg(QString::number(c.unicode(), 16).toUpper());
}

// Splits one line at ";" with quoted fields; nullopt when a quote is not closed or text
// follows a closing quote.
std::optional<QStringList> splitLine(const QString& line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString field;
        // Spaces before an opening quote belong to no field.
        qsizetype start = i;
        while (start < n && line.at(start) == QLatin1Char(' '))
            ++start;
        // Only a quote that opens the field has a meaning. One further in, as in 5" boru, takes
        // the other branch and stays in the text.
        if (start < n && line.at(start) == QLatin1Char('"')) {
            i = start + 1;
            bool closed = false;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    // A doubled quote has to be tested before the closing one, or "a""b" would end
                    // after the a. Here it gives a"b.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += c;
                ++i;
            }
            if (!closed)
                return std::nullopt;
            while (i < n && line.at(i) == QLatin1Char(' '))
                ++i;
            if (i < n && line.at(i) != QLatin1Char(';'))
                return std::nullopt;
        } else {
            // The search starts at i and not at start: the leading spaces are taken along and
            // trimmed off below.
            const qsizetype end = line.indexOf(QLatin1Char(';'), i);
            field = line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? n : end;
        }
        fields << field.trimmed();
        if (i >= n)
            break;
        ++i; // the separator
        // A separator at the very end still opens an empty field: "a;" gives two fields, as "a;b"
        // does. Without this the loop would have to read past the end.
        if (i == n) {
            fields << QString();
            break;
        }
    }
    return fields;
}

// Digits only, at least one.
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The whole part with its thousands separators taken out; empty when the grouping is wrong.
QString ungroup(const QString& whole, QChar separator)
{
    const QStringList groups = whole.split(separator);
    // "1.200.000" splits into 1, 200 and 000 and gives 1200000. "0.500.000" fails on its leading
    // 0, and "1200.000" on a first group of four digits.
    if (groups.first().size() < 1 || groups.first().size() > 3 || !allDigits(groups.first()) ||
        groups.first().startsWith(QLatin1Char('0')))
        return {};
    for (int g = 1; g < groups.size(); ++g) {
        if (groups.at(g).size() != 3 || !allDigits(groups.at(g)))
            return {};
    }
    return groups.join(QString());
}

} // namespace

namespace core {

QString decodeImportFile(const QByteArray& bytes)
{
    static const QByteArray Utf8Bom("\xEF\xBB\xBF");
    // The mark is the only sign of UTF-8 that counts; a UTF-8 file without it is read as code page
    // 1254. The mark is cut off so that it does not become part of the first header field.
    if (bytes.startsWith(Utf8Bom))
        return QString::fromUtf8(bytes.mid(Utf8Bom.size()));
    return cp1254::decode(bytes);
}

// The checks run in a fixed order and the first that fails gives the line its only error. Text
// without a line feed is all header and gives an empty table.
ImportTable splitImportText(const QString& text, int fieldCount)
{
    ImportTable table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int at = 1; at < lines.size(); ++at) { // line 1 is the header
        QString line = lines.at(at);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int number = at + 1;
        const std::optional<QStringList> split = splitLine(line);
        if (!split) {
            table.errors.append({number, QStringLiteral("tırnak işaretleri hatalı")});
            continue;
        }
        QStringList fields = *split;
        // Tested before the field count, so a line of nothing but separators is skipped even when
        // it has too many of them.
        if (isBlank(fields))
            continue;
        // Spreadsheet programs may pad rows with separators. With fieldCount 3, "a;b;c;;" loses
        // its two empty fields and passes, while "a;b;c;;d" keeps all five and is refused.
        while (fields.size() > fieldCount && fields.last().isEmpty())
            fields.removeLast();
        if (fields.size() > fieldCount) {
            table.errors.append({number, QStringLiteral("%1 alan var, en çok %2 olabilir")
                                             .arg(fields.size())
                                             .arg(fieldCount)});
            continue;
        }
        // Pads short rows, so that readers can index every field up to fieldCount without checking
        // the size.
        while (fields.size() < fieldCount)
            fields << QString();
        if (hasControlCharacter(fields.join(QString()))) {
            table.errors.append({number, QStringLiteral("geçersiz karakter var")});
            continue;
        }
        // Has to come before the code page check: U+FFFD is not in code page 1254 either, and the
        // line would get the message about a foreign character instead of the one about broken
        // UTF-8.
        if (line.contains(QChar::ReplacementCharacter)) {
            table.errors.append(
                {number, QStringLiteral("okunamayan karakter var (geçersiz UTF-8)")});
            continue;
        }
        if (const std::optional<QChar> foreign = firstForeignCharacter(line)) {
            table.errors.append({number, foreignCharacterMessage(*foreign)});
            continue;
        }
        table.lines.append({number, fields});
    }
    return table;
}

// Splits the text into whole and decimals by its marks, checks the number of digits, then builds a
// plain text with "." for the decimal type to read. Empty text is a state of its own, so a caller
// can tell a missing amount from a wrong one.
ImportAmount readImportAmount(const QString& text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return {AmountState::Empty, {}};
    const ImportAmount invalid{AmountState::Invalid, {}};
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1);
    }
    // isDigit also accepts the digits of other scripts, hence the limit to ASCII. A space after
    // the minus sign or a second minus is refused here too.
    for (const QChar c : s) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(','))
            return invalid;
    }
    const qsizetype lastPoint = s.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = s.lastIndexOf(QLatin1Char(','));
    QString whole;
    QString decimals;
    if (lastPoint >= 0 && lastComma >= 0) {
        // For "1.200,50" the comma at 5 is the mark, "50" the decimals, and "1.200" is ungrouped
        // to 1200. A left part that holds the mark again, as in "1.2,3.4", is refused.
        const qsizetype mark = std::max(lastPoint, lastComma);
        const QChar thousands = lastPoint > lastComma ? QLatin1Char(',') : QLatin1Char('.');
        decimals = s.mid(mark + 1);
        const QString left = s.left(mark);
        if (!allDigits(decimals) || left.contains(s.at(mark)))
            return invalid;
        whole = ungroup(left, thousands);
        if (whole.isEmpty())
            return invalid;
    } else if (lastPoint >= 0 || lastComma >= 0) {
        const QChar separator = lastPoint >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        if (s.count(separator) > 1) {
            whole = ungroup(s, separator);
            if (whole.isEmpty())
                return invalid;
        } else if (separator == QLatin1Char('.')) {
            return invalid; // "1.200" or "1200.50": a thousand or a fraction, nobody can tell
        } else {
            const qsizetype mark = s.indexOf(separator);
            const QString left = s.left(mark);
            decimals = s.mid(mark + 1);
            if (!allDigits(decimals) || (!left.isEmpty() && !allDigits(left)))
                return invalid;
            // A group of thousands cannot follow a whole part of 0, so "0,500" and ",500" can only
            // mean a half. "12,3456" passes as well, since four digits are no group.
            const bool zeroWhole = left.isEmpty() || left.count(QLatin1Char('0')) == left.size();
            if (decimals.size() == 3 && !zeroWhole)
                return invalid; // "1.200": thousands or decimals, nobody can tell
            whole = left.isEmpty() ? QStringLiteral("0") : left;
        }
    } else {
        if (!allDigits(s))
            return invalid;
        whole = s;
    }
    // More digits than a stored number keeps would be stored as another number.
    QString wholeDigits = whole;
    // Zeros that carry no value are not counted as digits: "0,00120" comes down to "12", two
    // digits. The zeros after the mark go only when the whole part is 0; in "1,0005" they count
    // and make five.
    while (wholeDigits.startsWith(QLatin1Char('0')))
        wholeDigits.remove(0, 1);
    QString decimalDigits = decimals;
    while (decimalDigits.endsWith(QLatin1Char('0')))
        decimalDigits.chop(1);
    if (wholeDigits.isEmpty())
        while (decimalDigits.startsWith(QLatin1Char('0')))
            decimalDigits.remove(0, 1);
    if (wholeDigits.size() > MaxImportWholeDigits ||
        wholeDigits.size() + decimalDigits.size() > MaxImportDigits)
        return invalid;
    // A fifth decimal would be rounded away: refused, as a box refuses it.
    QString significantDecimals = decimals;
    // Starts again from decimals because decimalDigits may have lost its leading zeros: "0,00001"
    // left one digit there, but it has five decimals and must be refused.
    while (significantDecimals.endsWith(QLatin1Char('0')))
        significantDecimals.chop(1);
    if (significantDecimals.size() > db::Decimal::Places)
        return invalid;
    // Read from the digits themselves, never through a binary double.
    const QString normal = (negative ? QStringLiteral("-") : QString()) + whole +
                           (decimals.isEmpty() ? QString() : QStringLiteral(".") + decimals);
    const std::optional<db::Decimal> value = db::Decimal::fromCText(normal);
    if (!value)
        return invalid;
    return {AmountState::Number, *value};
}

QString importErrorText(const ImportLineError& error)
{
    return QStringLiteral("%1. satır: %2").arg(error.line).arg(error.message);
}

// With 12 errors and a limit of 10 the text has ten error lines and "... ve 2 hatalı satır daha".
// No errors give an empty text.
QString importErrorsText(const QVector<ImportLineError>& errors, int limit)
{
    QStringList out;
    for (int i = 0; i < errors.size() && i < limit; ++i)
        out << importErrorText(errors.at(i));
    if (errors.size() > limit)
        out << QStringLiteral("... ve %1 hatalı satır daha").arg(errors.size() - limit);
    return out.join(QLatin1Char('\r'));
}

// what_ is built from error_, so error_ must stay declared before it: members are initialised in
// the order of their declaration. Keeping the bytes in the object keeps the pointer from what()
// valid as long as the exception lives.
ImportError::ImportError(int line, QString message)
    : error_{line, std::move(message)}, what_(importErrorText(error_).toUtf8())
{
}

} // namespace core
