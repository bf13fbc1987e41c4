#include "updater/comparer/script/SQLExec.h"

#include "db/DbError.h"

#include "db/IntCount.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/base/DescriptionTexts.h"
#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/base/ScriptTexts.h"
#include "updater/comparer/connection/DBCCustomConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

namespace comparer {

namespace {

// Whether running the statement may leave something in the attachment that only a new one
// is sure to forget. Metadata statements are committed one by one and the engine takes their
// changes at the commit: after them the open attachment goes on as a new one would, which the
// comparison's own RECONNECT places are tested for. What runs data (a data statement,
// EXECUTE BLOCK, a procedure call) leaves the compiled requests of the triggers and
// procedures it went through cached in the attachment, and the connection's own character
// set follows the database's default only when it attaches: after those a RECONNECT attaches
// anew, as it always did. A text the check cannot read counts as leaving something.
bool leavesAttachmentState(const TStatement& st)
{
    switch (st.Kind) {
    case TStatementKind::Statement:
    case TStatementKind::Procedure:
    case TStatementKind::Trigger:
        break;
    case TStatementKind::Description:
        return false;
    case TStatementKind::Insert:
    case TStatementKind::Update:
    case TStatementKind::Delete:
    case TStatementKind::SetNames:
    case TStatementKind::CharSet:
    case TStatementKind::SqlDialect:
        return true;
    default:
        return false;
    }
    // The drop statements the comparison writes start with a comment naming their object.
    static const QRegularExpression kMetadata(
        QStringLiteral("^(\\s|/\\*[\\s\\S]*?\\*/|--[^\\n]*\\n)*"
                       "(CREATE|RECREATE|DROP|COMMENT|GRANT|REVOKE|DECLARE|SET\\s+GENERATOR|"
                       "ALTER\\s+(?!DATABASE\\b|SCHEMA\\b|CHARACTER\\b))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !kMetadata.match(st.Text()).hasMatch();
}

} // namespace

TSQLExec::~TSQLExec()
{
    Reset();
}

void TSQLExec::SetDBCConnection(TDBCCustomConnection* value)
{
    if (m_connection)
        m_connection->RemoveFreeNotification(this);
    m_connection = value;
    if (m_connection)
        m_connection->FreeNotification(this);
}

void TSQLExec::Notification(TComponent* removed)
{
    if (removed == m_connection)
        m_connection = nullptr;
}

TStatement* TSQLExec::AddComment(const QString& text)
{
    return AddStatement(text, TStatementKind::Comment, QString(), 0, action::Comment);
}

TStatement* TSQLExec::AddConnect()
{
    if (DatabaseType != dbInterBase)
        return nullptr;
    if (IBServerOptions.IBCompareOptions.UseRECONNECT)
        return AddStatement(QStringLiteral("RECONNECT"), TStatementKind::ReConnect);
    const QString text = ConnectText(IBServerOptions, ConnectionOptions);
    return text.isEmpty() ? nullptr : AddStatement(text, TStatementKind::Connect);
}

TStatement* TSQLExec::AddCommit()
{
    return AddStatement(QStringLiteral("COMMIT WORK;"), TStatementKind::Commit, QString(), 0,
                        action::Commit);
}

void TSQLExec::Reset()
{
    ConnectionOptions.clear();
    IBServerOptions.reset();
    m_scriptHasParseErrors = false;
    TCustomSQLExec::Reset();
}

void TSQLExec::ParseConnect(const QString& text)
{
    // A password in a script is never taken: the executor keeps its own credential.
    ConnectionOptions.DatabaseName.clear();
    ConnectionOptions.UserName.clear();
    ConnectionOptions.RoleName.clear();
    const qsizetype at = text.indexOf(QStringLiteral("CONNECT"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    static const QRegularExpression kPiece(QStringLiteral("(\\w*)\\s*'([^']*)'"));
    auto it = kPiece.globalMatch(text, at + 7);
    bool first = true;
    while (it.hasNext()) {
        const auto m = it.next();
        const QString word = m.captured(1).toUpper();
        const QString value = m.captured(2);
        if (first && (word.isEmpty() || word == QLatin1String("CONNECT")))
            ConnectionOptions.DatabaseName = value;
        else if (word == QLatin1String("USER"))
            ConnectionOptions.UserName = value;
        else if (word == QLatin1String("ROLE"))
            ConnectionOptions.RoleName = value;
        first = false;
    }
}

void TSQLExec::GetScriptText(QStringList& lines, bool setLineNumbers)
{
    LineCount = counts::asInt(lines.size());
    bool inTerm = false;
    const bool generateCommit = IBServerOptions.IBCompareOptions.GenerateCOMMIT;
    // Shown one line per line break of any kind, so that numbering matches what the server
    // reports for a body written with LF or CR alone.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    auto addText = [&lines](const QString& text) { lines.append(text.split(kBreak)); };
    for (const auto& holder : Statements) {
        TStatement* st = holder.get();
        if (st->Executed)
            continue;
        const TStatementKind k = st->Kind;
        const bool body = k == TStatementKind::Procedure || k == TStatementKind::Trigger;
        if (setLineNumbers)
            st->ScriptLine = counts::asInt(lines.size());
        if (DatabaseType == dbInterBase) {
            if (body && !inTerm) {
                lines << QStringLiteral("SET TERM ^ ;") << QString();
                inTerm = true;
            } else if (!body && k != TStatementKind::Comment && inTerm) {
                lines << QStringLiteral("SET TERM ; ^") << QString();
                inTerm = false;
            }
            if (setLineNumbers)
                st->ScriptLine = counts::asInt(lines.size());
        }
        const QString trimmed = st->Text().trimmed();
        const QString semi = QStringLiteral(";") + kCrLf;
        switch (k) {
        case TStatementKind::Procedure:
        case TStatementKind::Trigger:
            addText(st->Text() + kCrLf + QStringLiteral("^") + kCrLf);
            break;
        case TStatementKind::Description:
            addText(trimmed + semi);
            break;
        default:
            if (st->ObjType == objtype::View && k != TStatementKind::Comment) {
                addText(st->LineTotal <= 1 ? trimmed + semi : trimmed + kCrLf + semi);
                break;
            }
            switch (k) {
            case TStatementKind::Connect:
            case TStatementKind::CreateDb:
            case TStatementKind::Set:
            case TStatementKind::Statement:
            case TStatementKind::SetNames:
            case TStatementKind::CharSet:
            case TStatementKind::SqlDialect:
                addText(trimmed + st->Terminator);
                break;
            case TStatementKind::ReConnect:
            case TStatementKind::BlobFile:
            case TStatementKind::Insert:
            case TStatementKind::Update:
            case TStatementKind::Delete:
                addText(trimmed + semi);
                break;
            default:
                addText(trimmed);
                break;
            }
        }
        if (generateCommit &&
            (body || k == TStatementKind::Statement || k == TStatementKind::Description))
            lines << (inTerm ? QStringLiteral("COMMIT WORK ^") : QStringLiteral("COMMIT WORK;"));
    }
}

void TSQLExec::statementError(TStatement* st, const QString& text)
{
    if (st)
        st->ErrorText = text;
    DoErrorMessage(text);
}

void TSQLExec::logExec(const QString& head, TStatement* st)
{
    if (ShowFullLog) {
        DoLogNextLine(head + QStringLiteral(":"));
        DoLogNextLine(st->Text().trimmed());
    } else {
        DoLogNextLine(head + QStringLiteral(": ") + st->Caption());
    }
}

bool TSQLExec::RunScript()
{
    ErrorCount = 0;
    bool result = true;
    if (m_scriptHasParseErrors) {
        DoErrorMessage(QStringLiteral("The script has parse errors; it was not run."));
        return false;
    }
    if (Statements.empty()) {
        DoLogNextLine(QStringLiteral("Update script is empty."));
        return true;
    }
    if (!m_connection) {
        DoErrorMessage(ClassName() + QStringLiteral("(") + Name +
                       QStringLiteral("): Connection property not assigned."));
        return false;
    }
    const bool wasOpen = m_connection->Connected();
    // What ran on an attachment opened before the run is not known here.
    m_attachmentStale = wasOpen;
    m_query = m_connection->CreateQuery();
    DoLogNextLine(QStringLiteral("Updating target database..."));
    const int count = StatementCount();
    DoProgressUpdate(0, count - 1);
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        if (failed && BreakOnError) {
            DoLogNextLine(QStringLiteral("< Break on Error! >"));
            break;
        }
        TStatement* st = Statement(i);
        if (st->Unit != 0 && !st->Executed) {
            const int last = unitEnd(i);
            if (!runUnit(i, last, count)) {
                failed = true;
                result = false;
            }
            i = last;
            continue;
        }
        DoBeforeStatementExecute(i);
        if (!st->KeptBy.isEmpty()) {
            DoLogNextLine(QStringLiteral("< Skipping statement >: ") + st->Caption() +
                          QStringLiteral(" (") + st->KeptBy + QStringLiteral(")"));
        } else if (st->Executed) {
            if (ShowFullLog) {
                DoLogNextLine(QStringLiteral("< Skipping statement >:"));
                for (const QString& l : st->Lines)
                    DoLogNextLine(QStringLiteral("// ") + l);
            } else {
                DoLogNextLine(QStringLiteral("< Skipping statement >: ") + st->Caption());
            }
        } else if (!ExecuteStatement(st)) {
            failed = true;
            result = false;
        }
        DoProgressUpdate(i, count - 1);
        DoAfterStatementExecute(i);
        KeepResponsive();
    }
    m_blobFile.reset();
    m_query.reset();
    if (m_connection) {
        try {
            // Data statements of the last stretch are committed only here.
            if (m_connection->InTransaction())
                m_connection->Commit();
        } catch (const db::DbError& e) {
            statementError(nullptr, e.message());
            m_connection->Rollback();
        }
        if (!wasOpen && m_connection->Connected())
            m_connection->SetConnected(false);
    }
    m_pendingData = false;
    if (ErrorCount > 0) {
        DoLogNextLine(QStringLiteral("< Script executed: ") + QString::number(ErrorCount) +
                      QStringLiteral(" errors... >"));
        result = false;
    } else {
        DoLogNextLine(QStringLiteral("< Script executed succesfully! >"));
    }
    m_current = nullptr;
    return result;
}

bool TSQLExec::ExecuteStatement(TStatement* st)
{
    m_current = st;
    const TStatementKind k = st->Kind;
    if (leavesAttachmentState(*st))
        m_attachmentStale = true;
    if (DatabaseType == dbInterBase && k == TStatementKind::SetNames) {
        IBServerOptions.setDBCharSet(st->ObjName);
        return true;
    }
    const bool needsDb = k == TStatementKind::Statement || k == TStatementKind::Procedure ||
                         k == TStatementKind::Trigger || k == TStatementKind::Description ||
                         k == TStatementKind::Insert || k == TStatementKind::Update ||
                         k == TStatementKind::Delete;
    if (needsDb && m_connection && !m_connection->Connected()) {
        m_connection->SetConnected(true);
        followDatabaseCharSet();
    }
    switch (k) {
    case TStatementKind::Connect:
        return execConnect(st);
    case TStatementKind::ReConnect:
        return execReconnect(st);
    case TStatementKind::CreateDb:
        return execCreateDatabase(st);
    case TStatementKind::BlobFile:
        return execBlobFile(st);
    case TStatementKind::Statement:
    case TStatementKind::Procedure:
    case TStatementKind::Trigger:
        return execSQL(st, false);
    case TStatementKind::Description:
        return execDescription(st);
    case TStatementKind::Insert:
    case TStatementKind::Update:
    case TStatementKind::Delete:
        return execSQL(st, true);
    default:
        return true;
    }
}

int TSQLExec::unitEnd(int first) const
{
    const int unit = Statement(first)->Unit;
    int last = first;
    while (last + 1 < StatementCount() && Statement(last + 1)->Unit == unit)
        ++last;
    return last;
}

bool TSQLExec::runUnit(int first, int last, int count)
{
    const auto opensAttachment = [](const TStatement& st) {
        return st.Kind == TStatementKind::ReConnect || st.Kind == TStatementKind::Connect;
    };
    // What ran before the unit is committed apart from it: undoing the unit never takes it back.
    if (m_connection && m_connection->Connected() && m_connection->InTransaction()) {
        try {
            m_connection->Commit();
        } catch (const db::DbError& e) {
            statementError(nullptr, e.message());
            m_connection->Rollback();
        }
    }
    m_pendingData = false;
    // A new attachment the unit's drops asked for comes before the unit: inside it every
    // statement shares one transaction.
    for (int i = first; i <= last; ++i)
        if (opensAttachment(*Statement(i))) {
            ExecuteStatement(Statement(i));
            break;
        }
    QString engine;
    bool ok = true;
    m_inUnit = true;
    for (int i = first; i <= last; ++i) {
        DoBeforeStatementExecute(i);
        TStatement* st = Statement(i);
        if (opensAttachment(*st)) {
            DoLogNextLine(QStringLiteral("< Skipping statement >: ") + st->Caption() +
                          QStringLiteral(" (before the step)"));
        } else if (!ok || !st->KeptBy.isEmpty()) {
            DoLogNextLine(QStringLiteral("< Skipping statement >: ") + st->Caption() +
                          QStringLiteral(" (") + (ok ? st->KeptBy : QStringLiteral("step undone")) +
                          QStringLiteral(")"));
        } else if (!ExecuteStatement(st)) {
            ok = false;
            engine = st->ErrorText;
        }
        DoProgressUpdate(i, count - 1);
        DoAfterStatementExecute(i);
        KeepResponsive();
    }
    m_inUnit = false;
    // The unit's transaction ends here, whatever data ran in it.
    m_pendingData = false;
    if (!m_connection)
        return ok;
    try {
        // The engine does most of a metadata change at the commit: that is where it may refuse.
        if (ok)
            m_connection->Commit();
    } catch (const db::DbError& e) {
        ok = false;
        engine = e.message();
    }
    if (ok)
        return true;
    try {
        m_connection->Rollback();
    } catch (const db::DbError&) {
        // The attachment is gone: the engine discards the unit's work with it.
    }
    const QString failure = UnitFailures.value(Statement(first)->Unit - 1);
    DoLogNextLine(QStringLiteral("< Step undone >: ") + failure);
    DoErrorMessage(failure +
                   QStringLiteral("; bu adımda yapılanlar geri alındı, nesne ve ona bağlı "
                                  "nesneler eskisi gibi kaldı; veritabanı motorunun iletisi: ") +
                   engine);
    keepUndone(first, last);
    return false;
}

bool TSQLExec::droppedByUnit(const TStatement& st, int first, int last) const
{
    for (int i = first; i <= last; ++i) {
        const TStatement* drop = Statement(i);
        // Names are the database's own but for columns, which are named within their table.
        if (drop->Action == action::Drop && drop->ObjType == st.ObjType &&
            drop->ObjName.compare(st.ObjName, Qt::CaseInsensitive) == 0 &&
            (st.ObjType != objtype::Field ||
             drop->ParentName.compare(st.ParentName, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

void TSQLExec::keepUndone(int first, int last)
{
    const auto makes = [](const TStatement& st) {
        return st.Action == action::Create || st.Action == action::CreateEmpty;
    };
    // What the unit made first for the object's new form (a view or procedure stub it reads, a
    // domain) was taken back with it; the script counts on it from here on, so it is made again
    // on its own, as it would have been without the unit. A trigger is nothing else's need: a
    // new one of the view the unit kept would sit on the old view.
    for (int i = first; i <= last; ++i) {
        TStatement* st = Statement(i);
        if (!makes(*st) || st->ObjType == objtype::Trigger || !st->KeptBy.isEmpty() ||
            droppedByUnit(*st, first, last))
            continue;
        DoLogNextLine(QStringLiteral("< Made again after the step was undone >"));
        ExecuteStatement(st);
    }
    const QString why = QStringLiteral("kept by the step undone");
    for (int i = last + 1; i < StatementCount(); ++i) {
        TStatement* st = Statement(i);
        if (makes(*st) && droppedByUnit(*st, first, last))
            st->KeptBy = why;
    }
}

bool TSQLExec::execSQL(TStatement* st, bool withParams)
{
    if (!m_connection || !m_connection->Connected()) {
        const QString text = QStringLiteral("Disconnected from database...");
        if (m_inUnit)
            st->ErrorText = text;
        else
            statementError(st, text);
        return false;
    }
    logExec(QStringLiteral("< Exec SQL >"), st);
    if (!m_query)
        m_query = m_connection->CreateQuery();
    try {
        // Data statements already run are committed before a DDL statement, so that a failing
        // one cannot take them back with it.
        if (!withParams && m_pendingData && !m_inUnit) {
            m_connection->Commit();
            m_pendingData = false;
        }
        m_connection->StartTransaction();
        m_query->Close();
        // A PSQL body carries colons of its own: markers are read only in data scripts.
        m_query->SetParamCheck(withParams);
        m_query->SQL = QStringList{st->Text()};
        if (withParams) {
            m_query->Prepare();
            fillParams(*m_query);
        }
        m_query->ExecSQL();
        m_query->SQL.clear();
        // A data statement's transaction stays open for the next DDL or the end of the run; a
        // unit's for its end.
        if (withParams)
            m_pendingData = true;
        else if (!m_inUnit)
            m_connection->Commit();
        return true;
    } catch (const db::DbError& e) {
        m_query->SQL.clear();
        st->EngineText = e.engineText();
        if (m_inUnit) {
            st->ErrorText = e.message();
            return false;
        }
        statementError(st, e.message());
        // The server has already undone a failed data statement alone; rolling back would
        // also lose the data statements before it that were reported as done.
        if (!withParams || !m_pendingData)
            m_connection->Rollback();
        return false;
    }
}

void TSQLExec::fillParams(TDBCQuery& query)
{
    static const QRegularExpression kPiece(
        QStringLiteral("^[Hh]([0-9A-Fa-f]{8})_([0-9A-Fa-f]{8})$"));
    for (const QString& name : query.Params()) {
        const auto m = kPiece.match(name);
        if (m_blobFile && m.hasMatch()) {
            const qint64 offset = m.captured(1).toLongLong(nullptr, 16);
            const qint64 length = m.captured(2).toLongLong(nullptr, 16);
            QByteArray bytes(0, '\0'); // an empty blob, not a null
            if (length > 0) {
                // A piece beyond the file's end would store a cut blob as if it were whole.
                if (!m_blobFile->seek(offset) ||
                    (bytes = m_blobFile->read(length)).size() != length)
                    throw db::DbError(QStringLiteral("BlobFile piece out of range: ") + name);
            }
            query.ParamByName(name, bytes);
            continue;
        }
        QVariant value;
        if (OnGetParamValue)
            OnGetParamValue(this, name, value);
        query.ParamByName(name, value);
    }
}

QString TSQLExec::quote(const QString& name) const
{
    return QuoteName(name, DatabaseType, IBServerOptions);
}

bool TSQLExec::execDescription(TStatement* st)
{
    if (ShowFullLog) {
        DoLogNextLine(QStringLiteral("< Update Description >:"));
        DoLogNextLine(st->Text());
    } else {
        DoLogNextLine(QStringLiteral("<Update Description>"));
    }
    if (DatabaseType != dbInterBase)
        return true;
    // Firebird 3 keeps its system tables read-only: a description is stored by COMMENT ON,
    // rebuilt from the statement's own fields unless its text already is one.
    QString text = st->Text().trimmed();
    if (!text.startsWith(QLatin1String("COMMENT ON"), Qt::CaseInsensitive))
        text = CommentOnText(DescribedKindOfObjType(st->ObjType), st->ObjName, st->ParentName,
                             st->DescriptionValue, [this](const QString& n) { return quote(n); });
    if (text.isEmpty())
        return true;
    TStatement temp(this);
    temp.SetText(text);
    temp.ObjName = st->ObjName;
    const bool ok = execSQL(&temp, false);
    if (!ok)
        st->ErrorText = temp.ErrorText;
    return ok;
}

void TSQLExec::handOptions()
{
    TConnectionOptions& target = m_connection->ConnectionOptions;
    const QString keepPassword = target.Password;
    target.assign(ConnectionOptions);
    if (ConnectionOptions.Password.isEmpty())
        target.Password = keepPassword;
    const TIBDatabaseOptions facts = m_connection->IBServerOptions.IBDatabaseOptions;
    m_connection->IBServerOptions.assign(IBServerOptions);
    m_connection->IBServerOptions.IBDatabaseOptions = facts;
}

bool TSQLExec::openConnection(TStatement* st)
{
    // The connection's own error is taken over, so that a refused connect is reported once,
    // through this executor, and counted as the statement's failure.
    QString error;
    auto saved =
        std::exchange(m_connection->OnErrorMessage, [&error](TComponent*, const QString& text) {
            if (error.isEmpty())
                error = text;
        });
    m_connection->SetConnected(true);
    followDatabaseCharSet();
    m_connection->OnErrorMessage = std::move(saved);
    if (m_connection->Connected()) {
        if (!error.isEmpty())
            m_connection->DoErrorMessage(error);
        return true;
    }
    statementError(st, error.isEmpty() ? QStringLiteral("Cannot connect to database.") : error);
    return false;
}

void TSQLExec::followDatabaseCharSet()
{
    if (!m_connection->Connected())
        return;
    const QString cs = m_connection->IBServerOptions.DBCharSet();
    if (!cs.isEmpty() && cs != QLatin1String("NONE"))
        return;
    m_query.reset();
    m_connection->ReconnectWithCharSet(QStringLiteral("NONE"));
}

void TSQLExec::closeConnection()
{
    // The working query belongs to the attachment that is closed: a new one is made on use.
    m_query.reset();
    m_pendingData = false;
    m_attachmentStale = false;
    if (m_connection->Connected())
        m_connection->SetConnected(false);
}

bool TSQLExec::execConnect(TStatement* st)
{
    if (!m_connection)
        return false;
    closeConnection();
    ParseConnect(st->Text());
    handOptions();
    if (!openConnection(st))
        return false;
    QString log =
        QStringLiteral("Connect: \"") + ConnectionOptions.DatabaseName + QStringLiteral("\"");
    DoLogNextLine(log);
    QString dialect = QStringLiteral("Dialect: %1.").arg(m_connection->IBServerOptions.SQLDialect);
    if (!m_connection->IBServerOptions.DBCharSet().isEmpty())
        dialect += QStringLiteral(" DBCharSet: ") + m_connection->IBServerOptions.DBCharSet() +
                   QStringLiteral(".");
    DoLogNextLine(dialect);
    return true;
}

bool TSQLExec::execReconnect(TStatement* st)
{
    if (!m_connection)
        return false;
    DoLogNextLine(QStringLiteral("ReConnect..."));
    // An attachment to a database on a memory file system costs several times a metadata
    // statement: one that holds nothing a new one would not is kept, with a new transaction.
    if (m_connection->Connected() && !m_attachmentStale && attachedAsOptionsSay() &&
        renewTransaction())
        return true;
    closeConnection();
    handOptions();
    return openConnection(st);
}

bool TSQLExec::attachedAsOptionsSay() const
{
    const TConnectionOptions& now = m_connection->ConnectionOptions;
    return now.DatabaseName == ConnectionOptions.DatabaseName &&
           now.UserName == ConnectionOptions.UserName &&
           now.RoleName == ConnectionOptions.RoleName &&
           (ConnectionOptions.Password.isEmpty() || now.Password == ConnectionOptions.Password);
}

bool TSQLExec::renewTransaction()
{
    try {
        m_connection->Commit();
        m_connection->StartTransaction();
    } catch (const db::DbError&) {
        // The full reconnect that follows reports what is wrong with the attachment.
        return false;
    }
    m_query.reset();
    m_pendingData = false;
    return true;
}

bool TSQLExec::execCreateDatabase(TStatement* st)
{
    if (!m_connection)
        return false;
    closeConnection();
    handOptions();
    if (m_connection->CreateDatabase())
        return openConnection(st);
    statementError(st, QStringLiteral("Cann't create database."));
    return false;
}

bool TSQLExec::execBlobFile(TStatement* st)
{
    // A source named anew replaces the old one even when it cannot be opened: pieces must
    // never be read from the file of an earlier statement.
    m_blobFile.reset();
    QString name = st->ObjName;
    const bool hasDirectory = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
    if (!hasDirectory) {
        if (ScriptFileName.isEmpty()) {
            statementError(st, QStringLiteral("ScriptFileName not specified (for BlobFile)."));
            return false;
        }
        name = QFileInfo(ScriptFileName).absoluteDir().filePath(name);
    }
    auto file = std::make_unique<QFile>(name);
    if (!file->exists() || !file->open(QIODevice::ReadOnly)) {
        statementError(st, QStringLiteral("BlobFile not found: ") + name);
        return false;
    }
    m_blobFile = std::move(file);
    return true;
}

bool TSQLExec::ExecuteOne(TStatement* st)
{
    if (DatabaseType != dbInterBase || !st || !m_connection)
        return false;
    const TStatementKind k = st->Kind;
    const bool runnable = k == TStatementKind::Statement || k == TStatementKind::Procedure ||
                          k == TStatementKind::Trigger || k == TStatementKind::Description ||
                          k == TStatementKind::Insert || k == TStatementKind::Update ||
                          k == TStatementKind::Delete;
    if (!runnable)
        return false;
    if (!m_connection->Connected())
        m_connection->SetConnected(true);
    if (!m_query)
        m_query = m_connection->CreateQuery();
    bool ok;
    if (k == TStatementKind::Description)
        ok = execDescription(st);
    else
        ok = execSQL(st, k == TStatementKind::Insert || k == TStatementKind::Update ||
                             k == TStatementKind::Delete);
    try {
        if (ok)
            m_connection->Commit();
        else
            m_connection->Rollback();
    } catch (const db::DbError& e) {
        statementError(st, e.message());
        m_connection->Rollback();
        ok = false;
    }
    m_pendingData = false;
    st->Executed = true;
    m_connection->StartTransaction();
    m_query.reset();
    return ok;
}

void TSQLExec::Connect()
{
    if (!m_connection)
        return;
    closeConnection();
    handOptions();
    if (openConnection(nullptr))
        DoLogNextLine(QStringLiteral("Connect: \"") + ConnectionOptions.DatabaseName +
                      QStringLiteral("\""));
}

void TSQLExec::Disconnect()
{
    if (!m_connection || !m_connection->Connected())
        return;
    DoLogNextLine(QStringLiteral("Disconnect: \"") + m_connection->ConnectionOptions.DatabaseName +
                  QStringLiteral("\""));
    m_connection->SetConnected(false);
}

} // namespace comparer
