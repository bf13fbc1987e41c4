#pragma once
// The object lists of one structure: one sorted list per kind, the option records that
// describe the database, and the links a comparison needs (the other side, the side played,
// the script store). All objects filed here are owned here, in one place.

#include "updater/comparer/base/ComparerOptions.h"
#include "updater/comparer/model/ObjList.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace comparer {

class TCustomDBStructure;
class TCustomSQLExec;
class TDbObj;
class TDmnData;
class TTblData;
class TViwData;
class TPrcData;
class TTrgData;
class TGntData;

enum class TObjListKind {
    Domains,
    Functions,
    Triggers,
    Procedures,
    Tables,
    Exceptions,
    Generators,
    Indexes,
    Views,
    Roles,
    Grants,
    Constraints,
    Count
};

class TCustomObjs
{
public:
    TCustomObjs();
    virtual ~TCustomObjs();
    TCustomObjs(const TCustomObjs&) = delete;
    TCustomObjs& operator=(const TCustomObjs&) = delete;

    virtual void Clear();
    virtual void SnapshotBodies() {}
    virtual void GenerateScript() {}
    virtual void SaveScript(QStringList&) {}

    void SetDatabaseType(TDatabaseType value) { DatabaseType = value; }
    void SetSide(std::uint8_t value) { Side = value; }
    TCustomObjs* MasterObjs() { return Side == 1 ? this : OtherObjs; }
    TCustomObjs* TargetObjs() { return Side == 2 ? this : OtherObjs; }
    int TargetODSMajor() const;

    // Files an object into the list of its kind and takes ownership. An object whose key is
    // already filed stays owned (it may be referenced) but is not filed; a warning is
    // reported. An object of a kind without a list is reported and, when asked, freed.
    bool AddObject(TDbObj* obj, bool freeIfRejected = true);
    // Adds a grant or merges it into an equal one (then frees it); returns the grant added.
    TGntData* AddGrant(std::unique_ptr<TGntData> grant);
    void RekeyGrants();
    // Takes an object out of its list and frees it. The records that other objects keep of
    // their dependencies on it go first, so nothing is left pointing at the freed object.
    void FreeObject(TDbObj* obj);
    void ReportError(const QString& text);
    // A warning goes to the extractor's log and message list; without one it is dropped.
    void ReportWarning(const QString& text);
    // Reaches the extractor of the structure, for parsers without handlers of their own.
    void LogToExtractor(const QString& text);
    void ProgressToExtractor(int value, int maxValue);

    TObjList& List(TObjListKind k) { return m_lists[static_cast<int>(k)]; }
    const TObjList& List(TObjListKind k) const { return m_lists[static_cast<int>(k)]; }
    TDbObj* Find(TObjListKind k, const QString& name) const { return List(k).Find(name); }
    TDmnData* FindDomain(const QString& name) const;
    TTblData* FindTable(const QString& name) const;
    TViwData* FindView(const QString& name) const;
    TPrcData* FindProcedure(const QString& name) const;
    TTrgData* FindTrigger(const QString& name) const;
    TDbObj* FindGenerator(const QString& name) const;
    TDbObj* FindException(const QString& name) const;
    TDbObj* FindIndex(const QString& name) const;
    TDbObj* FindFunction(const QString& name) const;

    TCustomDBStructure* Structure = nullptr; // not owned
    TCustomObjs* OtherObjs = nullptr;        // not owned
    QString Terminator = QStringLiteral(";");
    TCmpObjSetType CompareObjects;
    TConnectionOptions ConnectionOptions;
    TIBServerOptions IBServerOptions;
    TDatabaseType DatabaseType = dbAbstract;
    std::uint8_t Side = 0;             // 0 none, 1 master, 2 target
    TCustomSQLExec* SQLExec = nullptr; // not owned
    QStringList ScriptLines;

protected:
    // Frees every object; the lists are emptied first so nothing points at freed objects.
    void FreeObjects();

private:
    static int listFor(const TDbObj* obj);
    TObjList m_lists[static_cast<int>(TObjListKind::Count)];
    std::vector<std::unique_ptr<TDbObj>> m_owned;
};

} // namespace comparer
