// Bounded random input for the tokenizer and the parsers: real statements of the template
// scripts, mutated, and plain random text. Whatever comes in, a parse ends, reports through
// the message list and never crashes. The seed is fixed so a failure can be repeated.

#include "ParserHarness.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

namespace comparer::test {
namespace {

// Joins the template scripts into one text: the two single files first, then the .sql files of
// each folder sorted by name. The fixed order matters because the tests pick positions in this
// text with a seeded generator, so another order would give other inputs. A file that cannot be
// opened is skipped.
QString allTemplateText()
{
    const QDir data(QStringLiteral(RAVO_DATA_DIR));
    QStringList files{data.filePath(QStringLiteral("sabsys.sql")),
                      data.filePath(QStringLiteral("sablon.sql"))};
    for (const char* folder : {"sabsys", "sablon"}) {
        QDir dir(data.filePath(QLatin1String(folder)));
        for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            files << dir.filePath(f);
    }
    QString text;
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return text;
}

// Pieces that steer the parsers into their less travelled paths.
const char* const kPieces[] = {"(",
                               ")",
                               ",",
                               ";",
                               "^",
                               ":",
                               ".",
                               "'",
                               "\"",
                               "`",
                               "--",
                               "/*",
                               "*/",
                               "||",
                               "!",
                               "!=",
                               "<>",
                               "SET TERM ^ ;",
                               "SET TERM ; ^",
                               "BEGIN",
                               "END",
                               "SELECT",
                               "FROM",
                               "WHERE",
                               "CASE",
                               "WHEN",
                               "CREATE",
                               "TABLE",
                               "PROCEDURE",
                               "TRIGGER",
                               "VIEW",
                               "AS",
                               "DECLARE",
                               "CURSOR",
                               "FOR",
                               "DO",
                               "IF",
                               "THEN",
                               "ELSE",
                               "NEW.",
                               "OLD.",
                               "JOIN",
                               "PLAN",
                               "ORDER BY",
                               "UNION",
                               "EXECUTE",
                               "CHECK",
                               "COMPUTED BY",
                               "DEFAULT",
                               "_WIN1254",
                               "1.5E+3",
                               "\x1a",
                               "Ş",
                               "[",
                               "]",
                               "@"};

// Returns the text after one to four random edits: cutting a stretch, inserting a piece, repeating
// a stretch of the text itself, truncating, or overwriting one character. The draws come from the
// caller's generator, so each call also moves on what later calls will see.
QString mutate(QString s, std::mt19937& rng)
{
    // Gives 0 to n - 1, and 0 for an empty range. An earlier truncation may leave no text, and the
    // remainder by zero would then be undefined.
    auto pick = [&rng](int n) {
        return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
    };
    const int edits = 1 + pick(4);
    for (int i = 0; i < edits; ++i) {
        // The end of the text is a valid position too, so an insertion can append; for 10
        // characters the range is 0 to 10.
        const int at = pick(s.size() + 1);
        switch (pick(5)) {
        case 0:
            s.remove(at, 1 + pick(20));
            break;
        case 1:
            s.insert(at, QString::fromUtf8(kPieces[pick(std::size(kPieces))]));
            break;
        case 2:
            s.insert(at, s.mid(pick(s.size()), pick(40)));
            break;
        case 3:
            s.truncate(at);
            break;
        default:
            // There is no character to overwrite in an empty text, and indexing it would be out of
            // range.
            if (!s.isEmpty())
                s[pick(s.size())] = QChar(static_cast<ushort>(pick(128)));
        }
    }
    return s;
}

// Each input gets a parser and object lists of its own, so one failure cannot be caused by
// leftovers of an earlier input. Linking runs after parsing because it works on what the parse
// collected.
void parseQuietly(const QString& text)
{
    ParserHarness h;
    h.parser.Parse(text.split(QLatin1Char('\n')), &h.objs);
    h.parser.LinkDependencies();
    // Every error went to the list; the event saw one at most.
    EXPECT_LE(h.errorEvents.size(), 1);
}

TEST(ParserFuzz, MutatedTemplateStatementsNeverCrashOrHang)
{
    const QString text = allTemplateText();
    // The lookbehind matches without consuming, so the split removes the newline and leaves the
    // terminator on its statement: "A;\nB^\nC" becomes "A;", "B^" and "C".
    const QStringList statements = text.split(QRegularExpression(QStringLiteral("(?<=[;^])\\n")));
    // Stops the test when the templates were not found. It also keeps the remainder below from
    // dividing by zero.
    ASSERT_GT(statements.size(), 50);
    std::mt19937 rng(20261214);
    for (int i = 0; i < 8000; ++i) {
        const int first = static_cast<int>(rng() % static_cast<unsigned>(statements.size()));
        // Takes one to four neighbouring statements; near the end mid simply returns fewer.
        const QString chunk = QStringList(statements.mid(first, 1 + static_cast<int>(rng() % 4)))
                                  .join(QLatin1Char('\n'));
        // The terminator switch goes in front after the mutation, so it stays whole. About half
        // the inputs then let semicolons stand inside bodies, and the rest end statements at them.
        const QString input =
            (rng() % 2 ? QStringLiteral("SET TERM ^ ;\n") : QString()) + mutate(chunk, rng);
        // Adds the input to the message of a failed check. A crash prints no trace, so there the
        // fixed seed is what brings the input back.
        SCOPED_TRACE(input.toStdString());
        parseQuietly(input);
        if (HasFatalFailure())
            return;
    }
}

TEST(ParserFuzz, RandomTextNeverCrashesOrHangs)
{
    std::mt19937 rng(4242);
    for (int i = 0; i < 8000; ++i) {
        QString input;
        // Counts draws, not characters: a piece such as "SET TERM ^ ;" adds its whole length and a
        // space in one step.
        const int length = static_cast<int>(rng() % 200);
        for (int k = 0; k < length; ++k) {
            // About a third of the draws are pieces. The others are characters 0 to 255, including
            // NUL, control characters and line feeds, at which parseQuietly later splits the text.
            if (rng() % 3 == 0)
                input += QString::fromUtf8(kPieces[rng() % std::size(kPieces)]) + QLatin1Char(' ');
            else
                input += QChar(static_cast<ushort>(rng() % 256));
        }
        SCOPED_TRACE(input.toStdString());
        parseQuietly(input);
    }
}

TEST(ParserFuzz, MutatedBodiesAgainstTheTemplateStructure)
{
    // Bodies parsed against the full template structure, so resolving and linking run too.
    ParserHarness schema;
    // One harness serves the whole test, unlike parseQuietly, so names in the mutated bodies can
    // meet the template objects.
    schema.parse(allTemplateText());
    const QString text = allTemplateText();
    std::mt19937 rng(77);
    for (int i = 0; i < 150; ++i) {
        const QString input =
            QStringLiteral("SET TERM ^ ;\n") +
            mutate(text.mid(static_cast<int>(rng() % static_cast<unsigned>(text.size())), 3000),
                   rng);
        // Only the first 400 characters are shown, as an input can be several thousand long.
        SCOPED_TRACE(input.left(400).toStdString());
        schema.parser.Parse(input.split(QLatin1Char('\n')), &schema.objs);
    }
    // Linked once, after all 150 inputs, so this one call has to cope with everything they left
    // behind.
    schema.parser.LinkDependencies();
    EXPECT_LE(schema.errorEvents.size(), 1);
}

} // namespace
} // namespace comparer::test
