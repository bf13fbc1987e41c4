#include "updater/comparer/model/DmnData.h"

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

} // namespace comparer
