#pragma once
// The update script's text and its run against the target connection: statement by
// statement, each DDL statement in a transaction of its own (the statements of one step that
// makes way for a change share one), a failed one reported once and the run going on.

#include "updater/comparer/base/ComparerOptions.h"
#include "updater/comparer/connection/DBCQuery.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <QFile>

namespace comparer {

class TDBCCustomConnection;

class TSQLExec : public TCustomSQLExec
{
public:
    TSQLExec() = default;
    ~TSQLExec() override;

    QString ClassName() const override { return QStringLiteral("TSQLExec"); }

    TStatement* AddComment(const QString& text) override;
    TStatement* AddConnect() override;
    TStatement* AddCommit() override;
    void ParseConnect(const QString& text) override;
    void Reset() override;
    void GetScriptText(QStringList& lines, bool setLineNumbers) override;
    // Splits a Firebird script into statements with the script parser (SQLExecLoad.cpp).
    void LoadScript(const QStringList& lines) override;
    bool RunScript() override;
    bool ExecuteStatement(TStatement* st);
    bool ExecuteOne(TStatement* st) override;
    void Connect() override;
    void Disconnect() override;

    void SetDBCConnection(TDBCCustomConnection* value);
    TDBCCustomConnection* DBCConnection() const { return m_connection; }

    TConnectionOptions ConnectionOptions;
    TIBSQLExecOptions IBServerOptions;
    bool ShowFullLog = true;
    std::function<void(TComponent*, const QString& param, QVariant& value)> OnGetParamValue;

protected:
    void Notification(TComponent* removed) override;

private:
    // Reports through the error event and keeps the text as the statement's last error.
    void statementError(TStatement* st, const QString& text);
    void logExec(const QString& head, TStatement* st);
    bool openConnection(TStatement* st);
    // On a database without a character set the script runs over a connection without one:
    // what it creates must not take the connection's set.
    void followDatabaseCharSet();
    void closeConnection();
    bool execSQL(TStatement* st, bool withParams);
    // The last statement of the unit the statement at first opens.
    int unitEnd(int first) const;
    // Runs the statements of one unit (TCustomSQLExec::UnitStep) in one transaction, committed
    // at its end. A statement or a commit the server refuses rolls the whole unit back, which
    // is reported once: the unit's Turkish text, the engine's words as the detail.
    bool runUnit(int first, int last, int count);
    // After a unit rolled back: what it made for other objects is made again on its own, and
    // the later statements that would make again what it dropped are passed over, since those
    // objects are still there as they were.
    void keepUndone(int first, int last);
    // Whether the unit from first to last drops the object the statement makes.
    bool droppedByUnit(const TStatement& st, int first, int last) const;
    bool execDescription(TStatement* st);
    bool execConnect(TStatement* st);
    // RECONNECT: a new attachment, unless the open one holds nothing it would not (see
    // m_attachmentStale); then a new transaction on it.
    bool execReconnect(TStatement* st);
    // Whether the open attachment is to the database and user the executor's options name.
    bool attachedAsOptionsSay() const;
    bool renewTransaction();
    bool execCreateDatabase(TStatement* st);
    bool execBlobFile(TStatement* st);
    void fillParams(TDBCQuery& query);
    void handOptions();
    QString quote(const QString& name) const;

    TDBCCustomConnection* m_connection = nullptr; // not owned
    std::unique_ptr<TDBCQuery> m_query;
    std::unique_ptr<QFile> m_blobFile;
    TStatement* m_current = nullptr;
    bool m_pendingData = false; // data statements run since the last commit
    // Something ran on the open attachment that only a new attachment forgets: data, a
    // character set or dialect change (leavesAttachmentState in SQLExec.cpp).
    bool m_attachmentStale = false;
    // A loaded script the parser could not read whole is never run: half of it could be.
    bool m_scriptHasParseErrors = false;
    // A unit is running: statements neither commit nor roll back, and a refusal is kept as the
    // statement's error for the unit to report.
    bool m_inUnit = false;
};

class TIBSQLExec : public TSQLExec
{
public:
    TIBSQLExec() { DatabaseType = dbInterBase; }
    QString ClassName() const override { return QStringLiteral("TIBSQLExec"); }
};

} // namespace comparer
