#include "DbEvents.h"

#include "Cp1254.h"
#include "FbApi.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <mutex>
#include <vector>

using namespace Firebird;

namespace db {

class EventCallback : public IEventCallbackImpl<EventCallback, ThrowStatusWrapper>
{
public:
    explicit EventCallback(Database::EventBlock* target) : target_(target) {}

    void addRef() override { ++refs_; }
    int release() override
    {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const ISC_UCHAR* events) override
    {
        if (length == 0 || !events)
            return; // sent when the queue is cancelled
        QByteArray result(reinterpret_cast<const char*>(events), static_cast<int>(length));
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            QMetaObject::invokeMethod(
                target_, [t = target_, result] { deliver(t, result); }, Qt::QueuedConnection);
    }

    void detachTarget()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = nullptr;
    }

private:
    static void deliver(Database::EventBlock* target, const QByteArray& result);

    std::atomic<int> refs_{0};
    std::mutex mutex_;
    Database::EventBlock* target_;
};

} // namespace db

namespace {

// The engine calls a callback from its own thread and may already be inside a delivery when
// the listener stops: cancelling the queue does not wait for it. A callback whose listener
// stopped is therefore never freed while the program runs; it is kept here, detached (a late
// delivery finds no target and does nothing). One small object per stopped listener.
void keepStoppedCallback(db::EventCallback* callback)
{
    // Never destroyed either: the list stays reachable at exit, so a leak check does not count
    // what it keeps.
    static std::mutex mutex;
    static auto* const stopped = new std::vector<db::EventCallback*>;
    std::lock_guard<std::mutex> lock(mutex);
    stopped->push_back(callback);
}

} // namespace

namespace db {

Database::EventBlock::EventBlock(Database* db, const QStringList& names) : db_(db), names_(names)
{
    // Event parameter block: version byte, then per name its length, the name
    // and a four-byte count.
    eventBuffer_.append(char(1)); // EPB_version1
    for (const QString& name : names) {
        const QByteArray bytes = cp1254::encode(name);
        eventBuffer_.append(char(bytes.size()));
        eventBuffer_.append(bytes);
        eventBuffer_.append(QByteArray(4, '\0'));
    }
    callback_ = new EventCallback(this);
    callback_->addRef();
    queue();
}

Database::EventBlock::~EventBlock()
{
    callback_->detachTarget();
    if (events_) {
        fbapi::Status st;
        try {
            events_->cancel(&st);
        } catch (const FbException&) {
            events_->release(); // the attachment is gone; nothing is queued any more
        }
        events_ = nullptr;
    }
    keepStoppedCallback(callback_);
}

void Database::EventBlock::queue()
{
    if (!db_->attachment_)
        return;
    if (events_) {
        events_->release();
        events_ = nullptr;
    }
    fbapi::Status st;
    try {
        events_ = db_->attachment_->queEvents(
            &st, callback_, static_cast<unsigned>(eventBuffer_.size()),
            reinterpret_cast<const unsigned char*>(eventBuffer_.constData()));
    } catch (const FbException& e) {
        throw fbapi::toDbError(e, db_->params_.password);
    }
}

void Database::EventBlock::delivered(const QByteArray& result)
{
    if (result.size() != eventBuffer_.size())
        return;
    ISC_ULONG counts[15] = {};
    isc_event_counts(counts, static_cast<short>(eventBuffer_.size()),
                     reinterpret_cast<ISC_UCHAR*>(eventBuffer_.data()),
                     reinterpret_cast<const ISC_UCHAR*>(result.constData()));
    // The first delivery only reports the counts as they stand.
    const bool report = !first_;
    first_ = false;
    queue();
    if (!report)
        return;
    for (int i = 0; i < names_.size(); ++i)
        if (counts[i] > 0)
            emit db_->eventPosted(names_[i], static_cast<int>(counts[i]));
}

void EventCallback::deliver(Database::EventBlock* target, const QByteArray& result)
{
    // Runs on the block's thread; the block still exists, or Qt dropped the call.
    target->delivered(result);
}

} // namespace db
