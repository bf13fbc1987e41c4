#pragma once
// Base of the comparer's parsers: the character reader over a text, the token scanner, the
// operations that expect tokens and words, and the reporting of progress, messages, errors
// and statements. Parsers never throw for bad input; errors go to the message list and the
// first error of a parse to the error event.

#include "updater/comparer/base/ComparerTypes.h"
#include "updater/comparer/base/MsgManager.h"
#include "updater/comparer/parser/ResWordList.h"

#include <QStringList>
#include <bitset>
#include <functional>
#include <initializer_list>

namespace comparer {

class TCustomObjs;
class TDbObj;
class TFldData;

// Token kinds shared by every dialect; keywords use 30 to 254.
namespace tk {
constexpr std::uint8_t Eof = 0, Ident = 1, Float = 2, String = 3, Integer = 4, LParen = 5,
                       RParen = 6, Comma = 7, Minus = 8, Plus = 9, Star = 10, Slash = 11,
                       Terminator = 12, Semicolon = 13, Equal = 14, Dot = 15, Colon = 16,
                       Concat = 17, Less = 18, Greater = 19, LessEqual = 20, GreaterEqual = 21,
                       NotEqual = 22, DoubleEqual = 23, LBracket = 24, RBracket = 25, At = 26,
                       Backslash = 27, Percent = 28, Ampersand = 29, FirstKeyword = 30;
}

class TCustomParser;

// The lists a referenced name is sought in, as a set of codes 0 to 255: Firebird object type
// codes (0 table, 1 view, 2 trigger, 5 procedure, 7 exception, 10 index, 14 generator,
// 15 external function) or object kind codes (100 domain, 101 table, 103 view, 104 index,
// 107 generator, 109 external function).
class TLinkKinds
{
public:
    TLinkKinds(std::initializer_list<int> codes)
    {
        for (int c : codes)
            if (c >= 0 && c < 256)
                m_bits.set(static_cast<std::size_t>(c));
    }
    bool contains(int code) const { return code >= 0 && code < 256 && m_bits.test(code); }
    void remove(int code)
    {
        if (code >= 0 && code < 256)
            m_bits.reset(static_cast<std::size_t>(code));
    }

private:
    std::bitset<256> m_bits;
};

struct TParserEvents
{
    std::function<void(TCustomParser*, const QString&)> OnError;
    std::function<void(TCustomParser*, const QString&)> OnMessage;
    std::function<void(TCustomParser*, int line, int lineCount)> OnProgress;
    std::function<void(TCustomParser*, const QString& statementText, TStatementKind kind,
                       const QString& objectName, std::uint8_t objectType, std::uint8_t action,
                       const QString& subName, int& handle)>
        OnStatement;
};

class TCustomParser
{
public:
    explicit TCustomParser(TCustomObjs* objs = nullptr);
    virtual ~TCustomParser();
    TCustomParser(const TCustomParser&) = delete;
    TCustomParser& operator=(const TCustomParser&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TCustomParser"); }

    // Driving the parser.
    virtual void Parse(const QStringList& lines, TCustomObjs* objs);
    void SetSource(const QString& text);
    void SetTerminator(const QString& text) { Terminator = text; }
    virtual void ParseStatements();
    virtual void NextToken();
    virtual void SetDatabaseType(TDatabaseType type);

    // Expecting tokens and words.
    virtual void Expect(std::uint8_t kind);
    virtual void ExpectAndNext(std::uint8_t kind);
    virtual void NextAndExpect(std::uint8_t kind);
    virtual bool IsWord(const QString& word) const;
    virtual void ExpectWord(const QString& word);
    virtual void ParseSize(TFldData& field);
    virtual void ReadParenthesized(QString& text);
    virtual void SkipLine();

    virtual QString TokenKindName(std::uint8_t kind) const { return ResWords.WordOfKind(kind); }
    virtual void AddObject(TDbObj* obj, bool owned);
    virtual QString DefaultTerminator() const { return QStringLiteral(";"); }
    virtual QString MakeCommentText(const QString& text) const
    {
        return QStringLiteral("/* ") + text + QStringLiteral(" */");
    }
    // Dependency records of parsed objects (DependencyLinking.cpp). LinkDepend records that
    // the dependent refers to the object called name, sought in the lists kinds selects;
    // AddDependency records one reference, once.
    void LinkDepend(TDbObj* dependent, const QString& name, TLinkKinds kinds);
    void AddDependency(TDbObj* dependent, TDbObj* referred, const QString& fieldName);
    // Links the objects of the whole structure once every body has been parsed.
    virtual void LinkDependencies() {}

    // Reporting.
    virtual void Error(const QString& text);
    void Warning(const QString& text);
    virtual void DoMessage(const QString& text);
    virtual void DoProgress();
    virtual void DoError(const QString& text);
    virtual QString PositionText() const;
    virtual void ReportStatement(TStatementKind kind, const QString& objectName,
                                 std::uint8_t objectType, std::uint8_t action,
                                 const QString& subName, int& handle);

    // Low-level reader.
    virtual QChar NextChar();
    virtual QChar PeekChar() const;
    virtual QChar PeekNextChar() const;
    QString GetText(int from, int count) const;
    qsizetype TextSize() const { return m_hasSource ? m_source.size() : 0; }
    bool HasSource() const { return m_hasSource; }
    void ClearSource();

    // State, public so dialect parsers and callers can read where the scanner stands.
    QString Terminator = QStringLiteral(";");
    TDatabaseType DatabaseType = dbInterBase;
    bool ShowProgress = true;
    QChar CurChar;
    int LineCount = 0;
    int Line = 0;
    int Column = 0;
    int Position = 0;
    std::uint8_t TokenKind = tk::Eof;
    QString TokenName;
    int TokenStart = 0;
    int StatementStart = 0;
    QString FileName;
    QString TokenText;
    qint32 IntValue = 0;
    double FloatValue = 0;
    QString StrValue;
    QChar QuoteChar;
    TCustomObjs* Objs = nullptr;
    TMsgManager Messages;
    TResWordList ResWords;
    std::uint8_t DebugFlags = 0;
    TParserEvents Events;

protected:
    virtual void CheckTerminator() {}
    virtual qint32 ReadNumber();
    virtual void ReadString();
    virtual void ReadIdent();
    virtual void ScanToken();
    virtual void SkipBlanks();
    virtual void AfterScan() {}
    virtual bool SkipWhite();
    virtual void FillResWords();
    virtual std::uint8_t KeywordKind();

    static bool IsBlank(QChar c);
    static bool IsIdentChar(QChar c);
    bool AtEnd() const { return CurChar.isNull() && Position > TextSize(); }
    QChar CharAt(int pos) const; // 1-based; #0 outside the text

private:
    QString m_source;
    bool m_hasSource = false;
    bool m_invalidChar = false;
};

} // namespace comparer
