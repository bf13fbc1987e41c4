/*
 * Adds SQL's lexical rules to the base scanner: the statement terminator, the "||" operator and
 * comments. ScanToken and SkipWhite try their own cases first and hand the rest to the base class,
 * while ReadComment keeps the last comment in CommentText. SkipUntil and StatementText build on
 * the token position this scanning leaves behind.
 */
#include "updater/comparer/parser/CustomSQLParser.h"

#include "db/IntCount.h"
#include "updater/comparer/model/CustomObjs.h"

#include <algorithm>

namespace comparer {

TCustomSQLParser::TCustomSQLParser(TCustomObjs* objs) : TCustomParser(objs)
{
}

void TCustomSQLParser::Parse(const QStringList& lines, TCustomObjs* objs)
{
    TCustomParser::Parse(lines, objs);
    // Copied after the parse, once the script's own connection statements have been read.
    if (Objs)
        Objs->ConnectionOptions.assign(ConnectionOptions);
}

void TCustomSQLParser::ScanToken()
{
    CheckTerminator();
    TokenStart = Position - 1;
    // Tested before the other tokens, so with ";" as terminator a semicolon comes out as
    // Terminator, and with "^" it reaches the base scanner instead.
    if (!Terminator.isEmpty() &&
        GetText(TokenStart, counts::asInt(Terminator.size())) == Terminator) {
        TokenKind = tk::Terminator;
        for (int i = 0; i < Terminator.size(); ++i)
            NextChar();
        return;
    }
    if (CurChar == QLatin1Char('|') && PeekChar() == QLatin1Char('|')) {
        TokenKind = tk::Concat;
        NextChar();
        NextChar();
        return;
    }
    TCustomParser::ScanToken();
}

bool TCustomSQLParser::SkipWhite()
{
    if ((CurChar == QLatin1Char('-') && PeekChar() == QLatin1Char('-')) ||
        (CurChar == QLatin1Char('/') && PeekChar() == QLatin1Char('*')))
        return ReadComment();
    return TCustomParser::SkipWhite();
}

bool TCustomSQLParser::ReadComment()
{
    CommentText.clear();
    bool read = false;
    if (CurChar == QLatin1Char('/') && PeekChar() == QLatin1Char('*')) {
        const int startLine = Line;
        NextChar();
        NextChar();
        while (!AtEnd() && !(CurChar == QLatin1Char('*') && PeekChar() == QLatin1Char('/'))) {
            CommentText += CurChar;
            NextChar();
        }
        if (!AtEnd()) {
            NextChar();
            NextChar();
        } else {
            // Everything after an open comment would be lost without a word.
            Error(QStringLiteral("Unterminated comment (from line %1)").arg(startLine));
        }
        read = true;
    } else if (CurChar == QLatin1Char('-') && PeekChar() == QLatin1Char('-')) {
        NextChar();
        NextChar();
        // Only CR LF ends a "--" comment; a lone LF does not.
        while (!AtEnd() && !(CurChar == QLatin1Char('\r') && PeekChar() == QLatin1Char('\n'))) {
            CommentText += CurChar;
            NextChar();
        }
        read = true;
    }
    if (read && (DebugFlags & 2))
        DoMessage(QStringLiteral("Comment: ") + CommentText);
    return read;
}

void TCustomSQLParser::SkipUntil(std::initializer_list<std::uint8_t> kinds)
{
    // Moves at least one token: the current one is not tested, even when its kind is wanted.
    do {
        NextToken();
        if (TokenKind == tk::Eof && AtEnd())
            break; // past the end of the text no wanted kind can come
    } while (std::find(kinds.begin(), kinds.end(), TokenKind) == kinds.end());
}

QString TCustomSQLParser::StatementText(int from) const
{
    // The current token is left out, as TokenStart is where it begins.
    return GetText(from, TokenStart - from).trimmed();
}

} // namespace comparer
