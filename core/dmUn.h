#pragma once
// The data module of the main program: the company/period database KondDB with the one
// shared transaction KondTR of every save, the system database RavoSysDB with RavoSysTR,
// and the sales-point lookups of the system database.
#include "db/Database.h"
#include "db/Transaction.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace core {

// One shared lookup: fixed SQL on one of the two databases, run on demand with parameters.
class LookupQuery
{
public:
    LookupQuery(db::Transaction& tr, QString sql) : tr_(tr), sql_(std::move(sql)) {}
    const QString& sql() const { return sql_; }
    db::Transaction& transaction() const { return tr_; }
    QList<QVariantMap> rows(const QVariantMap& params = {}) const;

private:
    db::Transaction& tr_;
    QString sql_;
};

class Tdm : public QObject
{
    Q_OBJECT
public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    db::Database KondDB;
    db::Transaction KondTR{KondDB};
    db::Database RavoSysDB;
    db::Transaction RavoSysTR{RavoSysDB};

    // The sales points, on the system database.
    LookupQuery SanokUser; // :REFNO user
    LookupQuery Sanok;     // :REFNO point of sale, :SREFNO company, either may be "%"

    // Opens the connection settings dialog modally; set by the program's start-up.
    std::function<void()> editConnection;

    // Connects the company/period database, with one retry through the settings dialog.
    // False: the program ends.
    bool DataModuleCreate();

    // CurrentPeriod := the settings' period; connects KondDB by the name rule and starts
    // KondTR; WorkDate := today. Throws DbError.
    void ConnectCompanyDB();
    // Connects RavoSysDB by the system-database rule and starts RavoSysTR. Throws DbError.
    void ConnectSystemDB();
    // Ends both connections (system first), dropping what was not committed.
    void DisconnectAll();
};

// The one data module of the running program (null before the login succeeds).
extern Tdm* dm;

} // namespace core
