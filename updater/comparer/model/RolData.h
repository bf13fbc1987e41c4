#pragma once
// A role (the only kind of role, login or user a Firebird structure holds).

#include "updater/comparer/model/DbObj.h"

namespace comparer {

class TRolData : public TDbObj
{
public:
    explicit TRolData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Role; }

    QString ClassName() const override { return QStringLiteral("TRolData"); }
    QString CreateText() const override { return QStringLiteral("CREATE ROLE ") + FullName(); }
    QString DropText() const override { return QStringLiteral("DROP ROLE ") + FullName(); }
    QString ListKey() const override { return QStringLiteral("Role: ") + Name; }

    QString OwnerName;
    std::uint8_t RoleKind = 0; // 0 role, 1 login, 2 user
};

} // namespace comparer
