#pragma once
// Base of every database object the comparer extracts, compares or writes DDL for, with the
// generic create and drop steps that put statements into the update script in an order that
// honours dependencies.

#include "updater/comparer/base/ComparerTypes.h"

#include <memory>
#include <vector>

namespace comparer {

class TCustomObjs;
class TCustomSQLExec;
class TDependObj;

namespace kind {
constexpr int Domain = 100, Table = 101, Field = 102, View = 103, Index = 104, Procedure = 105,
              Trigger = 106, Generator = 107, Exception = 108, Function = 109, Role = 110,
              Grant = 111, Depend = 112, PrimaryKey = 113, ForeignKey = 114, Unique = 115,
              Check = 116, Constraint = 121, Base = 150;
inline bool isConstraint(int code)
{
    return (code >= PrimaryKey && code <= Check) || code == Constraint;
}
} // namespace kind

using TDependList = std::vector<std::unique_ptr<TDependObj>>;

class TDbObj
{
public:
    explicit TDbObj(TCustomObjs* owner);
    virtual ~TDbObj();
    TDbObj(const TDbObj&) = delete;
    TDbObj& operator=(const TDbObj&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDbObj"); }

    // Virtual operations in the order the kinds replace them.
    virtual bool Created() const { return FCreated; }
    virtual void SetCreated(bool value);
    virtual QString Caption() const;
    virtual int ObjectNumber() const { return -1; }
    virtual QString CreateText() const { return QString(); }
    virtual QString DefinitionText() const { return CreateText(); }
    virtual void CreateStep();
    virtual void DropStep();
    virtual void ReleaseDependants();
    virtual void AfterDrop() { SetCreated(false); }
    virtual void PrepareDependencies();
    virtual void AfterCreate() { SetCreated(true); }
    virtual QString CreateStatementText() const { return CreateText(); }
    virtual QString DropText() const;
    virtual QString AlterText() const;
    virtual QString BaselineText() const;
    virtual QString CommentLine(const QString& text) const;
    virtual QString QuotedName(const QString& text) const;
    virtual QString DescriptionText() const;
    virtual QString ListKey() const { return Name; }

    TDatabaseType DatabaseType() const;
    TCmpObjSetType CompareObjects() const;
    TCustomSQLExec* ScriptStore() const;
    void SetName(const QString& value) { Name = value; }
    void SetDescription(const QString& value) { Description = value; }
    void SetSource(const QString& value) { Source = value; }
    void SetCounterpart(TDbObj* value) { Counterpart = value; }
    QString FullName() const { return QuotedName(Name); }
    bool HasPendingDependencies() const;
    // The statement object type of the object's statements (a constraint by its type).
    std::uint8_t StatementObjType() const;
    // For columns and parameters: the name of the table, view or procedure that holds them.
    virtual QString ParentName() const { return QString(); }

    TDbObj* Counterpart = nullptr;
    TCustomObjs* Owner = nullptr;
    QString Description;
    TDependList UsedBy;
    TDependList DependsOn;
    QString SnapshotText;
    QString CurrentSQL;
    QString Source;
    QString Name;
    QString AltName;
    int KindCode = kind::Base;
    // Part of a dependency cycle the script cannot order: no step creates or drops it.
    bool LeftInCycle = false;
    // Its step was left out of the script with a note: what needs it is left out too.
    bool Withheld = false;

protected:
    bool FCreated = true;
};

} // namespace comparer
