#pragma once
// Connecting the two period databases of a year-end transfer by the connection settings: the
// old period (source) and the new one (target). A local connection looks for the files first;
// over a remote connection only the server can tell, and a database it cannot find is
// reported with the same message.
#include "core/LinkCfgRecord.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QString>

namespace ravon {

QString sourceMissingMessage(const QString& periodCode); // "Devredilecek Veritabanı Bulunamadı ..."
QString targetMissingMessage(const QString& periodCode); // "Hedef Veritabanı Bulunamadı ..."

// Attaches both; an empty text when they are attached, else the message to show (the source
// stays attached when only the target is missing). Throws DbError for any other failure.
QString connectTransferDatabases(const core::LinkCfgRecord& cfg, int firmRefNo,
                                 const QString& sourceCode, const QString& targetCode,
                                 db::Database& source, db::Database& target);

// The run's own connections to the two databases, with a transaction on each. close(), and the
// end of the object, roll back what the run left open and detach both, so nothing stays open.
class YearEndConnections
{
public:
    YearEndConnections() = default;
    ~YearEndConnections();
    YearEndConnections(const YearEndConnections&) = delete;
    YearEndConnections& operator=(const YearEndConnections&) = delete;

    // connectTransferDatabases on the two connections.
    QString connect(const core::LinkCfgRecord& cfg, int firmRefNo, const QString& sourceCode,
                    const QString& targetCode);
    db::Transaction& source() { return sourceTr_; }
    db::Transaction& target() { return targetTr_; }
    void close();

private:
    db::Database sourceDb_;
    db::Database targetDb_;
    db::Transaction sourceTr_{sourceDb_};
    db::Transaction targetTr_{targetDb_};
};

} // namespace ravon
