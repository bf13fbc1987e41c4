#pragma once
// The object lists of one structure with their lookups, the body snapshot taken before a
// comparison and the complete creation script of the structure.

#include "updater/comparer/model/CustomObjs.h"

namespace comparer {

class TFldData;

class TObjs : public TCustomObjs
{
public:
    TObjs() = default;
    ~TObjs() override;

    void Clear() override;
    void SnapshotBodies() override;
    void GenerateScript() override;
    void SaveScript(QStringList& lines) override;

    TFldData* FindTableField(const QString& table, const QString& column) const;
    TFldData* FindViewField(const QString& view, const QString& column) const;
    TFldData* FindProcedureParameter(const QString& procedure, const QString& parameter) const;
    TDbObj* FindRole(const QString& name) const { return findRoleOfKind(name, 0); }
    TDbObj* FindLogin(const QString& name) const { return findRoleOfKind(name, 1); }
    TDbObj* FindUser(const QString& name) const { return findRoleOfKind(name, 2); }

    TScriptOptions ScriptOptions;

private:
    TDbObj* findRoleOfKind(const QString& name, int roleKind) const;
    void writeHeader();
    void writeObjects(TObjListKind kind, bool blankAfterEach);
    void writeBodies(TObjListKind kind);
    void writeConstraints();
};

} // namespace comparer
