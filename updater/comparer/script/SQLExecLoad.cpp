// Loading a Firebird script: the script parser splits it into statements, each added to the
// script as the parser reports it, with the settings the script makes.

#include "updater/comparer/model/Objs.h"
#include "updater/comparer/parser/IbExParser.h"
#include "updater/comparer/script/SQLExec.h"

namespace comparer {

// Turns the lines of a script into this executor's statements. A database type other than
// dbInterBase is left to the base class. Otherwise the old statements and messages are cleared,
// callbacks are hooked to a local parser, and Parse drives them, so log lines, progress, errors
// and statements arrive while it runs. Connection options, dialect, character set, page size and
// messages are taken from the parser only after Parse returns.
void TSQLExec::LoadScript(const QStringList& lines)
{
    if (DatabaseType != dbInterBase) {
        TCustomSQLExec::LoadScript(lines);
        return;
    }
    Statements.clear();
    Messages.Clear();
    m_scriptHasParseErrors = false;

    TObjs objs;
    TIbExParser parser(&objs, IBServerOptions.SQLServerVersion);
    parser.FileName = ScriptFileName;
    parser.Events.OnMessage = [this](TCustomParser*, const QString& text) { DoLogNextLine(text); };
    parser.Events.OnProgress = [this](TCustomParser*, int line, int lineCount) {
        DoProgressUpdate(line, lineCount);
    };
    parser.Events.OnError = [this](TCustomParser*, const QString& text) { DoErrorMessage(text); };
    parser.Events.OnStatement = [this, &parser](TCustomParser*, const QString& text,
                                                TStatementKind kind, const QString& name,
                                                std::uint8_t objectType, std::uint8_t act,
                                                const QString& subName, int& handle) {
        TStatement* st = AddStatement(text, kind, name, objectType, act, subName);
        if (st && kind == TStatementKind::Description)
            st->DescriptionValue = parser.DescriptionValue;
        // The parser gets back the statement count after the addition, 1 for the first statement
        // of a load, or 0 when none was added.
        handle = st ? StatementCount() : 0;
    };

    DoLogNextLine(QStringLiteral("Loading script..."));
    parser.Parse(lines, &objs);
    ConnectionOptions.assign(parser.ConnectionOptions);
    IBServerOptions.SQLDialect = parser.SQLDialect;
    // An empty character set or a zero page size leaves the option as it was, while the dialect
    // above is overwritten either way.
    if (!parser.DBCharSet.isEmpty())
        IBServerOptions.setDBCharSet(parser.DBCharSet);
    if (parser.PageSize)
        IBServerOptions.IBDatabaseOptions.PageSize = parser.PageSize;
    Messages.AddFrom(&parser.Messages);
    m_scriptHasParseErrors = parser.Messages.HasErrors();
    DoLogNextLine(QStringLiteral("Script loaded."));
}

} // namespace comparer
