#include "updater/comparer/parser/CustomParser.h"

#include "db/IntCount.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/FldData.h"

namespace comparer {

namespace {
const char* const kBaseKindTexts[tk::FirstKeyword] = {"<EOF>",
                                                      "<Ident>",
                                                      "<Float value>",
                                                      "<String value>",
                                                      "<Integer value>",
                                                      "<(>",
                                                      "<)>",
                                                      "<,>",
                                                      "<->",
                                                      "<+>",
                                                      "<*>",
                                                      "</>",
                                                      "<Terminator>",
                                                      "<;>",
                                                      "<=>",
                                                      "<.>",
                                                      "<:>",
                                                      "<||>",
                                                      "\"<\"",
                                                      "\">\"",
                                                      "\"<=\"",
                                                      "\">=\"",
                                                      "[<>]",
                                                      "<==>",
                                                      "<[>",
                                                      "<]>",
                                                      "<@>",
                                                      "\\",
                                                      "%",
                                                      "<&>"};
} // namespace

TCustomParser::TCustomParser(TCustomObjs* objs) : Objs(objs)
{
    FillResWords();
}

TCustomParser::~TCustomParser()
{
    ResWords.Clear();
}

void TCustomParser::FillResWords()
{
    for (int k = 0; k < tk::FirstKeyword; ++k)
        ResWords.AddWord(QString::fromLatin1(kBaseKindTexts[k]), static_cast<std::uint8_t>(k));
}

void TCustomParser::SetDatabaseType(TDatabaseType type)
{
    DatabaseType = type;
    if (Objs)
        Objs->SetDatabaseType(type);
}

void TCustomParser::Parse(const QStringList& lines, TCustomObjs* objs)
{
    Objs = objs;
    SetSource(lines.join(kCrLf));
    LineCount = counts::asInt(lines.size());
    DoProgress();
    DoMessage(QStringLiteral("Parse Script: ") + FileName);
    ParseStatements();
    ClearSource();
}

void TCustomParser::SetSource(const QString& text)
{
    m_source = text;
    m_hasSource = true;
    CurChar = QChar();
    Position = 1;
    Line = 1;
    Column = 1;
    NextChar();
}

void TCustomParser::ClearSource()
{
    m_source.clear();
    m_hasSource = false;
}

void TCustomParser::ParseStatements()
{
    do {
        NextToken();
    } while (TokenKind != tk::Eof);
}

QChar TCustomParser::CharAt(int pos) const
{
    if (pos < 1 || pos > TextSize())
        return QChar();
    return m_source.at(pos - 1);
}

QChar TCustomParser::NextChar()
{
    if (Position > TextSize() && CurChar.isNull())
        return QChar();
    CurChar = QChar();
    if (Position <= TextSize()) {
        QChar c = m_source.at(Position - 1);
        if (c == QLatin1Char('\n')) {
            ++Line;
            Column = 0;
            DoProgress();
        }
        if (c.unicode() == 26)
            c = QLatin1Char(' ');
        CurChar = c;
    }
    ++Position;
    ++Column;
    return CurChar;
}

QChar TCustomParser::PeekChar() const
{
    return CharAt(Position);
}

QChar TCustomParser::PeekNextChar() const
{
    return CharAt(Position + 1);
}

QString TCustomParser::GetText(int from, int count) const
{
    if (!m_hasSource || count <= 0 || from > TextSize())
        return QString();
    if (from < 1) {
        count += from - 1;
        from = 1;
    }
    return m_source.mid(from - 1, count);
}

bool TCustomParser::IsBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == 9 || u == 10 || u == 13 || u == 32;
}

bool TCustomParser::IsIdentChar(QChar c)
{
    const ushort u = c.unicode();
    return u == '$' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
           (u >= 'a' && u <= 'z');
}

void TCustomParser::NextToken()
{
    TokenKind = tk::Eof;
    TokenStart = Position - 1;
    if (AtEnd()) {
        TokenStart = Position;
        return;
    }
    // An invalid character is reported and skipped; scanning goes on with the next token so
    // that a bad character does not end the parse.
    do {
        m_invalidChar = false;
        while (SkipWhite()) {
        }
        if (AtEnd()) {
            TokenKind = tk::Eof;
            TokenStart = Position;
            return;
        }
        const int before = Position;
        SkipBlanks();
        ScanToken();
        AfterScan();
        if (Position == before && !AtEnd()) {
            DoError(QStringLiteral("Parser ") + ClassName() + QStringLiteral(" deadlock."));
            NextChar();
        }
    } while (m_invalidChar);
    if (DebugFlags & 1) {
        QString trace = QStringLiteral("(%1,%2) %3: %4")
                            .arg(Line)
                            .arg(Column)
                            .arg(TokenKindName(TokenKind))
                            .arg(TokenKind);
        if (TokenKind == tk::Ident)
            trace += QStringLiteral(" =") + TokenText;
        else if (TokenKind == tk::Integer)
            trace += QStringLiteral(" =") + QString::number(IntValue);
        else if (TokenKind == tk::String)
            trace += QStringLiteral(" =") + QuoteChar + StrValue + QuoteChar;
        DoMessage(trace);
    }
    TokenName = TokenKindName(TokenKind);
}

bool TCustomParser::SkipWhite()
{
    bool skipped = false;
    while (IsBlank(CurChar)) {
        NextChar();
        skipped = true;
    }
    return skipped;
}

void TCustomParser::SkipBlanks()
{
    TokenText.clear();
    while (IsBlank(CurChar))
        NextChar();
}

void TCustomParser::ScanToken()
{
    const QChar c = CurChar;
    const ushort u = c.unicode();
    TokenStart = Position - 1;
    auto single = [this](std::uint8_t kind) {
        TokenKind = kind;
        NextChar();
    };
    auto pair = [this](QChar second, std::uint8_t both, std::uint8_t alone) {
        if (PeekChar() == second) {
            NextChar();
            TokenKind = both;
        } else {
            TokenKind = alone;
        }
        NextChar();
    };
    if (u >= '0' && u <= '9') {
        TokenKind = tk::Integer;
        ReadNumber();
    } else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
        TokenKind = tk::Ident;
        ReadIdent();
        TokenKind = KeywordKind();
        if (TokenKind == tk::Ident)
            TokenText = TokenText.toUpper();
    } else if (u == '"' || u == '\'' || u == '`') {
        TokenKind = tk::String;
        QuoteChar = c;
        ReadString();
    } else if (u == '.') {
        const ushort n = PeekChar().unicode();
        if (n >= '0' && n <= '9')
            ReadNumber();
        else
            single(tk::Dot);
    } else if (u == '!') {
        if (PeekChar() == QLatin1Char('=')) {
            NextChar();
            single(tk::NotEqual);
        } else {
            NextChar(); // a lone "!" leaves the kind at <EOF>: the parse ends quietly
        }
    } else if (u == '<') {
        if (PeekChar() == QLatin1Char('>'))
            pair(QLatin1Char('>'), tk::NotEqual, tk::Less);
        else
            pair(QLatin1Char('='), tk::LessEqual, tk::Less);
    } else if (u == '=') {
        pair(QLatin1Char('='), tk::DoubleEqual, tk::Equal);
    } else if (u == '>') {
        pair(QLatin1Char('='), tk::GreaterEqual, tk::Greater);
    } else {
        switch (u) {
        case '%':
            single(tk::Percent);
            break;
        case '&':
            single(tk::Ampersand);
            break;
        case '(':
            single(tk::LParen);
            break;
        case ')':
            single(tk::RParen);
            break;
        case '*':
            single(tk::Star);
            break;
        case '+':
            single(tk::Plus);
            break;
        case ',':
            single(tk::Comma);
            break;
        case '-':
            single(tk::Minus);
            break;
        case '/':
            single(tk::Slash);
            break;
        case ':':
            single(tk::Colon);
            break;
        case ';':
            single(tk::Semicolon);
            break;
        case '@':
            single(tk::At);
            break;
        case '[':
            single(tk::LBracket);
            break;
        case '\\':
            single(tk::Backslash);
            break;
        case ']':
            single(tk::RBracket);
            break;
        default:
            Error(QStringLiteral("Invalid char in source text: \"") + c + QStringLiteral("\"."));
            NextChar();
            m_invalidChar = true;
        }
    }
}

void TCustomParser::ReadIdent()
{
    const int start = Position - 1;
    while (IsIdentChar(PeekChar()))
        NextChar();
    TokenText = GetText(start, Position - start);
    NextChar();
}

std::uint8_t TCustomParser::KeywordKind()
{
    const int idx = ResWords.IndexOf(TokenText.toUpper());
    return idx >= 0 ? ResWords.KindAt(idx) : tk::Ident;
}

qint32 TCustomParser::ReadNumber()
{
    StrValue.clear();
    bool allowDot = true, allowE = true, allowSign = false;
    auto allowed = [&](QChar ch) {
        const ushort n = ch.toUpper().unicode();
        if (n >= '0' && n <= '9')
            return true;
        return (n == '.' && allowDot) || (n == 'E' && allowE) ||
               ((n == '+' || n == '-') && allowSign);
    };
    while (!PeekChar().isNull() && allowed(PeekChar())) {
        const ushort n = PeekChar().toUpper().unicode();
        StrValue += CurChar;
        if (n == '.') {
            allowDot = false;
        } else if (n == 'E') {
            allowSign = true;
            allowDot = false;
            allowE = false;
        } else if (n == '+' || n == '-') {
            allowSign = false;
        }
        NextChar();
    }
    StrValue += CurChar;
    NextChar();
    IntValue = 0;
    FloatValue = 0;
    if (StrValue.isEmpty()) {
        Error(QStringLiteral("Missing: Integer(Float) value..."));
    } else if (StrValue.contains(QLatin1Char('.'))) {
        TokenKind = tk::Float;
        FloatValue = StrValue.toDouble();
    } else {
        TokenKind = tk::Integer;
        bool ok = false;
        const int v = StrValue.toInt(&ok);
        IntValue = ok ? v : 0; // an exponent without a point does not convert; value 0
    }
    return IntValue;
}

void TCustomParser::ReadString()
{
    const QChar quote = CurChar;
    const int startLine = Line;
    StrValue.clear();
    NextChar();
    for (;;) {
        if (AtEnd()) {
            // An open quote would swallow the statements after it.
            Error(QStringLiteral("Unterminated string (from line %1)").arg(startLine));
            break;
        }
        if (CurChar == quote) {
            if (PeekChar() == quote) {
                StrValue += quote;
                NextChar();
                NextChar();
                continue;
            }
            break;
        }
        StrValue += CurChar;
        NextChar();
    }
    NextChar();
}

void TCustomParser::ReadParenthesized(QString& text)
{
    text.clear();
    while (IsBlank(CurChar) && !AtEnd())
        NextChar();
    int depth = 0;
    while (!AtEnd()) {
        const QChar c = CurChar;
        text += c;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (depth <= 0)
            break;
        NextChar();
    }
    NextChar();
    if (DebugFlags & 4)
        DoMessage(QStringLiteral("Expression: ") + text);
}

void TCustomParser::SkipLine()
{
    while (!AtEnd() && !(PeekChar() == QLatin1Char('\r') && PeekNextChar() == QLatin1Char('\n')))
        NextChar();
    NextChar();
}

void TCustomParser::Expect(std::uint8_t kind)
{
    if (TokenKind == kind)
        return;
    QString text = QStringLiteral("Missing: ") +
                   (kind == tk::Terminator ? QStringLiteral("<TERM>") : TokenKindName(kind));
    if (TokenKind == tk::Ident)
        text += QStringLiteral(" (") + TokenKindName(TokenKind) + QStringLiteral(": ") + TokenText +
                QStringLiteral(")");
    else
        text += QStringLiteral(" (") + TokenKindName(TokenKind) + QStringLiteral(")");
    Error(text);
}

void TCustomParser::ExpectAndNext(std::uint8_t kind)
{
    Expect(kind);
    NextToken();
}

void TCustomParser::NextAndExpect(std::uint8_t kind)
{
    NextToken();
    Expect(kind);
}

bool TCustomParser::IsWord(const QString& word) const
{
    return TokenKind == tk::Ident && TokenText.toUpper() == word.toUpper();
}

void TCustomParser::ExpectWord(const QString& word)
{
    if (!IsWord(word))
        Error(QStringLiteral("Must be: ") + word.toUpper());
}

void TCustomParser::ParseSize(TFldData& field)
{
    NextToken();
    if (TokenKind != tk::LParen) {
        field.Precision = 9;
        field.Scale = 0;
        return;
    }
    NextAndExpect(tk::Integer);
    field.Precision = IntValue;
    NextToken();
    if (TokenKind == tk::Comma) {
        NextAndExpect(tk::Integer);
        field.Scale = IntValue;
        NextToken();
    }
    ExpectAndNext(tk::RParen);
}

void TCustomParser::AddObject(TDbObj* obj, bool owned)
{
    if (Objs)
        Objs->AddObject(obj, owned);
    else if (owned)
        delete obj;
}

QString TCustomParser::PositionText() const
{
    return QStringLiteral("\r\nScript: ") + FileName + QStringLiteral(" Line:") +
           QString::number(Line) + QStringLiteral(" Pos:") + QString::number(Column) + kCrLf;
}

void TCustomParser::Error(const QString& text)
{
    if (!Messages.HasErrors())
        DoError(text + PositionText());
    Messages.AddAt(text, FileName, Column - 1, Line, TMsgManager::kError);
}

void TCustomParser::Warning(const QString& text)
{
    Messages.AddAt(text, FileName, Column - 1, Line, TMsgManager::kWarning);
}

void TCustomParser::DoError(const QString& text)
{
    if (Events.OnError)
        Events.OnError(this, text);
    else
        ShowText(QStringLiteral("Error: ") + text);
}

void TCustomParser::DoMessage(const QString& text)
{
    if (Events.OnMessage)
        Events.OnMessage(this, text);
    else if (Objs)
        Objs->LogToExtractor(text);
}

void TCustomParser::DoProgress()
{
    if (!ShowProgress)
        return;
    if (Events.OnProgress)
        Events.OnProgress(this, Line, LineCount);
    else if (Objs)
        Objs->ProgressToExtractor(Line, LineCount);
}

void TCustomParser::ReportStatement(TStatementKind kind, const QString& objectName,
                                    std::uint8_t objectType, std::uint8_t action,
                                    const QString& subName, int& handle)
{
    handle = 0;
    if (!Events.OnStatement)
        return;
    const QString text = GetText(StatementStart, TokenStart - StatementStart).trimmed();
    Events.OnStatement(this, text, kind, objectName, objectType, action, subName, handle);
}

} // namespace comparer
