#include "SqlParams.h"

// The rules are those of the comparer's data scripts, so one text reads alike everywhere:
// quotes (', " and `) make literals; a colon starts a parameter only where a name can
// follow it and what stands before it is no word (so a bare time 10:30 after other text
// and a colon between two letters are text); "::" is one colon; :"Ad" is a quoted name.
// Comments are passed over as text as well, so a colon in a comment is never a parameter.

namespace {
bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`');
}

bool isWhite(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isDigit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9';
}

bool isNameDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral("!\"%&'()*+,-/;<=>?[\\]^`|~");
    return isWhite(c) || delimiters.contains(c);
}

// End of a quoted run that starts at i (a doubled quote stays inside); n when unclosed.
qsizetype quotedEnd(const QString& sql, qsizetype i)
{
    const QChar q = sql[i];
    const qsizetype n = sql.size();
    qsizetype j = i + 1;
    while (j < n) {
        if (sql[j] == q) {
            if (j + 1 < n && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            return j;
        }
        ++j;
    }
    return n;
}

bool onlyDigitsAndWhiteBefore(const QString& sql, qsizetype i)
{
    for (qsizetype k = 0; k < i; ++k)
        if (!isDigit(sql[k]) && !isWhite(sql[k]))
            return false;
    return true;
}

bool startsParameter(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    if (i == 0 || i + 1 >= n || isWhite(sql[i + 1]) || sql[i + 1] == QLatin1Char(':'))
        return false;
    const QChar before = sql[i - 1];
    if (isDigit(before))
        return onlyDigitsAndWhiteBefore(sql, i);
    return !isAsciiLetter(before) && before != QLatin1Char('_');
}
} // namespace

namespace db {

ParsedSql parseNamedParameters(const QString& sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (isQuote(c)) {
            const qsizetype j = quotedEnd(sql, i);
            out.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            out.sql += c; // "::" stands for one colon
            i += 2;
        } else if (c == QLatin1Char(':') && startsParameter(sql, i)) {
            qsizetype j = i + 1;
            QString name;
            if (isQuote(sql[j])) {
                const qsizetype end = quotedEnd(sql, j);
                name = sql.mid(j + 1, end - j - 1);
                name.replace(QString(2, sql[j]), QString(sql[j]));
                j = end + 1;
            } else {
                while (j < n && !isNameDelimiter(sql[j]))
                    ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
            if (name.isEmpty()) {
                // A colon before a delimiter names nothing: it stays text.
                out.sql += c;
                ++i;
                continue;
            }
            // Parameters are bound by name without regard to case.
            out.names << name.toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace db
