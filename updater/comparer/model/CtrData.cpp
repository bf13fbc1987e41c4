/*
 * Writes the ALTER TABLE statements that add and drop a table's key, foreign key and check
 * constraints, and works out the key they are filed and matched under. The add statement, the
 * compared text and the key of an unnamed constraint all come from ConstraintDef, so a change
 * there changes both the script and which constraints count as equal. The two dependency overrides
 * are called from the generic create and drop steps of TDbObj: the first brings tables and columns
 * into being beforehand, the second drops the foreign keys that rest on a key.
 */
#include "updater/comparer/model/CtrData.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

QString ruleWord(std::uint8_t rule)
{
    switch (rule) {
    case 1:
        return QStringLiteral("RESTRICT");
    case 2:
        return QStringLiteral("CASCADE");
    case 3:
        return QStringLiteral("SET DEFAULT");
    case 4:
        return QStringLiteral("SET NULL");
    default:
        return QString();
    }
}

} // namespace

// Keeps ConstraintType, which picks the text, in step with KindCode, which picks the statement's
// object type. Setting ConstraintType alone would leave the kind at its former value. A type
// outside the first three is treated as a check here and in ConstraintDef.
void TCtrData::SetConstraintType(std::uint8_t type)
{
    ConstraintType = type;
    switch (type) {
    case ctr::PrimaryKey:
        KindCode = kind::PrimaryKey;
        break;
    case ctr::Unique:
        KindCode = kind::Unique;
        break;
    case ctr::ForeignKey:
        KindCode = kind::ForeignKey;
        break;
    default:
        KindCode = kind::Check;
        break;
    }
}

QString TCtrData::columnList(const QStringList& columns) const
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QuotedName(c);
    return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TCtrData::ruleClauses() const
{
    // Rules came with on-disk structure 9; the live database's version decides for both sides.
    const int ods = Owner ? Owner->TargetODSMajor() : 0;
    // A major version of 0 means no target is known, and then the rules are written; version 8
    // drops them from the compared text as well, so they cause no difference there.
    if (ods != 0 && ods < 9)
        return QString();
    QString text;
    if (UpdateRule != 0)
        text += QStringLiteral(" ON UPDATE ") + ruleWord(UpdateRule);
    if (DeleteRule != 0)
        text += QStringLiteral(" ON DELETE ") + ruleWord(DeleteRule);
    return text;
}

QString TCtrData::ConstraintDef(bool withCheckGap) const
{
    QString text;
    if (!Name.isEmpty())
        text = QStringLiteral("CONSTRAINT ") + QuotedName(Name) + QLatin1Char(' ');
    QString index;
    // The index clause stands last, on a line of its own, and is added to keys only; a check
    // ignores it.
    if (!IndexName.isEmpty())
        index = kCrLf +
                (IndexDescending ? QStringLiteral("USING DESC INDEX ")
                                 : QStringLiteral("USING INDEX ")) +
                QuotedName(IndexName);
    switch (ConstraintType) {
    case ctr::PrimaryKey:
        return text + QStringLiteral("PRIMARY KEY ") + columnList(Columns) + index;
    case ctr::Unique:
        return text + QStringLiteral("UNIQUE ") + columnList(Columns) + index;
    case ctr::ForeignKey:
        text += QStringLiteral("FOREIGN KEY ") + columnList(Columns) +
                QStringLiteral(" REFERENCES ") + QuotedName(RefTableName);
        // Without a column list the reference is to the primary key of the named table.
        if (!RefColumns.isEmpty())
            text += QLatin1Char(' ') + columnList(RefColumns);
        return text + ruleClauses() + index;
    // Nothing but the optional gap is put between CHECK and Source, so Source has to bring its own
    // parentheses.
    default:
        return text + QStringLiteral("CHECK") + (withCheckGap ? CheckGap : QString()) + Source;
    }
}

QString TCtrData::CreateText() const
{
    return QStringLiteral("ALTER TABLE ") + QuotedName(TableName) + QStringLiteral(" ADD ") +
           ConstraintDef();
}

QString TCtrData::ComparedText() const
{
    return QStringLiteral("ALTER TABLE ") + QuotedName(TableName) + QStringLiteral(" ADD ") +
           ConstraintDef(false);
}

// A constraint can be dropped only by name, so an unnamed one needs AltName. DropStep makes the
// same choice for the name it records.
QString TCtrData::DropText() const
{
    return QStringLiteral("ALTER TABLE ") + QuotedName(TableName) +
           QStringLiteral(" DROP CONSTRAINT ") + QuotedName(Name.isEmpty() ? AltName : Name);
}

QString TCtrData::ListKey() const
{
    if (!Name.isEmpty() || !Owner)
        return Name;
    // Unnamed constraints are counterparts when their texts agree without any quoting.
    int& dialect = Owner->IBServerOptions.SQLDialect;
    // QuotedName reads the dialect from the owner's shared options, so it is set to 1 just while
    // the text is built and must be put back before returning, or later statements would be quoted
    // wrongly.
    const int saved = dialect;
    dialect = 1;
    const QString key = ComparedText();
    dialect = saved;
    // The first copy keeps the plain text; Copy 1 gives the suffix " #2" and Copy 2 gives " #3".
    return Copy == 0 ? key : key + QStringLiteral(" #%1").arg(Copy + 1);
}

void TCtrData::PrepareDependencies()
{
    // A missing table or column is created before the constraint that uses it.
    for (std::size_t i = 0; i < DependsOn.size(); ++i) {
        TDbObj* l = DependsOn[i]->LinkedObject;
        if (!l)
            continue;
        const auto* col = dynamic_cast<const TFldData*>(l);
        // Only tables and columns of tables are brought in here; a needed object of another kind
        // is left to its own step. One that already exists gets no second statement.
        if (l->KindCode == kind::Table ||
            (col && col->OwnerObject && col->OwnerObject->KindCode == kind::Table))
            l->CreateStep();
    }
}

// The server refuses to drop a key that a foreign key still refers to, so those foreign keys go
// first. Other constraint types have nothing to release.
void TCtrData::ReleaseDependants()
{
    if (ConstraintType != ctr::PrimaryKey && ConstraintType != ctr::Unique)
        return;
    if (TCustomSQLExec* script = ScriptStore())
        script->AddConnect();
    // Index loop: a drop may add records elsewhere but never removes ours.
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        auto* fk = dynamic_cast<TCtrData*>(UsedBy[i]->LinkedObject);
        if (fk && fk->ConstraintType == ctr::ForeignKey)
            fk->DropStep();
    }
}

} // namespace comparer
