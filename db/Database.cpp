#include "Database.h"

#include "AllConnections.h"
#include "DbEvents.h"
#include "FbApi.h"
#include "TerminationSignal.h"

#include <algorithm>

using namespace Firebird;

namespace {

std::vector<unsigned char> connectionBlock(const db::ConnectParams& p, bool creating)
{
    fbapi::Status st;
    IXpbBuilder* dpb = fbapi::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!p.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (creating) {
        dpb->insertInt(&st, isc_dpb_page_size, p.pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, p.charset.toUtf8().constData());
    }
    const unsigned char* buf = dpb->getBuffer(&st);
    std::vector<unsigned char> bytes(buf, buf + dpb->getBufferLength(&st));
    dpb->dispose();
    return bytes;
}

// Attaches to the database, or creates it when creating; failures come back as DbError with the
// password kept out of the text.
IAttachment* openAttachment(const db::ConnectParams& params, bool creating)
{
    fbapi::Status st;
    IProvider* provider = fbapi::master()->getDispatcher();
    try {
        const auto dpb = connectionBlock(params, creating);
        const QByteArray path = params.database.toLocal8Bit();
        const auto size = static_cast<unsigned>(dpb.size());
        IAttachment* attachment =
            creating ? provider->createDatabase(&st, path.constData(), size, dpb.data())
                     : provider->attachDatabase(&st, path.constData(), size, dpb.data());
        provider->release();
        // The client library sets up its signal handling on the first attachment.
        db::holdTerminationSignals();
        return attachment;
    } catch (const FbException& e) {
        provider->release();
        throw fbapi::toDbError(e, params.password);
    }
}

} // namespace

namespace db {

Database::Database(QObject* parent) : QObject(parent)
{
    allconnections::add(this);
}

Database::~Database()
{
    allconnections::remove(this);
    try {
        detach();
    } catch (const DbError&) {
        // Nothing more can be done about a failed detach while going away.
    }
}

void Database::attach(const ConnectParams& params)
{
    detach();
    eventNames_.clear();
    attachment_ = openAttachment(params, false);
    params_ = params;
}

void Database::create(const ConnectParams& params)
{
    detach();
    eventNames_.clear();
    attachment_ = openAttachment(params, true);
    params_ = params;
}

void Database::detach()
{
    // The names stay: a reattach listens for them again.
    eventBlocks_.clear();
    if (!attachment_)
        return;
    IAttachment* att = attachment_;
    attachment_ = nullptr;
    // The program is ending after a termination signal: its work is rolled back and the
    // process ends next, which lets go of the attachment.
    if (engineShutdownRefused())
        return;
    fbapi::Status st;
    try {
        att->detach(&st);
    } catch (const FbException& e) {
        att->release();
        throw fbapi::toDbError(e, params_.password);
    }
}

void Database::reattach()
{
    const QStringList names = eventNames_;
    try {
        detach();
    } catch (const DbError&) {
        // A lost attachment cannot be detached; its handle is let go all the same.
    }
    attachment_ = openAttachment(params_, false);
    eventNames_.clear();
    if (!names.isEmpty())
        listenForEvents(names);
}

void Database::drop()
{
    if (!attachment_)
        throw DbError(QStringLiteral("Veritabanı bağlı değil"));
    stopListening();
    fbapi::Status st;
    try {
        attachment_->dropDatabase(&st);
        attachment_ = nullptr;
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, params_.password);
    }
}

void Database::listenForEvents(const QStringList& names)
{
    if (!attachment_)
        throw DbError(QStringLiteral("Veritabanı bağlı değil"));
    for (int i = 0; i < names.size(); i += 15)
        eventBlocks_.push_back(std::make_unique<EventBlock>(this, names.mid(i, 15)));
    eventNames_ << names;
}

void Database::stopListening()
{
    eventBlocks_.clear();
    eventNames_.clear();
}

void Database::stopListening(const QStringList& names)
{
    for (int i = 0; i < names.size(); i += 15) {
        const QStringList block = names.mid(i, 15);
        const auto found = std::find_if(eventBlocks_.begin(), eventBlocks_.end(),
                                        [&](const auto& b) { return b->names() == block; });
        if (found != eventBlocks_.end())
            eventBlocks_.erase(found);
    }
    for (const QString& name : names)
        eventNames_.removeOne(name);
}

} // namespace db
