#include "updater/comparer/engine/DomainSteps.h"

#include "updater/comparer/engine/ColumnAlteration.h"
#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/engine/TableSteps.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <functional>

namespace comparer {

namespace {

bool comparesDomains(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coDomain) && c.MasterObjs() && c.TargetObjs();
}

class DomainWriter
{
public:
    DomainWriter(TCustomDBComparer& c, const TDmnData& m)
        : m_c(c), m_script(c.SQLExec()), m_domain(m), m_x(c.QuoteName(m.Name))
    {
    }
    void statement(const QString& text, std::uint8_t act = action::Alter)
    {
        m_script->AddStatement(text, TStatementKind::Statement, m_domain.Name, objtype::Domain,
                               act);
    }
    void alter(const QString& tail) { statement(QStringLiteral("ALTER DOMAIN ") + m_x + tail); }
    void comment(const QString& text)
    {
        m_script->AddComment(m_domain.CommentLine(QStringLiteral("Alter Domain: ") + m_x +
                                                  QStringLiteral(" - ") + text));
    }
    // Names a change the script cannot make: the domain stays different from the template's.
    void withhold(const QString& text)
    {
        m_script->AddWithheld(m_domain.CommentLine(QStringLiteral("Alter Domain: ") + m_x +
                                                   QStringLiteral(" - ") + text));
    }
    // Existing NULLs of one column on the domain take a default before the domain is made
    // NOT NULL.
    void fillNulls(const QString& table, const QString& column, const QString& value)
    {
        const QString qc = m_c.QuoteName(column);
        m_script->AddStatement(QStringLiteral("UPDATE ") + m_c.QuoteName(table) +
                                   QStringLiteral(" SET ") + qc + QStringLiteral(" = ") + value +
                                   QStringLiteral(" WHERE ") + qc + QStringLiteral(" IS NULL"),
                               TStatementKind::Statement, column, objtype::Field, action::Update,
                               table);
    }
    const QString& name() const { return m_x; }
    // A change that first drops or empties what depends on the domain: one unit, so that a
    // refusal leaves the domain and what depends on it as they were.
    void unit(const std::function<void()>& step)
    {
        m_script->UnitStep(
            QStringLiteral("\"%1\" alan tanımının türü değiştirilemedi").arg(m_domain.Name), step);
    }

private:
    TCustomDBComparer& m_c;
    TCustomSQLExec* m_script;
    const TDmnData& m_domain;
    QString m_x;
};

// Firebird 3 gives a domain whose type is altered the database's default character set and
// no collation unless the statement names them: the text always names the set, and a type
// change that would drop a collation is refused, since ALTER DOMAIN cannot name one.
QString domainTypeText(const TFldData& mf)
{
    QString text = mf.TypeText();
    if (!mf.IsString())
        return text;
    QString cs = mf.CharSetName;
    if (cs.isEmpty() && mf.Owner)
        cs = mf.Owner->IBServerOptions.DBCharSet();
    if (!cs.isEmpty())
        text += QStringLiteral(" CHARACTER SET ") + cs;
    return text;
}

void alterType(DomainWriter& w, TDmnData& t, const TFldData& mf, const TFldData& tf)
{
    if (mf.TypeText() == tf.TypeText() && !CharSetChanged(mf, tf))
        return;
    const QString tail = QStringLiteral(" TYPE ") + domainTypeText(mf);
    QString problem = TypeChangeProblem(mf, tf);
    if (problem.isEmpty() && mf.IsString() && !mf.CollationName.isEmpty())
        problem = QStringLiteral("Type change not supported: it would drop the collation ") +
                  mf.CollationName + QStringLiteral(":");
    if (!problem.isEmpty()) {
        w.withhold(problem + kCrLf + QStringLiteral("ALTER DOMAIN ") + w.name() + tail);
        return;
    }
    w.unit([&] {
        t.ReleaseDependants();
        w.alter(tail);
    });
}

void alterCollation(DomainWriter& w, const TFldData& mf, const TFldData& tf)
{
    if (mf.CollationName == tf.CollationName ||
        (mf.CollationName.isEmpty() && CharSetChanged(mf, tf)))
        return;
    auto named = [](const QString& c) { return c.isEmpty() ? QStringLiteral("default") : c; };
    w.withhold(QStringLiteral("collation change not supported (") + named(tf.CollationName) +
               QStringLiteral(" -> ") + named(mf.CollationName) + QStringLiteral(")"));
}

void alterCheck(DomainWriter& w, const TFldData& mf, const TFldData& tf)
{
    if (mf.CheckSource == tf.CheckSource)
        return;
    w.comment(QStringLiteral("Check(...)"));
    if (!tf.CheckSource.isEmpty())
        w.alter(QStringLiteral(" DROP CONSTRAINT"));
    if (!mf.CheckSource.isEmpty())
        w.alter(QStringLiteral(" ADD CHECK") + mf.CheckSource);
}

void alterDefault(DomainWriter& w, const TFldData& mf, const TFldData& tf)
{
    if (mf.DefaultText() == tf.DefaultText())
        return;
    const QString def = mf.DefaultText();
    w.alter(def.isEmpty() ? QStringLiteral(" DROP DEFAULT")
                          : QStringLiteral(" SET DEFAULT ") + def);
}

void alterNullability(DomainWriter& w, TCustomDBComparer& c, const TDmnData& t, const TFldData& mf,
                      const TFldData& tf)
{
    if (mf.Nullable == tf.Nullable)
        return;
    if (mf.Nullable) {
        w.alter(QStringLiteral(" DROP NOT NULL"));
        return;
    }
    // Every target column on the domain gets its NULLs filled: with the master column's own
    // default when it has one, else the domain's. Without either the server refuses while
    // NULLs remain, and that failure is reported.
    for (const auto& e : c.TargetObjs()->List(TObjListKind::Tables).Entries()) {
        const auto* table = dynamic_cast<const TTblData*>(e.Obj);
        if (!table)
            continue;
        for (const auto& col : table->Fields) {
            if (col->DataType != dt::DomainRef || col->DomainName != t.Name || col->IsComputed())
                continue;
            QString fill;
            if (const auto* masterCol = dynamic_cast<const TFldData*>(col->Counterpart))
                fill = masterCol->EffectiveDefault();
            if (fill.isEmpty())
                fill = mf.EffectiveDefault();
            if (!fill.isEmpty())
                w.fillNulls(table->Name, col->Name, fill);
        }
    }
    w.alter(QStringLiteral(" SET NOT NULL"));
}

} // namespace

void CreateDomains(TCustomDBComparer& comparer)
{
    if (!comparesDomains(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    bool first = true;
    for (const auto& e : comparer.MasterObjs()->List(TObjListKind::Domains).Entries()) {
        TDbObj* m = e.Obj;
        if (m->Counterpart || m->Created())
            continue;
        if (first)
            script->AddComment(m->CommentLine(QStringLiteral("Create Domains...")));
        first = false;
        m->CreateStep();
        if (describe) {
            if (auto* d = dynamic_cast<TDmnData*>(m); d && !d->Field->Description.isEmpty())
                script->AddDescription(d->Field.get());
            if (!m->Description.isEmpty())
                script->AddDescription(m);
        }
    }
}

void AlterDomains(TCustomDBComparer& comparer)
{
    if (!comparesDomains(comparer))
        return;
    const bool describe = comparer.CompareObjects.contains(coDescription);
    for (const auto& e : comparer.MasterObjs()->List(TObjListKind::Domains).Entries()) {
        auto* m = dynamic_cast<TDmnData*>(e.Obj);
        auto* t = m ? dynamic_cast<TDmnData*>(m->Counterpart) : nullptr;
        if (!t)
            continue;
        AlterDomain(comparer, *m, *t);
        if (describe && m->Description != t->Description)
            comparer.SQLExec()->AddDescription(m);
    }
}

void AlterDomain(TCustomDBComparer& comparer, TDmnData& m, TDmnData& t)
{
    if (comparer.DatabaseType != dbInterBase)
        return;
    const TFldData& mf = *m.Field;
    const TFldData& tf = *t.Field;
    DomainWriter w(comparer, m);
    alterType(w, t, mf, tf);
    alterCollation(w, mf, tf);
    alterCheck(w, mf, tf);
    alterDefault(w, mf, tf);
    alterNullability(w, comparer, t, mf, tf);
}

void DropDomains(TCustomDBComparer& comparer)
{
    if (!comparesDomains(comparer))
        return;
    const auto& domains = comparer.TargetObjs()->List(TObjListKind::Domains).Entries();
    // A column kept for its values keeps its type: the domain under it stays, named.
    for (const auto& e : domains) {
        TDbObj* t = e.Obj;
        if (t->Counterpart || !t->Created() || t->Withheld)
            continue;
        const QString column = KeptColumnOnDomain(comparer.TargetObjs(), t->Name);
        if (column.isEmpty())
            continue;
        t->Withheld = true;
        comparer.SQLExec()->AddWithheld(t->CommentLine(
            QStringLiteral("Drop domain: %1 - \"%1\" alan tanımı, değer tuttuğu için silinmeyen "
                           "\"%2\" alanında kullanıldığı için silinmedi")
                .arg(t->Name, column)));
    }
    for (const auto& e : domains) {
        TDbObj* t = e.Obj;
        if (t->Counterpart || !t->Created() || t->Withheld)
            continue;
        // The domains go last: what the template also has (a procedure, a view, a column)
        // has been brought to the template's form by now, which cannot use a domain the
        // template lacks; only what else still uses the domain is cleared away.
        for (const auto& r : t->UsedBy)
            if (r->LinkedObject && r->LinkedObject->Counterpart)
                r->Pending = false;
    }
    bool first = true;
    for (const auto& e : domains) {
        TDbObj* t = e.Obj;
        if (t->Counterpart || !t->Created() || t->Withheld)
            continue;
        if (first)
            comparer.SQLExec()->CommentStep(t->CommentLine(QStringLiteral("Drop domains...")),
                                            t->Name, [t] { t->DropStep(); });
        else
            t->DropStep();
        first = false;
    }
}

} // namespace comparer
