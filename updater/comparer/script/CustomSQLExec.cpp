/*
 * Builds and holds the ordered statement list of an update script and passes log, progress, error
 * and execution notices to optional event handlers. AddStatement has CreateStatement make an
 * object, fills it, offers it to a handler and only then stores it. CommentStep and UnitStep run a
 * caller's step and find what it wrote by comparing the statement count before and after, so a
 * step must append at the end. Loading collects lines from a handler, file or stream and hands
 * them to LoadScript, which here reports an error.
 */
#include "updater/comparer/script/CustomSQLExec.h"

#include "db/IntCount.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/base/ScriptTexts.h"
#include "updater/comparer/model/DbObj.h"
#include "updater/comparer/model/FldData.h"

#include <QFile>
#include <QTextStream>

namespace comparer {

TCustomSQLExec::~TCustomSQLExec()
{
    Statements.clear();
}

void TCustomSQLExec::DoLogNextLine(const QString& text)
{
    if (OnLogNextLine)
        OnLogNextLine(this, text);
}

void TCustomSQLExec::DoProgressUpdate(int value, int maxValue)
{
    if (OnProgressUpdate)
        OnProgressUpdate(this, value, maxValue);
}

// Without a handler the text goes to ShowText. The error is counted either way, and the count runs
// on until RunScript sets it back to zero.
void TCustomSQLExec::DoErrorMessage(const QString& text)
{
    if (OnErrorMessage)
        OnErrorMessage(this, text);
    else
        ShowText(text);
    ++ErrorCount;
}

void TCustomSQLExec::DoBeforeStatementExecute(int index)
{
    if (OnBeforeStatementExecute)
        OnBeforeStatementExecute(this, index);
}

void TCustomSQLExec::DoAfterStatementExecute(int index)
{
    if (OnAfterStatementExecute)
        OnAfterStatementExecute(this, index);
}

TStatement* TCustomSQLExec::CreateStatement()
{
    TStatement* st = nullptr;
    if (OnStatementCreate)
        OnStatementCreate(this, st);
    // A handler may supply its own object. AddStatement takes ownership of the result, so it must
    // be allocated with new and not be deleted by anyone else.
    if (!st)
        st = new TStatement(this);
    return st;
}

TStatement* TCustomSQLExec::AddStatement(const QString& text, TStatementKind kind,
                                         const QString& objName, std::uint8_t objType,
                                         std::uint8_t action, const QString& parentName,
                                         const QString& terminator)
{
    if (text.isEmpty() && kind != TStatementKind::Comment)
        return nullptr;
    // Held by a smart pointer from the start, so that a statement the handler refuses is freed on
    // the early return.
    std::unique_ptr<TStatement> st(CreateStatement());
    st->SetText(text);
    st->Kind = kind;
    st->ObjName = objName;
    st->ParentName = parentName;
    st->ObjType = objType;
    st->Action = action;
    st->LineTotal = counts::asInt(st->Lines.size());
    // An explicit terminator wins, even for a comment. A comment without one keeps the terminator
    // it was created with.
    if (!terminator.isEmpty())
        st->Terminator = terminator;
    else if (kind != TStatementKind::Comment)
        st->Terminator = StatementTerminator(DatabaseType);
    bool accept = true;
    if (OnStatementAdd)
        OnStatementAdd(st.get(), accept);
    if (!accept)
        return nullptr;
    // One line more than the text is counted for each statement: a text of three lines adds 4.
    LineCount += st->LineTotal + 1;
    switch (kind) {
    case TStatementKind::Statement:
    case TStatementKind::Procedure:
    case TStatementKind::Trigger:
    case TStatementKind::Description:
    case TStatementKind::Insert:
    case TStatementKind::Update:
    case TStatementKind::Delete:
        HasChanges = true;
        break;
    default:
        break;
    }
    Statements.push_back(std::move(st));
    // st is empty after the move, so the pointer is read back from the list. It survives growth of
    // the vector, because only the owning pointers move, but not the removal of the statement.
    return Statements.back().get();
}

TStatement* TCustomSQLExec::AddWithheld(const QString& text)
{
    TStatement* st = AddComment(text);
    if (st)
        st->Withheld = true;
    return st;
}

namespace {

// The statement kinds that only set up the run of a script.
bool isHeader(TStatementKind kind)
{
    switch (kind) {
    case TStatementKind::Connect:
    case TStatementKind::ReConnect:
    case TStatementKind::Set:
    case TStatementKind::SetNames:
    case TStatementKind::SqlDialect:
    case TStatementKind::Commit:
        return true;
    default:
        return false;
    }
}

} // namespace

// Withheld changes are stored as comments, so the Withheld mark is what separates them from the
// comments skipped here.
QStringList TCustomSQLExec::RemainingDifferences() const
{
    QStringList left;
    for (const auto& st : Statements) {
        if (isHeader(st->Kind))
            continue;
        if (st->Kind == TStatementKind::Comment && !st->Withheld)
            continue;
        left << st->Text().trimmed();
    }
    return left;
}

void TCustomSQLExec::CommentStep(const QString& comment, const QString& objName,
                                 const std::function<void()>& step)
{
    const int from = StatementCount();
    step();
    // Searches backwards, so the first match is the last statement written for the object. If the
    // step wrote a drop at 4 and a create at 5 for it, the comment goes to 5 and the create moves
    // to 6.
    for (int i = StatementCount() - 1; i >= from; --i) {
        const TStatement* st = Statement(i);
        if (st->Kind == TStatementKind::Comment ||
            st->ObjName.compare(objName, Qt::CaseInsensitive) != 0)
            continue;
        if (!AddComment(comment))
            return;
        // AddComment has to append for this to work: the last element is taken as the new comment
        // and moved to position i.
        auto note = std::move(Statements.back());
        Statements.pop_back();
        Statements.insert(Statements.begin() + i, std::move(note));
        return;
    }
}

void TCustomSQLExec::UnitStep(const QString& failure, const std::function<void()>& step)
{
    // An inner step adds no failure text of its own; the outer call numbers its statements along
    // with the rest.
    if (m_unitDepth > 0) {
        step();
        return;
    }
    const int from = StatementCount();
    // Restores the depth even when the step throws. Otherwise later steps would count as nested
    // and get no unit.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };
    {
        const Depth inside(m_unitDepth);
        step();
    }
    // A step that wrote nothing uses up no unit number.
    if (StatementCount() == from)
        return;
    UnitFailures << failure;
    // Read after the append, so the first unit is 1. With from at 7 and ten statements now in the
    // list, 7 to 9 get the number.
    const int unit = counts::asInt(UnitFailures.size());
    for (int i = from; i < StatementCount(); ++i)
        Statement(i)->Unit = unit;
}

TStatement* TCustomSQLExec::AddDescription(const TDbObj* obj)
{
    if (!obj)
        return nullptr;
    // Stays 0 for kinds not listed below and for a field without a usable owner; the description
    // is still passed on to AddStatement.
    std::uint8_t objType = 0;
    QString parent;
    switch (obj->KindCode) {
    case kind::Domain:
        objType = objtype::Domain;
        break;
    case kind::Table:
        objType = objtype::Table;
        break;
    case kind::View:
        objType = objtype::View;
        break;
    case kind::Index:
        objType = objtype::Index;
        break;
    case kind::Procedure:
        objType = objtype::Procedure;
        break;
    case kind::Trigger:
        objType = objtype::Trigger;
        break;
    case kind::Generator:
        objType = objtype::Generator;
        break;
    case kind::Exception:
        objType = objtype::Exception;
        break;
    case kind::Function:
        objType = objtype::Function;
        break;
    case kind::Role:
        objType = objtype::Role;
        break;
    case kind::Field: {
        // The cast is unchecked, so only TFldData objects may carry kind::Field.
        const auto* f = static_cast<const TFldData*>(obj);
        if (!f->OwnerName.isEmpty() && f->OwnerObject) {
            // The owner decides what a field is: under a table or view it is a field, under a
            // procedure a parameter.
            const int ok = f->OwnerObject->KindCode;
            if (ok == kind::Table || ok == kind::View) {
                objType = objtype::Field;
                parent = f->OwnerName;
            } else if (ok == kind::Procedure) {
                objType = objtype::Parameter;
                parent = f->OwnerName;
            }
        }
        break;
    }
    default:
        break;
    }
    // Null comes back when the description text is empty, since this kind is not a comment.
    TStatement* st = AddStatement(obj->DescriptionText(), TStatementKind::Description, obj->Name,
                                  objType, action::Description, parent);
    if (st)
        st->DescriptionValue = obj->Description;
    return st;
}

void TCustomSQLExec::DeleteStatement(int index)
{
    if (index >= 0 && index < StatementCount())
        Statements.erase(Statements.begin() + index);
}

// The failure texts go together with the statements, whose Unit numbers point into them. Pointers
// handed out earlier are invalid afterwards.
void TCustomSQLExec::Reset()
{
    Statements.clear();
    UnitFailures.clear();
    LineCount = 0;
    HasChanges = false;
}

bool TCustomSQLExec::RunScript()
{
    ErrorCount = 0;
    return true;
}

void TCustomSQLExec::LoadFromFile(const QString& fileName)
{
    if (OnLoadScript) {
        // Set before the handler and LoadScript run, since LoadScript puts the name in its error
        // message.
        ScriptFileName = fileName;
        QStringList lines;
        bool loaded = false;
        OnLoadScript(this, fileName, lines, loaded);
        LoadScript(lines);
        return;
    }
    // Cleared first and set again only once the file is open, so a failed load does not leave the
    // previous script's name behind.
    ScriptFileName.clear();
    QFile file(fileName);
    if (!file.exists()) {
        DoErrorMessage(QStringLiteral("File not found: ") + fileName);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        DoErrorMessage(file.errorString() + QStringLiteral(": ") + fileName);
        return;
    }
    ScriptFileName = fileName;
    LoadFromStream(&file);
}

void TCustomSQLExec::LoadScript(const QStringList&)
{
    QString text = ClassName() + QStringLiteral("(") + Name +
                   QStringLiteral("): no script parser, the script was not loaded");
    if (!ScriptFileName.isEmpty())
        text += QStringLiteral(": ") + ScriptFileName;
    DoErrorMessage(text + QStringLiteral("."));
}

void TCustomSQLExec::LoadFromStream(QIODevice* stream)
{
    QStringList lines;
    // A null stream is read as no lines, and LoadScript is still called.
    if (stream) {
        QTextStream in(stream);
        while (!in.atEnd())
            lines << in.readLine();
    }
    LoadScript(lines);
}

} // namespace comparer
