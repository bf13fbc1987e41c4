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
    QString Text() const { return Lines.join(kCrLf); }
    // Splits a text at every line break (CR LF, LF or CR) into Lines.
    void SetText(const QString& text);

    TCustomSQLExec* Owner = nullptr; // not owned
    QStringList Lines;
    TStatementKind Kind = TStatementKind::Statement;
    int ScriptLine = 0;
    int LineTotal = 0;
    bool Executed = false;
    std::uint8_t ObjType = 0;
    std::uint8_t Action = 0;
    QString ObjName;
    QString ParentName;
    QString DescriptionValue;
    QString ErrorText;
    QString Terminator;
};

} // namespace comparer
