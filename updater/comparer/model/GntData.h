#pragma once
// One GRANT statement: one grantee, one object, one grant option and a set of privileges.

#include "updater/comparer/model/DbObj.h"

#include <QStringList>

namespace comparer {

namespace priv {
constexpr std::uint8_t Insert = 1 << 1, Update = 1 << 2, Delete = 1 << 3, Select = 1 << 4,
                       Execute = 1 << 5, References = 1 << 6;
constexpr std::uint8_t AllTable = Insert | Update | Delete | Select | References;
} // namespace priv

class TGntData : public TDbObj
{
public:
    explicit TGntData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Grant; }

    QString ClassName() const override { return QStringLiteral("TGntData"); }
    QString CreateText() const override;
    QString DropText() const override;
    // The GRANT text with no name quoted: equal texts make counterparts.
    QString ListKey() const override;

    std::uint8_t Privileges = 0;
    QString Grantee;
    int GranteeType = 8;
    QString ObjectName;
    int ObjectType = -1;
    int GrantOption = 0;
    QStringList Columns;
    TCmpObjType GrantClass = coGrant;

private:
    QString createText(bool quote) const;
    QString granteePart(bool quote) const;
};

// A grant's object or grantee in a structure, by its RDB$OBJECT_TYPE or RDB$USER_TYPE code
// (0 table or view, 1 view, 2 trigger, 5 procedure, 8 user entry, 13 role; users and roles
// share the roles list). Other codes find nothing.
TDbObj* FindGrantObject(const TCustomObjs& objs, const QString& name, int type);

} // namespace comparer
