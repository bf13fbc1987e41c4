#pragma once
// A structure read from a Firebird script by the script parser, as the comparer would hold a
// database built from that script; the tests of the whole comparison start from these.

#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/parser/IbExParser.h"

#include <QStringList>

namespace comparer::test {

// Parses the script (dialect 3) into the structure's lists; returns the parser's errors.
inline QStringList parseInto(TDBStructure& structure, const QString& script,
                             const QString& charSet = QStringLiteral("WIN1254"))
{
    TObjs& objs = structure.Lists();
    TIbExParser parser(&objs, st_FireBird_2x);
    QStringList errors;
    parser.Events.OnError = [&errors](TCustomParser*, const QString& t) { errors << t; };
    parser.Events.OnMessage = [](TCustomParser*, const QString&) {};
    parser.Events.OnStatement = [](TCustomParser*, const QString&, TStatementKind, const QString&,
                                   std::uint8_t, std::uint8_t, const QString&,
                                   int& handle) { handle = 0; };
    QStringList lines{QStringLiteral("SET SQL DIALECT 3;")};
    lines << script.split(QLatin1Char('\n'));
    parser.Parse(lines, &objs);
    objs.SetDatabaseType(dbInterBase);
    objs.IBServerOptions.setDBCharSet(charSet);
    for (int i = 0; i < parser.Messages.Count(); ++i)
        if (parser.Messages.Item(i).Kind == TMsgManager::kError &&
            !errors.contains(parser.Messages.Item(i).Text))
            errors << parser.Messages.Item(i).Text;
    return errors;
}

} // namespace comparer::test
