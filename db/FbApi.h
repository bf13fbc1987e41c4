#pragma once
// Private to db/: the Firebird client entry points and the conversion of a
// Firebird error into DbError. No header outside db/ includes this one.
#include "DbError.h"

#include <firebird/Interface.h>

namespace fbapi {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status wrapper that lives for one call sequence and disposes itself.
class Status
{
public:
    Status() : status_(master()->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// The text of a Firebird error with every occurrence of `secret` masked.
db::DbError toDbError(const Firebird::FbException& e, const QString& secret = {});

} // namespace fbapi
