#include "TempDatabase.h"

#include "TestPaths.h"

#include <QFile>
#include <stdexcept>

TempDatabase::TempDatabase(const QString& templateName, const QString& charset) : charset_(charset)
{
    path_ = dir_.filePath(QStringLiteral("TEST.GDB"));
    if (!QFile::copy(builtTemplate(templateName), path_))
        throw std::runtime_error("cannot copy template " + templateName.toStdString());
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    db_ = std::make_unique<Database>();
    db_->attach(params());
    tr_ = std::make_unique<Transaction>(*db_);
}

TempDatabase::~TempDatabase()
{
    tr_.reset();
    db_.reset();
}

ConnectParams TempDatabase::params() const
{
    ConnectParams p;
    p.database = path_;
    p.charset = charset_;
    return p;
}
