/*
 * Answers two questions for each server version: which keyword kind a word has, and whether a name
 * can be written without quotes. The word lists below are plain strings that KeywordData splits
 * once, on first use, into a numbered table, a set of reserved kinds for each early version and
 * lists of extra words. KeywordForVersion looks words up in the table, while IsReservedName
 * combines that answer with the extra words and a check of the characters. Firebird 2.x and later,
 * sharing one version value, take a separate path based on a single complete list.
 */
#include "updater/comparer/parser/IbKeywords.h"

#include <QHash>
#include <QSet>

namespace comparer {

namespace {

// The order sets the kind numbers: a word gets the next free number when first met, so inserting
// one shifts the kinds of new words after it. Repeated words such as CURSOR keep their first
// number. Every line needs its trailing space, or its last word would fuse with the first word of
// the next line.
const char* const kTableWords =
    "AT NATIONAL NCHAR PAGE_SIZE CHECK_POINT_LENGTH COLUMN CONDITIONAL CACHE CURSOR VARYING "
    "RELEASE FILTER AUTO DATABASE PAGE_SIZE USER PASSWORD CREATE ALTER PRIMARY FOREIGN KEY "
    "TABLE NOT NULL DEFAULT INTEGER INT FLOAT DOUBLE PRECISION SMALLINT CHAR CHARACTER "
    "CSTRING VARCHAR DATE REAL TIME TIMESTAMP DECIMAL DEC NUMERIC BLOB SUB_TYPE SEGMENT SET "
    "NAMES SIZE COLLATE UNIQUE ADD DROP CONSTRAINT DECLARE EXTERNAL FUNCTION RETURNS "
    "ENTRY_POINT MODULE_NAME INDEX ASC ASCENDING DESC DESCENDING ON GENERATOR TO EXCEPTION "
    "COMMIT WORK GLOBAL PROCEDURE TRIGGER REFERENCES DOMAIN AS BY VALUE FREE_IT INSERT UPDATE "
    "DELETE NO ACTION CASCADE VIEW CHECK GRANT FOR BEFORE AFTER POSITION ACTIVE INACTIVE ROLE "
    "COMPUTED DESCRIBE PARAMETER DESCRIPTOR OR AND SELECT ALL PRIVILEGES WITH ADMIN OPTION "
    "REVOKE EXECUTE FILE BIGINT BOOLEAN PERCENT USING VARIABLE BEGIN END IF WHILE WHEN EXIT "
    "POST_EVENT SUSPEND GEN_ID AVG CAST COUNT MAX MIN SUM UPPER THEN ELSE IS IN CURRENT_TIME "
    "CURRENT_DATE CURRENT_TIMESTAMP GDSCODE SQLCODE GROUP ORDER ANY DO INTO FROM DISTINCT "
    "INNER OUTER LEFT RIGHT FULL JOIN WHERE HAVING UNION LIKE PLAN OF RDB$DB_KEY EXISTS "
    "BETWEEN CURSOR EXTRACT STARTING STARTS VALUES RETURNING_VALUES SORT MERGE NATURAL CASE "
    "GLOBAL TEMPORARY TIES ROWS SOME PRESERVE RECREATE SINGULAR SAVEPOINT TYPE CURRENT "
    "CONTAINING ESCAPE STATISTICS RELEASE OPEN CLOSE CROSS YEAR YEARDAY FETCH _<charset>";

// Synonyms share the kind of the word they follow in the table.
const char* const kSynonyms[][2] = {{"INT", "INTEGER"},
                                    {"CHARACTER", "CHAR"},
                                    {"DEC", "DECIMAL"},
                                    {"ASCENDING", "ASC"},
                                    {"DESCENDING", "DESC"}};

// Keywords of the table that each of the first eight versions takes as ordinary names.
const char* const kOrdinary[8] = {
    // st_InterBase_4x
    "ACTION ADMIN BIGINT BOOLEAN CASCADE CASE CLOSE COLUMN CROSS CURRENT_DATE CURRENT_TIME "
    "CURRENT_TIMESTAMP DESCRIBE DESCRIPTOR EXTRACT FETCH FREE_IT GLOBAL OPEN PERCENT PRESERVE "
    "RECREATE RELEASE ROLE ROWS SAVEPOINT TEMPORARY TIES TIME TIMESTAMP TYPE USING YEAR "
    "YEARDAY",
    // st_InterBase_5x
    "BIGINT BOOLEAN CASE CLOSE COLUMN CROSS CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP "
    "DESCRIBE DESCRIPTOR EXTRACT FETCH GLOBAL OPEN PERCENT PRESERVE RECREATE RELEASE ROWS "
    "SAVEPOINT TEMPORARY TIES TIME TIMESTAMP TYPE USING YEAR YEARDAY",
    // st_InterBase_6x
    "BIGINT BOOLEAN CASE CLOSE CROSS DESCRIBE DESCRIPTOR FETCH GLOBAL OPEN PERCENT PRESERVE "
    "RECREATE RELEASE ROWS SAVEPOINT TEMPORARY TIES USING",
    // st_FireBird_1x
    "BIGINT BOOLEAN CASE CLOSE CROSS DESCRIBE DESCRIPTOR FETCH GLOBAL OPEN PERCENT PRESERVE "
    "RELEASE ROWS SAVEPOINT TEMPORARY TIES USING",
    // st_Yaffil_1x
    "BIGINT BOOLEAN CLOSE COLUMN CROSS CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP DESCRIBE "
    "DESCRIPTOR EXTRACT FETCH GLOBAL OPEN PERCENT PRESERVE RECREATE RELEASE ROWS SAVEPOINT "
    "TEMPORARY TIES TYPE USING",
    // st_FireBird_15
    "BOOLEAN CLOSE CROSS DESCRIBE DESCRIPTOR FETCH GLOBAL OPEN PERCENT PRESERVE ROWS TEMPORARY "
    "TIES USING",
    // st_InterBase_7x
    "BIGINT CLOSE CROSS DESCRIBE DESCRIPTOR FETCH OPEN RECREATE USING",
    // st_FireBird_2x
    "ACTION BOOLEAN CACHE CASCADE CHECK_POINT_LENGTH DESCRIBE DESCRIPTOR FREE_IT GLOBAL "
    "PERCENT PRESERVE ROLE TEMPORARY TIES TYPE"};

// The lists from here to kExtraIb7 hold words refused as names in addition to the reserved kinds.
// Some, such as STARTS and YEAR, are also in the table; the overlap does no harm because
// IsReservedName accepts a match from either source.
const char* const kExtraIb4 =
    "BASE_NAME DEBUG INPUT_TYPE ISOLATION LENGTH LEVEL LOG_BUFFER_SIZE LOGFILE LONG MANUAL "
    "MAXIMUM_SEGMENT MESSAGE NUM_LOG_BUFFERS ONLY OUTPUT_TYPE OVERFLOW PAGE PAGES PROTECTED "
    "RAW_PARTITIONS READ RECORD_VERSION RESERV RESERVING RETAIN ROLLBACK SCHEMA SHADOW SHARED "
    "SNAPSHOT STABILITY STARTS TRANSACTION WAIT WRITE";
const char* const kExtraIb5 = "RESTRICT";
const char* const kExtraIb6 = "DAY HOUR MINUTE MONTH SECOND WEEKDAY YEAR YEARDAY";
const char* const kExtraFb1 =
    "BREAK CURRENT_ROLE CURRENT_USER DESCRIPTOR FIRST RECREATE SKIP SUBSTRING";
const char* const kExtraFb15 = "BIGINT CASE CURRENT_CONNECTION CURRENT_ROLE CURRENT_TRANSACTION "
                               "CURRENT_USER RECREATE RELEASE ROW_COUNT SAVEPOINT";
const char* const kExtraIb7 = "COALESCE FALSE NULLIF TRUE UNKNOWN";

// Checked against the server by the keyword test: each of these makes
// CREATE TABLE T (<word> INTEGER) fail, and no other word of the tables above does.
const char* const kFirebird3 =
    "ADD ADMIN ALL ALTER AND ANY AS AT AVG BEGIN BETWEEN BIGINT BIT_LENGTH BLOB BOOLEAN BOTH BY "
    "CASE CAST CHAR CHARACTER CHARACTER_LENGTH CHAR_LENGTH CHECK CLOSE COLLATE COLUMN COMMIT "
    "CONNECT CONSTRAINT CORR COUNT COVAR_POP COVAR_SAMP CREATE CROSS CURRENT CURRENT_CONNECTION "
    "CURRENT_DATE CURRENT_ROLE CURRENT_TIME CURRENT_TIMESTAMP CURRENT_TRANSACTION CURRENT_USER "
    "CURSOR DATE DAY DEC DECIMAL DECLARE DEFAULT DELETE DELETING DETERMINISTIC DISCONNECT DISTINCT "
    "DOUBLE DROP ELSE END ESCAPE EXECUTE EXISTS EXTERNAL EXTRACT FALSE FETCH FILTER FLOAT FOR "
    "FOREIGN FROM FULL FUNCTION GDSCODE GLOBAL GRANT GROUP HAVING HOUR IN INDEX INNER INSENSITIVE "
    "INSERT INSERTING INT INTEGER INTO IS JOIN LEADING LEFT LIKE LOCALTIME LOCALTIMESTAMP LONG "
    "LOWER "
    "MAX MERGE MIN MINUTE "
    "MONTH NATIONAL NATURAL NCHAR NO NOT NULL NUMERIC OCTET_LENGTH OF OFFSET ON ONLY OPEN OR ORDER "
    "OUTER OVER PARAMETER PLAN POSITION POST_EVENT PRECISION PRIMARY PROCEDURE RDB$DB_KEY "
    "RDB$RECORD_VERSION REAL RECORD_VERSION RECREATE RECURSIVE REFERENCES REGR_AVGX REGR_AVGY "
    "REGR_COUNT REGR_INTERCEPT REGR_R2 REGR_SLOPE REGR_SXX REGR_SXY REGR_SYY RELEASE RETURN "
    "RETURNING_VALUES RETURNS REVOKE RIGHT ROLLBACK ROW ROWS ROW_COUNT SAVEPOINT SCROLL SECOND "
    "SELECT SENSITIVE SET SIMILAR SMALLINT SOME SQLCODE SQLSTATE START STDDEV_POP STDDEV_SAMP SUM "
    "TABLE THEN TIME TIMESTAMP TO TRAILING TRIGGER TRIM TRUE UNION UNIQUE UNKNOWN UPDATE UPDATING "
    "UPPER USER USING VALUE VALUES VARCHAR VARIABLE VARYING VAR_POP VAR_SAMP VIEW WHEN WHERE WHILE "
    "WITH YEAR ";

// Splits on blanks and drops empty parts, so a trailing blank in a list yields no empty word.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Holds everything derived from the lists above. It is filled by the constructor and handed out
// only as const, so the references returned by the public functions stay valid and unchanged.
struct KeywordData
{
    std::vector<TKeywordEntry> table;
    QHash<QString, std::uint8_t> kindOf; // first entry of each word
    QSet<std::uint8_t> reserved[8];
    // One slot more than reserved: IsKindReserved answers for st_InterBase_75 and later without a
    // set, but the extra words are indexed by version without such a shortcut. Slots not assigned
    // in the constructor stay empty lists.
    QStringList extras[9];
    QStringList firebird3;
    QSet<QString> firebird3Set;

    KeywordData()
    {
        QHash<QString, QString> synonymOf;
        for (const auto& s : kSynonyms)
            synonymOf.insert(QString::fromLatin1(s[0]), QString::fromLatin1(s[1]));
        // Kinds are stored in eight bits, so the counter must not pass 255. The present words
        // leave room for about 40 more.
        int next = 30;
        QSet<std::uint8_t> allKinds;
        for (const QString& w : words(kTableWords)) {
            std::uint8_t kind;
            if (kindOf.contains(w))
                kind = kindOf.value(w);
            else if (synonymOf.contains(w))
                kind = kindOf.value(synonymOf.value(w));
            else
                kind = static_cast<std::uint8_t>(next++);
            table.push_back({w, kind});
            if (!kindOf.contains(w))
                kindOf.insert(w, kind);
            allKinds.insert(kind);
        }
        for (int v = 0; v < 8; ++v) {
            // Starts from every kind and takes away those the version treats as ordinary. Removal
            // is by kind, so listing a word that has a synonym would free both. A word missing
            // from the table looks up as 0, which no table word has, and so removes nothing.
            reserved[v] = allKinds;
            for (const QString& w : words(kOrdinary[v]))
                reserved[v].remove(kindOf.value(w));
        }
        const QStringList ib4 = words(kExtraIb4);
        // The InterBase lists build on each other: 5 adds RESTRICT to the words of 4, and 6 adds
        // the date parts. The Firebird 1, Firebird 1.5 and InterBase 7 lists each branch off from
        // 6, so BREAK from the Firebird 1 list is not carried into 1.5.
        const QStringList ib5 = ib4 + words(kExtraIb5);
        const QStringList ib6 = ib5 + words(kExtraIb6);
        extras[st_InterBase_4x] = ib4;
        extras[st_InterBase_5x] = ib5;
        extras[st_InterBase_6x] = ib6;
        extras[st_FireBird_1x] = ib6 + words(kExtraFb1);
        extras[st_FireBird_15] = ib6 + words(kExtraFb15);
        extras[st_InterBase_7x] = ib6 + words(kExtraIb7);
        firebird3 = words(kFirebird3);
        firebird3Set = QSet<QString>(firebird3.begin(), firebird3.end());
        extras[st_FireBird_2x] = firebird3;
    }
};

const KeywordData& data()
{
    // Built on the first call, and the language guarantees a single construction even when threads
    // race for it.
    static const KeywordData d;
    return d;
}

// Plain ASCII range test, so accented capitals do not count as upper-case letters.
bool isUpperLetter(ushort u)
{
    return u >= 'A' && u <= 'Z';
}

} // namespace

const std::vector<TKeywordEntry>& IbKeywordTable()
{
    return data().table;
}

bool IsKindReserved(std::uint8_t kind, TIBSQLServerVersionType version)
{
    // Must come before the lookup, since reserved has no set for these versions; all table words
    // count as reserved there.
    if (version >= st_InterBase_75)
        return true;
    return data().reserved[version].contains(kind);
}

// Returns the kind of a word, ignoring case, or 1 when it is unknown or ordinary in that version.
// BIGINT, for example, gives 1 for InterBase 6, whose ordinary list names it, but its own kind for
// Firebird 1.5.
std::uint8_t KeywordForVersion(const QString& word, TIBSQLServerVersionType version)
{
    const QString upper = word.toUpper();
    for (const auto& e : data().table) {
        if (e.Word == upper)
            return IsKindReserved(e.Kind, version) ? e.Kind : 1;
    }
    return 1;
}

// The list holds only the additions to the reserved table kinds, except for st_FireBird_2x, where
// it is the complete Firebird 3 list.
const QStringList& ExtraReservedWords(TIBSQLServerVersionType version)
{
    return data().extras[version];
}

const QStringList& Firebird3ReservedWords()
{
    return data().firebird3;
}

// True means that the name cannot be written bare, either because it is a reserved word or because
// of its characters. CUSTOMER_1 passes the character checks, while Customer fails at its first
// small letter and 1ST at its leading digit. The name is not converted to capitals first, since
// case is part of the answer.
bool IsReservedName(const QString& name, TIBSQLServerVersionType version)
{
    if (name.isEmpty())
        return false;
    if (!isUpperLetter(name.at(0).unicode()))
        return true;
    for (int i = 1; i < name.size(); ++i) {
        const ushort u = name.at(i).unicode();
        if (!(u == '$' || u == '_' || (u >= '0' && u <= '9') || isUpperLetter(u)))
            return true;
    }
    // Firebird 3 servers (classed st_FireBird_2x) are answered from the words the server
    // itself refuses: the older keyword sets reserve words Firebird 3 accepts and miss some.
    if (version == st_FireBird_2x)
        return data().firebird3Set.contains(name);
    // Only names made of capitals, digits, $ and _ get this far, so the exact comparison with the
    // extra words below needs no case conversion.
    if (KeywordForVersion(name, version) != 1)
        return true;
    return data().extras[version].contains(name);
}

} // namespace comparer
