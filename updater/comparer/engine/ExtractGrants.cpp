// Extraction of roles and of grants; the rows of one grantee, object and grant option are
// folded into one grant as they arrive, and the grant list merges what arrives apart.

#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/ExtractRows.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/RolData.h"

namespace comparer {

using rows::col;
using rows::number;
using rows::text;

// Reads roles and granted privileges from the Firebird system tables through m_query and hands the
// resulting objects to objs(). Roles become one object per row. Grant rows are gathered in a
// pending grant, which is handed over once a row no longer fits it; after the last row the grants
// are rekeyed. Both methods replace the query text at the start and clear it at the end, so
// neither can run inside a loop that still reads from m_query.
void TIBDBExtract::ExtractRoles()
{
    if (!HasRoles)
        return;
    DoLogNextLine(QStringLiteral("Extracting roles..."));
    TDBCQuery& q = *m_query;
    q.SQL = QStringList{QStringLiteral("Select R.* from RDB$Roles R")};
    // A NULL flag compared with <> 1 yields unknown, which would drop the row, so NULL is tested
    // for separately.
    if (HasRoleSystemFlag)
        q.SQL << QStringLiteral("where (Rdb$System_Flag <> 1 or Rdb$System_Flag is Null)");
    q.SQL << QStringLiteral("Order By R.Rdb$Role_Name");
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* role = new TRolData(&objs());
        role->Name = text(q, "RDB$ROLE_NAME");
        role->OwnerName = text(q, "RDB$OWNER_NAME");
        if (HasRoleDescription)
            role->Description = col(q, "RDB$DESCRIPTION").toString();
        const QString name = role->Name;
        objs().AddObject(role);
        if (ShowFullLog)
            DoLogNextLine(QStringLiteral("--- ") + name);
        KeepResponsive();
    }
    q.Close();
    q.SQL.clear();
}

void TIBDBExtract::ExtractGrants()
{
    DoLogNextLine(QStringLiteral("Extracting grants..."));
    // The three UNION branches share this list, which keeps their columns aligned. RDB$GRANTOR is
    // part of it, so the same right given by two grantors stays two rows here and is left for the
    // loop to fold.
    const QStringList head{
        QStringLiteral(" SELECT PRV.RDB$USER, PRV.RDB$GRANTOR, PRV.RDB$PRIVILEGE,"),
        QStringLiteral(" PRV.RDB$GRANT_OPTION, PRV.RDB$RELATION_NAME, PRV.RDB$FIELD_NAME,"),
        QStringLiteral(" PRV.RDB$USER_TYPE, PRV.RDB$OBJECT_TYPE, Cast(0 as integer) SRT")};
    const QString ibe = ibeLine(QStringLiteral("PRV.RDB$RELATION_NAME"));
    QStringList lines = head;
    lines << QStringLiteral(" FROM RDB$USER_PRIVILEGES PRV") << QStringLiteral(" WHERE ")
          << QStringLiteral("  PRV.RDB$OBJECT_TYPE = 13 AND ")
          << QStringLiteral("  PRV.RDB$USER_TYPE = 8 AND ")
          << QStringLiteral("  PRV.RDB$PRIVILEGE = 'M' ") << ibe << QStringLiteral(" UNION");
    lines << head << QStringLiteral(" FROM RDB$USER_PRIVILEGES PRV, RDB$RELATIONS REL")
          << QStringLiteral(" WHERE")
          << QStringLiteral("  PRV.RDB$RELATION_NAME = REL.RDB$RELATION_NAME and")
          << QStringLiteral("  PRV.RDB$PRIVILEGE <> 'M' AND")
          << QStringLiteral("  REL.RDB$OWNER_NAME <> PRV.RDB$USER AND")
          << QStringLiteral("  REL.RDB$SECURITY_CLASS STARTING WITH 'SQL$' ")
          // Firebird 3 gives PUBLIC rights on its own tables; they are no user grants.
          << QStringLiteral("  AND (REL.RDB$SYSTEM_FLAG = 0 OR REL.RDB$SYSTEM_FLAG IS NULL) ")
          << ibe << QStringLiteral(" UNION");
    // A UNION is sorted by column position: 9 is SRT, which is 0 in every branch, then come
    // grantee, column name and grant option. The object name is not a sort key, so rows of one
    // object need not be adjacent.
    lines << head << QStringLiteral(" FROM RDB$USER_PRIVILEGES PRV, RDB$PROCEDURES PRC")
          << QStringLiteral(" WHERE") << QStringLiteral("  PRV.RDB$OBJECT_TYPE = 5 AND ")
          << QStringLiteral("  PRV.RDB$RELATION_NAME = PRC.RDB$PROCEDURE_NAME AND ")
          << QStringLiteral("  PRV.RDB$PRIVILEGE = 'X' AND ")
          << QStringLiteral("  PRC.RDB$OWNER_NAME <> PRV.RDB$USER ") << ibe
          << QStringLiteral(" ORDER BY  9, 1, 6, 4");
    TDBCQuery& q = *m_query;
    q.SQL = lines;
    std::unique_ptr<TGntData> current;
    // A grant without a grantee is discarded here instead of reaching the list.
    auto finish = [this, &current]() {
        if (!current)
            return;
        if (current->Grantee.isEmpty()) {
            current.reset();
            return;
        }
        objs().AddGrant(std::move(current));
    };
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString grantee = text(q, "RDB$USER");
        const QString object = text(q, "RDB$RELATION_NAME");
        const QString letters = text(q, "RDB$PRIVILEGE");
        const std::uint8_t privilege = letters.isEmpty() ? 0 : PrivilegesFromLetter(letters.at(0));
        const QString column = text(q, "RDB$FIELD_NAME");
        const int grantOption = number(q, "RDB$GRANT_OPTION");
        const bool same = current && current->Grantee == grantee && current->ObjectName == object &&
                          current->GrantOption == grantOption;
        if (same && column.isEmpty() && current->Columns.isEmpty()) {
            current->Privileges |= privilege;
        } else if (same && !column.isEmpty() && current->Privileges == privilege) {
            // Columns gather only under an equal privilege: S on A, then S on B gives one grant on
            // A and B, while U on A afterwards starts a new one.
            if (!current->Columns.contains(column))
                current->Columns << column;
        } else {
            finish();
            current = std::make_unique<TGntData>(&objs());
            current->Grantee = grantee;
            current->ObjectName = object;
            current->GranteeType = number(q, "RDB$USER_TYPE");
            current->ObjectType = number(q, "RDB$OBJECT_TYPE");
            current->GrantOption = grantOption;
            if (!column.isEmpty())
                current->Columns << column;
            current->Privileges = privilege;
        }
        KeepResponsive();
    }
    // The loop hands over a grant only when a later row does not fit it, so the last one is still
    // pending here.
    finish();
    q.Close();
    q.SQL.clear();
    objs().RekeyGrants();
}

} // namespace comparer
