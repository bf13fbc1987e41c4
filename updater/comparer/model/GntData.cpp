/*
 * Turns one grant record into GRANT or REVOKE text and resolves the object and grantee codes of a
 * grant to model objects. One builder serves both the executable statement and the list key; the
 * two differ only in whether names are quoted. Object type 13 means membership of a role, which
 * takes a separate path because it has no privilege words and no ON clause. For the rest, the
 * privilege bits are spelled out in a fixed order, so equal sets give equal texts.
 */
#include "updater/comparer/model/GntData.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"

namespace comparer {

// Views, triggers and procedures need their kind word before the name. Other grantee codes, such
// as 8 and 13, give the bare name.
QString TGntData::granteePart(bool quote) const
{
    const QString g = quote ? QuotedName(Grantee) : Grantee;
    switch (GranteeType) {
    case 1:
        return QStringLiteral("VIEW ") + g;
    case 2:
        return QStringLiteral("TRIGGER ") + g;
    case 5:
        return QStringLiteral("PROCEDURE ") + g;
    default:
        return g;
    }
}

QString TGntData::createText(bool quote) const
{
    auto q = [&](const QString& n) { return quote ? QuotedName(n) : n; };
    if (ObjectType == 13) {
        QString text =
            QStringLiteral("GRANT ") + q(ObjectName) + QStringLiteral(" TO ") + q(Grantee);
        // Role membership is passed on by ADMIN OPTION, whereas privileges use GRANT OPTION.
        if (GrantOption == 1)
            text += QStringLiteral(" WITH ADMIN OPTION");
        return text;
    }
    QStringList words;
    if (ObjectType == 0 || ObjectType == 1 || ObjectType == -1) {
        // ALL needs exactly the five table bits. A smaller set is listed word by word: Select |
        // Update gives SELECT, UPDATE.
        if (Privileges == priv::AllTable) {
            words << QStringLiteral("ALL");
        } else {
            if (Privileges & priv::Delete)
                words << QStringLiteral("DELETE");
            if (Privileges & priv::Insert)
                words << QStringLiteral("INSERT");
            if (Privileges & priv::Select)
                words << QStringLiteral("SELECT");
            if (Privileges & priv::Update)
                words << QStringLiteral("UPDATE");
            if (Privileges & priv::References)
                words << QStringLiteral("REFERENCES");
        }
    }
    if (Privileges & priv::Execute)
        words << QStringLiteral("EXECUTE");
    QString text = QStringLiteral("GRANT ") + words.join(QStringLiteral(", "));
    // The column list follows the last privilege word, so an UPDATE grant on columns A and B reads
    // UPDATE (A, B).
    if (!Columns.isEmpty()) {
        QStringList cols;
        for (const QString& c : Columns)
            cols << q(c);
        text += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    if (!ObjectName.isEmpty())
        text += QStringLiteral(" ON ") +
                (ObjectType == 5 ? QStringLiteral("PROCEDURE ") : QString()) + q(ObjectName);
    text += QStringLiteral(" TO ") + granteePart(quote);
    if (GrantOption == 1)
        text += QStringLiteral(" WITH GRANT OPTION");
    return text;
}

QString TGntData::CreateText() const
{
    return createText(true);
}

// The key holds the whole statement, so grants that differ only in grant option, columns or
// privileges are filed under different keys.
QString TGntData::ListKey() const
{
    return createText(false);
}

QString TGntData::DropText() const
{
    if (ObjectType == 13)
        return QStringLiteral("REVOKE ") + QuotedName(ObjectName) + QStringLiteral(" FROM ") +
               QuotedName(Grantee);
    QString list;
    if (ObjectType == 0 && Privileges == priv::AllTable) {
        list = QStringLiteral("ALL, ");
    } else {
        if (Privileges & priv::Delete)
            list += QStringLiteral("DELETE, ");
        if (Privileges & priv::Insert)
            list += QStringLiteral("INSERT, ");
        if (Privileges & priv::Select)
            list += QStringLiteral("SELECT, ");
        if (Privileges & priv::Update)
            list += QStringLiteral("UPDATE, ");
        if (Privileges & priv::References)
            list += QStringLiteral("REFERENCES, ");
    }
    const bool execute = Privileges & priv::Execute;
    if (execute)
        list += QStringLiteral("EXECUTE ON PROCEDURE  ");
    // Each branch leaves exactly two spare characters at the end: a comma and a space after a
    // table privilege, or two spaces after EXECUTE ON PROCEDURE. SELECT, UPDATE, thus becomes
    // SELECT, UPDATE before ON is added. A new word must keep this two-character ending.
    list.chop(2);
    QString text = list + (execute ? QStringLiteral(" ") : QStringLiteral(" ON ")) +
                   QuotedName(ObjectName) + QStringLiteral(" FROM ") + granteePart(true);
    if (GrantOption == 1)
        text = QStringLiteral("GRANT OPTION FOR ") + text;
    return QStringLiteral("REVOKE ") + text;
}

TDbObj* FindGrantObject(const TCustomObjs& objs, const QString& name, int type)
{
    switch (type) {
    // A table wins when the name is found; only a failed table lookup goes on to the views.
    case 0:
        // Firebird gives a view the object type of a table.
        if (TDbObj* t = objs.FindTable(name))
            return t;
        return objs.FindView(name);
    case 1:
        return objs.FindView(name);
    case 2:
        return objs.FindTrigger(name);
    case 5:
        return objs.FindProcedure(name);
    case 8:
    case 13:
        // The scan compares object names rather than list keys and takes the first match, ignoring
        // case and without telling a user from a role.
        for (const auto& e : objs.List(TObjListKind::Roles).Entries())
            if (QString::compare(e.Obj->Name, name, Qt::CaseInsensitive) == 0)
                return e.Obj;
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace comparer
