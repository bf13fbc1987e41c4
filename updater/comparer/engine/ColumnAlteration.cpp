#include "updater/comparer/engine/ColumnAlteration.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DependencyWalk.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <functional>

namespace comparer {

namespace {

bool isFloating(std::uint8_t t)
{
    return t == dt::Float || t == dt::Double || t == dt::Real;
}

bool isText(std::uint8_t t)
{
    return t == dt::Char || t == dt::VarChar;
}

bool isExact(std::uint8_t t)
{
    return t == dt::SmallInt || t == dt::Integer || t == dt::BigInt || t == dt::Numeric ||
           t == dt::Decimal;
}

int scaleOf(const TFldData& f)
{
    return f.DataType == dt::Numeric || f.DataType == dt::Decimal ? f.Scale : 0;
}

// The row of the conversion table for a type change between different storage types.
int kindByStorage(std::uint8_t oldType, std::uint8_t newType)
{
    // Firebird turns a value into a text, or into a type that holds every value of the old
    // one: a number into a wider number, a date into a timestamp, a timestamp into its date or
    // time. A number never becomes a date, a time or a boolean, nor a boolean anything else.
    // Of the whole numbers only a SMALLINT becomes a floating one here: the server would turn
    // an INTEGER into a DOUBLE PRECISION too, but the comparer keeps wider ones exact.
    const bool text = isText(newType);
    switch (oldType) {
    case dt::SmallInt:
        return newType == dt::SmallInt || newType == dt::Integer || newType == dt::BigInt ||
                       isFloating(newType) || text
                   ? 1
                   : -1;
    case dt::Integer:
        return newType == dt::Integer || newType == dt::BigInt || text ? 1 : -1;
    case dt::BigInt:
        return newType == dt::BigInt || text ? 1 : -1;
    case dt::Float:
    case dt::Real:
        return newType == dt::Double || text ? 1 : -1;
    case dt::Double:
        return text ? 1 : -1;
    case dt::VarChar:
    case dt::Char:
        return text ? 1 : -1;
    case dt::Date:
        return newType == dt::TimeStamp || text ? 1 : -1;
    case dt::Time:
        return text ? 1 : -1;
    case dt::TimeStamp:
        return newType == dt::Date || newType == dt::Time || text ? 1 : -1;
    case dt::Blob:
    case dt::Boolean:
        return -1;
    default:
        return 1;
    }
}

// The characters Firebird wants of a text column that takes the values of a column of this
// type: the longest text of a value; 0 for a type whose values are texts already.
int textLength(const TFldData& f)
{
    switch (f.StorageType()) {
    case dt::SmallInt:
        return scaleOf(f) != 0 ? 7 : 6;
    case dt::Integer:
        return scaleOf(f) != 0 ? 12 : 11;
    case dt::BigInt:
        return scaleOf(f) != 0 ? 21 : 20;
    case dt::Float:
    case dt::Real:
        return 15;
    case dt::Double:
        return 24;
    case dt::Date:
        return 10;
    case dt::Time:
        return 13;
    case dt::TimeStamp:
        return 25;
    default:
        return 0;
    }
}

// Writes the statements and comments of one column into the comparer's script.
class ColumnWriter
{
public:
    ColumnWriter(TCustomDBComparer& c, const TTblData& m, const TFldData& mf)
        : m_script(c.SQLExec()), m_field(mf), m_table(m.Name),
          m_head(QStringLiteral("ALTER TABLE ") + c.QuoteName(m.Name) +
                 QStringLiteral(" ALTER COLUMN ") + c.QuoteName(mf.Name)),
          m_qt(c.QuoteName(m.Name)), m_qf(c.QuoteName(mf.Name))
    {
    }
    void statement(const QString& text, std::uint8_t act = action::Alter)
    {
        m_script->AddStatement(text, TStatementKind::Statement, m_field.Name, objtype::Field, act,
                               m_table);
    }
    void comment(const QString& text) { m_script->AddComment(m_field.CommentLine(text)); }
    // A change that first drops or empties what depends on the column: one unit, so that a
    // refusal leaves the column and what depends on it as they were.
    void unit(const std::function<void()>& step)
    {
        m_script->UnitStep(QStringLiteral("\"%1\" tablosunun \"%2\" alanı değiştirilemedi")
                               .arg(m_table, m_field.Name),
                           step);
    }
    // Names a change the script cannot make: the column stays different from the template's.
    void withhold(const QString& text) { m_script->AddWithheld(m_field.CommentLine(text)); }
    const QString& head() const { return m_head; }
    // Existing NULLs take the default before the column is made NOT NULL.
    void fillNulls(const QString& value)
    {
        statement(QStringLiteral("UPDATE ") + m_qt + QStringLiteral(" SET ") + m_qf +
                      QStringLiteral(" = ") + value + QStringLiteral(" WHERE ") + m_qf +
                      QStringLiteral(" IS NULL"),
                  action::Update);
    }

private:
    TCustomSQLExec* m_script;
    const TFldData& m_field;
    QString m_table;
    QString m_head;
    QString m_qt;
    QString m_qf;
};

// A view the template's computed column reads, directly or through one of its columns, that
// the script leaves in a ring of views; nullptr when it reads none.
TDbObj* viewLeftInARing(const TFldData& mf)
{
    for (const auto& r : mf.DependsOn) {
        TDbObj* linked = r->LinkedObject;
        TDbObj* view = nullptr;
        if (linked && linked->KindCode == kind::View)
            view = linked;
        else if (const auto* column = dynamic_cast<const TFldData*>(linked);
                 column && column->OwnerObject && column->OwnerObject->KindCode == kind::View)
            view = column->OwnerObject;
        if (view && LeftInViewRing(*view))
            return view;
    }
    return nullptr;
}

void alterComputed(ColumnWriter& w, TTblData& m, TFldData& mf, TFldData& tf, bool& changed)
{
    if (mf.Source == tf.Source)
        return;
    if (!tf.IsComputed()) {
        // Dropping a stored column to add it back computed would throw its values away.
        w.withhold(QStringLiteral("Alter Field (Computed) not supported: the stored column "
                                  "would lose its data:") +
                   kCrLf + w.head() + QStringLiteral(" ") + mf.TypeText());
        return;
    }
    // The new expression could not be added back while the view it reads is left: the column
    // keeps its old expression rather than the table losing it.
    if (const TDbObj* view = viewLeftInARing(mf)) {
        w.withhold(QStringLiteral("Alter Field (Computed) not made while ") + view->Name +
                   QStringLiteral(" is left in a ring; the column keeps its expression:") + kCrLf +
                   w.head() + QStringLiteral(" ") + mf.TypeText());
        return;
    }
    changed = true;
    w.unit([&] {
        w.comment(QStringLiteral("Alter Field (Computed)..."));
        tf.DropStep();
        mf.SetCreated(false);
        mf.CreateStep();
    });
    MarkViewsForRecreate(m);
}

QString named(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("default") : name;
}

// Firebird 3 takes a column's new character set in ALTER COLUMN TYPE without a word and
// keeps the old one, so the change is reported instead of written.
void noteCharSet(ColumnWriter& w, const TFldData& mf, const TFldData& tf)
{
    if (!CharSetChanged(mf, tf))
        return;
    w.withhold(QStringLiteral("Character set change not supported: ") + mf.OwnerName +
               QStringLiteral(".") + mf.Name + QStringLiteral(" (") +
               named(tf.Resolved()->CharSetName) + QStringLiteral(" -> ") +
               named(mf.Resolved()->CharSetName) + QStringLiteral(")"));
}

void alterType(ColumnWriter& w, TTblData& m, const TFldData& mf, TFldData& tf)
{
    noteCharSet(w, mf, tf);
    if (mf.TypeText() == tf.TypeText())
        return;
    const QString alter = w.head() + QStringLiteral(" TYPE ") + mf.TypeText();
    const QString problem = TypeChangeProblem(mf, tf);
    if (!problem.isEmpty()) {
        w.withhold(problem + kCrLf + alter);
        return;
    }
    w.unit([&] {
        tf.ReleaseDependants();
        w.statement(alter);
    });
    MarkViewsForRecreate(m);
}

// The collation a column sorts with: its own, else its domain's.
QString collationOf(const TFldData& f)
{
    if (!f.CollationName.isEmpty())
        return f.CollationName;
    const TFldData* r = f.Resolved();
    return r ? r->CollationName : QString();
}

void alterCollation(ColumnWriter& w, const TFldData& mf, const TFldData& tf)
{
    const QString wanted = collationOf(mf);
    const QString current = collationOf(tf);
    if (wanted == current)
        return;
    // A new character set brings its own default collation.
    if (wanted.isEmpty() && CharSetChanged(mf, tf))
        return;
    w.withhold(QStringLiteral("Collation change not supported: ") + mf.OwnerName +
               QStringLiteral(".") + mf.Name + QStringLiteral(" (") + named(current) +
               QStringLiteral(" -> ") + named(wanted) + QStringLiteral(")"));
}

void alterIdentity(ColumnWriter& w, const TFldData& mf, const TFldData& tf)
{
    if (mf.Identity == tf.Identity)
        return;
    w.withhold(QStringLiteral("Identity change not supported: ") + mf.OwnerName +
               QStringLiteral(".") + mf.Name +
               (mf.Identity ? QStringLiteral(" (GENERATED BY DEFAULT AS IDENTITY wanted)")
                            : QStringLiteral(" (identity to be removed)")));
}

void alterNullability(ColumnWriter& w, const TFldData& mf, const TFldData& tf, bool& changed)
{
    if (mf.Nullable == tf.Nullable)
        return;
    w.comment(QStringLiteral("Alter Field (Null / Not Null)..."));
    changed = true;
    if (mf.Nullable) {
        w.statement(w.head() + QStringLiteral(" DROP NOT NULL"));
        return;
    }
    // Without a default the server refuses while NULLs remain, and that failure is reported:
    // no value is invented for them.
    const QString fill = mf.EffectiveDefault();
    if (!fill.isEmpty())
        w.fillNulls(fill);
    w.statement(w.head() + QStringLiteral(" SET NOT NULL"));
}

void alterDefault(ColumnWriter& w, const TFldData& mf, const TFldData& tf)
{
    if (mf.DefaultText() == tf.DefaultText())
        return;
    const QString def = mf.DefaultText();
    w.statement(w.head() + (def.isEmpty() ? QStringLiteral(" DROP DEFAULT")
                                          : QStringLiteral(" SET DEFAULT ") + def));
}

// Whether the script so far adds the column to the table (after dropping it to free what
// it used).
bool scriptAddedColumn(const TCustomSQLExec& script, const QString& table, const QString& column)
{
    for (const auto& st : script.Statements)
        if (st->ObjType == objtype::Field && st->Action == action::Create &&
            st->ParentName == table && st->ObjName == column)
            return true;
    return false;
}

} // namespace

int ConversionKind(const TFldData& newField, const TFldData& oldField)
{
    const TFldData* n = newField.Resolved();
    const TFldData* o = oldField.Resolved();
    if (!n || !o)
        return 1;
    int result;
    if (n->DataType == o->DataType && n->StorageType() == o->StorageType()) {
        if (n->DataType == dt::Char || n->DataType == dt::VarChar)
            result = (n->CharLength > o->CharLength) - (n->CharLength < o->CharLength);
        else
            result = 0;
    } else {
        result = kindByStorage(o->StorageType(), n->StorageType());
    }
    if (n->DimensionsDiffer(*o))
        result = -1;
    return result;
}

QString TypeChangeProblem(const TFldData& newField, const TFldData& oldField)
{
    const TFldData* n = newField.Resolved();
    const TFldData* o = oldField.Resolved();
    if (!n || !o)
        return QString();
    if (n->DataType == dt::Blob || o->DataType == dt::Blob)
        return QStringLiteral("BLOB-datatype conversion not supported:");
    if (n->DimensionsDiffer(*o))
        return QStringLiteral("Array conversion not supported:");
    if (n->IsString() && o->IsString() && n->CharLength < o->CharLength)
        return QStringLiteral("String-length truncation not supported:");
    const bool floatTimestamp = (isFloating(n->DataType) && o->DataType == dt::TimeStamp) ||
                                (isFloating(o->DataType) && n->DataType == dt::TimeStamp);
    if (floatTimestamp || ConversionKind(newField, oldField) < 0)
        return QStringLiteral("DataType conversion not supported:");
    if (n->IsString() && !o->IsString() && n->CharLength < textLength(*o))
        return QStringLiteral("Conversion to fewer than %1 characters not supported:")
            .arg(textLength(*o));
    if (o->DataType == dt::TimeStamp && (n->DataType == dt::Date || n->DataType == dt::Time))
        return QStringLiteral("TIMESTAMP truncation not supported:");
    if (isExact(o->DataType) && isExact(n->DataType)) {
        if (scaleOf(*n) < scaleOf(*o))
            return QStringLiteral("Scale reduction not supported:");
        if (scaleOf(*o) == 0 && scaleOf(*n) > 0)
            return QStringLiteral("Integer to scaled NUMERIC/DECIMAL conversion not supported:");
    }
    return QString();
}

bool CharSetChanged(const TFldData& newField, const TFldData& oldField)
{
    const TFldData* n = newField.Resolved();
    const TFldData* o = oldField.Resolved();
    return n && o && n->IsString() && o->IsString() && n->CharSetName != o->CharSetName;
}

void MarkViewsForRecreate(TTblData& table)
{
    for (const auto& r : table.UsedBy)
        if (auto* v = dynamic_cast<TViwData*>(r->LinkedObject))
            v->SetNeedRecreate(true);
}

void AlterColumn(TCustomDBComparer& comparer, TTblData& m, TFldData& mf, TFldData& tf,
                 bool& changed)
{
    if (comparer.DatabaseType != dbInterBase)
        return;
    ColumnWriter w(comparer, m, mf);
    if (mf.IsComputed() || tf.IsComputed()) {
        alterComputed(w, m, mf, tf, changed);
        return;
    }
    alterType(w, m, mf, tf);
    alterCollation(w, mf, tf);
    alterIdentity(w, mf, tf);
    alterNullability(w, mf, tf, changed);
    alterDefault(w, mf, tf);
}

void AlterColumns(TCustomDBComparer& comparer)
{
    TCustomObjs* master = comparer.MasterObjs();
    if (!master)
        return;
    bool changed = false;
    const bool describe = comparer.CompareObjects.contains(coDescription);
    for (const auto& e : master->List(TObjListKind::Tables).Entries()) {
        auto* m = dynamic_cast<TTblData*>(e.Obj);
        auto* t = m ? dynamic_cast<TTblData*>(m->Counterpart) : nullptr;
        if (!t)
            continue;
        for (const auto& mf : m->Fields) {
            TFldData* tf = t->FindField(mf->Name);
            if (!tf)
                continue;
            // A column the script already added again is as the template has it.
            if (mf->CreateText() != tf->CreateText() &&
                !scriptAddedColumn(*comparer.SQLExec(), m->Name, mf->Name))
                AlterColumn(comparer, *m, *mf, *tf, changed);
            if (describe && mf->Description != tf->Description)
                comparer.SQLExec()->AddDescription(mf.get());
        }
    }
    if (changed)
        comparer.SQLExec()->AddComment(kCrLf);
}

} // namespace comparer
