#pragma once
// Rules that turn the values of Firebird's system tables into the fields of the structure's
// objects. Plain functions over plain values, shared by the extraction steps and tested on
// their own.

#include <QString>
#include <QVariant>
#include <cstdint>

namespace comparer {

class TFldData;

// A column of a system table that may be NULL: NULL reads as 0 (or empty text).
int IntOf(const QVariant& value);
QString TrimmedText(const QVariant& value);

// "DEFAULT 0" and "= 'A'" as stored give 0 and 'A'.
QString CleanDefaultSource(const QString& text);

// Every line break (CR, LF, CR LF or LF CR) becomes CR LF.
QString NormalizeLineBreaks(const QString& text);

// A domain's stored CHECK text without its leading CONSTRAINT and CHECK words.
QString CleanDomainCheck(const QString& text);

// A view's stored source ends in "WITH CHECK" where the view was created WITH CHECK OPTION.
QString CompleteCheckOption(const QString& source);

// The largest precision the storage type holds (7 SMALLINT 4, 8 INTEGER 9, 16 BIGINT 18,
// 27 DOUBLE 15); 0 for other types.
int StoragePrecision(int rawType);

// NUMERIC and DECIMAL from the type, sub type, precision and scale of a field record. The
// field's RawType and DataType are already set. A NULL precision counts as 0.
void DecodeNumericPrecision(TFldData& field, int fieldType, int subType, const QVariant& precision,
                            const QVariant& scale, bool hasPrecisionColumn, bool supportsDialect3);

// Characters of a text argument stored with the given bytes per character (0 counts as 1).
int CharLengthOf(int fieldLength, int bytesPerCharacter);

// A foreign key rule text: CASCADE 2, SET DEFAULT 3, SET NULL 4, anything else 0.
std::uint8_t ForeignKeyRule(const QString& text);

// A privilege letter of RDB$USER_PRIVILEGES as a privilege bit; 0 for letters that carry
// none (such as M, role membership).
std::uint8_t PrivilegesFromLetter(QChar letter);

// What a key records of its index: nothing for an index the server named (RDB$...); the
// index name when it differs from the constraint's name or is descending.
struct TKeyIndexNaming
{
    QString IndexName;
    bool Descending = false;
};
TKeyIndexNaming KeyIndexNaming(const QString& constraintName, const QString& indexName,
                               int indexType);

// Timing (1 before, 2 after) and events (2 insert, 4 update, 8 delete) of the trigger types
// 1 to 6; other types (several events) give zeros.
struct TTriggerTiming
{
    std::uint8_t Timing = 0;
    std::uint8_t Events = 0;
};
TTriggerTiming TriggerTimingOf(int triggerType);

} // namespace comparer
