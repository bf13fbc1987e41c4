/*
 * Exports in-memory tables through core::ExportDataSetToXls and compares the resulting file with
 * BIFF records written out by hand. Each test sets up fields and rows in the fixture's table,
 * exports into a temporary folder and reads the bytes back. The checks mostly compare whole files,
 * so an extra, missing or reordered record fails as surely as a wrong value. Numbers in the
 * records are little-endian, which is why type 0x0204 appears as "0402" in the hex texts.
 */
#include "core/XlsExport.h"
#include "db/Cp1254.h"
#include "platform/MemTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The spaces only group the digits for the eye; the bytes come out in the order written, so "0908"
// gives 09 08, which a reader takes as the word 0x0809.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The sheet's start: BOF, then the CODEPAGE record naming code page 1254 (0x04E6).
const QByteArray kBof = hex("0908 0800 0000 1000 0000 0000") + hex("4200 0200 E604");
// Type 0x000A with length 0: the end record is a bare four-byte header.
const QByteArray kEof = hex("0A00 0000");

class XlsExportTest : public ::testing::Test
{
protected:
    // Exports the table and returns the file's bytes.
    QByteArray exported()
    {
        // The exporter appends ".XLS" itself, so it gets the path without an extension. The
        // capitals matter where file names are case-sensitive.
        const QString base = dir.filePath(QStringLiteral("rapor"));
        core::ExportDataSetToXls(table, base);
        QFile file(base + QStringLiteral(".XLS"));
        // gtest's ASSERT macros need a function returning void, so this one only notes the failure
        // and goes on.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Values are matched to fields by position, in the order the fields were added, hidden ones
    // included.
    void addRow(const QVariantList& values)
    {
        table.append();
        for (int i = 0; i < values.size(); ++i)
            table.setValue(table.field(i).name, values[i]);
        table.post();
    }

    QTemporaryDir dir;
    platform::MemTable table;
};

// One record without its four-byte header: the length is not kept because data.size() gives it.
struct BiffRecord
{
    quint16 type;
    QByteArray data;
};

// The file read back record by record, as a spreadsheet reader walks it.
QList<BiffRecord> records(const QByteArray& file)
{
    QList<BiffRecord> out;
    // The casts to quint8 keep bytes from 0x80 upwards from being sign-extended where char is
    // signed; E6 04 must give 0x04E6.
    const auto word = [&](int at) {
        return quint16(quint8(file[at]) | (quint16(quint8(file[at + 1])) << 8));
    };
    int at = 0;
    // A header takes four bytes, and its length field counts only the data after it. BOF has 8
    // data bytes, so CODEPAGE starts at 12; that has 2, so the next record starts at 18.
    while (at + 4 <= file.size()) {
        const quint16 length = word(at + 2);
        out.append({word(at), file.mid(at + 4, length)});
        at += 4 + length;
    }
    // mid() quietly shortens a cut-off last record, but the position still advances by the stated
    // length and overshoots. Stray bytes at the end leave it short of the size instead.
    EXPECT_EQ(at, file.size());
    return out;
}

} // namespace

// A reader learns the texts' code page from the file itself, before the first cell.
TEST_F(XlsExportTest, TheCodePageRecordNamesTurkishBeforeAnyCell)
{
    table.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 20).label =
        QStringLiteral("İşçi");
    addRow({QStringLiteral("ŞİĞÜÖÇ ışığ")});

    const QList<BiffRecord> read = records(exported());
    ASSERT_GE(read.size(), 3);
    EXPECT_EQ(read[0].type, 0x0809); // BOF
    ASSERT_EQ(read[1].type, 0x0042); // CODEPAGE
    ASSERT_EQ(read[1].data.size(), 2);
    // E6 04 gives 0xE6 + 0x04 * 256 = 230 + 1024 = 1254.
    const int codePage = quint8(read[1].data[0]) | (quint8(read[1].data[1]) << 8);
    EXPECT_EQ(codePage, 1254);
    int codePages = 0;
    QStringList labels;
    for (const BiffRecord& r : read) {
        codePages += r.type == 0x0042;
        // Row, column, format and length take two bytes each, so the text starts at offset 8.
        if (r.type == 0x0204) // LABEL: row, column, format, length, the bytes
            labels << cp1254::decode(r.data.mid(8));
    }
    EXPECT_EQ(codePages, 1);
    EXPECT_EQ(labels, QStringList({QStringLiteral("İşçi"), QStringLiteral("ŞİĞÜÖÇ ışığ")}));
}

// The hidden field stands between two visible ones, so "N" landing in column 1 shows that hidden
// fields leave no gap. "N" has no label and is headed by its field name.
TEST_F(XlsExportTest, WritesHeaderLabelsAndOneRowPerRecordForVisibleFields)
{
    table.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 20).label =
        QStringLiteral("Adı");
    table.addField(QStringLiteral("GIZLI"), platform::MemFieldType::Text, 5).visible = false;
    table.addField(QStringLiteral("N"), platform::MemFieldType::Integer);
    addRow({QStringLiteral("Şişe"), QStringLiteral("x"), 5});
    addRow({QStringLiteral("Kapak"), QStringLiteral("y"), -3});
    addRow({QStringLiteral("Gizli satır"), QStringLiteral("z"), 1});
    table.setFilter(
        [](const platform::MemRecord& r) { return r.value(QStringLiteral("N")).toInt() != 1; });

    // Small integers are packed as value * 4 + 2: 5 gives 22 = 0x16, and -3 gives -12 with bit 1
    // set, which is -10 = 0xFFFFFFF6. A LABEL's length is 8 plus its text, so "Adı" gives 0x0B.
    // The row with N = 1 is filtered out and must not appear.
    const QByteArray expected = kBof + hex("0402 0B00 0000 0000 0000 0300 4164FD") + // "Adı"
                                hex("0402 0900 0000 0100 0000 0100 4E") +            // "N"
                                hex("0402 0C00 0100 0000 0000 0400 DE69FE65") +      // "Şişe"
                                hex("7E02 0A00 0100 0100 0000 16000000") +           // 5
                                hex("0402 0D00 0200 0000 0000 0500 4B6170616B") +    // "Kapak"
                                hex("7E02 0A00 0200 0100 0000 F6FFFFFF") +           // -3
                                kEof;
    EXPECT_EQ(exported().toHex(' '), expected.toHex(' '));
}

TEST_F(XlsExportTest, EmptyTablesGiveTheHeaderOnlyOrNothingButBofAndEof)
{
    EXPECT_EQ(exported(), kBof + kEof); // no fields at all

    table.addField(QStringLiteral("A"), platform::MemFieldType::Text, 5).visible = false;
    addRow({QStringLiteral("x")});
    EXPECT_EQ(exported(), kBof + kEof); // no visible field

    // Now there is a visible field but no record, so the header cell alone remains.
    table.setFieldVisible(QStringLiteral("A"), true);
    table.emptyTable();
    EXPECT_EQ(exported(), kBof + hex("0402 0900 0000 0000 0000 0100 41") + kEof);
}

TEST_F(XlsExportTest, EachFieldTypeGivesItsRecord)
{
    struct Case
    {
        platform::MemFieldType type;
        QVariant value;
        QByteArray record; // the data cell at row 1, column 0
    };
    // A null goes out as an empty text cell even in an Integer field, so it can't be mistaken for
    // 0. 536870911 (2^29 - 1) and -536870912 are the ends of the packed range: the first gives
    // 0x7FFFFFFE, the second 0x80000002. Dates and booleans are written as text.
    const Case cases[] = {
        {platform::MemFieldType::Text, QVariant(), hex("0402 0800 0100 0000 0000 0000")},
        {platform::MemFieldType::Integer, QVariant(), hex("0402 0800 0100 0000 0000 0000")},
        {platform::MemFieldType::Integer, 5, hex("7E02 0A00 0100 0000 0000 16000000")},
        {platform::MemFieldType::Integer, 536870911, hex("7E02 0A00 0100 0000 0000 FEFFFF7F")},
        {platform::MemFieldType::Integer, -536870912, hex("7E02 0A00 0100 0000 0000 02000080")},
        // Past the RK range a whole number goes out as a NUMBER.
        {platform::MemFieldType::Integer, 536870912,
         hex("0302 0E00 0100 0000 0000 00000000 0000C041")},
        {platform::MemFieldType::LargeInt, Q_INT64_C(-4294967296),
         hex("0302 0E00 0100 0000 0000 00000000 0000F0C1")},
        {platform::MemFieldType::Float, 1.5, hex("0302 0E00 0100 0000 0000 00000000 0000F83F")},
        {platform::MemFieldType::Money, -2.0, hex("0302 0E00 0100 0000 0000 00000000 000000C0")},
        {platform::MemFieldType::Date, QDate(2024, 3, 7),
         hex("0402 1200 0100 0000 0000 0A00") + "07.03.2024"},
        {platform::MemFieldType::DateTime, QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1)),
         hex("0402 1B00 0100 0000 0000 1300") + "07.03.2024 09:05:01"},
        {platform::MemFieldType::Boolean, true, hex("0402 0C00 0100 0000 0000 0400") + "True"},
    };
    for (const Case& c : cases) {
        // Each expected file has a single data row at row 1, so the previous case's row must go
        // together with its field.
        table.clearFields();
        table.addField(QStringLiteral("V"), c.type, 20);
        addRow({c.value});
        const QByteArray header = hex("0402 0900 0000 0000 0000 0100 56");
        EXPECT_EQ(exported().toHex(' '), (kBof + header + c.record + kEof).toHex(' '))
            << c.value.toString().toStdString();
    }
}

TEST_F(XlsExportTest, LongTextsAreCutTo255Bytes)
{
    table.addField(QStringLiteral("ACIKLAMA"), platform::MemFieldType::Text);
    addRow({QString(300, QChar(0x0130))}); // "İ", one byte each
    const QByteArray bytes = exported();
    // Skips the header cell: 4 bytes of record header, 8 of cell fields and the 8 letters of
    // "ACIKLAMA".
    const QByteArray cell = bytes.mid(kBof.size() + 4 + 8 + 8);
    // The record length 0x0107 is 263 = 8 + 255, and the text length 0x00FF is 255, so both must
    // follow the cut text and not the original 300 letters.
    EXPECT_EQ(cell.left(12), hex("0402 0701 0100 0000 0000 FF00"));
    EXPECT_EQ(cell.mid(12, 255), QByteArray(255, char(0xDD)));
    // The end record follows at once, so the other 45 letters are not carried into another record.
    EXPECT_EQ(cell.mid(12 + 255), kEof);
}

// The old file's 1000 bytes far exceed the 22 of an empty export, so writing over it without
// truncating would leave a tail of "x".
TEST_F(XlsExportTest, ReplacesAnExistingFile)
{
    QFile old(dir.filePath(QStringLiteral("rapor.XLS")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x'));
    old.close();
    EXPECT_EQ(exported(), kBof + kEof);
}

TEST_F(XlsExportTest, FailuresAreRaisedToTheCaller)
{
    // The folder "yok" does not exist in the temporary folder, so the file can't be created.
    EXPECT_THROW(core::ExportDataSetToXls(table, dir.filePath(QStringLiteral("yok/rapor"))),
                 std::runtime_error);

    // One more row than a sheet holds below its header: refused, no file left.
    table.addField(QStringLiteral("N"), platform::MemFieldType::Integer);
    // This adds 65536 records. The header has row 0, so the last record would need row 65536,
    // which does not fit the 16-bit row number.
    for (int i = 0; i <= 65535; ++i)
        addRow({i});
    const QString base = dir.filePath(QStringLiteral("buyuk"));
    EXPECT_THROW(core::ExportDataSetToXls(table, base), std::runtime_error);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".XLS")));

    // The last row that fits is numbered 65535.
    table.last();
    // Leaves 65535 records, in rows 1 to 65535.
    table.remove();
    core::ExportDataSetToXls(table, base);
    QFile file(base + QStringLiteral(".XLS"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // From the end: 4 bytes of EOF preceded by the last cell of 4 + 10 bytes. Its first 8 bytes
    // show type, length, row 0xFFFF and column 0.
    EXPECT_EQ(file.readAll().right(4 + 14).left(8), hex("7E02 0A00 FFFF 0000"));
}
