/*
 * Turns raw catalogue values into the codes, names and cleaned texts that the extraction steps
 * store in their objects. The functions keep no state between calls; DecodeNumericPrecision writes
 * its result into the field it is given, and the others return theirs. NULL is flattened to 0 or
 * empty text by the two readers at the top, which the numeric decoding uses too. That decoding
 * also leans on StoragePrecision for its limits and needs the field's type to be set before the
 * call.
 */
#include "updater/comparer/engine/ExtractDecoding.h"

#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/GntData.h"

namespace comparer {

int IntOf(const QVariant& value)
{
    // Text that is not a number also gives 0, because toInt is called without asking whether it
    // succeeded.
    return value.isNull() ? 0 : value.toInt();
}

QString TrimmedText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

QString CleanDefaultSource(const QString& text)
{
    QString s = text.trimmed();
    // The two prefixes are tested one after the other, so a text such as "default = 5" loses both
    // and gives 5. The word DEFAULT matches in any case and needs the blank after it.
    if (s.startsWith(QLatin1String("DEFAULT "), Qt::CaseInsensitive))
        s.remove(0, 8);
    if (s.startsWith(QLatin1String("= ")))
        s.remove(0, 2);
    return s.trimmed();
}

QString NormalizeLineBreaks(const QString& text)
{
    QString out;
    // The extra twentieth leaves room for single breaks that grow to two characters; a text with
    // more of them still works and just reallocates.
    out.reserve(text.size() + text.size() / 20);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            out += c;
            continue;
        }
        // A pair of different break characters is one break.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        // Two equal characters are two breaks, so LF LF gives CR LF CR LF. After the last
        // character next is a null character and nothing is skipped.
        if ((next == QLatin1Char('\r') || next == QLatin1Char('\n')) && next != c)
            ++i;
        out += QLatin1String("\r\n");
    }
    return out;
}

QString CleanDomainCheck(const QString& text)
{
    QString s = text.trimmed();
    if (s.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive))
        s = s.mid(10).trimmed();
    if (s.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive))
        s = s.mid(5);
    return s.trimmed();
}

QString CompleteCheckOption(const QString& source)
{
    static const QLatin1String kShort("WITH CHECK");
    // A source that already ends in OPTION does not match, so a second pass changes nothing.
    // Blanks after CHECK would prevent the match, so the text must come trimmed at its end.
    if (source.size() >= kShort.size() &&
        source.right(kShort.size()).compare(kShort, Qt::CaseInsensitive) == 0)
        return source.left(source.size() - kShort.size()) + QStringLiteral("WITH CHECK OPTION");
    return source;
}

int StoragePrecision(int rawType)
{
    switch (rawType) {
    case 7:
        return 4;
    case 8:
        return 9;
    case 16:
        return 18;
    case 27:
        return 15;
    default:
        return 0;
    }
}

void DecodeNumericPrecision(TFldData& field, int fieldType, int subType, const QVariant& precision,
                            const QVariant& scale, bool hasPrecisionColumn, bool supportsDialect3)
{
    // Type 27 is included because dialect 1 keeps NUMERIC and DECIMAL of high precision in a
    // DOUBLE.
    const bool integerBacked = fieldType == 7 || fieldType == 8 || fieldType == 27 ||
                               (fieldType == 16 && supportsDialect3);
    const int scaleValue = IntOf(scale);
    if (hasPrecisionColumn) {
        field.Precision = IntOf(precision);
        // An INTEGER field (8) with sub type 1, precision 9 and scale -2 becomes NUMERIC(9, 2),
        // and BaseDataType keeps the former type. A precision above what the storage holds is cut,
        // so 5 on a SMALLINT becomes 4. With another sub type the code goes on to the scale test
        // below.
        if (integerBacked && field.Precision > 0) {
            const int cap = StoragePrecision(field.RawType);
            const int capped = cap > 0 && field.Precision > cap ? cap : field.Precision;
            field.BaseDataType = field.DataType;
            if (subType == 1 || subType == 2) {
                field.DataType = subType == 1 ? dt::Numeric : dt::Decimal;
                field.Precision = capped;
                field.Scale = -scaleValue;
                return;
            }
        }
    } else {
        field.Precision = 0;
    }
    // A negative scale marks a scaled number even without a usable precision. An INTEGER with
    // scale -2 and sub type 0 becomes NUMERIC with the storage maximum 9 and scale 2.
    if (scaleValue < 0) {
        if (const int max = StoragePrecision(field.RawType))
            field.Precision = max;
        field.Scale = -scaleValue;
        if (subType == 0) {
            field.BaseDataType = field.DataType;
            field.DataType = dt::Numeric;
        }
    }
}

int CharLengthOf(int fieldLength, int bytesPerCharacter)
{
    // 40 bytes at 4 bytes per character give 10 characters; the test also keeps a 0 from becoming
    // the divisor.
    return fieldLength / (bytesPerCharacter > 1 ? bytesPerCharacter : 1);
}

std::uint8_t ForeignKeyRule(const QString& text)
{
    // The comparison is case-sensitive, and RESTRICT and NO ACTION both fall through to 0.
    const QString t = text.trimmed();
    if (t == QLatin1String("CASCADE"))
        return 2;
    if (t == QLatin1String("SET DEFAULT"))
        return 3;
    if (t == QLatin1String("SET NULL"))
        return 4;
    return 0;
}

std::uint8_t PrivilegesFromLetter(QChar letter)
{
    switch (letter.unicode()) {
    case 'S':
        return priv::Select;
    case 'I':
        return priv::Insert;
    case 'U':
        return priv::Update;
    case 'D':
        return priv::Delete;
    case 'X':
        return priv::Execute;
    case 'R':
        return priv::References;
    default:
        return 0;
    }
}

TKeyIndexNaming KeyIndexNaming(const QString& constraintName, const QString& indexName,
                               int indexType)
{
    TKeyIndexNaming n;
    const QString index = indexName.trimmed();
    if (index.startsWith(QLatin1String("RDB$")))
        return n;
    // Constraint PK_A on an ascending index PK_A records nothing. The same index descending
    // records its name and the flag, because the name alone would not show the direction.
    if (index != constraintName || indexType != 0) {
        n.IndexName = index;
        n.Descending = indexType != 0;
    }
    return n;
}

TTriggerTiming TriggerTimingOf(int triggerType)
{
    TTriggerTiming t;
    if (triggerType < 1 || triggerType > 6)
        return t;
    // Odd types fire before and even types after, and each pair shares an event: type 4 gives
    // timing 2 and kEvents[1], which is 4 for update. The range test above keeps the index within
    // the three entries.
    t.Timing = triggerType % 2 == 1 ? 1 : 2;
    static const std::uint8_t kEvents[] = {2, 4, 8};
    t.Events = kEvents[(triggerType - 1) / 2];
    return t;
}

} // namespace comparer
