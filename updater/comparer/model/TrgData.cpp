#include "updater/comparer/model/TrgData.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

QString TTrgData::TypeTextOf(int triggerType)
{
    const int t = triggerType + 1;
    QString text = (t % 2 == 1) ? QStringLiteral("AFTER ") : QStringLiteral("BEFORE ");
    static const char* const kEvents[] = {"", "INSERT", "UPDATE", "DELETE"};
    bool first = true;
    for (int shift : {1, 3, 5}) {
        const int e = (t >> shift) & 3;
        if (e == 0)
            continue;
        if (!first)
            text += QStringLiteral(" OR ");
        text += QString::fromLatin1(kEvents[e]);
        first = false;
    }
    return text;
}

QString TTrgData::TypeText() const
{
    if (RelationName == QLatin1String("DATABASE"))
        return QStringLiteral("ON ") + EventText + kCrLf;
    return TypeTextOf(TriggerType);
}

QString TTrgData::HeaderText() const
{
    QString text = QStringLiteral("CREATE TRIGGER ") + FullName();
    if (RelationName == QLatin1String("DATABASE"))
        text += kCrLf;
    else
        text += QStringLiteral(" FOR ") + QuotedName(RelationName) + kCrLf;
    text += (Active ? QStringLiteral("ACTIVE ") : QStringLiteral("INACTIVE ")) + TypeText() +
            QStringLiteral(" POSITION ") + QString::number(Position) + QStringLiteral(" ") + kCrLf;
    return text;
}

QString TTrgData::BaselineText() const
{
    return HeaderText() + (SavedSource.isEmpty() ? Source : SavedSource);
}

QString TTrgData::AlterText() const
{
    return QStringLiteral("ALTER TRIGGER ") + FullName() + kCrLf + Source;
}

QString TTrgData::EmptyBodyText()
{
    return QStringLiteral(" AS Declare variable I integer;") + kCrLf +
           QStringLiteral("BEGIN I = 0; END");
}

QString TTrgData::EmptyCreateText() const
{
    return HeaderText() + EmptyBodyText();
}

void TTrgData::SetRelationName(const QString& name)
{
    if (name == RelationName && Relation) {
        RelationName = name;
        return;
    }
    if (Owner) {
        Relation = Owner->FindTable(name);
        if (!Relation)
            Relation = Owner->FindView(name);
    }
    RelationName = name;
}

void TTrgData::ReleaseDependants()
{
    TCustomObjs* target = Owner ? Owner->TargetObjs() : nullptr;
    if (TViwData* view = target ? target->FindView(RelationName) : nullptr) {
        for (std::size_t i = 0; i < view->UsedBy.size(); ++i) {
            TDependObj* r = view->UsedBy[i].get();
            auto* other = dynamic_cast<TTrgData*>(r->LinkedObject);
            if (!r->Pending || !other || other->Name == Name || !other->Created() ||
                other->Source == EmptyBodyText())
                continue;
            other->EmptyBodyStep();
            r->Pending = false;
        }
    }
    TDbObj::ReleaseDependants();
}

void TTrgData::SetEmptied(bool value)
{
    Emptied = value;
    if (auto* other = dynamic_cast<TTrgData*>(Counterpart))
        other->Emptied = value;
}

void TTrgData::EmptyBodyStep()
{
    if (!Created() || Source == EmptyBodyText())
        return;
    Source = EmptyBodyText();
    for (auto& r : DependsOn)
        r->Pending = false;
    if (Owner) {
        if (TCustomObjs* master = Owner->MasterObjs())
            if (TTrgData* m = master->FindTrigger(Name))
                m->SetEmptied(true);
    }
    if (Created()) {
        if (TCustomSQLExec* script = ScriptStore())
            script->AddStatement(AlterText(), TStatementKind::Trigger, Name, objtype::Trigger,
                                 action::Alter);
    }
}

} // namespace comparer
