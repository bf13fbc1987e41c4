#pragma once
// One statement of an update script: its text, kind, the object it concerns and, after a
// run, the text of the last error it caused.

#include "updater/comparer/base/ComparerTypes.h"

#include <QStringList>

namespace comparer {

class TCustomSQLExec;

class TStatement
{
public:
    explicit TStatement(TCustomSQLExec* owner) : Owner(owner) {}

    // The short description the executor's log uses ("T: create", "T (C): alter", ...).
    QString Caption() const;
    // The text exactly as it was given: what the server runs. Lines are only for showing and
    // numbering; joining them would turn every LF or CR of a body or description into CR LF.
    const QString& Text() const { return m_text; }
    // Keeps the text and splits it at every line break (CR LF, LF or CR) into Lines.
    void SetText(const QString& text);

    TCustomSQLExec* Owner = nullptr; // not owned
    QStringList Lines;
    TStatementKind Kind = TStatementKind::Statement;
    int ScriptLine = 0;
    int LineTotal = 0;
    bool Executed = false;
    // A comment that names a change the script withholds (one it cannot make, or one that
    // depends on such a change): the database stays different from its template.
    bool Withheld = false;
    // The step the statement belongs to (TCustomSQLExec::UnitStep), 0 for none: the executor
    // runs a step's statements in one transaction.
    int Unit = 0;
    // Why the run passes over the statement: a step it would make again was undone and kept
    // the object as it was. Empty for a statement that runs.
    QString KeptBy;
    std::uint8_t ObjType = 0;
    std::uint8_t Action = 0;
    QString ObjName;
    QString ParentName;
    QString DescriptionValue;
    QString ErrorText;
    // The engine's own words when the engine refused the statement (ErrorText is what the
    // programs tell of it).
    QString EngineText;
    QString Terminator;

private:
    QString m_text;
};

} // namespace comparer
