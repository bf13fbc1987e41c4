#include "XlsExport.h"

#include "db/Cp1254.h"
#include "platform/MemTable.h"

#include <QFile>

#include <cstring>
#include <stdexcept>

namespace {

// Row and column numbers are 16-bit; row 0 is the header.
constexpr int kMaxDataRows = 65535;
// A LABEL's text is cut to what a cell of this file version holds.
constexpr int kMaxLabelBytes = 255;
// An RK record holds a whole number in 30 bits.
constexpr qint64 kRkMin = -536870912;
constexpr qint64 kRkMax = 536870911;

constexpr quint16 kCodePage = 1254;

class BiffWriter
{
public:
    void record(quint16 type, const QByteArray& data)
    {
        put16(out_, type);
        put16(out_, quint16(data.size()));
        out_.append(data);
    }

    void bof() { record(0x0809, bytes({0, 0x0010, 0, 0})); }
    // The code page of every LABEL: a reader whose own default is not Turkish shows
    // Ş, İ, ı and ğ rightly only when the file names it.
    void codePage() { record(0x0042, bytes({kCodePage})); }
    void eof() { record(0x000A, QByteArray()); }

    void label(int row, int column, const QString& text)
    {
        const QByteArray encoded = cp1254::encode(text).left(kMaxLabelBytes);
        QByteArray data = bytes({quint16(row), quint16(column), 0, quint16(encoded.size())});
        record(0x0204, data + encoded);
    }

    void number(int row, int column, double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        QByteArray data = bytes({quint16(row), quint16(column), 0});
        for (int i = 0; i < 8; ++i)
            data.append(char((bits >> (8 * i)) & 0xFF));
        record(0x0203, data);
    }

    // Whole numbers the RK form cannot hold go out as NUMBER records.
    void integer(int row, int column, qint64 value)
    {
        if (value < kRkMin || value > kRkMax) {
            number(row, column, double(value));
            return;
        }
        const quint32 rk = (quint32(value) << 2) | 0x2; // integer flag, not divided by 100
        QByteArray data = bytes({quint16(row), quint16(column), 0});
        put16(data, quint16(rk & 0xFFFF));
        put16(data, quint16(rk >> 16));
        record(0x027E, data);
    }

    const QByteArray& data() const { return out_; }

private:
    static void put16(QByteArray& out, quint16 v)
    {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }

    static QByteArray bytes(std::initializer_list<quint16> words)
    {
        QByteArray out;
        for (quint16 w : words)
            put16(out, w);
        return out;
    }

    QByteArray out_;
};

void writeCell(BiffWriter& biff, int row, int column, const platform::MemField& field,
               const QVariant& value)
{
    if (value.isNull()) {
        biff.label(row, column, QString());
        return;
    }
    switch (field.type) {
    case platform::MemFieldType::Integer:
    case platform::MemFieldType::LargeInt:
        biff.integer(row, column, value.toLongLong());
        break;
    case platform::MemFieldType::Float:
    case platform::MemFieldType::Money:
        biff.number(row, column, value.toDouble());
        break;
    case platform::MemFieldType::Text:
    case platform::MemFieldType::Date:
    case platform::MemFieldType::DateTime:
    case platform::MemFieldType::Boolean:
        biff.label(row, column, field.displayText(value));
        break;
    }
}

} // namespace

namespace core {

void ExportDataSetToXls(const platform::MemTable& Table, const QString& FileName)
{
    // Row numbers past 65535 would wrap onto the header and earlier rows.
    if (Table.recordCount() > kMaxDataRows)
        throw std::runtime_error(QStringLiteral("%1 rows do not fit in a sheet of %2 rows")
                                     .arg(Table.recordCount())
                                     .arg(kMaxDataRows)
                                     .toStdString());
    QVector<int> fields;
    for (int i = 0; i < Table.fieldCount(); ++i) {
        if (Table.field(i).visible)
            fields.append(i);
    }

    BiffWriter biff;
    biff.bof();
    biff.codePage();
    for (int column = 0; column < fields.size(); ++column)
        biff.label(0, column, Table.field(fields[column]).caption());
    for (int row = 0; row < Table.recordCount(); ++row) {
        for (int column = 0; column < fields.size(); ++column) {
            const platform::MemField& field = Table.field(fields[column]);
            writeCell(biff, row + 1, column, field, Table.valueAt(row, fields[column]));
        }
    }
    biff.eof();

    QFile file(FileName + QStringLiteral(".XLS"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(biff.data()) != biff.data().size() || !file.flush()) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
    }
    file.close();
}

} // namespace core
