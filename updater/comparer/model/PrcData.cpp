/*
 * Builds the texts of a stored procedure and can reduce its body to a stub that depends on
 * nothing. The CREATE and ALTER texts, full or stubbed, all pass through HeaderText, so the
 * parameter lists are the same in each. EmptyBodyStep replaces Source itself, after which the
 * ordinary texts also give the stub.
 */
#include "updater/comparer/model/PrcData.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

// The procedure's name is copied into the parameter, so Name must be set before parameters are
// added. Position counts from 0 within its own list: the first input and the first output both get
// 0.
TFldData* TPrcData::addParam(TFieldList& list, const QString& name)
{
    auto f = std::make_unique<TFldData>(Owner);
    f->Name = name;
    f->OwnerName = Name;
    f->OwnerObject = this;
    f->Position = static_cast<int>(list.size());
    list.push_back(std::move(f));
    return list.back().get();
}

TFldData* TPrcData::AddInputParam(const QString& name)
{
    return addParam(InputParams, name);
}

TFldData* TPrcData::AddOutputParam(const QString& name)
{
    return addParam(OutputParams, name);
}

void TPrcData::ClearParams()
{
    InputParams.clear();
    OutputParams.clear();
}

// Either list is left out when empty, brackets included, since Firebird accepts no empty pair
// here. With neither, the result is empty and AS follows the name directly.
QString TPrcData::ParamListText() const
{
    auto decls = [](const TFieldList& list) {
        QStringList parts;
        for (const auto& p : list)
            parts << p->CreateText();
        return parts.join(QStringLiteral(",") + kCrLf);
    };
    QString text;
    if (!InputParams.empty())
        text += QStringLiteral("(") + decls(InputParams) + QStringLiteral(")") + kCrLf;
    if (!OutputParams.empty())
        text += QStringLiteral(" RETURNS(") + decls(OutputParams) + QStringLiteral(")") + kCrLf;
    return text;
}

QString TPrcData::HeaderText(const QString& body) const
{
    // Firebird refuses to select from a procedure without SUSPEND, so the stub of one with
    // output parameters suspends: a caller selecting from it can be written before it.
    const bool selectableStub = body == EmptyBodyText() && !OutputParams.empty();
    return QStringLiteral("PROCEDURE ") + FullName() + ParamListText() + QStringLiteral(" AS") +
           kCrLf + (selectableStub ? QStringLiteral(" BEGIN SUSPEND; END") : body);
}

QString TPrcData::CreateText() const
{
    return QStringLiteral("CREATE ") + HeaderText(Source);
}

QString TPrcData::AlterText() const
{
    return QStringLiteral("ALTER ") + HeaderText(Source);
}

QString TPrcData::DropText() const
{
    return QStringLiteral("DROP PROCEDURE ") + FullName();
}

QString TPrcData::EmptyCreateText() const
{
    return QStringLiteral("CREATE ") + HeaderText(EmptyBodyText());
}

QString TPrcData::EmptyAlterText() const
{
    return QStringLiteral("ALTER ") + HeaderText(EmptyBodyText());
}

// The flag is kept equal on both sides of the comparison; without a procedure as counterpart only
// this side changes.
void TPrcData::SetEmptied(bool value)
{
    Emptied = value;
    if (auto* other = dynamic_cast<TPrcData*>(Counterpart))
        other->Emptied = value;
}

// Does nothing for a procedure that is not created or is already a stub, so repeated calls add no
// second ALTER. The previous body is overwritten without a copy, so a caller needing it must save
// it first.
void TPrcData::EmptyBodyStep(bool addToScript)
{
    if (!Created() || Source == EmptyBodyText())
        return;
    Source = EmptyBodyText();
    // The stub no longer uses what the old body referred to, so those dependencies stop being
    // pending.
    for (auto& r : DependsOn)
        r->Pending = false;
    if (Owner) {
        // The master's procedure of the same name is marked, and SetEmptied passes the mark on to
        // its counterpart.
        if (TCustomObjs* master = Owner->MasterObjs())
            if (TPrcData* m = master->FindProcedure(Name))
                m->SetEmptied(true);
    }
    if (addToScript) {
        // Source is already the stub here, so AlterText gives the emptying statement. CurrentSQL
        // is refreshed even without a script store, but not when addToScript is false.
        if (TCustomSQLExec* script = ScriptStore())
            script->AddStatement(AlterText(), TStatementKind::Procedure, Name, objtype::Procedure,
                                 action::EmptyBody);
        CurrentSQL = CreateText();
    }
}

} // namespace comparer
