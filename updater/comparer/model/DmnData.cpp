/*
 * Builds the CREATE DOMAIN text from the owned field description and adds the domain cases to the
 * base dependency walks, which run first and leave records between domains pending.
 */
#include "updater/comparer/model/DmnData.h"

#include "updater/comparer/model/DependObj.h"

namespace comparer {

TDmnData::TDmnData(TCustomObjs* owner) : TDbObj(owner), Field(std::make_unique<TFldData>(owner))
{
    KindCode = kind::Domain;
    Field->OwnerObject = this;
}

void TDmnData::Rename(const QString& name)
{
    Name = name;
    Field->AltName = name;
}

QString TDmnData::CreateText() const
{
    return QStringLiteral("CREATE DOMAIN ") + FullName() + QStringLiteral(" AS ") +
           Field->CreateText();
}

void TDmnData::PrepareDependencies()
{
    TDbObj::PrepareDependencies();
    for (std::size_t i = 0; i < DependsOn.size(); ++i) {
        TDependObj* r = DependsOn[i].get();
        if (r->Pending && r->LinkedObject && r->LinkedObject->KindCode == kind::Domain) {
            // Domains that this one needs in turn are reached through the step of the linked
            // domain.
            r->LinkedObject->CreateStep();
            r->Pending = false;
        }
    }
}

void TDmnData::ReleaseDependants()
{
    TDbObj::ReleaseDependants();
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        TDbObj* l = r->LinkedObject;
        if (!r->Pending || !l)
            continue;
        if (l->KindCode == kind::Domain || l->KindCode == kind::View) {
            l->DropStep();
            r->Pending = false;
        } else if (auto* col = dynamic_cast<TFldData*>(l)) {
            // The column itself stays in its table, so only what uses the column is cleared and
            // this record remains pending.
            col->ReleaseDependants();
        }
    }
}

} // namespace comparer
