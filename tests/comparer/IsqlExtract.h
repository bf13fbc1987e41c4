#pragma once
// A database's structure as Firebird's isql-fb extracts it, in the form the script parser
// reads: the tests and the comparison benchmark read databases back with it.

#include "IsqlRunner.h"

#include <QProcess>
#include <QString>

namespace comparer::test {

// isql-fb writes procedures twice (empty headers, then ALTER with the bodies) and names the
// kind of each grantee; the templates are written with one CREATE PROCEDURE each and grantees
// without a kind, as the script parser reads them.
inline QString asTemplateScript(QString script)
{
    const QString headers = QStringLiteral("/* Stored procedures headers */");
    const QString bodies = QStringLiteral("/* Stored procedures bodies */");
    const int from = script.indexOf(headers);
    if (from >= 0 && script.indexOf(bodies) > from) {
        const int end = script.indexOf(QStringLiteral("SET TERM ; ^"), from);
        script.remove(from, end - from);
        const int at = script.indexOf(bodies);
        script = script.left(at) + script.mid(at).replace(QStringLiteral("\nALTER PROCEDURE "),
                                                          QStringLiteral("\nCREATE PROCEDURE "));
    }
    return script.replace(QStringLiteral(" TO USER "), QStringLiteral(" TO "))
        .replace(QStringLiteral(" TO ROLE "), QStringLiteral(" TO "));
}

// The extracted script, or an empty text when isql-fb fails.
inline QString isqlExtract(const QString& path)
{
    QProcess p;
    p.start(isql(), {QStringLiteral("-x"), path, QStringLiteral("-ch"), QStringLiteral("UTF8"),
                     QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return asTemplateScript(QString::fromUtf8(p.readAllStandardOutput()));
}

} // namespace comparer::test
