#pragma once
// A script parser on a fresh structure that records what it reports: the statements with
// their classification, the errors sent to the error event and the messages.

#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/Objs.h"
#include "updater/comparer/parser/IbExParser.h"

#include <QStringList>
#include <vector>

namespace comparer::test {

struct ReportedStatement
{
    QString text;
    TStatementKind kind;
    QString name;
    int objectType;
    int action;
    QString subName;
};

class ParserHarness
{
public:
    explicit ParserHarness(TIBSQLServerVersionType version = st_FireBird_2x)
        : parser(&objs, version)
    {
        parser.Events.OnError = [this](TCustomParser*, const QString& t) { errorEvents << t; };
        parser.Events.OnMessage = [](TCustomParser*, const QString&) {};
        parser.Events.OnStatement = [this](TCustomParser*, const QString& text, TStatementKind k,
                                           const QString& name, std::uint8_t type, std::uint8_t act,
                                           const QString& sub, int& handle) {
            statements.push_back({text, k, name, type, act, sub});
            handle = static_cast<int>(statements.size());
        };
    }

    // Parses the text in SQL dialect 3, as the templates are built.
    void parse(const QString& text, bool dialect3 = true)
    {
        QStringList lines;
        if (dialect3)
            lines << QStringLiteral("SET SQL DIALECT 3;");
        lines << text.split(QLatin1Char('\n'));
        parser.Parse(lines, &objs);
    }

    QStringList errors() const
    {
        QStringList out;
        for (int i = 0; i < parser.Messages.Count(); ++i)
            if (parser.Messages.Item(i).Kind == TMsgManager::kError)
                out << parser.Messages.Item(i).Text;
        return out;
    }

    QStringList warnings() const
    {
        QStringList out;
        for (int i = 0; i < parser.Messages.Count(); ++i)
            if (parser.Messages.Item(i).Kind == TMsgManager::kWarning)
                out << parser.Messages.Item(i).Text;
        return out;
    }

    TObjs objs;
    TIbExParser parser;
    std::vector<ReportedStatement> statements;
    QStringList errorEvents;
};

// "NAME" or "TABLE.COLUMN" for each object the given one depends on, sorted.
inline QStringList dependenciesOf(const TDbObj* obj)
{
    QStringList out;
    for (const auto& r : obj->DependsOn) {
        const TDbObj* l = r->LinkedObject;
        QString name = l->Name;
        if (auto* f = dynamic_cast<const TFldData*>(l))
            name = f->OwnerName + QLatin1Char('.') + f->Name;
        if (!r->FieldName.isEmpty())
            name += QLatin1Char('.') + r->FieldName;
        out << name;
    }
    out.sort();
    return out;
}

} // namespace comparer::test
