#pragma once
// Extraction of a database into a structure for tests, and the comparison of two structures
// kind by kind by each object's creation text and descriptions.

#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/engine/ExtractDecoding.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"

#include <QStringList>
#include <utility>

namespace comparer::test {

struct Extraction
{
    explicit Extraction(const QString& path)
    {
        conn.ConnectionOptions.DatabaseName = path;
        conn.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
        ex.SetDBCConnection(&conn);
        ex.SetDBStructure(&structure);
        ex.ShowFullLog = false;
        ex.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
    }
    bool run() { return ex.ExtractDatabase(); }
    TObjs& objs() { return structure.Lists(); }

    TDBCConnectionFb conn;
    TDBStructure structure;
    TIBDBExtract ex;
    QStringList errors;
};

// The one place where texts the server keeps in its own form are made comparable with the
// texts a script gives: the server stores bodies, view queries and check conditions with the
// line breaks of the client that sent them, and a script's text may end in blanks; so line
// breaks are made CR LF and each line loses its trailing blanks.
inline QString comparable(const QString& text)
{
    QStringList lines = NormalizeLineBreaks(text).split(kCrLf);
    for (QString& l : lines) {
        while (!l.isEmpty() && l.back().isSpace())
            l.chop(1);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

inline QString describedFields(const TFieldList& fields)
{
    QString text;
    for (const auto& f : fields)
        if (!f->Description.isEmpty())
            text += QStringLiteral("\n-- ") + f->Name + QStringLiteral(": ") + f->Description;
    return text;
}

// What an object is, as far as the structure says: its creation text, its descriptions and
// the states its creation text leaves out.
inline QString objectText(const TDbObj* o)
{
    QString text = o->CreateText();
    if (!o->Description.isEmpty())
        text += QStringLiteral("\n-- description: ") + o->Description;
    if (auto* t = dynamic_cast<const TTblData*>(o))
        text += describedFields(t->Fields);
    if (auto* v = dynamic_cast<const TViwData*>(o))
        text += describedFields(v->Columns);
    if (auto* p = dynamic_cast<const TPrcData*>(o))
        text += describedFields(p->InputParams) + describedFields(p->OutputParams);
    if (auto* i = dynamic_cast<const TIdxData*>(o); i && !i->Active)
        text += QStringLiteral("\n-- inactive");
    return comparable(text);
}

inline const std::pair<TObjListKind, const char*> kComparedKinds[] = {
    {TObjListKind::Domains, "domain"},
    {TObjListKind::Tables, "table"},
    {TObjListKind::Constraints, "constraint"},
    {TObjListKind::Indexes, "index"},
    {TObjListKind::Views, "view"},
    {TObjListKind::Generators, "generator"},
    {TObjListKind::Procedures, "procedure"},
    {TObjListKind::Triggers, "trigger"},
    {TObjListKind::Exceptions, "exception"},
    {TObjListKind::Functions, "external function"},
    {TObjListKind::Roles, "role"},
    {TObjListKind::Grants, "grant"}};

inline QString dependencyName(const TDbObj* o)
{
    if (auto* f = dynamic_cast<const TFldData*>(o))
        return f->OwnerName + QLatin1Char('.') + f->Name;
    return o->ListKey();
}

// "DEPENDENT -> USED[ (label)]", objects named by their list keys, for every dependency record of
// the compared kinds and of the tables' columns, sorted.
inline QStringList dependencyTexts(const TCustomObjs& objs)
{
    QStringList out;
    auto add = [&out](const TDbObj* o) {
        for (const auto& r : o->DependsOn)
            if (r->LinkedObject)
                out << dependencyName(o) + QStringLiteral(" -> ") +
                           dependencyName(r->LinkedObject) +
                           (r->FieldName.isEmpty() ? QString()
                                                   : QStringLiteral(" (") + r->FieldName + ')');
    };
    for (const auto& kind : kComparedKinds) {
        for (const auto& e : objs.List(kind.first).Entries()) {
            add(e.Obj);
            if (auto* t = dynamic_cast<const TTblData*>(e.Obj))
                for (const auto& f : t->Fields)
                    add(f.get());
        }
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// Empty when both structures hold the same objects with the same texts; otherwise the first
// difference, naming the object.
inline QString firstDifference(const TCustomObjs& expected, const TCustomObjs& actual)
{
    for (const auto& [kind, kindName] : kComparedKinds) {
        const TObjList& e = expected.List(kind);
        const TObjList& a = actual.List(kind);
        const QString what = QString::fromLatin1(kindName) + QLatin1Char(' ');
        for (int i = 0; i < e.Count(); ++i) {
            const TDbObj* other = a.Find(e.KeyAt(i));
            if (!other)
                return what + e.KeyAt(i) + QStringLiteral(" was not extracted");
            const QString want = objectText(e.At(i));
            const QString got = objectText(other);
            if (want != got)
                return what + e.KeyAt(i) + QStringLiteral(" differs:\n--- script:\n") + want +
                       QStringLiteral("\n--- database:\n") + got;
        }
        for (int i = 0; i < a.Count(); ++i)
            if (!e.Find(a.KeyAt(i)))
                return what + a.KeyAt(i) + QStringLiteral(" is not in the script");
    }
    return QString();
}

// Empty when both structures record the same dependencies; otherwise the records only one
// of them has.
inline QString dependencyDifference(const TCustomObjs& expected, const TCustomObjs& actual)
{
    const QStringList want = dependencyTexts(expected);
    const QStringList got = dependencyTexts(actual);
    QStringList onlyWanted, onlyGot;
    for (const QString& d : want)
        if (!got.contains(d))
            onlyWanted << d;
    for (const QString& d : got)
        if (!want.contains(d))
            onlyGot << d;
    if (onlyWanted.isEmpty() && onlyGot.isEmpty())
        return QString();
    return QStringLiteral("script only:\n  ") + onlyWanted.join(QStringLiteral("\n  ")) +
           QStringLiteral("\ndatabase only:\n  ") + onlyGot.join(QStringLiteral("\n  "));
}

} // namespace comparer::test
