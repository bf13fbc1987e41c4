#pragma once
// Base of the script store and executor: the statement list of an update script, the
// operations every statement passes through, and the log, progress and error reporting.

#include "updater/comparer/base/Component.h"
#include "updater/comparer/base/ComponentEvents.h"
#include "updater/comparer/base/MsgManager.h"
#include "updater/comparer/script/Statement.h"

#include <QIODevice>
#include <functional>
#include <memory>
#include <vector>

namespace comparer {

class TDbObj;

class TCustomSQLExec : public TComponent
{
public:
    TCustomSQLExec() = default;
    ~TCustomSQLExec() override;

    QString ClassName() const override { return QStringLiteral("TCustomSQLExec"); }

    virtual void DoLogNextLine(const QString& text);
    virtual void DoProgressUpdate(int value, int maxValue);
    virtual void DoErrorMessage(const QString& text);
    virtual bool ListSkippedLines() const { return false; }
    virtual void DoBeforeStatementExecute(int index);
    virtual void DoAfterStatementExecute(int index);
    virtual TStatement* CreateStatement();
    virtual void Connect() {}
    virtual void Disconnect() {}
    virtual bool ExecuteOne(TStatement*) { return false; }
    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromStream(QIODevice* stream);
    // Turns script lines into statements. Without a script parser nothing can be loaded, and
    // that is reported through the error event rather than left looking like an empty script.
    virtual void LoadScript(const QStringList& lines);
    // Adds a statement at the end of the script; none for an empty text (except a comment)
    // or when OnStatementAdd refuses it.
    virtual TStatement* AddStatement(const QString& text, TStatementKind kind,
                                     const QString& objName = QString(), std::uint8_t objType = 0,
                                     std::uint8_t action = 0, const QString& parentName = QString(),
                                     const QString& terminator = QString());
    virtual TStatement* AddComment(const QString&) { return nullptr; }
    // A comment naming a change the script does not make: it counts as a difference left.
    TStatement* AddWithheld(const QString& text);
    // What the script would still change: its changing statements and the changes it could
    // only name in a comment. The header (character set, dialect, connection, commits) and the
    // comments that only label the steps are not differences.
    QStringList RemainingDifferences() const;
    // Runs a step and puts the comment right before the last statement it wrote for the
    // named object, after whatever the step wrote first to make way; no comment when it
    // wrote nothing for the object.
    void CommentStep(const QString& comment, const QString& objName,
                     const std::function<void()>& step);
    // Runs a step that makes way for a change and makes it (what depends on an object dropped
    // or emptied, then the object changed): the executor runs the statements it writes in one
    // transaction, so that when one of them fails everything the step touched stays as it was.
    // failure says in Turkish what could not be done, naming the object. A step inside another
    // joins the outer one.
    void UnitStep(const QString& failure, const std::function<void()>& step);
    virtual TStatement* AddConnect() { return nullptr; }
    virtual void ParseConnect(const QString&) {}
    virtual void Reset();
    virtual void DeleteStatement(int index);
    virtual TStatement* AddCommit() { return nullptr; }
    virtual TStatement* AddDescription(const TDbObj* obj);
    virtual void GetScriptText(QStringList&, bool) {}
    virtual bool RunScript();

    TStatement* Statement(int index) const { return Statements.at(index).get(); }
    int StatementCount() const { return static_cast<int>(Statements.size()); }

    QString ScriptFileName;
    std::vector<std::unique_ptr<TStatement>> Statements;
    int LineCount = 0;
    bool HasChanges = false;
    bool BreakOnError = false;
    TLogNextLineEvent OnLogNextLine;
    TProgressUpdateEvent OnProgressUpdate;
    TErrorMessageEvent OnErrorMessage;
    TStatementExecuteEvent OnBeforeStatementExecute;
    TStatementExecuteEvent OnAfterStatementExecute;
    TStatementCreateEvent OnStatementCreate;
    TStatementAddEvent OnStatementAdd;
    TLoadScriptEvent OnLoadScript;
    int ErrorCount = 0;
    // The Turkish failure text of each step run as a unit: unit n at n - 1.
    QStringList UnitFailures;
    TDatabaseType DatabaseType = dbAbstract;
    TMsgManager Messages;

private:
    int m_unitDepth = 0;
};

} // namespace comparer
