/*
 * Gives comparer tests a quick way to fill a TObjs with database objects without a server. A
 * StructureBuilder first sets up the TObjs it is given, then each method creates one object, fills
 * it from short descriptions and registers it with AddObject. Table columns and procedure
 * parameters share the Col description and pass through fill, which uses setType to turn type text
 * into field attributes. The returned pointers let a test adjust an object further or link two of
 * them with depends.
 */
#pragma once
// Builds in-memory structures for comparer tests: tables with columns, domains, views and
// procedures with bodies, and hand-made dependency records.

#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"

#include <utility>
#include <vector>

namespace comparer::test {

// One column: name and SQL type ("INTEGER", "VARCHAR(40)", "NUMERIC(15,2)", "BLOB SUB_TYPE 1",
// a domain name with domain=true); notNull and default optional.
struct Col
{
    QString name;
    QString type;
    bool notNull = false;
    QString defaultSource = {};
    // Switches the meaning of type: when true, it is a domain's name and is not parsed as SQL.
    bool domain = false;
    // Expression of a computed column; it ends up in the field's Source.
    QString computed = {};
    QString charset = {};
    QString collation = {};
    bool identity = false;
};

// A constraint reduced to what the creation script reads of it: kind, names and its text.
class TestConstraint : public TDbObj
{
public:
    // The char texts are read as Latin-1, so keep them to ASCII in tests.
    TestConstraint(TCustomObjs* owner, int code, const char* name, const char* altName,
                   const char* text)
        : TDbObj(owner), m_text(QString::fromLatin1(text))
    {
        KindCode = code;
        Name = QString::fromLatin1(name);
        AltName = QString::fromLatin1(altName);
    }
    QString CreateText() const override { return m_text; }
    // An unnamed constraint is keyed by its text, so two unnamed ones with the same text share a
    // key.
    QString ListKey() const override { return Name.isEmpty() ? m_text : Name; }

private:
    QString m_text;
};

class StructureBuilder
{
public:
    // Changes the caller's TObjs straight away: database type, server version and dialect 3 are
    // overwritten. Options a test wants to differ must be set after the builder is constructed.
    explicit StructureBuilder(TObjs& objs, TIBSQLServerVersionType version = st_FireBird_2x)
        : m_objs(objs)
    {
        m_objs.SetDatabaseType(dbInterBase);
        m_objs.IBServerOptions.SQLServerVersion = version;
        m_objs.IBServerOptions.SQLDialect = 3;
    }

    // Sets a field's type from a short SQL type text.
    static void setType(TFldData& f, const QString& type)
    {
        QString t = type.toUpper();
        int len = 0, scale = 0;
        const int open = t.indexOf(QLatin1Char('('));
        // Cuts the bracketed numbers off the type name. For NUMERIC(15,2) the bracket is at 7, the
        // four characters from 8 are "15,2", so len is 15, scale is 2 and t becomes NUMERIC. For
        // VARCHAR(40) there is no second number; value(1) returns an empty string and scale stays
        // 0.
        if (open > 0) {
            const QStringList nums =
                t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).split(QLatin1Char(','));
            len = nums.value(0).toInt();
            scale = nums.value(1).toInt();
            t = t.left(open);
        }
        // Matches the upper-cased name without its brackets. A name that fits no branch leaves the
        // field's DataType as it was.
        if (t == QLatin1String("INTEGER"))
            f.DataType = dt::Integer;
        else if (t == QLatin1String("SMALLINT"))
            f.DataType = dt::SmallInt;
        else if (t == QLatin1String("BIGINT"))
            f.DataType = dt::BigInt;
        else if (t == QLatin1String("DATE"))
            f.DataType = dt::Date;
        else if (t == QLatin1String("TIMESTAMP"))
            f.DataType = dt::TimeStamp;
        else if (t == QLatin1String("DOUBLE PRECISION"))
            f.DataType = dt::Double;
        else if (t == QLatin1String("FLOAT"))
            f.DataType = dt::Float;
        else if (t == QLatin1String("TIME"))
            f.DataType = dt::Time;
        else if (t == QLatin1String("BOOLEAN"))
            f.DataType = dt::Boolean;
        else if (t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR")) {
            f.DataType = t == QLatin1String("CHAR") ? dt::Char : dt::VarChar;
            f.CharLength = len;
        } else if (t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL")) {
            f.DataType = t == QLatin1String("NUMERIC") ? dt::Numeric : dt::Decimal;
            f.Precision = len;
            f.Scale = scale;
        } else if (t.startsWith(QLatin1String("BLOB"))) {
            // Tested by prefix because the subtype follows the word BLOB; plain BLOB gets subtype
            // 0.
            f.DataType = dt::Blob;
            f.SubType = t.contains(QLatin1String("SUB_TYPE 1")) ? 1 : 0;
        } else if (t == QLatin1String("CSTRING")) {
            f.DataType = dt::CString;
            f.CharLength = len;
        }
    }

    TTblData* table(const QString& name, const std::vector<Col>& cols)
    {
        auto* t = new TTblData(&m_objs);
        t->Name = name;
        for (const Col& c : cols) {
            TFldData* f = t->AddField(c.name);
            fill(*f, c);
        }
        // Registered after its columns are filled, so the structure receives a finished table.
        m_objs.AddObject(t);
        return t;
    }

    TDmnData* domain(const QString& name, const QString& type, bool notNull = false,
                     const QString& defaultSource = {}, const QString& check = {})
    {
        auto* d = new TDmnData(&m_objs);
        d->Rename(name);
        // Calls setType directly instead of fill, so the type must be an SQL type; a domain cannot
        // be based on another domain's name here.
        setType(*d->Field, type);
        d->Field->Nullable = !notNull;
        d->Field->DefaultSource = defaultSource;
        d->Field->CheckSource = check;
        m_objs.AddObject(d);
        return d;
    }

    TViwData* view(const QString& name, const QStringList& columns, const QString& select)
    {
        auto* v = new TViwData(&m_objs);
        v->Name = name;
        // Columns get names but no types; whatever a test needs beyond that it sets on the
        // returned view.
        for (const QString& c : columns)
            v->AddColumn(c);
        v->Source = select;
        m_objs.AddObject(v);
        return v;
    }

    TPrcData* procedure(const QString& name, const std::vector<Col>& inputs,
                        const std::vector<Col>& outputs, const QString& body)
    {
        auto* p = new TPrcData(&m_objs);
        p->Name = name;
        // Parameters are described like table columns, so domains, defaults and NOT NULL work here
        // too. Their order in the vectors is the order in which they are added.
        for (const Col& c : inputs)
            fill(*p->AddInputParam(c.name), c);
        for (const Col& c : outputs)
            fill(*p->AddOutputParam(c.name), c);
        p->Source = body;
        m_objs.AddObject(p);
        return p;
    }

    TTrgData* trigger(const QString& name, const QString& relation, int type, const QString& body)
    {
        auto* t = new TTrgData(&m_objs);
        t->Name = name;
        t->SetRelationName(relation);
        // Stored as the raw number given, with no check or translation.
        t->TriggerType = type;
        t->Source = body;
        m_objs.AddObject(t);
        return t;
    }

    // A hand-made dependency: `dependent` uses `referred` (optionally one of its columns).
    void depends(TDbObj* dependent, TDbObj* referred, const QString& field = {})
    {
        // The builder does not derive links from view, procedure or trigger texts, so a test that
        // relies on creation order states them here, with the user first and the used object
        // second.
        RecordDependency(&m_objs, dependent, referred, field, 0, 1);
    }

private:
    void fill(TFldData& f, const Col& c)
    {
        // A domain column stores just the reference and the name. setType is skipped, so length,
        // precision and scale are not touched.
        if (c.domain) {
            f.DataType = dt::DomainRef;
            f.DomainName = c.type;
        } else {
            setType(f, c.type);
        }
        // Inverted: Col says notNull, the field says Nullable, so a Col with defaults gives a
        // nullable field.
        f.Nullable = !c.notNull;
        f.DefaultSource = c.defaultSource;
        f.Source = c.computed;
        f.CharSetName = c.charset;
        f.CollationName = c.collation;
        f.Identity = c.identity;
    }

    // Held by reference, so the TObjs must outlive the builder.
    TObjs& m_objs;
};

} // namespace comparer::test
