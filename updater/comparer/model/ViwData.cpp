#include "updater/comparer/model/ViwData.h"

#include <QStringList>

namespace comparer {

TFldData* TViwData::AddColumn(const QString& name)
{
    auto f = std::make_unique<TFldData>(Owner);
    f->Name = name;
    f->OwnerName = Name;
    f->OwnerObject = this;
    f->Position = static_cast<int>(Columns.size());
    Columns.push_back(std::move(f));
    return Columns.back().get();
}

QString TViwData::CreateText() const
{
    QString cols;
    if (!Columns.empty()) {
        QStringList names;
        for (const auto& c : Columns)
            names << kCrLf + QuotedName(c->Name);
        cols = QStringLiteral("(") + names.join(QStringLiteral(",")) + QStringLiteral(")");
    }
    return QStringLiteral("CREATE VIEW ") + FullName() + cols + kCrLf + QStringLiteral(" AS ") +
           kCrLf + Source;
}

void TViwData::SetNeedRecreate(bool value)
{
    NeedRecreate = value;
    if (auto* other = dynamic_cast<TViwData*>(Counterpart))
        other->NeedRecreate = value;
}

} // namespace comparer
