/*
 * Copies a template into the temporary folder, then attaches the copy and opens a transaction on
 * it.
 */
#include "TempDatabase.h"

#include "TestPaths.h"

#include <QFile>
#include <stdexcept>

TempDatabase::TempDatabase(const QString& templateName, const QString& charset) : charset_(charset)
{
    path_ = dir_.filePath(QStringLiteral("TEST.GDB"));
    if (!QFile::copy(builtTemplate(templateName), path_))
        throw std::runtime_error("cannot copy template " + templateName.toStdString());
    // QFile::copy carries the template's permissions over, so a read-only template would give a
    // read-only database.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    db_ = std::make_unique<db::Database>();
    db_->attach(params());
    tr_ = std::make_unique<db::Transaction>(*db_);
}

TempDatabase::~TempDatabase()
{
    // The transaction was built on the database, so it goes first.
    tr_.reset();
    db_.reset();
}

db::ConnectParams TempDatabase::params() const
{
    db::ConnectParams p;
    p.database = path_;
    p.charset = charset_;
    return p;
}
