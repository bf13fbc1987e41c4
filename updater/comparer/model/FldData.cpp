/*
 * Turns the stored facts of a field into DDL text in layers. TypeText() gives the bare type,
 * TypeDefinition() adds the character set, default, NOT NULL, check and collation, CreateText()
 * puts the name in front, and CreateStatementText() wraps that in an ALTER TABLE. The owner's
 * options steer the result: without an owner, dialect 3 is assumed and character set and collation
 * are left out.
 */
#include "updater/comparer/model/FldData.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DmnData.h"

namespace comparer {

// The first match wins. The list keeps ownership, so the pointer is good only while the field
// stays in it.
TFldData* FindFieldIn(const TFieldList& fields, const QString& name)
{
    for (const auto& f : fields)
        if (QString::compare(f->Name, name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

QString TFldData::DataTypeName(std::uint8_t code)
{
    switch (code) {
    case dt::Integer:
        return QStringLiteral("INTEGER");
    case dt::BigInt:
        return QStringLiteral("BIGINT");
    case dt::Float:
        return QStringLiteral("FLOAT");
    case dt::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case dt::Real:
        return QStringLiteral("REAL");
    case dt::VarChar:
        return QStringLiteral("VARCHAR");
    case dt::Char:
        return QStringLiteral("CHAR");
    case dt::Date:
        return QStringLiteral("DATE");
    case dt::Time:
        return QStringLiteral("TIME");
    case dt::TimeStamp:
        return QStringLiteral("TIMESTAMP");
    case dt::Blob:
        return QStringLiteral("BLOB");
    case dt::Numeric:
        return QStringLiteral("NUMERIC");
    case dt::Decimal:
        return QStringLiteral("DECIMAL");
    case dt::SmallInt:
        return QStringLiteral("SMALLINT");
    case dt::Quad:
        return QStringLiteral("QUAD");
    case dt::CString:
        return QStringLiteral("CSTRING");
    case dt::Boolean:
        return QStringLiteral("BOOLEAN");
    // Reached for None, DomainRef and unlisted codes. TypeText() returns for a domain reference
    // before it asks for a type name.
    default:
        return QStringLiteral("? DataType");
    }
}

int TFldData::dialect() const
{
    return Owner ? Owner->IBServerOptions.SQLDialect : 3;
}

QString TFldData::DefaultText() const
{
    const QString& d = DefaultSource;
    // A default in double quotes is rewritten as a standard literal: "it's" becomes 'it''s'. The
    // length test keeps a lone quote mark from counting as both ends.
    if (d.size() >= 2 && d.startsWith(QLatin1Char('"')) && d.endsWith(QLatin1Char('"'))) {
        QString inner = d.mid(1, d.size() - 2);
        inner.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + inner + QLatin1Char('\'');
    }
    return d;
}

QString TFldData::TypeText() const
{
    // The order of these early returns matters: a return parameter is named by its number alone,
    // and a domain reference by the domain's name, without length or scale, since the domain
    // supplies them.
    if (ReturnsParameter != 0)
        return QStringLiteral("PARAMETER ") + QString::number(ReturnsParameter);
    if (DataType == dt::DomainRef)
        return (TypeOf ? QStringLiteral("TYPE OF ") : QString()) + QuotedName(DomainName);
    if (IsComputed())
        return QStringLiteral("COMPUTED BY ") + Source;
    QString text = DataTypeName(DataType);
    // CHAR alone already means one character, so a length of 1 is left out here, while VARCHAR(1)
    // has to be written in full.
    if (DataType == dt::Char && CharLength > 1)
        text += QStringLiteral("(%1)").arg(CharLength);
    if ((DataType == dt::VarChar || DataType == dt::CString) && CharLength > 0)
        text += QStringLiteral("(%1)").arg(CharLength);
    if (!Dimensions.empty()) {
        QStringList dims;
        // Bounds 1 to 10 and 0 to 4 give " [1:10, 0:4]".
        for (const auto& d : Dimensions)
            dims << QStringLiteral("%1:%2").arg(d.first).arg(d.second);
        text += QStringLiteral(" [") + dims.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    if (DataType == dt::Blob) {
        if (SubType != 0)
            text += QStringLiteral(" SUB_TYPE ") + QString::number(SubType);
        const bool udf = OwnerObject && OwnerObject->KindCode == kind::Function;
        // 80 is Firebird's default segment size and needs no clause; function arguments do not get
        // one at all.
        if (SegmentLength != 0 && SegmentLength != 80 && !udf)
            text += QStringLiteral(" SEGMENT SIZE ") + QString::number(SegmentLength);
    }
    // Precision 15 with scale 2 gives NUMERIC(15,2), with scale 0 NUMERIC(15).
    if ((DataType == dt::Numeric || DataType == dt::Decimal) && Precision != 0) {
        text += QStringLiteral("(") + QString::number(Precision);
        if (Scale != 0)
            text += QStringLiteral(",") + QString::number(Scale);
        text += QStringLiteral(")");
    }
    // In dialect 1 a DATE holds both date and time, so the text built above is replaced.
    if (dialect() != 3 && (DataType == dt::Time || DataType == dt::TimeStamp))
        text = QStringLiteral("DATE");
    return text;
}

// The clauses are appended in the order the SQL syntax expects, the default ahead of NOT NULL and
// the collation last, so the blocks cannot be rearranged freely.
QString TFldData::TypeDefinition() const
{
    QString text = TypeText();
    if (ReturnsParameter != 0)
        return text;
    if (ByDescriptor)
        text += QStringLiteral(" BY DESCRIPTOR");
    if (ByValue)
        text += QStringLiteral(" BY VALUE");
    const bool charsetCompare = Owner && Owner->IBServerOptions.IBCompareOptions.FldCharsetCompare;
    const QString dbCharSet = Owner ? Owner->IBServerOptions.DBCharSet() : QString();
    // The database's own character set is written only when a collation follows, so that the
    // collation stands beside the set it belongs to. A field based on a domain takes both from the
    // domain.
    if (!CharSetName.isEmpty() && DomainName.isEmpty() && !IsComputed() && charsetCompare &&
        (CharSetName != dbCharSet || !CollationName.isEmpty()))
        text += QStringLiteral(" CHARACTER SET ") + CharSetName;
    QString inherited;
    if (!DomainName.isEmpty() && Owner) {
        if (const TDmnData* d = Owner->FindDomain(DomainName))
            inherited = d->Field->DefaultText();
    }
    const QString def = DefaultText();
    // A default equal to the domain's is left out: with a domain default of 0, a field default of
    // 0 adds nothing and 1 adds DEFAULT 1. TYPE OF takes over only the type, so there the default
    // is always written.
    if (!def.isEmpty() && (def != inherited || TypeOf)) {
        const bool param = OwnerObject && OwnerObject->KindCode == kind::Procedure;
        text += (param ? QStringLiteral(" = ") : QStringLiteral(" DEFAULT ")) + def;
    }
    if (!Nullable)
        text += QStringLiteral(" NOT NULL");
    // No space is added after CHECK, so the stored source has to begin with its own parenthesis or
    // space.
    if (!CheckSource.isEmpty())
        text += QStringLiteral(" CHECK") + CheckSource;
    if (!CollationName.isEmpty() && DomainName.isEmpty() && charsetCompare)
        text += QStringLiteral(" COLLATE ") + CollationName;
    return text;
}

QString TFldData::CreateText() const
{
    // Without a name only the definition is returned, the form that fits behind CREATE DOMAIN ...
    // AS.
    if (Name.isEmpty())
        return TypeDefinition();
    return QuotedName(Name) + QLatin1Char(' ') + TypeDefinition();
}

QString TFldData::CreateStatementText() const
{
    return QStringLiteral("ALTER TABLE ") + QuotedName(OwnerName) + QStringLiteral(" ADD ") +
           CreateText();
}

QString TFldData::DropText() const
{
    return QStringLiteral("ALTER TABLE ") + QuotedName(OwnerName) + QStringLiteral(" DROP ") +
           QuotedName(Name);
}

} // namespace comparer
