#pragma once
// A field of an in-memory table: its type, captions and display rules, and how
// a value given to it is stored and shown.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

class MemRecord;

enum class MemFieldType { Integer, LargeInt, Float, Money, Text, Date, DateTime, Boolean };

struct MemField
{
    QString name;
    MemFieldType type = MemFieldType::Text;
    int size = 0;         // longest text in characters; 0 = no limit
    QString label;        // grid header and spreadsheet caption; the name when empty
    int displayWidth = 0; // in characters; 0 = by type
    bool visible = true;
    bool readOnly = false;
    // Number fields: whether a minus may be typed into the field's grid cell.
    bool allowNegative = false;
    // Numbers: ",0.00" or ",0.00###"; dates: a QDate/QDateTime format;
    // booleans: "true text;false text". Empty: the field's usual form.
    QString displayFormat;
    // A binary number field shown with every decimal its value names, the format's decimals
    // widened to them (a price derived from a typed amount, 33,33333, kept in a DOUBLE PRECISION
    // column): what the cell shows is what is stored.
    bool showsEveryDecimal = false;
    // A calculated field holds nothing: its value is computed from the row.
    std::function<QVariant(const MemRecord&)> calculate;

    QString caption() const { return label.isEmpty() ? name : label; }
    bool isCalculated() const { return bool(calculate); }

    // The stored form of a value: converted to the type, texts cut to size,
    // money rounded to hundredths; an empty text is null. Throws
    // std::invalid_argument when the value does not convert.
    QVariant convert(const QVariant& value) const;
    // The value as the field shows it in grids, reports and exports.
    QString displayText(const QVariant& value) const;
};

} // namespace platform
