/*
 * Exercises the script executor without a database: statements are added by hand, then checked as
 * stored objects, as script text and in the parts of a run that need no connection. AddStatement
 * stores a statement and updates the counters; GetScriptText later lays the stored statements out
 * as lines, adding terminators, SET TERM switches and optional commits according to the options at
 * that time. Messages reach the tests through callbacks, which must be assigned before the call
 * that triggers them. Each test builds its own executor, so no state passes between tests.
 */
#include "updater/comparer/script/SQLExec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace comparer;

namespace {

// Starts from an empty list on every call, so a test can change an option and render the same
// executor again without old lines piling up.
QStringList scriptText(TSQLExec& ex)
{
    QStringList lines;
    ex.GetScriptText(lines, true);
    return lines;
}

} // namespace

// Null from AddStatement means nothing was stored, so callers have to check the result before
// using it. A comment is exempt because an empty one still stands for a blank place in the script;
// it gets no terminator and does not count as a change.
TEST(ScriptStore, EmptyTextAddsNothingButAnEmptyCommentIsKept)
{
    TIBSQLExec ex;
    EXPECT_EQ(ex.AddStatement(QString(), TStatementKind::Statement), nullptr);
    EXPECT_EQ(ex.LineCount, 0);
    TStatement* c = ex.AddComment(QString());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Terminator.isEmpty());
    EXPECT_FALSE(ex.HasChanges);
    TStatement* s = ex.AddStatement(QStringLiteral("CREATE TABLE T(A INTEGER,\r\nB INTEGER)"),
                                    TStatementKind::Statement, QStringLiteral("T"), objtype::Table,
                                    action::Create);
    EXPECT_EQ(s->Terminator, QStringLiteral(";\r\n"));
    // Counted from the line breaks inside the text: one CR LF pair gives two lines. The
    // terminator's own line break is not included.
    EXPECT_EQ(s->LineTotal, 2);
    EXPECT_EQ(ex.LineCount, 2 + 3);
    EXPECT_TRUE(ex.HasChanges);
}

TEST(ScriptStore, RefusedStatementIsNotAdded)
{
    TIBSQLExec ex;
    // The handler answers through the reference parameter. Setting accept to false makes
    // AddStatement return null and leaves both the statement count and the line count untouched.
    ex.OnStatementAdd = [](TStatement*, bool& accept) { accept = false; };
    EXPECT_EQ(ex.AddStatement(QStringLiteral("DROP TABLE T"), TStatementKind::Statement), nullptr);
    EXPECT_EQ(ex.StatementCount(), 0);
    EXPECT_EQ(ex.LineCount, 0);
}

TEST(ScriptStore, CaptionsNameTheObjectAndAction)
{
    TIBSQLExec ex;
    // Dropping a column is an ALTER of its table, so with a parent name given the caption leads
    // with the parent, puts the column in brackets and says alter, although the action passed is
    // Drop.
    TStatement* drop =
        ex.AddStatement(QStringLiteral("ALTER TABLE T DROP C"), TStatementKind::Statement,
                        QStringLiteral("C"), objtype::Field, action::Drop, QStringLiteral("T"));
    EXPECT_EQ(drop->Caption(), QStringLiteral("T (C): alter"));
    TStatement* create =
        ex.AddStatement(QStringLiteral("CREATE TABLE T(A INTEGER)"), TStatementKind::Statement,
                        QStringLiteral("T"), objtype::Table, action::Create);
    EXPECT_EQ(create->Caption(), QStringLiteral("T: create"));
    // With no object name or action to build from, the caption falls back to the statement's text.
    TStatement* plain = ex.AddStatement(QStringLiteral("SET AUTODDL ON"), TStatementKind::Set);
    EXPECT_EQ(plain->Caption(), QStringLiteral("SET AUTODDL ON"));
}

TEST(ScriptStore, ReconnectCommitAndResetTexts)
{
    TIBSQLExec ex;
    // UseRECONNECT is on by default and needs no database name, so this works on an executor that
    // has just been created.
    EXPECT_EQ(ex.AddConnect()->Text(), QStringLiteral("RECONNECT"));
    ex.IBServerOptions.IBCompareOptions.UseRECONNECT = false;
    EXPECT_EQ(ex.AddConnect(), nullptr); // no database name: nothing to connect to
    ex.ConnectionOptions.DatabaseName = QStringLiteral("/db/x.fdb");
    ex.ConnectionOptions.Password = QStringLiteral("s3cret");
    // The password set above must not show up in the script text. No user or role is set either,
    // so just the database name follows CONNECT.
    EXPECT_EQ(ex.AddConnect()->Text(), QStringLiteral("CONNECT '/db/x.fdb'"));
    // The commit text already carries its semicolon, unlike the RECONNECT and CONNECT texts above.
    EXPECT_EQ(ex.AddCommit()->Text(), QStringLiteral("COMMIT WORK;"));
    // Reset goes further than emptying the script: it also clears the connection options and puts
    // UseRECONNECT back to its default of true.
    ex.Reset();
    EXPECT_EQ(ex.StatementCount(), 0);
    EXPECT_TRUE(ex.ConnectionOptions.DatabaseName.isEmpty());
    EXPECT_TRUE(ex.IBServerOptions.IBCompareOptions.UseRECONNECT);
}

TEST(ScriptStore, ParseConnectNeverTakesAPassword)
{
    TIBSQLExec ex;
    ex.ConnectionOptions.Password = QStringLiteral("own");
    // The PASSWORD clause sits before ROLE on purpose: its value is skipped, yet parsing has to
    // carry on to pick up the role. The lower-case keyword must be accepted, and the quotes are
    // stripped from the values.
    ex.ParseConnect(QStringLiteral("connect 'a.fdb' USER 'SYSDBA' PASSWORD 'x' ROLE 'R1'"));
    EXPECT_EQ(ex.ConnectionOptions.DatabaseName, QStringLiteral("a.fdb"));
    EXPECT_EQ(ex.ConnectionOptions.UserName, QStringLiteral("SYSDBA"));
    EXPECT_EQ(ex.ConnectionOptions.RoleName, QStringLiteral("R1"));
    EXPECT_EQ(ex.ConnectionOptions.Password, QStringLiteral("own"));
}

TEST(ScriptText, ProcedureThenTableSwitchesTerminatorBack)
{
    TIBSQLExec ex;
    ex.AddStatement(QStringLiteral("CREATE PROCEDURE P AS\r\nBEGIN END"), TStatementKind::Procedure,
                    QStringLiteral("P"), objtype::Procedure, action::Create);
    ex.AddStatement(QStringLiteral("CREATE TABLE T(A INTEGER)"), TStatementKind::Statement,
                    QStringLiteral("T"), objtype::Table, action::Create);
    // A procedure body contains semicolons, so it is written under ^ on a line of its own. The
    // table that follows needs the semicolon again, hence the switch back before it. An empty line
    // closes each block.
    const QStringList expected = {QStringLiteral("SET TERM ^ ;"),
                                  QString(),
                                  QStringLiteral("CREATE PROCEDURE P AS"),
                                  QStringLiteral("BEGIN END"),
                                  QStringLiteral("^"),
                                  QString(),
                                  QStringLiteral("SET TERM ; ^"),
                                  QString(),
                                  QStringLiteral("CREATE TABLE T(A INTEGER);"),
                                  QString()};
    EXPECT_EQ(scriptText(ex), expected);
    // ScriptLine counts from 0 and points at the statement's first line, past any SET TERM in
    // front of it: entries 2 and 8 of the expected list are the two CREATE lines.
    EXPECT_EQ(ex.Statement(0)->ScriptLine, 2);
    EXPECT_EQ(ex.Statement(1)->ScriptLine, 8);
}

TEST(ScriptText, CommentBetweenProceduresKeepsTheTerminator)
{
    TIBSQLExec ex;
    ex.AddStatement(QStringLiteral("CREATE PROCEDURE P1 AS\r\nBEGIN END"),
                    TStatementKind::Procedure);
    // A comment needs no terminator, so it must not force a switch to the semicolon and back
    // between two procedures.
    ex.AddComment(QStringLiteral("/* next */"));
    ex.AddStatement(QStringLiteral("CREATE PROCEDURE P2 AS\r\nBEGIN END"),
                    TStatementKind::Procedure);
    const QStringList lines = scriptText(ex);
    EXPECT_EQ(lines.count(QStringLiteral("SET TERM ^ ;")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("SET TERM ; ^")), 0); // ends without switching back
    EXPECT_TRUE(lines.contains(QStringLiteral("/* next */")));
}

TEST(ScriptText, CommitLinesOnlyWithGenerateCommit)
{
    TIBSQLExec ex;
    ex.AddStatement(QStringLiteral("CREATE TABLE T(A INTEGER)"), TStatementKind::Statement);
    ex.AddStatement(QStringLiteral("CREATE PROCEDURE P AS\r\nBEGIN END"),
                    TStatementKind::Procedure);
    EXPECT_FALSE(scriptText(ex).join(QString()).contains(QStringLiteral("COMMIT WORK")));
    // The statements stay the same; commits are put in while the text is written, so changing the
    // option alters the next rendering.
    ex.IBServerOptions.IBCompareOptions.GenerateCOMMIT = true;
    const QStringList lines = scriptText(ex);
    // Index 2 follows the table's single line at 0 and the empty line at 1. After the procedure
    // the terminator in force is ^, so that commit has to end with it instead of a semicolon.
    EXPECT_EQ(lines.indexOf(QStringLiteral("COMMIT WORK;")), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("COMMIT WORK ^")));
}

TEST(ScriptText, KindsAreWrittenInTheirForms)
{
    TIBSQLExec ex;
    // The blanks around the text are trimmed on output, so the semicolon lands directly after the
    // literal.
    ex.AddStatement(QStringLiteral(" COMMENT ON TABLE T IS\r\n'x' "), TStatementKind::Description);
    // A view keeps its inner lines exactly, including the spaces around AS, and its semicolon goes
    // on a separate line.
    ex.AddStatement(QStringLiteral("CREATE VIEW V(\r\nA)\r\n AS \r\nSELECT 1 FROM RDB$DATABASE"),
                    TStatementKind::Statement, QStringLiteral("V"), objtype::View);
    ex.AddStatement(QStringLiteral("RECONNECT"), TStatementKind::ReConnect);
    // This text ends in a semicolon already and must not be given a second one.
    ex.AddStatement(QStringLiteral("COMMIT WORK;"), TStatementKind::Commit);
    TStatement* done = ex.AddStatement(QStringLiteral("DROP TABLE X"), TStatementKind::Statement);
    // Statements marked as executed are left out of the text, which is why DROP TABLE X is absent
    // from the expected lines.
    done->Executed = true;
    const QStringList expected = {QStringLiteral("COMMENT ON TABLE T IS"),
                                  QStringLiteral("'x';"),
                                  QString(),
                                  QStringLiteral("CREATE VIEW V("),
                                  QStringLiteral("A)"),
                                  QStringLiteral(" AS "),
                                  QStringLiteral("SELECT 1 FROM RDB$DATABASE"),
                                  QStringLiteral(";"),
                                  QString(),
                                  QStringLiteral("RECONNECT;"),
                                  QString(),
                                  QStringLiteral("COMMIT WORK;")};
    EXPECT_EQ(scriptText(ex), expected);
}

TEST(ScriptRun, EmptyScriptSucceedsAndMissingConnectionFails)
{
    TIBSQLExec ex;
    ex.Name = QStringLiteral("Exec1");
    QStringList log, errors;
    ex.OnLogNextLine = [&](TComponent*, const QString& t) { log << t; };
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    // Emptiness is checked before the connection, so an empty script succeeds with a log line and
    // no error.
    EXPECT_TRUE(ex.RunScript());
    EXPECT_EQ(log, QStringList({QStringLiteral("Update script is empty.")}));
    ex.AddStatement(QStringLiteral("CREATE TABLE T(A INTEGER)"), TStatementKind::Statement);
    // With one statement present the missing connection matters. The message carries the class
    // name and the component's Name, so several executors can be told apart.
    EXPECT_FALSE(ex.RunScript());
    EXPECT_EQ(
        errors,
        QStringList({QStringLiteral("TIBSQLExec(Exec1): Connection property not assigned.")}));
}

TEST(ScriptRun, MissingScriptFileIsReported)
{
    TIBSQLExec ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.LoadFromFile(QStringLiteral("/nonexistent/update.sql"));
    EXPECT_EQ(errors, QStringList({QStringLiteral("File not found: /nonexistent/update.sql")}));
    // The name of a file that could not be found is not kept, so the executor does not appear to
    // hold that script.
    EXPECT_TRUE(ex.ScriptFileName.isEmpty());
    EXPECT_EQ(ex.ErrorCount, 1);
}

// Without a script parser for its database type, a script file must not look like an empty
// script (only Firebird scripts have one).
TEST(ScriptRun, ScriptFileLoadedWithoutAParserIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("update.sql"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE T (A INTEGER);\n");
    f.close();
    // The base class on purpose: it has no parser, while TIBSQLExec has the Firebird one. The
    // file's content is valid, so the missing parser is the sole cause of the error.
    TSQLExec ex;
    ex.Name = QStringLiteral("Exec1");
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.LoadFromFile(name);
    EXPECT_EQ(errors, QStringList({QStringLiteral("TSQLExec(Exec1): no script parser, the "
                                                  "script was not loaded: ") +
                                   name + QStringLiteral(".")}));
    EXPECT_EQ(ex.StatementCount(), 0);
}

TEST(ScriptRun, BlobFileWithoutDirectoryIsTakenBesideTheScript)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // Opening for writing creates the files, empty; each QFile closes as it leaves the loop body.
    // Existence is enough for this test.
    for (const char* name : {"A.LOB", "sub/B.LOB"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TIBSQLExec ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    // Set by hand, with no update.sql on disk: the path just supplies the directory in which bare
    // blob file names are looked up.
    ex.ScriptFileName = dir.filePath(QStringLiteral("update.sql"));
    // The file name travels as the statement's object name; the text BLOBFILE is a placeholder.
    auto run = [&ex](const QString& name) {
        return ex.ExecuteStatement(
            ex.AddStatement(QStringLiteral("BLOBFILE"), TStatementKind::BlobFile, name));
    };
    EXPECT_TRUE(run(QStringLiteral("A.LOB")));
    // A name with a directory part is used as it stands, not beside the script.
    EXPECT_FALSE(run(QStringLiteral("sub/B.LOB")));
    EXPECT_TRUE(run(dir.filePath(QStringLiteral("sub/B.LOB"))));
    EXPECT_EQ(errors, QStringList({QStringLiteral("BlobFile not found: sub/B.LOB")}));
}

// The script text shows a statement one line per line break of any kind, while the
// statement keeps the text it was given for the server.
TEST(ScriptText, LinesFollowEveryKindOfLineBreakAndTheTextStaysAsGiven)
{
    TIBSQLExec ex;
    // Mixes a lone LF with a lone CR: both count as breaks, which gives three lines, yet Text()
    // must return the very same characters.
    TStatement* st = ex.AddStatement(QStringLiteral("CREATE TABLE A\n(ID INTEGER,\rNAME "
                                                    "VARCHAR(10))"),
                                     TStatementKind::Statement);
    EXPECT_EQ(st->Text(), QStringLiteral("CREATE TABLE A\n(ID INTEGER,\rNAME VARCHAR(10))"));
    EXPECT_EQ(st->LineTotal, 3);
    QStringList lines;
    ex.GetScriptText(lines, true);
    EXPECT_EQ(lines, QStringList({QStringLiteral("CREATE TABLE A"), QStringLiteral("(ID INTEGER,"),
                                  QStringLiteral("NAME VARCHAR(10));"), QString()}));
}
