#pragma once
// One attachment to a Firebird database (embedded file path or "server:path"),
// with the database events it listens for delivered on the GUI thread.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace db {

struct ConnectParams
{
    QString database; // file path, or "host:path" / "host/port:path" for a server
    QString user = QStringLiteral("SYSDBA");
    QString password; // empty for the embedded engine
    QString charset = QStringLiteral("WIN1254");
    QString role;
    int pageSize = 8192; // used only when creating
};

class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void attach(const ConnectParams& params);
    // Creates a new database file with the connection's character set as default.
    void create(const ConnectParams& params);
    void detach();
    // Lets go of the attachment, which may be lost, and attaches again with the same
    // settings, listening for the same events. Throws DbError.
    void reattach();
    // Drops the attached database through the engine, which refuses while
    // other attachments are open.
    void drop();

    bool isConnected() const { return attachment_ != nullptr; }
    const ConnectParams& params() const { return params_; }

    // Listens for the named events (at most 15 per call); each time the database
    // posts one, eventPosted is emitted on this object's thread.
    void listenForEvents(const QStringList& names);
    void stopListening();
    // Stops only what one listenForEvents call with these names started, so a window that
    // listens for its own event leaves the others' listening alone.
    void stopListening(const QStringList& names);

signals:
    void eventPosted(const QString& name, int count);

private:
    friend class Transaction;
    friend class Query;
    friend class EventCallback;
    friend struct DatabaseFacts readDatabaseFacts(const Database& db);
    class EventBlock;

    Firebird::IAttachment* attachment_ = nullptr;
    ConnectParams params_;
    std::vector<std::unique_ptr<EventBlock>> eventBlocks_;
    QStringList eventNames_;
};

} // namespace db
