/*
 * Turns a reference from one object to another into two mirrored records, one in the dependent's
 * DependsOn and one in the referred object's UsedBy, which the create and drop walks read later.
 * RecordDependency() narrows a named column to its column object and skips a dependency already
 * present, then LinkPair() writes both records. LinkPair() sends a known column back through
 * RecordDependency() with an empty field name, so the two cannot call each other endlessly. The
 * lists own their records, but LinkedObject is a plain pointer, so the linked objects must live as
 * long as the records are used.
 */
#include "updater/comparer/model/DependObj.h"

#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"

namespace comparer {

// The field label wins over the linked object: Name ORDERS with FieldName TOTAL gives "ORDERS
// (field: TOTAL)".
QString TDependObj::Caption() const
{
    if (!FieldName.isEmpty())
        return Name + QStringLiteral(" (field: ") + FieldName + QStringLiteral(")");
    if (LinkedObject)
        return LinkedObject->Caption();
    return Name;
}

namespace {

TFldData* columnOf(TDbObj* obj, const QString& name)
{
    if (auto* t = dynamic_cast<TTblData*>(obj))
        return t->FindField(name);
    if (auto* v = dynamic_cast<TViwData*>(obj))
        return v->FindColumn(name);
    return nullptr;
}

} // namespace

void RecordDependency(TCustomObjs* objs, TDbObj* dependent, TDbObj* referred,
                      const QString& fieldName, int column, int line)
{
    if (!dependent || !referred)
        return;
    QString field = fieldName;
    if (!field.isEmpty()) {
        const bool relation =
            dynamic_cast<TTblData*>(referred) || dynamic_cast<TViwData*>(referred);
        if (relation) {
            // When the column is not found, the field name is kept and LinkPair() then drops the
            // reference.
            if (TFldData* col = columnOf(referred, field)) {
                referred = col;
                field.clear();
            }
        } else if (auto* table = dynamic_cast<TTblData*>(dependent);
                   table &&
                   (kind::isConstraint(referred->KindCode) || referred->KindCode == kind::Domain)) {
            // Both the table and its column depend on the constraint or domain.
            RecordDependency(objs, dependent, referred, QString(), column, line);
            // For table T whose column A uses domain D, the call above records T on D, and the
            // code below goes on to record A on D.
            if (TFldData* col = table->FindField(field)) {
                dependent = col;
                field.clear();
            }
        } else if (referred->KindCode == kind::Procedure) {
            // Without the field name, references to the same procedure through different fields
            // compare equal below and give one record.
            field.clear();
        }
    }
    // Checking one side is enough because records are made in pairs. The first reference found
    // keeps its column and line.
    for (const auto& r : dependent->DependsOn)
        if (r->LinkedObject == referred && r->FieldName == field)
            return;
    LinkPair(objs, dependent, referred, field, column, line);
}

// Does not look for duplicates itself: unless the reference is to a column, each call adds another
// pair.
void LinkPair(TCustomObjs* objs, TDbObj* dependent, TDbObj* referred, const QString& fieldName,
              int column, int line)
{
    if (!dependent || !referred)
        return;
    const bool relation = dynamic_cast<TTblData*>(referred) || dynamic_cast<TViwData*>(referred);
    if (!fieldName.isEmpty() && relation) {
        // A reference to an unknown column leaves no record.
        if (TFldData* col = columnOf(referred, fieldName))
            RecordDependency(objs, dependent, col, QString(), column, line);
        return;
    }
    // Anything else keeps the field name as a label: a view depends on a domain through the
    // column of the table it reads.
    auto down = std::make_unique<TDependObj>(objs);
    down->KindCode = referred->KindCode;
    down->Name = referred->Name;
    down->LinkedObject = referred;
    down->FieldName = fieldName;
    down->Column = column;
    down->Line = line;
    dependent->DependsOn.push_back(std::move(down));

    // The mirror record describes the dependent, but carries the same field label and source
    // position as its partner.
    auto up = std::make_unique<TDependObj>(objs);
    up->KindCode = dependent->KindCode;
    up->Name = dependent->Name;
    up->LinkedObject = dependent;
    up->FieldName = fieldName;
    up->Column = column;
    up->Line = line;
    referred->UsedBy.push_back(std::move(up));
}

} // namespace comparer
