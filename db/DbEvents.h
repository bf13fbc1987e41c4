#pragma once
// Private to db/: one block of up to 15 database events queued on an attachment.
// The engine calls back on its own thread; the counts are handed to the GUI
// thread, reported there, and the block is queued again for the next posting.
#include "Database.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

namespace Firebird {
class IEvents;
}

namespace db {

class EventCallback;

class Database::EventBlock : public QObject
{
public:
    EventBlock(Database* db, const QStringList& names);
    ~EventBlock() override;

    const QStringList& names() const { return names_; }

private:
    friend class EventCallback;
    void queue();
    void delivered(const QByteArray& result);

    Database* db_;
    QStringList names_;
    QByteArray eventBuffer_;
    bool first_ = true;
    Firebird::IEvents* events_ = nullptr;
    EventCallback* callback_ = nullptr;
};

} // namespace db
