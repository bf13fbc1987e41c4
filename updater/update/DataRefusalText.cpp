/*
 * Recognises two engine messages by their English wording and rebuilds them as Turkish sentences.
 * A NOT NULL refusal names its table and column itself; a duplicate value names only the index and
 * perhaps the key, so the table is read out of the statement that was refused. A message matching
 * neither pattern gives nullopt.
 */
#include "updater/update/DataRefusalText.h"

#include <QRegularExpression>

namespace updater {

namespace {

// Turns a quoted SQL name into the bare one: "A""B" in quotes becomes A"B. The size test keeps a
// lone quote from counting as both the opening and the closing one.
QString unquoted(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// The table a statement changes: ALTER TABLE <name> ..., or CREATE ... INDEX <index> ON <name>.
QString tableOfStatement(const QString& statement)
{
    // An unquoted name ends at a space or an opening bracket, so both "ON STOK(BARKOD)" and "ON
    // STOK (BARKOD)" give STOK. A statement of another form gives an empty name, which the caller
    // words around.
    static const QRegularExpression table(
        QStringLiteral("(?:\\bALTER\\s+TABLE|\\bINDEX\\s+(?:\"(?:[^\"]|\"\")+\"|\\S+)\\s+ON)\\s+"
                       "(\"(?:[^\"]|\"\")+\"|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = table.match(statement);
    return m.hasMatch() ? unquoted(m.captured(1)) : QString();
}

} // namespace

std::optional<QString> dataRefusalText(const QString& engineText, const QString& statementText)
{
    static const QRegularExpression nulls(
        QStringLiteral("Cannot make field (\\S+) of table (\\S+) NOT NULL because there are NULLs "
                       "present"));
    // The engine names the field first and the table second; the Turkish sentence needs them the
    // other way round, hence captured(2) before captured(1).
    if (const QRegularExpressionMatch m = nulls.match(engineText); m.hasMatch())
        return QStringLiteral("%1 tablosunun %2 alanı zorunlu (NOT NULL) yapılamadı: tablodaki "
                              "kayıtların bir kısmında bu alan boş (NULL); boş değerler "
                              "doldurulmadan bu değişiklik yapılamaz")
            .arg(unquoted(m.captured(2)), unquoted(m.captured(1)));

    static const QRegularExpression duplicate(
        QStringLiteral("attempt to store duplicate value.*?in unique index \"([^\"]*)\""),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch d = duplicate.match(engineText);
    if (!d.hasMatch())
        return std::nullopt;
    // Problematic key value is ("BARKOD" = '869001', ...)
    static const QRegularExpression key(
        QStringLiteral("Problematic key value is \\((.*?)\\)(?=\\)|\\s|$)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(QStringLiteral("\"((?:[^\"]|\"\")+)\"\\s*="));
    QStringList columns;
    QString value;
    // The key ends at the first closing bracket followed by another bracket, white space or the
    // end, so a value such as 'A(1)' is not cut at its own bracket. Without a key part, columns
    // and value stay empty and the text names the index instead.
    if (const QRegularExpressionMatch k = key.match(engineText); k.hasMatch()) {
        value = k.captured(1).simplified();
        for (auto it = column.globalMatch(value); it.hasNext();)
            columns << it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    const QString table = tableOfStatement(statementText);
    QString where =
        table.isEmpty() ? QStringLiteral("tablonun") : table + QStringLiteral(" tablosunun");
    where += columns.isEmpty()
                 ? QStringLiteral(" %1 dizinine giren alanlarında").arg(d.captured(1))
                 : QStringLiteral(" %1 alanında").arg(columns.join(QStringLiteral(", ")));
    QString text = QStringLiteral("%1 birden çok kayıt aynı değeri taşıyor").arg(where);
    if (!value.isEmpty())
        text += QStringLiteral(" (%1)").arg(value);
    // arg() applies to this last literal alone, so a %1 inside the firm's own values, already in
    // text, is not taken for a placeholder.
    return text + QStringLiteral("; bu değerler firmanın kendi kayıtlarında tekilleştirilmeden %1 "
                                 "tekil dizini kurulamaz")
                      .arg(d.captured(1));
}

} // namespace updater
