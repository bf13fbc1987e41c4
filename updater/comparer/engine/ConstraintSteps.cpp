#include "updater/comparer/engine/ConstraintSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/engine/TableSteps.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

TCmpObjType compareKindOf(std::uint8_t type)
{
    switch (type) {
    case ctr::PrimaryKey:
        return coPrimaryKey;
    case ctr::Unique:
        return coUnique;
    case ctr::ForeignKey:
        return coForeignKey;
    default:
        return coCheck;
    }
}

std::vector<TCtrData*> constraintsOf(const TCustomObjs* objs)
{
    std::vector<TCtrData*> out;
    for (const auto& e : objs->List(TObjListKind::Constraints).Entries())
        if (auto* c = dynamic_cast<TCtrData*>(e.Obj))
            out.push_back(c);
    return out;
}

// The first column of a primary key that the script added nullable (the table holds rows
// and the column has no default to fill them): Firebird refuses the key over it.
QString nullableKeyColumn(TCustomObjs* master, const TCtrData& key)
{
    if (key.ConstraintType != ctr::PrimaryKey)
        return QString();
    const TTblData* table = master->FindTable(key.TableName);
    for (const QString& name : key.Columns)
        if (const TFldData* f = table ? table->FindField(name) : nullptr; f && f->LeftNullable)
            return name;
    return QString();
}

// The primary or unique key of the template that a foreign key references; nullptr when
// the template has none over those columns.
const TCtrData* referencedKey(const std::vector<TCtrData*>& master, const TCtrData& foreignKey)
{
    for (const TCtrData* key : master)
        if ((key->ConstraintType == ctr::PrimaryKey || key->ConstraintType == ctr::Unique) &&
            key->TableName == foreignKey.RefTableName && key->Columns == foreignKey.RefColumns)
            return key;
    return nullptr;
}

QString columnsOf(const QString& table, const QStringList& columns)
{
    return table + QStringLiteral("(") + columns.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

void DropConstraints(TCustomDBComparer& comparer)
{
    const TCmpObjSetType& kinds = comparer.CompareObjects;
    if (!(kinds.contains(coPrimaryKey) || kinds.contains(coForeignKey) ||
          kinds.contains(coUnique) || kinds.contains(coCheck)) ||
        !comparer.MasterObjs() || !comparer.TargetObjs())
        return;
    const std::vector<TCtrData*> target = constraintsOf(comparer.TargetObjs());
    // The list is sorted by name, not by what refers to what: every foreign key goes first,
    // so that no key is dropped while a foreign key still references it.
    for (bool foreignKeys : {true, false}) {
        for (auto it = target.rbegin(); it != target.rend(); ++it) {
            TCtrData* t = *it;
            if ((t->ConstraintType == ctr::ForeignKey) != foreignKeys ||
                !kinds.contains(compareKindOf(t->ConstraintType)))
                continue;
            if (auto* m = dynamic_cast<TCtrData*>(t->Counterpart);
                m && m->ComparedText() == t->ComparedText())
                continue;
            // The key, unique or check constraint of a table or column kept for its data stays
            // with it; a foreign key goes, as it may stand on a key the template changes.
            if (!t->Counterpart && !foreignKeys &&
                StandsOnKeptData(comparer.TargetObjs(), t->TableName, t->Columns))
                continue;
            if (t->Created())
                t->DropStep();
        }
    }
}

void CreateConstraints(TCustomDBComparer& comparer, unsigned types)
{
    if (!comparer.MasterObjs() || !comparer.TargetObjs())
        return;
    struct Group
    {
        std::uint8_t type;
        const char* comment;
    };
    static const Group groups[] = {{ctr::PrimaryKey, "Create Primary Key..."},
                                   {ctr::Unique, "Create Unique..."},
                                   {ctr::ForeignKey, "Create Foreign Key..."},
                                   {ctr::Check, "Create Check..."}};
    TCustomSQLExec* script = comparer.SQLExec();
    const std::vector<TCtrData*> master = constraintsOf(comparer.MasterObjs());
    for (const Group& g : groups) {
        if (!comparer.CompareObjects.contains(compareKindOf(g.type)) || !(types & ctr::bit(g.type)))
            continue;
        bool first = true;
        for (TCtrData* m : master) {
            if (m->ConstraintType != g.type || m->Created())
                continue;
            if (first) {
                script->AddComment(m->CommentLine(QString::fromLatin1(g.comment)));
                // Foreign keys need the keys they reference committed and seen.
                if (g.type == ctr::ForeignKey)
                    script->AddConnect();
            }
            first = false;
            // A foreign key whose key was left out would be refused: it is left out with it.
            if (g.type == ctr::ForeignKey)
                if (const TCtrData* key = referencedKey(master, *m); key && key->Withheld) {
                    script->AddWithheld(m->CommentLine(
                        QStringLiteral("Foreign key not made while the key it references is "
                                       "not: ") +
                        columnsOf(m->TableName, m->Columns) + QStringLiteral(" -> ") +
                        columnsOf(m->RefTableName, m->RefColumns)));
                    m->Withheld = true;
                    continue;
                }
            if (const QString column = nullableKeyColumn(comparer.MasterObjs(), *m);
                !column.isEmpty()) {
                script->AddWithheld(m->CommentLine(
                    QStringLiteral("Primary key not supported while its column is nullable: ") +
                    m->TableName + QStringLiteral("(") + column + QStringLiteral(")")));
                m->Withheld = true;
                continue;
            }
            m->CreateStep();
        }
    }
}

} // namespace comparer
