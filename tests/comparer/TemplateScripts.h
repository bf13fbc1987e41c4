/*
 * Flattens the script files of one template under RAVO_DATA_DIR into a single list of lines, which
 * a caller can join and parse as one script.
 */
#pragma once
// The template scripts as the build runs them: data/<name>.sql followed by data/<name>/*.sql
// in file-name order.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

namespace comparer::test {

inline QStringList templateScriptLines(const QString& name)
{
    const QDir data(QStringLiteral(RAVO_DATA_DIR));
    QStringList files{data.filePath(name + QStringLiteral(".sql"))};
    QDir folder(data.filePath(name));
    for (const QString& f : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << folder.filePath(f);
    QStringList lines;
    for (const QString& path : files) {
        QFile file(path);
        // ADD_FAILURE marks the test failed but does not return, so the files after an unreadable
        // one are still visited.
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << path.toStdString();
        QTextStream in(&file);
        // readLine drops the line ending, so a caller has to put one back when joining.
        while (!in.atEnd())
            lines << in.readLine();
    }
    return lines;
}

} // namespace comparer::test
